#include "slots/engine/CSReelsAnimation.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "player/CSGameManager.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/ScatterBonusLine.h"

#include <algorithm>

void CSReelsAnimation::Awake()
{
    _reels = engine::Handle<CSReels>(GetComponent<CSReels>());
    if (auto* manager = CSGameManager::Instance(); manager && manager->isTestGame)
        time = 0.1f;
}

void CSReelsAnimation::OnDisable() { StopAnimatePlayLines(); }

void CSReelsAnimation::StartAnimatePlayLines(PaylineList paylines, std::function<void()> callback, bool fastMode)
{
    if (paylines.empty() || _paylines)
        return;
    if (fastMode)
        time = 0.01f;
    _paylines.emplace(std::move(paylines));
    auto& timers = GetWorld().Timers();
    _routine = callback ? timers.StartRoutine(*this, OnePass(std::move(callback))) : timers.StartRoutine(*this, Endless());
}

void CSReelsAnimation::StopAnimatePlayLines()
{
    if (!_paylines)
        return;
    GetWorld().Timers().StopRoutine(_routine);
    _routine = {};
    auto& current = *_paylines->Current();
    StopPayline(current);
    for (auto& payline : _paylines->Items())
        DestroyParticlePayline(*payline);
    if (auto* renderer = paylineRenderer.Get())
        renderer->Disappear();
    _paylines.reset();
}

engine::Routine CSReelsAnimation::Endless()
{
    StartPayline(*_paylines->Current(), 1);
    co_await engine::WaitSeconds(1.5f * time);
    while (_paylines) {
        StopPayline(*_paylines->Current());
        co_await engine::WaitSeconds(0.5f * time);
        if (!_paylines)
            co_return;
        StartPayline(*_paylines->Next(), 1);
        co_await engine::WaitSeconds(1.5f * time);
    }
}

engine::Routine CSReelsAnimation::OnePass(std::function<void()> callback)
{
    float const multiplier = 0.5f;
    size_t const count = _paylines->Count();
    for (size_t i = 0; i < count && _paylines; ++i) {
        _paylines->SetIdx(static_cast<int>(i));
        StartPayline(*_paylines->Current(), multiplier);
        co_await engine::WaitSeconds(multiplier * 1.5f * time);
        if (!_paylines)
            co_return;
        StopPayline(*_paylines->Current());
        co_await engine::WaitSeconds(multiplier * 0.5f * time);
    }
    // The pass is over: the presentation is idle again before the continuation starts a spin.
    _routine = {};
    if (_paylines) {
        for (auto& payline : _paylines->Items())
            DestroyParticlePayline(*payline);
        _paylines.reset();
    }
    if (callback)
        callback();
}

void CSReelsAnimation::StartPayline(CSPayline& payline, float multiplier)
{
    if (payline.type == CSSymbolType::Symbol_Bonus)
        BonusPayline(payline);
    else if (payline.type == CSSymbolType::SymbolScatter)
        ScatterPayline(payline); // the scatters animate; no line is drawn through them
    else
        SetPayLineRenderer(payline);
    for (auto const& handle : payline.symbols)
        if (auto* symbol = handle.Get())
            symbol->StartAnimation(payline, multiplier);
}

void CSReelsAnimation::StopPayline(CSPayline& payline)
{
    if (auto* renderer = paylineRenderer.Get())
        renderer->Disappear();
    for (auto const& handle : payline.symbols)
        if (auto* symbol = handle.Get())
            symbol->StopAnimation();
}

void CSReelsAnimation::DestroyParticlePayline(CSPayline& payline)
{
    for (auto const& handle : payline.symbols)
        if (auto* symbol = handle.Get())
            symbol->DestroyParticle();
}

void CSReelsAnimation::SetPayLineRenderer(CSPayline& payline)
{
    auto* renderer = paylineRenderer.Get();
    if (!renderer)
        return;
    auto* controller = _reels.Get();
    int const reelCount = controller ? static_cast<int>(controller->reels.size()) : 5;
    int const n = std::clamp(payline.count(), 0, reelCount);
    // The reels are their parent's children in reverse order (the last reel first), so this
    // draws the line over the reels after the run and under the run's own symbols; a screen
    // whose symbols are opaque tiles draws it over every reel instead.
    renderer->Owner().SetSiblingIndex(lineOverSymbols ? reelCount : reelCount - n);
    renderer->Appear(payline);
    if (controller && !controller->lines.empty())
        renderer->ShowBadge(payline, payline.win * controller->TotalBet() / static_cast<double>(controller->lines.size()));
}

void CSReelsAnimation::ScatterPayline(CSPayline& line)
{
    auto* scatter = dynamic_cast<CSScatterPlayLine*>(&line);
    if (!scatter || scatter->runned)
        return;
    scatter->runned = true;
    if (auto* controller = _reels.Get())
        controller->ScatterWinFreeSpins(FreeSpinsForScatters(scatter->count()));
}

void CSReelsAnimation::BonusPayline(CSPayline& line)
{
    LOG_DEBUG("Find Bonus new ");
    auto* bonus = dynamic_cast<CSBonusPlayLine*>(&line);
    if (!bonus || bonus->runned)
        return;
    bonus->runned = true;
    LOG_DEBUG("Find Bonus", bonus->count());
    if (auto* controller = _reels.Get())
        controller->BonusGame(bonus->count());
}
