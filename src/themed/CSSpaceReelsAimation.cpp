/*
 * Shows all winning lines together for a set time and then runs the continuation, or passes the
 * first scatter or bonus line to the controller and continues at once. StartAnimatePlayLines picks
 * the time, and ShowAllPaylines draws the lines and starts the _done timer. _shown remembers the
 * lines whose cells were animated, so that HideAll can stop them whichever way the presentation
 * ends. Stopping early cancels the timer, and the continuation is then dropped.
 */
#include "themed/CSSpaceReelsAimation.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/ScatterBonusLine.h"

#include <utility>

void CSSpaceReelsAimation::Awake() { _reels = engine::Handle<CSReels>(GetComponent<CSReels>()); }

void CSSpaceReelsAimation::OnDisable() { StopAnimatePlayLines(); }

void CSSpaceReelsAimation::StartAnimatePlayLines(PaylineList paylines, std::function<void()> callback, bool fastMode)
{
    // A call without lines, or during a running presentation, is ignored and its callback does not
    // run.
    if (paylines.empty() || _running)
        return;
    _time = fastMode ? 0.1f : duration;
    ShowAllPaylines(std::move(paylines), std::move(callback));
}

void CSSpaceReelsAimation::StopAnimatePlayLines()
{
    GetWorld().Timers().Cancel(_done);
    _done = {};
    HideAll();
    _running = false;
}

void CSSpaceReelsAimation::EnsureRenderers(size_t count)
{
    // The pool only grows and is reused between wins: with 3 renderers and 5 lines, Payline3 and
    // Payline4 are added.
    while (paylineRenderers.size() < count) {
        if (!paylineRenderer) {
            LOG_ERROR("The space presentation on ", Owner().Path(), " has no payline renderer template");
            return;
        }
        auto& object = GetWorld().Instantiate(paylineRenderer, &Owner());
        object.SetName("Payline" + std::to_string(paylineRenderers.size()));
        auto* renderer = object.GetComponentInChildren<CSPaylineRenderer>(true);
        if (!renderer) {
            LOG_ERROR("The space presentation's payline template has no CSPaylineRenderer");
            return;
        }
        paylineRenderers.emplace_back(renderer);
    }
}

void CSSpaceReelsAimation::HideAll()
{
    for (auto const& handle : paylineRenderers)
        if (auto* renderer = handle.Get())
            renderer->Disappear();
    // Cells are held by handle, so those destroyed since the lines were shown are skipped.
    for (auto const& payline : _shown)
        for (auto const& symbol : payline->symbols)
            if (auto* cell = symbol.Get()) {
                cell->StopAnimation();
                cell->DestroyParticle();
            }
    _shown.clear();
}

void CSSpaceReelsAimation::ShowAllPaylines(PaylineList paylines, std::function<void()> callback)
{
    HideAll();
    EnsureRenderers(paylines.size());
    // The whole list is searched before anything is drawn, so a scatter or bonus entry without a
    // line is found behind plain lines too. The first one found ends the call, and _running stays
    // false.
    for (auto const& payline : paylines) {
        if (payline->type == CSSymbolType::SymbolScatter && !payline->line) {
            ScatterPayline(*payline);
            if (callback)
                callback();
            return;
        }
        if (payline->type == CSSymbolType::Symbol_Bonus && !payline->line) {
            BonusPayline(*payline);
            if (callback)
                callback();
            return;
        }
    }
    _running = true;
    _shown = paylines;
    for (size_t i = 0; i < paylines.size(); ++i) {
        auto& payline = *paylines[i];
        // There may be fewer renderers than lines when the template is missing or unusable; the
        // symbols of such a line are still animated.
        if (i < paylineRenderers.size())
            if (auto* renderer = paylineRenderers[i].Get()) {
                renderer->Owner().SetAsLastSibling();
                renderer->Appear(payline);
            }
        for (auto const& symbol : payline.symbols)
            if (auto* cell = symbol.Get())
                cell->StartAnimation(payline, 1);
    }
    engine::Handle<CSSpaceReelsAimation> self(this);
    // The timer's id is kept so that StopAnimatePlayLines can cancel it.
    _done = GetWorld().Timers().After(_time,
        [self, callback = std::move(callback)] {
            auto* presentation = self.Get();
            if (!presentation)
                return;
            // Everything is reset before the callback, which may lead to a new evaluation; its
            // presentation would be refused while _running is still true.
            presentation->_done = {};
            presentation->HideAll();
            presentation->_running = false;
            if (callback)
                callback();
        },
        { this });
}

void CSSpaceReelsAimation::ScatterPayline(CSPayline& payline)
{
    auto* scatter = dynamic_cast<CSScatterPlayLine*>(&payline);
    if (!scatter || scatter->runned)
        return;
    // Marked before the controller is called, so the same line object cannot award its free spins
    // twice.
    scatter->runned = true;
    if (auto* controller = _reels.Get())
        controller->ScatterWinFreeSpins(FreeSpinsForScatters(scatter->count()));
}

void CSSpaceReelsAimation::BonusPayline(CSPayline& payline)
{
    LOG_DEBUG("Find Bonus new ");
    auto* bonus = dynamic_cast<CSBonusPlayLine*>(&payline);
    if (!bonus || bonus->runned)
        return;
    // As with scatters, the mark comes first and one line object opens one bonus game.
    bonus->runned = true;
    LOG_DEBUG("Find Bonus", bonus->count());
    if (auto* controller = _reels.Get())
        controller->BonusGame(bonus->count());
}
