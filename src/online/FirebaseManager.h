#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <functional>
#include <map>
#include <string>

// The remote-configuration and analytics service. This offline build has no cloud behind it:
// it never initialises, so every analytics call is skipped, a configuration fetch completes at
// once, and the switches read their registered defaults.
class FirebaseManager final : public engine::Component, public engine::Service<FirebaseManager> {
public:
    static FirebaseManager* instance() { return Instance(); }

    bool isInitialize = false;

    void GetRemoteConfig(std::function<void()> onComplete);
    bool GetConfigBoolean(std::string const& parametr) const;
    std::string GetConfigString(std::string const& parametr) const;
    // The welcome-wild promotion: only on the very first run of the game.
    bool IsWelcomeWildEnabled() const;

    void LevelStart(std::string const& levelName);
    void UpLevelEvent(int level);

protected:
    void Awake() override;

private:
    std::map<std::string, std::string> _defaults;
};
