#pragma once

#include "alerts/CSAlertRewardAnim.h"

class CSBottomPanel;

// The card gamble's result on the graves machine: the coins won by the gamble, paid as a
// bonus-game reward; collecting clears the win the bottom panel holds (the gamble staked it).
class CSZLGambleAlert : public CSAlertRewardAnim {
public:
    engine::Handle<CSBottomPanel> hudPanel;

    using CSAlertRewardAnim::Appear;
    void Appear(float coins);
    void OnCollect() override;
};
