#pragma once

#include "alerts/CSAlertRewardAnim.h"

class CSLFBGAlertBoard;
class CSReels;
class CSZLBonusGame;

// The graves game's result window: its coins, multiplier and free spins. Collect pays the
// held spin win and the coins once and starts the slot's free games.
class CSZLBGWinAlert : public CSAlertRewardAnim {
public:
    engine::Handle<CSZLBonusGame> bonusGame;
    engine::Handle<CSLFBGAlertBoard> boardScript;
    engine::Handle<CSReels> reels;

    using CSAlertRewardAnim::Appear;
    void Appear(std::function<void()> callback) override;
    void OnCollect() override;
};
