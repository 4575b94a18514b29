#pragma once

#include "alerts/IAlert.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
}

// The lighter window family: instead of the ribbon and boards of CSAlert it plays a state of
// its animator. The window's object is inactive while it is closed; it waits in the alert
// queue, shows by activating itself and closes by deactivating itself, calling its listeners
// and handing the screen to the next window.
class CSAnimatedAlert : public engine::Component, public IAlert {
public:
    engine::Handle<engine::Animator> animator;
    std::string startStateName = "BG";
    bool hasAppearTime = false;
    float appearTime = 1;
    std::vector<std::function<void()>> onDisappear;

    // Queues the window; ignored while it is open.
    virtual void Appear(std::function<void()> onDisappearCallback);
    void Show() override;
    virtual void Disappear();
    bool IsOpen() const { return Owner().ActiveSelf(); }

protected:
    void OnDestroy() override;

    engine::TaskId _appearTimer;
};
