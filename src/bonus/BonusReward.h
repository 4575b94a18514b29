#pragma once

#include "bonus/IBonusReward.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <array>
#include <string>

namespace engine {
class CanvasGroup;
class Image;
class Text;
} // namespace engine

// Shows one reward: its picture when it has one, else its text in its gradient; hidden (alpha
// 0) until revealed, then fades in over a second while its frames play. Needs a canvas group
// on its own object.
class BonusReward : public engine::Component, public IBonusReward {
public:
    BonusRewardType type = BonusRewardType::Coins;
    engine::Handle<engine::Text> rewardType;
    engine::Handle<engine::Text> rewardCount; // designer's; the logic never writes it
    engine::Handle<engine::Image> image;
    // A small picture above the text of a reward without a picture of its own, by type
    // (Coins, FreeSpins, Multiplier, Stop); empty names show none.
    engine::Handle<engine::Image> icon;
    std::array<std::string, 4> iconSprites;

    BonusRewardPtr const& Data() const override { return _data; }
    void SetData(BonusRewardPtr value) override;
    double Reward() const override { return _reward; }
    void SetReward(double value) override { _reward = value; }
    bool Animate() const override { return _animate; }
    void SetAnimate(bool value) override;
    void ChangeReward() override;

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::TaskId _animationId;
    BonusRewardPtr _data;
    bool _animate = false;
    double _reward = 0;

private:
    engine::CanvasGroup* Canvas() const;
};
