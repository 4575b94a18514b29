#include "slots/engine/CSReelAutoSpin.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "online/CSAutoSpinsInterruptionSource.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/engine/CSReels.h"

void CSReelAutoSpin::Awake() { _reels = engine::Handle<CSReels>(GetComponent<CSReels>()); }

void CSReelAutoSpin::OnSpinDown()
{
    auto* reels = _reels.Get();
    if (!reels)
        return;
    _swallowClick = false;
    if (reels->autoSpin()) {
        _pressed = false;
        _swallowClick = true;
        reels->OffAutoSpin(CSAutoSpinsInterruptionSource::SpinButton);
        return;
    }
    _pressed = true;
    _pressTime = GetWorld().GetTime().time;
}

void CSReelAutoSpin::OnSpinUp() { _pressed = false; }

bool CSReelAutoSpin::ConsumeClick()
{
    bool const click = !_swallowClick;
    _swallowClick = false;
    return click;
}

void CSReelAutoSpin::Update()
{
    auto* reels = _reels.Get();
    if (!_pressed || !reels || reels->autoSpin())
        return;
    // Hold time is measured in frames of game time, so 1.0 s of holding never reaches 1.1 s.
    if (GetWorld().GetTime().time - _pressTime + 1e-6 >= holdDuration) {
        _pressed = false;
        _swallowClick = true;
        reels->OnAutoSpin();
    }
}

void CSReelAutoSpin::SwapSpinSprite(CSBottomPanel* basePanel)
{
    if (!basePanel)
        return;
    auto* button = basePanel->spinButton.Get();
    if (!button)
        return;
    if (auto* image = button->Owner().GetComponent<engine::Image>())
        std::swap(image->sprite, normalSprite);
}
