#include "slots/engine/CSGlowAnimation.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <algorithm>

void CSGlowAnimation::Start()
{
    EnsureShine();
    SetFloat("_ShineWidth", width);
    SetFloat("_ShineLocation", location);
    if (_enable && !IsSweeping())
        StartSweep();
    if (animateOnWake) {
        engine::Handle<CSGlowAnimation> self(this);
        _wake = GetWorld().Timers().After(1.0f,
            [self] {
                if (auto* glow = self.Get())
                    glow->SetEnable(true);
            },
            { this, ignoreTimeScale });
    }
}

void CSGlowAnimation::OnDestroy()
{
    GetWorld().Timers().Cancel(_wake);
    if (_enable)
        SwitchOff();
}

void CSGlowAnimation::EnsureShine()
{
    if (_mask)
        return;
    // The band lives in a masked holder that covers the picture exactly.
    auto& mask = Owner().CreateChild("ShineMask");
    mask.Rect().Stretch();
    mask.AddComponent<engine::RectMask>();
    auto& shine = mask.CreateChild("Shine");
    shine.Rect().anchorMin = shine.Rect().anchorMax = { 0.5f, 0.5f };
    shine.Rect().pivot = { 0.5f, 0.5f };
    shine.Rect().localRotation = -20;
    auto& image = shine.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.raycastTarget = false;
    image.color = engine::Color::White().WithAlpha(brightness);
    _mask = engine::Handle<engine::GameObject>(&mask);
    _shine = engine::Handle<engine::GameObject>(&shine);
    Apply();
}

float CSGlowAnimation::GetFloat(std::string_view name) const
{
    if (name == "_ShineLocation")
        return _shineLocation;
    if (name == "_ShineWidth")
        return _shineWidth;
    return 0;
}

void CSGlowAnimation::SetFloat(std::string_view name, float value)
{
    if (name == "_ShineLocation")
        _shineLocation = value;
    else if (name == "_ShineWidth")
        _shineWidth = value;
    else
        return;
    Apply();
}

void CSGlowAnimation::Apply()
{
    auto* shine = _shine.Get();
    if (!shine)
        return;
    engine::Vec2 const size = Rect().Size();
    float const band = std::max(4.0f, _shineWidth * size.x);
    shine->Rect().SetSize({ band, size.y * 1.6f });
    // Location 0 and 1 put the whole band just outside the picture, so both ends are dark.
    float const reach = size.x / 2 + band;
    shine->Rect().anchoredPosition = { -reach + 2 * reach * std::clamp(_shineLocation, 0.0f, 1.0f), 0 };
    shine->SetActive(_shineLocation > 0 && _shineLocation < 1);
}

void CSGlowAnimation::SetEnable(bool value)
{
    if (value == _enable)
        return;
    _enable = value;
    if (value)
        StartSweep();
    else
        SwitchOff();
}

bool CSGlowAnimation::IsSweeping() const { return GetWorld().Tweens().IsActive(_sweep); }

void CSGlowAnimation::StartSweep()
{
    EnsureShine();
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_sweep);
    engine::Handle<CSGlowAnimation> self(this);
    int const loops = repeat > 0 ? repeat : -1;
    auto sweep = tweens
                     .Value(0.0f, 1.0f, duration,
                         [self](float t) {
                             if (auto* glow = self.Get())
                                 glow->SetFloat("_ShineLocation", t);
                         })
                     .SetEase(engine::Ease::InOutSine)
                     .SetTarget(this);
    if (interval <= 0) {
        _sweep = sweep.SetLoops(loops).SetIgnoreTimeScale(ignoreTimeScale);
        return;
    }
    _sweep = tweens.Sequence().Append(sweep).AppendInterval(interval).SetLoops(loops).SetIgnoreTimeScale(ignoreTimeScale).SetTarget(this);
}

void CSGlowAnimation::SwitchOff()
{
    GetWorld().Tweens().Cancel(_sweep);
    _sweep = {};
    SetFloat("_ShineLocation", 0);
}
