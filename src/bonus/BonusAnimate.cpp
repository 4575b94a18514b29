#include "bonus/BonusAnimate.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "player/CSUtilities.h"

void BonusAnimate::Awake() { _image = engine::Handle<engine::Image>(GetComponent<engine::Image>()); }

void BonusAnimate::OnDestroy()
{
    GetWorld().Tweens().Cancel(_animationId);
    GetWorld().Timers().Cancel(_revealId);
}

void BonusAnimate::SetAppear(bool value)
{
    if (value == _appear)
        return;
    _appear = value;
    auto& world = GetWorld();
    world.Tweens().Cancel(_animationId);
    world.Timers().Cancel(_revealId);
    _animationId = {};
    _revealId = {};
    if (!_image)
        _image = engine::Handle<engine::Image>(GetComponent<engine::Image>());
    auto* image = _image.Get();
    if (value) {
        if (image)
            _animationId = CSUtilities::AnimateWithFrames(*image, animationData, 1, false);
        engine::Handle<BonusAnimate> self(this);
        _revealId = world.Timers().After(animationData.duration,
            [self] {
                if (auto* visual = self.Get())
                    if (auto* view = visual->_rewardText.Get())
                        view->SetAnimate(true);
            },
            { this });
        return;
    }
    if (image)
        _animationId = CSUtilities::AnimateWithFrames(*image, animationData, 1, true);
    if (!bonusDataList.empty()) {
        auto const pick = static_cast<size_t>(world.Rng().Range(0, static_cast<int>(bonusDataList.size())));
        if (auto* view = EnsureRewardView())
            view->SetData(bonusDataList[pick]);
    }
    if (auto* view = _rewardText.Get())
        view->SetAnimate(false);
}

BonusAnimate* BonusAnimate::Instantiate()
{
    SetAppear(true);
    return this;
}

IBonusReward* BonusAnimate::EnsureRewardView()
{
    if (auto* view = _rewardText.Get())
        return view;
    if (!reward) {
        LOG_ERROR("The object visual ", Owner().Path(), " has no reward template");
        return nullptr;
    }
    auto& object = GetWorld().Instantiate(reward, &Owner());
    for (auto const& component : object.Components())
        if (auto* view = dynamic_cast<IBonusReward*>(component.get())) {
            _rewardText = engine::Ref<IBonusReward>(component.get(), view);
            return view;
        }
    LOG_ERROR("The reward template of ", Owner().Path(), " has no reward view");
    return nullptr;
}

void BonusAnimate::CreateReward()
{
    if (bonusDataList.empty())
        return;
    auto const pick = static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(bonusDataList.size())));
    CreateReward(bonusDataList[pick]);
}

void BonusAnimate::CreateReward(BonusRewardPtr data)
{
    auto* view = EnsureRewardView();
    if (!view)
        return;
    view->SetData(std::move(data));
    view->SetAnimate(false);
}

BonusRewardPtr BonusAnimate::RewardType() const
{
    auto* view = _rewardText.Get();
    return view ? view->Data() : nullptr;
}
