#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

// An arrow's highlight: while on, the arrow pulses in scale and its glow breathes. Off when
// disabled or gone.
class CSLFBGArrow final : public engine::Component {
public:
    engine::Handle<engine::GameObject> glow;
    engine::Color clean { 1, 0.950402f, 0, 0 };

    bool animate() const { return _animate; }
    void SetAnimate(bool value);

protected:
    void OnDisable() override;
    void OnDestroy() override;

    engine::Handle<engine::Image> _glow;
    bool _animate = false;

private:
    engine::Image* Glow();
    void StopTweens();
};
