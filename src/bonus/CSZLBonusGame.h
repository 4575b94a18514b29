#pragma once

#include "bonus/CSZLBGRewardTypes.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <cstdint>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
} // namespace engine

class CSZLBGGrave;
class CSZLBGWinAlert;

// The graves game's panel: slides in with a number of opens; each opened grave adds its hand's
// reward; when no open is left, a second later the result window shows the totals and the
// panel slides out. Every game starts with 5 free spins. The counters keep their values until
// the next game (the result window and the slot's free-game panel read them).
class CSZLBonusGame : public engine::Component {
public:
    std::vector<engine::Handle<CSZLBGGrave>> graves;
    engine::Handle<engine::Text> selectCount;
    engine::Handle<engine::GameObject> hud;
    engine::Handle<engine::GameObject> game;
    engine::Handle<CSZLBGWinAlert> alert;
    int32_t multiplier = 0;
    int32_t freeSpins = 0;
    int32_t coins = 0;

    void Appear(int count);
    void ValueChanged(CSZLBGRewardTypes rewardType);
    void GameOver();
    void ShowAlarm();
    void Disappear();
    engine::TaskId Move(bool value);
    int select() const { return _select; }
    void SetSelect(int value);
    bool enable() const { return _enable; }
    void SetEnable(bool value);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Handle<engine::CanvasGroup> _canvas;
    int32_t _select = 0;
    bool _enable = false;

private:
    std::vector<engine::Subscription> _opens;
    engine::TaskId _alarmId;
    engine::TaskId _gameMoveId;
    engine::TaskId _hudMoveId;
    bool _hudRestKnown = false;
    float _hudRestY = 0;
};
