#pragma once

#include "slots/engine/CSPayline.h"

#include <functional>

// The presentation of a spin's winning lines. With a callback it shows each line once and then
// calls back (auto spin and free games go on from there); without one it cycles until stopped.
class IReelsAnimation {
public:
    virtual ~IReelsAnimation() = default;
    virtual void StartAnimatePlayLines(PaylineList paylines, std::function<void()> callback, bool fastMode) = 0;
    virtual void StopAnimatePlayLines() = 0;
};
