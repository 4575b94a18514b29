#include "bonus/AlertTreasureScript.h"

#include "bonus/BonusGame.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void AlertTreasureScript::OnStart()
{
    // A second press while the window fades would start the game twice.
    if (IsClosing() || !active())
        return;
    Disappear(nullptr);
    BonusGame();
}

void AlertTreasureScript::BonusGame()
{
    auto* game = bonusGame.Get();
    if (!game) {
        LOG_ERROR("The start window ", Owner().Path(), " has no pick game");
        return;
    }
    game->Appear(settings.spins);
}
