#pragma once

#include "alerts/CSAlert.h"
#include "bonus/CSLFBonusGameSettings.h"

class CSLFBonusGame;

// The window that announces the mill. The controller stores the settings and shows it; its
// start button hides it and opens the mill with them.
//
//     alert->settings = SettingsForScatter(bonusCount);
//     alert->Appear(nullptr);
class CSLFBGStartAlert : public CSAlert {
public:
    engine::Handle<CSLFBonusGame> bonusGame;
    CSLFBonusGameSettings settings;

    virtual void OnStart();
    virtual void BonusGame();
};
