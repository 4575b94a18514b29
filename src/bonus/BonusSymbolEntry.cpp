#include "bonus/BonusSymbolEntry.h"

#include "bonus/AlertTreasureScript.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSZLBGStartAlert.h"
#include "engine/core/Log.h"
#include "player/CSGameManager.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSReels.h"

void BonusSymbolEntry::OnEnable()
{
    if (_started)
        Listen();
}

void BonusSymbolEntry::Start()
{
    _started = true;
    Listen();
}

void BonusSymbolEntry::Listen()
{
    auto* controller = reels.Get();
    if (!controller)
        return;
    engine::Handle<BonusSymbolEntry> self(this);
    _lines = controller->linesFound.Subscribe(
        [self](PaylineList const& lines, bool freeGame) {
            auto* entry = self.Get();
            if (!entry || freeGame)
                return;
            for (auto const& line : lines)
                if (line && !line->line && line->type == CSSymbolType::Symbol_Bonus) {
                    entry->Open(line->count());
                    return;
                }
        },
        this);
}

void BonusSymbolEntry::OnDisable() { _lines.Reset(); }

void BonusSymbolEntry::Open(int bonusSymbols)
{
    // Measurement runs pay a bonus as a fixed win instead (the controller does that).
    if (auto* manager = CSGameManager::Instance(); manager && manager->isTestGame)
        return;
    // Fewer than three bonus symbols form no bonus line and win nothing.
    if (bonusSymbols < 3)
        return;
    LOG_DEBUG("Start Bonus Game");
    auto* controller = reels.Get();
    bool const opens = treasureAlert || millAlert || gravesAlert || awardAlert;
    if (controller && opens)
        controller->BeginBonusGame(bonusSymbols);
    if (auto* treasure = treasureAlert.Get()) {
        treasure->settings = BonusDefinition::PickSettingsFor(bonusSymbols);
        treasure->Appear(nullptr);
    } else if (auto* mill = millAlert.Get()) {
        mill->settings = BonusDefinition::MillSettingsFor(bonusSymbols);
        mill->Appear(nullptr);
    } else if (auto* graves = gravesAlert.Get()) {
        graves->graveCount = BonusDefinition::GraveCountFor(bonusSymbols);
        graves->Appear(nullptr);
    } else if (auto* award = awardAlert.Get()) {
        award->Appear(awards.ForBonusSymbols(bonusSymbols), nullptr);
    }
}
