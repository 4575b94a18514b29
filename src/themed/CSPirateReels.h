#pragma once

#include "bonus/EgyptTreasureBonusSetting.h"
#include "slots/engine/CSReels.h"

class AlertTreasureScript;
class AnimatedObject;
class CSPirateReel;

// The pirate machine: after a plain line win every reel moves one column to the right, the
// last one comes back as the first with new symbols dropping in, and the new layout is
// evaluated again, as long as it keeps winning. Only the first evaluation of such a chain can
// raise a big win. Lives with the machine screen; disabled while a shift runs.
class CSPirateReels : public CSReels {
public:
    engine::Handle<AlertTreasureScript> alert;
    float shiftTime = 0.8f;
    engine::Handle<AnimatedObject> waveAnimation;

    static EgyptTreasureBonusSetting SettingsForScatter(int count);
    // True when a scatter or bonus line is among the lines (those never shift).
    static bool CheckIsScatterOrBonus(const PaylineList& paylines);
    void ShiftAnimation();
    bool IsShifting() const { return _shifting; }

    void Spin() override;
    void AnimatePaylinesForFreeGame(PaylineList paylines) override;
    void AnimatePaylines(PaylineList paylines) override;
    bool IsBigWin(double win) override;
    void BonusGame(int bonusCount) override;
    void ScatterWinFreeSpins(int count) override;

private:
    void PlayWave();
    void StopWave();
    void Reenter(engine::Handle<CSReel> reel);

    bool _shifting = false;
    // An evaluation of this spin already won: later ones in the chain are never big wins.
    bool _chainWon = false;
};
