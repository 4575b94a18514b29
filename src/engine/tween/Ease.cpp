#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

float Evaluate(Ease ease, float t, float overshoot)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack: return (overshoot + 1) * t * t * t - overshoot * t * t;
    case Ease::OutBack: {
        float const u = t - 1;
        return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
    }
    case Ease::InOutBack: {
        float const s = overshoot * 1.525f;
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s + 1) * 2 * t - s)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
    }
    case Ease::OutBounce: {
        constexpr float n = 7.5625f;
        constexpr float d = 2.75f;
        if (t < 1 / d)
            return n * t * t;
        if (t < 2 / d) {
            t -= 1.5f / d;
            return n * t * t + 0.75f;
        }
        if (t < 2.5f / d) {
            t -= 2.25f / d;
            return n * t * t + 0.9375f;
        }
        t -= 2.625f / d;
        return n * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
        constexpr float c = (2 * kPi) / 3;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
    }
    }
    return t;
}

float PunchFactor(float t, int vibrato, float elasticity)
{
    if (t <= 0 || t >= 1)
        return 0;
    float const decay = 1 - t;
    float const wave = std::sin(t * static_cast<float>(vibrato < 1 ? 1 : vibrato) * kPi);
    // Negative half-waves shrink with low elasticity.
    float const shaped = wave < 0 ? wave * elasticity : wave;
    return shaped * decay;
}

} // namespace engine
