#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "engine/time/TaskId.h"
#include "player/GameDataAnalytics.h"

#include <functional>
#include <string>

// One machine's return-to-player statistics on its slot screen: bets, wins, bonus coins and
// free spins, kept in the player record across runs and saved every 100 spins, when the
// screen closes and when the game quits. In measurement mode it keeps the machine playing.
class CSGameDataAnalytics final : public engine::Component, public engine::Service<CSGameDataAnalytics> {
public:
    GameDataAnalytics analytics;
    std::string sceneName;
    bool reset = false;
    // Switches on the controller's auto spin; the controller on this screen fills it in.
    std::function<void()> startAutoSpin;

    void WinCoins(double coins);
    void LoseCoins(double coins);
    void BonusCoins(double coins);
    void FreeSpins();
    int currentBet() const;
    void CalculateRTP();
    void Save();
    void Reset();
    void StartAutoSpin();

    void OnApplicationQuit() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::TaskId _autoSpinLoop;
    engine::Subscription _quit;
    bool _claimed = false;
};
