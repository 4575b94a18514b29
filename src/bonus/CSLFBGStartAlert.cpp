#include "bonus/CSLFBGStartAlert.h"

#include "bonus/CSLFBonusGame.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void CSLFBGStartAlert::OnStart()
{
    if (IsClosing() || !active())
        return;
    Disappear(nullptr);
    BonusGame();
}

void CSLFBGStartAlert::BonusGame()
{
    auto* game = bonusGame.Get();
    if (!game) {
        LOG_ERROR("The start window ", Owner().Path(), " has no mill game");
        return;
    }
    game->Appear(settings);
}
