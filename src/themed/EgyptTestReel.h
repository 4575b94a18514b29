#pragma once

#include "bonus/EgyptTreasureBonusSetting.h"
#include "slots/engine/CSReels.h"

class AlertTreasureScript;

// The Egypt test controller: the pick game's start window for bonus symbols, and scatter wins
// announced by the free-spin window without stopping auto spin. Lives with the machine screen.
class EgyptTestReel : public CSReels {
public:
    engine::Handle<AlertTreasureScript> alert;

    static EgyptTreasureBonusSetting SettingsForScatter(int count);
    // Kept for the measurement screens that call it; there is nothing to reset.
    void ResetRTPStats() { }

    void BonusGame(int bonusCount) override;
    void ScatterWinFreeSpins(int count) override;
};
