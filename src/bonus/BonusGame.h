#pragma once

#include "bonus/IBonusRewardData.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/TaskId.h"

#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
} // namespace engine

class BonusObject;
class CSAlertRewardAnim;
class IBonusRandomSettings;

// A pick-object bonus game: a panel that slides over the slot screen with closed objects,
// each hiding a reward of its table. Every accepted pick adds its reward to the coins, free
// spins and multiplier and takes one pick away; the last pick ends the game, and a second
// later the result window shows the totals while the panel slides out. The result window pays
// them and resets the counters. Themed games override the virtual steps.
class BonusGame : public engine::Component {
public:
    std::vector<engine::Handle<BonusObject>> bonusObjects;
    engine::Handle<engine::Text> selectCount;
    engine::Handle<engine::GameObject> hud;
    engine::Handle<engine::GameObject> game;
    engine::Handle<CSAlertRewardAnim> alert;
    engine::Handle<engine::Text> coinLabel;
    engine::Handle<engine::GameObject> coinEnable;
    bool giveInitialFreeSpins = true;
    engine::Handle<engine::Text> multiplierLabel;
    engine::Handle<engine::GameObject> multilierEnable;
    engine::Handle<engine::Text> freeSpinsLabel;
    engine::Handle<engine::GameObject> freeSpinsEnable;
    // How far the HUD slides down (a share of its height) while the panel shows.
    float hudShift = 0.5f;

    virtual double coins() const { return _coins; }
    virtual void SetCoins(double value);
    int multiplier() const { return _mulitplier; }
    void SetMultiplier(int value);
    double freeSpins() const { return _freeSpins; }
    void SetFreeSpins(double value);
    int select() const { return _select; }
    void SetSelect(int value);
    bool enable() const { return _enable; }
    void SetEnable(bool value);

    virtual void Appear(int count);
    virtual void GameOver();
    virtual void ValueChanged(BonusRewardPtr rewardType);
    void ShowAlarm();
    void Disappear();
    engine::TaskId Move(bool show);
    BonusObject* GetRandomEmptyBonusObject(std::vector<int>& availableObjects);
    // The deal the table asks for.
    void Deal();
    IBonusRandomSettings* RandomSettings() const { return bonusRandomSettings.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void RandomInstantiateAnimateObject();
    virtual void SmartRandomInstantiateAnimateObject();

    engine::Handle<engine::CanvasGroup> _canvas;
    double _freeSpins = 0;
    double _coins = 0;
    bool _running = false;
    engine::Ref<IBonusRandomSettings> bonusRandomSettings;
    int _mulitplier = 0;
    int _select = 0;
    bool _enable = false;

private:
    void CancelMoves();

    std::vector<engine::Subscription> _picks;
    engine::TaskId _alarmId;
    engine::TaskId _fadeId;
    engine::TaskId _gameMoveId;
    engine::TaskId _hudMoveId;
    bool _dealt = false;
    bool _hudRestKnown = false;
    float _hudRestY = 0;
};
