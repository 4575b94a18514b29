#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <functional>
#include <string>

// Game-wide settings set in the start scene (store page, support address) and the run-time
// switches expanding wilds and measurement mode. First instance lives for the whole run.
class CSGameManager : public engine::Component, public engine::Service<CSGameManager> {
public:
    bool expandWild = false;
    bool isTestGame = false;
    // Deployment settings; the build's configuration replaces them.
    std::string androidAppLink = "market://details?id=com.example.slots";
    std::string iosAppLink = "https://example.com/app";
    std::string supportEmail = "support@example.com";

    // How Rate() reaches the platform's URL opener; the composition root installs it.
    std::function<void(const std::string&)> openUrl;

    // The name of every scene that finishes loading, for analytics' level-start event.
    engine::Event<const std::string&> levelStarted;

    void Loaded();
    void Rate();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Subscription _sceneLoaded;
};
