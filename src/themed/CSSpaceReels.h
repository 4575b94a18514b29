#pragma once

#include "bonus/EgyptTreasureBonusSetting.h"
#include "slots/engine/CSReels.h"

class AlertTreasureScript;

// The space machine: after a win the winning symbols explode, the symbols above fall into the
// gaps, new ones drop in and the reels are evaluated again, as long as they keep winning. Only
// the first evaluation of such a chain can raise a big win. Lives with the machine screen;
// disabled while a fall runs.
class CSSpaceReels : public CSReels {
public:
    engine::Handle<AlertTreasureScript> alert;
    float fallingDelay = 0.5f;

    static EgyptTreasureBonusSetting SettingsForScatter(int count);
    void AnimateFalling(PaylineList paylines);
    bool IsFalling() const { return _falling; }

    void Spin() override;
    void AnimatePaylinesForFreeGame(PaylineList paylines) override;
    void AnimatePaylines(PaylineList paylines) override;
    bool IsBigWin(double win) override;
    void BonusGame(int bonusCount) override;

private:
    void StartPresentation(PaylineList paylines);
    void FallDone(bool evaluate);

    bool _falling = false;
    bool _chainWon = false;
};
