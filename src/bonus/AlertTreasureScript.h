#pragma once

#include "alerts/CSAlert.h"
#include "bonus/EgyptTreasureBonusSetting.h"

class BonusGame;

// The window that announces a pick game. The controller stores the settings and shows it;
// its start button hides it and opens the game with settings.spins picks.
//
//     alert->settings = SettingsForScatter(bonusCount);
//     alert->Appear(nullptr);
class AlertTreasureScript : public CSAlert {
public:
    engine::Handle<::BonusGame> bonusGame;
    EgyptTreasureBonusSetting settings;

    AlertTreasureScript() { obeysQueue = true; }

    virtual void OnStart();
    virtual void BonusGame();
};
