#pragma once

#include "bonus/BonusAnimate.h"
#include "bonus/IBonusRewardData.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

#include <vector>

namespace engine {
class Toggle;
}

// A pickable object of a pick game: a toggle that, once pressed, cannot be pressed again
// until the game closes it; opens its visual and reports the reward it hides. The visual is
// made from one of the templates the first time a reward is given and reused from then on.
class BonusObject : public engine::Component {
public:
    std::vector<engine::Template> animations;
    engine::Event<BonusRewardPtr> ValueChangedEvent;

    bool Interactable() const;
    void SetInteractable(bool value);
    bool Enable() const;
    void SetEnable(bool value);

    void CreateAnimateObject();
    virtual void CreateAnimateObject(BonusRewardPtr reward);
    virtual void Appear();
    void Disappear();
    BonusAnimate* OpenTreasure();
    BonusAnimate* Visual() const { return _curr.Get(); }
    BonusRewardPtr ShownReward() const;

protected:
    void Awake() override;

    engine::Handle<BonusAnimate> _curr;
    engine::Handle<engine::Toggle> _toggle;

private:
    void OnToggle(bool on);
    BonusAnimate* EnsureVisual();

    engine::Subscription _toggleChanged;
};
