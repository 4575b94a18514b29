#pragma once

#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSAnimationData.h"

#include <functional>

namespace engine {
class Image;
}

// A picture that plays a frame animation on demand (forwards with a completion call, or
// backwards). Its tween ends with it.
class AnimatedObject : public engine::Component {
public:
    CSAnimationData animationData;

    void Play(std::function<void()> callback);
    void Stop();
    void Playback();
    bool IsPlaying() const;

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::Handle<engine::Image> _image;
    engine::TaskId _animationId;
    engine::TaskId _callbackId;
};
