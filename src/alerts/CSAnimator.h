#pragma once

#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSAnimationData.h"

namespace engine {
class Image;
}

// A frame animation on one picture that plays forwards when it appears and backwards when it
// goes. The running tween ends with the component.
class CSAnimator : public engine::Component {
public:
    CSAnimationData animationData;
    engine::Handle<engine::Image> image;

    bool Appear() const { return _appear; }
    virtual void SetAppear(bool value);
    engine::TaskId animationId() const { return _animationId; }

protected:
    void OnDestroy() override;

    engine::TaskId _animationId;
    bool _appear = false;
};

// The same, with a background picture shown while it has appeared.
class CSAnimatorWithBG : public CSAnimator {
public:
    engine::Handle<engine::Image> BG;

    void SetAppear(bool value) override;
};
