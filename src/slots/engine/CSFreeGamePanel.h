#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The free-spin counter and the win gathered during free games. Shown while spins remain.
class CSFreeGamePanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::Text> freeSpinsLabel;
    engine::Handle<engine::Text> winLabel;

    int freeSpins() const { return _freeSpins; }
    void SetFreeSpins(int value);
    bool freeSpinEnable() const { return _freeSpinEnable; }
    void SetFreeSpinEnable(bool value);
    double win() const { return _win; }
    void SetWinValue(double value);
    virtual void SetWin(double value) { SetWinValue(_win + value); }

protected:
    bool _freeSpinEnable = false;
    int _freeSpins = 0;
    double _win = 0;
};

// Adds a multiplier that applies to every free-game win.
class CSZLFreeGamePanel : public CSFreeGamePanel {
public:
    engine::Handle<engine::GameObject> multiplierContainer;
    engine::Handle<engine::Text> multiplierLabel;

    int multiplier() const { return _multiplier; }
    void SetMultiplier(int value);
    bool muliplierEnable() const { return _muliplierEnable; }
    void SetMuliplierEnable(bool value);
    void SetWin(double value) override;

protected:
    bool _muliplierEnable = false;
    int _multiplier = 2;
};

// Adds the bet the free games play at. Every machine's free-game panel is of this kind.
class CSLFFreeGamePanel final : public CSZLFreeGamePanel {
public:
    engine::Handle<engine::Text> totalBetLabel;

    double totalBet() const { return _totalBet; }
    void SetTotalBet(double value);
    // What a run of free games starts with: its spins, the bet they play and the multiplier.
    void Prepare(int freeSpins, double bet, int multiplier);

private:
    double _totalBet = 0;
};
