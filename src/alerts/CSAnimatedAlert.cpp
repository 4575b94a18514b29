#include "alerts/CSAnimatedAlert.h"

#include "alerts/CSAlertsManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"

void CSAnimatedAlert::Appear(std::function<void()> onDisappearCallback)
{
    if (Owner().ActiveSelf())
        return;
    if (onDisappearCallback)
        onDisappear.push_back(std::move(onDisappearCallback));
    if (auto* queue = CSAlertsManager::Instance()) {
        queue->Add(this);
        return;
    }
    LOG_WARNING("No alert queue; showing ", Owner().Path(), " at once");
    Show();
}

void CSAnimatedAlert::Show()
{
    Owner().SetActive(true);
    if (auto* a = animator.Get())
        a->Play(startStateName);
    auto& timers = GetWorld().Timers();
    timers.Cancel(_appearTimer);
    _appearTimer = {};
    if (hasAppearTime) {
        engine::Handle<CSAnimatedAlert> self(this);
        _appearTimer = timers.After(appearTime,
            [self] {
                if (auto* window = self.Get())
                    window->Disappear();
            },
            { this });
    }
}

void CSAnimatedAlert::Disappear()
{
    // Closed already (a second press, or the timer after a collect): the queue is not touched
    // again, so a later showing of this window is not removed by mistake.
    if (!Owner().ActiveSelf() || Owner().IsDestroying())
        return;
    GetWorld().Timers().Cancel(_appearTimer);
    _appearTimer = {};
    Owner().SetActive(false);
    engine::Handle<CSAnimatedAlert> self(this);
    auto callbacks = std::move(onDisappear);
    onDisappear.clear();
    for (auto& callback : callbacks)
        if (callback)
            callback();
    if (!self)
        return;
    if (auto* queue = CSAlertsManager::Instance())
        queue->Remove(this);
}

void CSAnimatedAlert::OnDestroy()
{
    GetWorld().Timers().Cancel(_appearTimer);
    if (auto* queue = CSAlertsManager::Instance())
        queue->Remove(this);
}
