#include "bonus/BonusObject.h"

#include "bonus/BonusAnimate.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Toggle.h"
#include "social/CSSoundManager.h"

void BonusObject::Awake()
{
    auto* toggle = GetComponent<engine::Toggle>();
    _toggle = engine::Handle<engine::Toggle>(toggle);
    if (!toggle) {
        LOG_ERROR("The bonus object ", Owner().Path(), " has no toggle");
        return;
    }
    engine::Handle<BonusObject> self(this);
    _toggleChanged = toggle->onValueChanged.Subscribe(
        [self](bool on) {
            if (auto* object = self.Get())
                object->OnToggle(on);
        },
        this);
}

bool BonusObject::Interactable() const
{
    auto* toggle = _toggle.Get();
    return toggle && toggle->Interactable();
}

void BonusObject::SetInteractable(bool value)
{
    if (auto* toggle = _toggle.Get())
        toggle->SetInteractable(value);
}

bool BonusObject::Enable() const
{
    auto* toggle = _toggle.Get();
    return toggle && toggle->IsOn();
}

void BonusObject::SetEnable(bool value)
{
    if (auto* toggle = _toggle.Get())
        toggle->SetIsOn(value);
}

void BonusObject::OnToggle(bool)
{
    if (auto* sound = CSSoundManager::Instance())
        sound->Play("bonus_pick");
    SetInteractable(false);
    Appear();
    ValueChangedEvent.Invoke(ShownReward());
}

BonusRewardPtr BonusObject::ShownReward() const
{
    auto* visual = _curr.Get();
    return visual ? visual->RewardType() : nullptr;
}

BonusAnimate* BonusObject::EnsureVisual()
{
    if (auto* visual = _curr.Get())
        return visual;
    if (animations.empty()) {
        LOG_ERROR("The bonus object ", Owner().Path(), " has no visual templates");
        return nullptr;
    }
    auto const pick = static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(animations.size())));
    auto& object = GetWorld().Instantiate(animations[pick], &Owner());
    auto* visual = object.GetComponent<BonusAnimate>();
    if (!visual)
        LOG_ERROR("The visual template of ", Owner().Path(), " has no BonusAnimate");
    _curr = engine::Handle<BonusAnimate>(visual);
    return visual;
}

void BonusObject::CreateAnimateObject()
{
    if (auto* visual = EnsureVisual())
        visual->CreateReward();
}

void BonusObject::CreateAnimateObject(BonusRewardPtr reward)
{
    if (!reward)
        return;
    if (auto* visual = EnsureVisual())
        visual->CreateReward(std::move(reward));
}

void BonusObject::Appear()
{
    if (auto* visual = _curr.Get())
        visual->SetAppear(true);
}

BonusAnimate* BonusObject::OpenTreasure()
{
    auto* visual = _curr.Get();
    return visual ? visual->Instantiate() : nullptr;
}

void BonusObject::Disappear()
{
    SetInteractable(true);
    if (auto* toggle = _toggle.Get())
        toggle->SetIsOnWithoutNotify(false);
    if (auto* visual = _curr.Get())
        visual->SetAppear(false);
}
