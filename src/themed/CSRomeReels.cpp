/*
 * Puts an exchange step in front of the mill machine's evaluation: matching symbols play their
 * animation, Exchange gives them a new random kind, and only then are the lines evaluated. Both
 * stages are timers started in the same call, so their order rests on the evaluation's delay being
 * longer by exchangeScaleAnimationTime. With nothing to exchange the evaluation runs at once.
 */
#include "themed/CSRomeReels.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "slots/engine/CSPayline.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSSymbol.h"

namespace {
constexpr int kExchangedRows = 3;
}

void CSRomeReels::FindPayLines()
{
    _lastExchangeCount = 0;
    if (exchangeType != CSSymbolType::SymbolNone) {
        engine::Handle<CSRomeReels> self(this);
        CSPayline const none(nullptr);
        for (auto const& handle : reels) {
            auto* column = handle.Get();
            if (!column)
                continue;
            for (int row = 0; row < kExchangedRows; ++row) {
                CSSymbol* symbol = (*column)[row];
                if (!symbol || symbol->type != exchangeType)
                    continue;
                ++_lastExchangeCount;
                symbol->StartAnimation(none, 1);
                engine::Handle<CSSymbol> target(symbol);
                GetWorld().Timers().After(exchangeAnimationTime,
                    [self, target] {
                        if (auto* controller = self.Get())
                            controller->Exchange(target);
                    },
                    { this });
            }
        }
    }
    if (_lastExchangeCount == 0) {
        CSLFReels::FindPayLines();
        return;
    }
    engine::Handle<CSRomeReels> self(this);
    // With the default times the symbols change after 1 second and the evaluation follows after 2,
    // when the punch is over. It calls the base version directly, so a fresh symbol that is again
    // of exchangeType stays.
    _evaluation = GetWorld().Timers().After(exchangeAnimationTime + exchangeScaleAnimationTime,
        [self] {
            if (auto* controller = self.Get())
                controller->CSLFReels::FindPayLines();
        },
        { this });
}

void CSRomeReels::Exchange(engine::Handle<CSSymbol> target)
{
    auto* symbol = target.Get();
    if (!symbol)
        return;
    symbol->StopAnimation();
    symbol->DestroyParticle();
    // The reel is found through the cell's parent; without one the symbol keeps its kind and is
    // only punched.
    if (auto* column = symbol->Owner().Parent() ? symbol->Owner().Parent()->GetComponent<CSReel>() : nullptr)
        column->GenerateRandomSymbol(*symbol);
    GetWorld().Tweens().PunchScale(symbol->Owner(), { 0.2f, 0.2f }, exchangeScaleAnimationTime).SetTarget(symbol);
}
