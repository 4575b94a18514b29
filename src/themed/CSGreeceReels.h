#pragma once

#include "bonus/EgyptTreasureBonusSetting.h"
#include "slots/engine/CSReels.h"

class AlertTreasureScript;

// The Greece machine: its bonus symbols open the pick game's start window, and the free games
// that follow take the pick game's multiplier and free spins. Lives with the machine screen.
class CSGreeceReels : public CSReels {
public:
    engine::Handle<AlertTreasureScript> alertTreasure;

    static EgyptTreasureBonusSetting SettingsForScatter(int count);

    void BonusGame(int bonusCount) override;
    using CSReels::UpdateFreeGamePanel;
    void UpdateFreeGamePanel(bool value, int countFreeSpin) override;
};
