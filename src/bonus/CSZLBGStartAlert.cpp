#include "bonus/CSZLBGStartAlert.h"

#include "bonus/CSZLBonusGame.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "slots/engine/CSReels.h"

void CSZLBGStartAlert::OnCollect()
{
    if (IsClosing() || !active())
        return;
    CSAlert::OnCollect();
    if (auto* game = bonusGame.Get())
        game->Appear(graveCount);
    else
        LOG_ERROR("The start window ", Owner().Path(), " has no graves game");
    if (auto* controller = reels.Get())
        if (auto* animation = controller->ReelAnimation())
            animation->StopAnimatePlayLines();
}
