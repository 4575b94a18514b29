#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "online/AnalyticsQueue.h"

#include <memory>
#include <string>

// Sends the queued analytics events to the game server in batches, one call at a time; a
// failed call is tried again after a wait that doubles up to a limit, and one that arrived
// resets it. Until the player has a token, it registers the game as a guest first (the login
// window, once it asks, registers the player's choice the same way).
class CSAnalyticsSender final : public engine::Component, public engine::Service<CSAnalyticsSender> {
public:
    // The queue of this run; none before the sender woke (events are then only kept in History).
    static AnalyticsQueue* Queue();
    // Makes an event with a fresh id and queues it (no queue: dropped here, still in History).
    static void Enqueue(std::string channel, std::string name, nlohmann::json parameters);

    double RetryWait() const { return _wait; }
    bool Sending() const { return _sending; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SendBatch();
    void Failed(std::string const& why);

    bool _sending = false;
    bool _registering = false;
    double _wait = 0;    // seconds to the next try after a failure; 0: none failed
    double _nextTry = 0; // unscaled time
};
