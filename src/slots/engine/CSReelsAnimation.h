#pragma once

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSListNavigation.h"
#include "slots/engine/IReelsAnimation.h"

#include <memory>
#include <optional>

class CSPaylineRenderer;
class CSReels;

// Shows a spin's winning lines one after another: draws each line, animates its symbols and
// starts the free spins or the bonus game the first time their line comes up. Endless until
// the next spin without a continuation; one pass and then the continuation with one.
class CSReelsAnimation : public engine::Component, public IReelsAnimation {
public:
    engine::Handle<CSPaylineRenderer> paylineRenderer;
    float time = 1;
    bool lineOverSymbols = false; // draw the line over the run's symbols too

    void StartAnimatePlayLines(PaylineList paylines, std::function<void()> callback, bool fastMode) override;
    void StopAnimatePlayLines() override;
    void StartPayline(CSPayline& payline, float multiplier);
    void StopPayline(CSPayline& payline);
    void DestroyParticlePayline(CSPayline& payline);
    void SetPayLineRenderer(CSPayline& payline);
    bool IsRunning() const { return _paylines.has_value(); }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine Endless();
    engine::Routine OnePass(std::function<void()> callback);
    void ScatterPayline(CSPayline& line);
    void BonusPayline(CSPayline& line);

    engine::Handle<CSReels> _reels;
    engine::TaskId _routine;
    std::optional<CSListNavigation<std::shared_ptr<CSPayline>>> _paylines;
};
