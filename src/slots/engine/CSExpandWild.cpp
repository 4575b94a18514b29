#include "slots/engine/CSExpandWild.h"

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "player/CSGameManager.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/CSSymbolTemplate.h"
#include "slots/engine/SymbolFrames.h"

#include <algorithm>

void CSExpandWild::CheckExpandWild(CSReels& reels, std::function<void()> callback)
{
    auto* manager = CSGameManager::Instance();
    if (!manager || !manager->expandWild) {
        callback();
        return;
    }
    struct Found {
        engine::Handle<CSReel> reel;
        engine::Handle<CSSymbol> wild;
    };
    std::vector<Found> wilds;
    for (auto const& handle : reels.reels) {
        auto* column = handle.Get();
        if (!column)
            continue;
        for (int row = 2; row >= 0; --row)
            if (auto* symbol = (*column)[row]; symbol && symbol->type == CSSymbolType::SymbolWild) {
                wilds.push_back({ handle, engine::Handle<CSSymbol>(symbol) });
                break;
            }
    }
    if (wilds.empty()) {
        callback();
        return;
    }

    auto& world = GetWorld();
    float longest = 0;
    for (auto const& found : wilds) {
        auto* column = found.reel.Get();
        auto* wild = found.wild.Get();
        float swap = 0;
        if (wild->cell.row != 2) {
            CSSymbol* top = (*column)[2];
            int const row = wild->cell.row;
            column->Set(2, wild);
            column->Set(row, top);
            std::swap(wild->cell, top->cell);
            wild->Owner().SetAsLastSibling(); // drawn over the other cells of its reel
            engine::Vec3 const wildAt = wild->Rect().LocalPosition();
            engine::Vec3 const topAt = top->Rect().LocalPosition();
            swap = engine::Vec3::Distance(wildAt, topAt) / kSwapSpeed;
            world.Tweens().Move(wild->Owner(), topAt, swap);
            world.Tweens().Move(top->Owner(), wildAt, swap);
        }
        float expansion = 0;
        if (auto const& templ = wild->symbolTemplate; templ && templ->wildExpand)
            expansion = templ->wildExpand->animationData.duration;
        longest = std::max(longest, swap + 1.0f);
        engine::Handle<CSSymbol> wildHandle = found.wild;
        engine::Handle<CSReel> reelHandle = found.reel;
        world.Timers().After(swap,
            [wildHandle, reelHandle, expansion] {
                auto* symbol = wildHandle.Get();
                if (!symbol || !symbol->symbolTemplate || !symbol->symbolTemplate->wildExpand)
                    return;
                auto const& visuals = *symbol->symbolTemplate->wildExpand;
                if (auto* image = symbol->Picture(); image && !visuals.animationData.frames.empty()) {
                    image->SetSprite(visuals.animationData.frames.front());
                    image->SetNativeSize();
                }
                AnimateFrames(*symbol, visuals.animationData, 1.0f, false);
                symbol->Rect().pivot = { 0.5f, 0.8333f };
                symbol->GetWorld().Timers().After(0.7f * expansion,
                    [wildHandle, reelHandle] {
                        auto* cover = wildHandle.Get();
                        auto* wildReel = reelHandle.Get();
                        if (!cover || !wildReel)
                            return;
                        for (int row = 0; row < 3; ++row)
                            if (auto* cell = (*wildReel)[row]) {
                                cell->type = CSSymbolType::SymbolWild;
                                cell->replacement = wildHandle;
                            }
                    },
                    { symbol });
            },
            { wild });
    }
    world.Timers().After(longest, std::move(callback), { this });
}
