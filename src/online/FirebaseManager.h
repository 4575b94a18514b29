#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <functional>
#include <map>
#include <string>

// The remote-configuration and analytics service. This offline build has no cloud behind it:
// the services come up (a moment after start, as the real check would), every fetch fails
// for want of a network, and the switches read their registered defaults.
class FirebaseManager final : public engine::Component, public engine::Service<FirebaseManager> {
public:
    bool isInitialize = false;

    void GetRemoteConfig(std::function<void()> onComplete);
    bool GetConfigBoolean(std::string const& parametr) const;
    std::string GetConfigString(std::string const& parametr) const;
    // The welcome-wild promotion: only on the very first run of the game.
    bool IsWelcomeWildEnabled() const;

    void LevelStart(std::string const& levelName);
    void UpLevelEvent(int level);

    // Seconds the dependency check takes before the services count as up.
    float initialiseDelay = 0.1f;

protected:
    void Awake() override;
    void Start() override;

private:
    std::map<std::string, std::string> _defaults;
};
