#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

// Eased progress for t in [0, 1]. Back eases overshoot (by 1.70158 by default).
float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

// A punch: a shake that decays to nothing, as a factor of the punch vector at time t.
// vibrato oscillations over the duration; elasticity 0 never passes back behind the start.
float PunchFactor(float t, int vibrato, float elasticity);

} // namespace engine
