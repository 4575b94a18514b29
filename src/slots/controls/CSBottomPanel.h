#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

class CSBankCoinPanel;
class CSExperiencePanel;

// The strip under the reels: bet minus, plus and max, the spin button, the bet and win labels.
// Owns the machine's bet as a step (decade × 10 + digit 1..9; never 0, never ends in 0), checks
// that the shown balance covers it and holds the last spin's win until the next spin.
class CSBottomPanel : public engine::Component {
public:
    engine::Handle<CSBankCoinPanel> coins;
    engine::Handle<engine::Button> spinButton;
    engine::Handle<engine::Text> betLabel;
    engine::Handle<engine::Text> winLabel;
    double minBet = 100;
    double currentBet = 100;
    engine::Handle<CSExperiencePanel> xp;

    double totalBet() const { return _totalBet; }
    void SetTotalBet(double value);
    double win() const { return _win; }
    void SetWin(double value);
    int step() const { return _step; }
    void SetStep(int value);
    int maxStep() const;
    double addBetStep();
    bool enableSpin() const { return _enableSpin; }
    void SetEnableSpin(bool value);
    bool CanSpin() const;

    virtual void Loaded();
    virtual void OnChangeMultipiler(int val);
    virtual void OnBetMax();
    virtual void WinAmount(double value);

    void UpdateBet(int val);
    void FindMaxBetForStep(int val, int searchRank);
    void AddXP();
    void SetEnable(bool value);
    void SetWinLabel(double value);

    // Free games and bonus games play at the bet they were won at: while locked, the bet
    // controls (the buttons tagged kBetButtonTag) do nothing and are shown unusable.
    static constexpr char const* kBetButtonTag = "BetButton";
    bool betLocked() const { return _betLocked; }
    void SetBetLocked(bool value);
    // Puts back the bet of features a quit interrupted, affordable or not (they cost nothing).
    void RestoreBet(int step, double bet);

    // A step as the rules allow it: at least 1 and never a multiple of 10 (a multiple moves up
    // past itself when it is above the current step, else down).
    int Normalise(int value) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    double _totalBet = 0;
    double _win = 0;
    int _step = 1;
    bool _enableSpin = true;
    bool _enable = true;
    bool _betLocked = false;
    std::vector<engine::Handle<engine::Button>> _buttons;

    void ApplyInteractable();

private:
    void AnimateLabel(engine::Handle<engine::Text> const& label, engine::TaskId& tween, double from, double to);
    void LogStep(int val);

    engine::TaskId _betTween;
    engine::TaskId _winTween;
};
