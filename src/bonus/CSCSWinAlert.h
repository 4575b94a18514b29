#pragma once

#include "alerts/CSAlertRewardAnim.h"
#include "bonus/CSCSBonusGameSettings.h"

class CSLFBGAlertBoard;
class CSReels;

// The sevens slot's award window: shows the coins and multiplier its bonus symbols won.
// Collect pays the held spin win and the coins once and starts the free games.
//
//     alert->Appear(_settings, nullptr);
class CSCSWinAlert : public CSAlertRewardAnim {
public:
    engine::Handle<CSLFBGAlertBoard> boardScript;
    engine::Handle<CSReels> reels;

    using CSAlertRewardAnim::Appear;
    virtual void Appear(CSCSBonusGameSettings settings, std::function<void()> callback);
    void OnCollect() override;
    CSCSBonusGameSettings const& settings() const { return _settings; }

protected:
    CSCSBonusGameSettings _settings;
};
