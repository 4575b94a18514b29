#include "bonus/AnimatedObject.h"

#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "player/CSUtilities.h"

void AnimatedObject::Awake() { _image = engine::Handle<engine::Image>(GetComponent<engine::Image>()); }

void AnimatedObject::OnDestroy() { Stop(); }

void AnimatedObject::Play(std::function<void()> callback)
{
    Stop();
    if (!_image)
        _image = engine::Handle<engine::Image>(GetComponent<engine::Image>());
    if (auto* image = _image.Get())
        _animationId = CSUtilities::AnimateWithFrames(*image, animationData, 1, false);
    if (callback)
        _callbackId = GetWorld().Timers().After(animationData.delay + animationData.duration, std::move(callback), { this });
}

void AnimatedObject::Stop()
{
    auto& world = GetWorld();
    world.Tweens().Cancel(_animationId);
    world.Timers().Cancel(_callbackId);
    _animationId = {};
    _callbackId = {};
}

void AnimatedObject::Playback()
{
    Stop();
    if (auto* image = _image.Get())
        _animationId = CSUtilities::AnimateWithFrames(*image, animationData, 1, true);
}

bool AnimatedObject::IsPlaying() const { return GetWorld().Tweens().IsActive(_animationId) || GetWorld().Timers().IsPending(_callbackId); }
