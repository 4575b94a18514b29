/*
 * Plays a cell's explosion as a frame animation and reports its end through a separate timer of
 * the same length. Stopping the animation cancels the frames but not the timer, so a waiting reel
 * is still called back; OnDestroy cancels both.
 */
#include "themed/CSSpaceSymbol.h"

#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "slots/engine/SymbolFrames.h"

const CSAnimationData* CSSpaceSymbol::DisappearAnimationData() const
{
    if (!disappearAnimations)
        return nullptr;
    auto it = disappearAnimations->find(type);
    return it == disappearAnimations->end() ? nullptr : &it->second;
}

void CSSpaceSymbol::Disappear(std::function<void()> callback)
{
    // Also cancels an earlier explosion, whose id would otherwise be overwritten below and could
    // no longer be cancelled.
    StopAnimation();
    float duration = 0;
    if (auto const* frames = DisappearAnimationData()) {
        disappearAnimationID = AnimateFrames(*this, *frames, 1, false);
        duration = frames->duration;
    }
    if (!callback)
        return;
    // NOTE: the call belongs to this cell: a cell destroyed mid-explosion never calls back.
    _disappearCall = GetWorld().Timers().After(duration, std::move(callback), { this });
}

void CSSpaceSymbol::StopAnimation()
{
    GetWorld().Tweens().Cancel(disappearAnimationID);
    disappearAnimationID = {};
    CSSymbol::StopAnimation();
}

void CSSpaceSymbol::OnDestroy()
{
    GetWorld().Tweens().Cancel(disappearAnimationID);
    GetWorld().Timers().Cancel(_disappearCall);
    CSSymbol::OnDestroy();
}
