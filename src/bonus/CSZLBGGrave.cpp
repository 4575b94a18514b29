#include "bonus/CSZLBGGrave.h"

#include "bonus/CSZLBGZombieHand.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Toggle.h"
#include "social/CSSoundManager.h"

void CSZLBGGrave::Awake()
{
    auto* toggle = GetComponent<engine::Toggle>();
    _toggle = engine::Handle<engine::Toggle>(toggle);
    if (!toggle) {
        LOG_ERROR("The grave ", Owner().Path(), " has no toggle");
        return;
    }
    engine::Handle<CSZLBGGrave> self(this);
    _toggleChanged = toggle->onValueChanged.Subscribe(
        [self](bool on) {
            if (auto* grave = self.Get())
                grave->OnToggle(on);
        },
        this);
}

bool CSZLBGGrave::interactable() const
{
    auto* toggle = _toggle.Get();
    return toggle && toggle->Interactable();
}

void CSZLBGGrave::SetInteractable(bool value)
{
    if (auto* toggle = _toggle.Get())
        toggle->SetInteractable(value);
}

bool CSZLBGGrave::enable() const
{
    auto* toggle = _toggle.Get();
    return toggle && toggle->IsOn();
}

void CSZLBGGrave::SetEnable(bool value)
{
    if (auto* toggle = _toggle.Get())
        toggle->SetIsOn(value);
}

void CSZLBGGrave::OnToggle(bool on)
{
    SetInteractable(false);
    if (on) {
        if (auto* sound = CSSoundManager::Instance())
            sound->Play("bonus_pick");
        _curr = engine::Handle<CSZLBGZombieHand>(CreateZombieHand());
    }
    if (auto* hand = _curr.Get())
        ValueChangedEvent.Invoke(hand->RewardType());
}

CSZLBGZombieHand* CSZLBGGrave::CreateZombieHand()
{
    if (animations.empty()) {
        LOG_ERROR("The grave ", Owner().Path(), " has no hand templates");
        return nullptr;
    }
    auto const pick = static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(animations.size())));
    auto& object = GetWorld().Instantiate(animations[pick], &Owner());
    auto* hand = object.GetComponent<CSZLBGZombieHand>();
    if (!hand) {
        LOG_ERROR("A hand template of ", Owner().Path(), " has no CSZLBGZombieHand");
        return nullptr;
    }
    hand->Instantiate();
    return hand;
}

void CSZLBGGrave::Appear() { _curr = engine::Handle<CSZLBGZombieHand>(CreateZombieHand()); }

void CSZLBGGrave::Disappear()
{
    // NOTE: closing must not count as an open; the toggle goes off silently.
    if (auto* toggle = _toggle.Get())
        toggle->SetIsOnWithoutNotify(false);
    SetInteractable(true);
    if (auto* hand = _curr.Get())
        hand->SetAppear(false);
    _curr.Reset();
}
