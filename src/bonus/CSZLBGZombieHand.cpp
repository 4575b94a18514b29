#include "bonus/CSZLBGZombieHand.h"

#include "bonus/CSZLBGReward.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "player/CSUtilities.h"

void CSZLBGZombieHand::Awake() { _image = engine::Handle<engine::Image>(GetComponent<engine::Image>()); }

void CSZLBGZombieHand::OnDestroy()
{
    GetWorld().Tweens().Cancel(_animationId);
    GetWorld().Timers().Cancel(_removeId);
}

CSZLBGReward* CSZLBGZombieHand::CreateReward()
{
    if (rewards.empty()) {
        LOG_ERROR("The hand ", Owner().Path(), " has no reward templates");
        return nullptr;
    }
    auto const pick = static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(rewards.size())));
    auto& object = GetWorld().Instantiate(rewards[pick], &Owner());
    auto* reward = object.GetComponent<CSZLBGReward>();
    if (!reward)
        LOG_ERROR("A reward template of ", Owner().Path(), " has no CSZLBGReward");
    return reward;
}

void CSZLBGZombieHand::Instantiate()
{
    _rewardText = engine::Handle<CSZLBGReward>(CreateReward());
    SetAppear(true);
}

CSZLBGRewardTypes CSZLBGZombieHand::RewardType() const
{
    auto* reward = _rewardText.Get();
    return reward ? reward->type : CSZLBGRewardTypes::Coins_500;
}

void CSZLBGZombieHand::SetAppear(bool value)
{
    if (value == _appear)
        return;
    _appear = value;
    auto& world = GetWorld();
    world.Tweens().Cancel(_animationId);
    _animationId = {};
    if (auto* reward = _rewardText.Get())
        reward->SetAnimate(value);
    if (!_image)
        _image = engine::Handle<engine::Image>(GetComponent<engine::Image>());
    auto* image = _image.Get();
    if (value) {
        if (image)
            _animationId = CSUtilities::AnimateWithFrames(*image, animationData, 1, false);
        return;
    }
    if (image)
        _animationId = CSUtilities::AnimateWithFrames(*image, animationData, 1, true);
    engine::Handle<CSZLBGZombieHand> self(this);
    world.Timers().Cancel(_removeId);
    _removeId = world.Timers().After(animationData.duration,
        [self] {
            if (auto* hand = self.Get())
                hand->GetWorld().Destroy(&hand->Owner());
        },
        { this });
}
