#pragma once

#include "bonus/CSLFBonusGameSettings.h"
#include "slots/engine/CSReels.h"

class CSLFBGStartAlert;

// The mill machine: its bonus symbols open the mill's start window with their turns and free
// spins, and the free games that follow take the mill's multiplier and spins. Lives with the
// machine screen.
class CSLFReels : public CSReels {
public:
    engine::Handle<CSLFBGStartAlert> alert;

    static CSLFBonusGameSettings SettingsForScatter(int count);

    void BonusGame(int bonusCount) override;
    using CSReels::UpdateFreeGamePanel;
    void UpdateFreeGamePanel(bool value, int countFreeSpin) override;
};
