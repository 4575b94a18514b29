#pragma once

#include "alerts/CSAlert.h"

#include <cstdint>

class CSReels;
class CSZLBonusGame;

// The window that announces the graves. The controller sets graveCount (3, 4 or 5) and shows
// it; its button closes it, opens that many graves and stops the line presentation.
//
//     alert->graveCount = count;
//     alert->Appear(nullptr);
class CSZLBGStartAlert : public CSAlert {
public:
    engine::Handle<CSZLBonusGame> bonusGame;
    engine::Handle<CSReels> reels;
    int32_t graveCount = 3;

    void OnCollect() override;
};
