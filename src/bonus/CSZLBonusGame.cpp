#include "bonus/CSZLBonusGame.h"

#include "bonus/CSZLBGGrave.h"
#include "bonus/CSZLBGWinAlert.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

void CSZLBonusGame::Awake()
{
    auto* canvas = GetComponent<engine::CanvasGroup>();
    _canvas = engine::Handle<engine::CanvasGroup>(canvas);
    if (canvas) {
        canvas->interactable = _enable;
        canvas->blocksRaycasts = _enable;
    }
}

void CSZLBonusGame::OnEnable()
{
    _opens.clear();
    engine::Handle<CSZLBonusGame> self(this);
    for (auto const& handle : graves)
        if (auto* grave = handle.Get())
            _opens.push_back(grave->ValueChangedEvent.Subscribe(
                [self](CSZLBGRewardTypes type) {
                    if (auto* gravesGame = self.Get())
                        gravesGame->ValueChanged(type);
                },
                this));
}

void CSZLBonusGame::OnDisable() { _opens.clear(); }

void CSZLBonusGame::OnDestroy()
{
    GetWorld().Timers().Cancel(_alarmId);
    GetWorld().Tweens().Cancel(_gameMoveId);
    GetWorld().Tweens().Cancel(_hudMoveId);
}

void CSZLBonusGame::SetSelect(int value)
{
    if (value == _select)
        return;
    _select = value;
    if (auto* label = selectCount.Get())
        label->SetText("Graves left: " + std::to_string(value));
    if (value == 0)
        GameOver();
}

void CSZLBonusGame::SetEnable(bool value)
{
    if (value == _enable)
        return;
    _enable = value;
    if (auto* canvas = _canvas.Get()) {
        canvas->interactable = value;
        canvas->blocksRaycasts = value;
    }
}

void CSZLBonusGame::Appear(int count)
{
    if (count <= 0) {
        LOG_WARNING("A graves game of ", count, " opens on ", Owner().Path(), " is not started");
        return;
    }
    GetWorld().Timers().Cancel(_alarmId);
    coins = 0;
    multiplier = 0;
    freeSpins = 5;
    SetSelect(count);
    engine::Handle<CSZLBonusGame> self(this);
    auto opened = [self] {
        if (auto* gravesGame = self.Get())
            gravesGame->SetEnable(true);
    };
    engine::TaskId const slide = Move(true);
    engine::TaskId const gate = slide ? slide : _gameMoveId;
    if (gate)
        engine::TweenBuilder(GetWorld().Tweens(), gate).OnComplete(opened);
    else
        opened();
}

void CSZLBonusGame::ValueChanged(CSZLBGRewardTypes rewardType)
{
    if (_select <= 0)
        return;
    switch (rewardType) {
    case CSZLBGRewardTypes::Coins_500: coins += 500; break;
    case CSZLBGRewardTypes::Coins_1000: coins += 1000; break;
    case CSZLBGRewardTypes::Coins_2000: coins += 2000; break;
    case CSZLBGRewardTypes::FreeSpins_3: freeSpins += 3; break;
    case CSZLBGRewardTypes::FreeSpins_5: freeSpins += 5; break;
    case CSZLBGRewardTypes::FreeSpins_8: freeSpins += 8; break;
    case CSZLBGRewardTypes::Multiplier_1: multiplier += 1; break;
    case CSZLBGRewardTypes::Multiplier_2: multiplier += 2; break;
    }
    SetSelect(_select - 1);
}

void CSZLBonusGame::GameOver()
{
    SetEnable(false);
    engine::Handle<CSZLBonusGame> self(this);
    GetWorld().Timers().Cancel(_alarmId);
    _alarmId = GetWorld().Timers().After(1.0f,
        [self] {
            if (auto* gravesGame = self.Get())
                gravesGame->ShowAlarm();
        },
        { this });
}

void CSZLBonusGame::ShowAlarm()
{
    _alarmId = {};
    if (auto* window = alert.Get())
        window->Appear(nullptr);
    else
        LOG_ERROR("The graves game ", Owner().Path(), " has no result window; its totals are lost");
    Disappear();
}

void CSZLBonusGame::Disappear()
{
    for (auto const& handle : graves)
        if (auto* grave = handle.Get())
            grave->Disappear();
    Move(false);
}

engine::TaskId CSZLBonusGame::Move(bool value)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_gameMoveId);
    tweens.Cancel(_hudMoveId);
    _gameMoveId = _hudMoveId = {};
    if (auto* panel = game.Get()) {
        float const y = value ? -panel->Rect().Size().y : 0.0f;
        _gameMoveId = tweens.AnchorPos(*panel, { panel->Rect().anchoredPosition.x, y }, 1.0f).SetEase(engine::Ease::InOutSine);
    }
    if (auto* bar = hud.Get()) {
        // NOTE: back to where the HUD rested, so an interrupted slide never shifts it for good.
        if (!_hudRestKnown) {
            _hudRestKnown = true;
            _hudRestY = bar->Rect().anchoredPosition.y;
        }
        float const y = value ? _hudRestY - bar->Rect().Size().y * 0.5f : _hudRestY;
        _hudMoveId = tweens.AnchorPos(*bar, { bar->Rect().anchoredPosition.x, y }, 1.0f).SetEase(engine::Ease::InOutSine);
    }
    return _hudMoveId;
}
