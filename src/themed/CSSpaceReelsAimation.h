#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/time/TaskId.h"
#include "slots/engine/IReelsAnimation.h"

#include <functional>
#include <vector>

class CSPaylineRenderer;
class CSReels;

// The space machine's presentation: every winning line at once, each with its own renderer,
// for duration seconds; then the continuation (the avalanche). A scatter or bonus line is
// handled first instead (free spins or the bonus game) and nothing is drawn. Sits beside the
// controller; renderers are made from the template on demand and live under this object.
class CSSpaceReelsAimation : public engine::Component, public IReelsAnimation {
public:
    engine::Template paylineRenderer;
    float duration = 1.5f;
    std::vector<engine::Handle<CSPaylineRenderer>> paylineRenderers;

    void StartAnimatePlayLines(PaylineList paylines, std::function<void()> callback, bool fastMode) override;
    void StopAnimatePlayLines() override;
    void ShowAllPaylines(PaylineList paylines, std::function<void()> callback);
    void ScatterPayline(CSPayline& payline);
    void BonusPayline(CSPayline& payline);
    bool IsRunning() const { return _running; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void EnsureRenderers(size_t count);
    void HideAll();

    engine::Handle<CSReels> _reels;
    PaylineList _shown;
    engine::TaskId _done;
    float _time = 1.5f;
    bool _running = false;
};
