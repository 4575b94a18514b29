#pragma once

#include "bonus/CSLFBGRewardTypes.h"
#include "bonus/CSLFBonusGameSettings.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <functional>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
} // namespace engine

class CSLFBGMill;
class CSLFBGReward;
class CSLFBSWinAlert;

// The mill game's panel: fades in with the turns, extra arrows and free spins it was started
// with; each spin turns the mill once and adds the won segments' rewards; when no turn is
// left, a second after the last stop the panel fades out and the result window shows the
// totals. The result window pays them and resets the counters.
class CSLFBonusGame : public engine::Component {
public:
    static constexpr int kMaxExtraArrows = 3;

    engine::Handle<CSLFBGMill> mill;
    engine::Handle<engine::GameObject> tutorial;
    engine::Handle<CSLFBSWinAlert> alert;
    engine::Handle<engine::Text> coinLabel;
    engine::Handle<engine::GameObject> coinEnable;
    engine::Handle<engine::Text> multiplierLabel;
    engine::Handle<engine::GameObject> multilierEnable;
    engine::Handle<engine::Text> freeSpinsLabel;
    engine::Handle<engine::GameObject> freeSpinsEnable;
    engine::Handle<engine::Text> millSpinLabel;
    engine::Handle<engine::Text> millArrowsLabel;
    engine::Handle<engine::GameObject> expandWildEnable;

    int coins() const { return _coins; }
    void SetCoins(int value);
    int mulitplier() const { return _mulitplier; }
    void SetMulitplier(int value);
    int freeSpins() const { return _freeSpins; }
    void SetFreeSpins(int value);
    int millSpins() const { return _millSpins; }
    void SetMillSpins(int value);
    int millArrows() const { return _millArrows; }
    void SetMillArrows(int value);
    bool expandWild() const { return _expandWild; }
    void SetExpandWild(bool value);
    bool active() const { return _active; }
    void SetActive(bool value);
    bool running() const { return _running; }

    virtual void Appear(CSLFBonusGameSettings settings);
    void Disappear(std::function<void()> callback);
    void OnSpin();
    void RotationStart();
    void AnimateTutorial(bool show);
    void RotationEnded(std::vector<CSLFBGReward*> const& list);
    void Apply(CSLFBGRewardTypes type);

protected:
    void Awake() override;
    void OnDestroy() override;

    int _coins = 0;
    int _mulitplier = 0;
    int _freeSpins = 0;
    int _millSpins = 0;
    int _millArrows = 0;
    bool _expandWild = false;
    bool _running = false;
    bool _active = false;
    engine::Handle<engine::CanvasGroup> _canvas;

private:
    engine::Subscription _turnEnded;
    engine::TaskId _endId;
    engine::TaskId _fadeId;
};
