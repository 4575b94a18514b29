#pragma once

#include "bonus/CSCSBonusGameSettings.h"
#include "slots/engine/CSReels.h"
#include "themed/ThemedBonusSettings.h"

class CSCSWinAlert;

// The sevens machine: its bonus symbols award free spins, coins and a free-game multiplier at
// once through the award window, from a table by their number. Lives with the machine screen.
class CSCSReels : public CSReels {
public:
    engine::Handle<CSCSWinAlert> alert;
    // Rows for three, four and five bonus symbols, from the machine's bonus object; until the
    // screen fills them a count awards nothing.
    ThemedBonusSettings::SevensTable awards {};

    CSCSBonusGameSettings SettingsForScatter(int count) const;
    CSCSBonusGameSettings const& settings() const { return _settings; }

    void BonusGame(int bonusCount) override;
    using CSReels::UpdateFreeGamePanel;
    void UpdateFreeGamePanel(bool value) override;

protected:
    CSCSBonusGameSettings _settings;
    // An award waits for the free games it starts; scatter free games never take it.
    bool _awardPending = false;
};
