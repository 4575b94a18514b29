#pragma once

#include "bonus/CSZLBGRewardTypes.h"
#include "bonus/CSZLBGZombieHand.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <vector>

namespace engine {
class Toggle;
}

// One grave: pressing it once opens it, raises a hand drawn from its templates and reports
// the hand's reward. Closing it sends the hand back down.
class CSZLBGGrave final : public engine::Component {
public:
    std::vector<engine::Template> animations;
    engine::Event<CSZLBGRewardTypes> ValueChangedEvent;

    bool interactable() const;
    void SetInteractable(bool value);
    bool enable() const;
    void SetEnable(bool value);

    void Appear();
    void Disappear();
    CSZLBGZombieHand* CreateZombieHand();
    CSZLBGZombieHand* Hand() const { return _curr.Get(); }

protected:
    void Awake() override;

    engine::Handle<CSZLBGZombieHand> _curr;
    engine::Handle<engine::Toggle> _toggle;

private:
    void OnToggle(bool on);

    engine::Subscription _toggleChanged;
};
