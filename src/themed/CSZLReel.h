#pragma once

#include "slots/engine/CSReels.h"

#include <cstdint>

class CSZLBGStartAlert;

// The Zombieland machine: its bonus symbols open the graves' start window (three, four or five
// graves), and the free games the graves award play at the graves' multiplier + 1. Lives with
// the machine screen.
class CSZLReel : public CSReels {
public:
    engine::Handle<CSZLBGStartAlert> alert;

    static int32_t SettingsForScatter(int count);

    void BonusGame(int bonusCount) override;
    using CSReels::UpdateFreeGamePanel;
    void UpdateFreeGamePanel(bool value) override;

protected:
    // The graves were opened: the next free games are theirs.
    bool _gravesPending = false;
};
