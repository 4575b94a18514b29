#pragma once

#include "alerts/IAlert.h"
#include "engine/core/Object.h"
#include "engine/core/Probes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <vector>

// The one queue of pop-up windows: the head is on screen, the rest wait in order. Lives for
// the whole run. A queued window that is destroyed drops out of the queue, so a window that
// vanished without closing cannot stall the windows behind it.
class CSAlertsManager final : public engine::Component, public engine::Service<CSAlertsManager> {
public:
    void Add(IAlert* item);
    void AddToStart(IAlert* item);
    void Remove(IAlert* item);
    void ShowNext();

    size_t Count();
    IAlert* Head();
    bool Contains(IAlert* item);

protected:
    void Awake() override;
    void Update() override;

private:
    struct Entry {
        engine::Handle<engine::Component> owner;
        IAlert* alert = nullptr;
        IAlert* Resolve() const { return owner ? alert : nullptr; }
    };

    static Entry MakeEntry(IAlert* item);
    // Drops entries whose window was destroyed; true when the head was among them.
    bool DropDead();

    std::vector<Entry> alerts;
    engine::Probes::Token _probe;
};
