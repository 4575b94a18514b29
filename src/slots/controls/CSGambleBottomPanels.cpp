#include "slots/controls/CSGambleBottomPanels.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "online/CSAutoSpinsInterruptionSource.h"
#include "player/CSGameSettings.h"
#include "slots/engine/CSReels.h"

#include <algorithm>

void CSGambleBottomPanel::Awake()
{
    CSBottomPanel::Awake();
    if (auto* button = gamble.Get())
        button->onClick.SubscribeForever([this] { OnGambleButton(); }, this);
}

void CSGambleBottomPanel::OnDestroy()
{
    GetWorld().Tweens().Cancel(_gambleMove);
    CSBottomPanel::OnDestroy();
}

void CSGambleBottomPanel::RememberGamblePosition()
{
    if (auto* button = gamble.Get())
        _startPosition = button->Owner().Rect().LocalPosition();
}

void CSGambleBottomPanel::RestoreStep() { _step = Normalise(std::min(maxStep(), SavedStep())); }

void CSGambleBottomPanel::SetShowGamble(bool value, bool animate)
{
    if (_showGamble == value)
        return;
    _showGamble = value;
    auto* button = gamble.Get();
    if (!button)
        return;
    button->SetInteractable(value);
    auto& object = button->Owner();
    float const target = value ? _startPosition.y : _startPosition.y - HideOffset();
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_gambleMove);
    if (animate)
        _gambleMove = tweens.MoveY(object, target, 0.3f).SetEase(engine::Ease::InOutSine);
    else
        object.Rect().SetLocalPositionY(target);
}

void CSGambleBottomPanel::OnChangeMultipiler(int val)
{
    CSBottomPanel::OnChangeMultipiler(val);
    SaveStep(_step);
}

void CSGambleBottomPanel::OnBetMax()
{
    CSBottomPanel::OnBetMax();
    SaveStep(_step);
}

void CSGambleBottomPanel::OnGamble()
{
    if (auto* controller = reels.Get())
        controller->OffAutoSpin(CSAutoSpinsInterruptionSource::Gamble);
    auto* game = gambleGame.Get();
    if (!game) {
        LOG_WARNING("This machine has no gamble game");
        return;
    }
    engine::Handle<CSGambleBottomPanel> self(this);
    game->StartGamble(_win, [self] {
        if (auto* panel = self.Get())
            panel->SetShowGamble(false, true);
    });
}

// --- Egypt

int CSLFBottomPanel::SavedStep() const
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->egyptBetStep() : 1;
}

void CSLFBottomPanel::SaveStep(int value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetEgyptBetStep(value);
}

float CSLFBottomPanel::HideOffset() const
{
    auto* button = gamble.Get();
    return button ? button->Owner().Rect().Size().y + 10 : 10;
}

void CSLFBottomPanel::Loaded()
{
    LOG_DEBUG("Load");
    RememberGamblePosition();
    SetShowGamble(false, false);
    RestoreStep();
    CSBottomPanel::Loaded();
}

void CSLFBottomPanel::WinAmount(double value) { SetShowGamble(value > 2 * _totalBet, true); }

// --- Classic sevens

int CSCSBottomPanel::SavedStep() const
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->classicSevenBetStep() : 1;
}

void CSCSBottomPanel::SaveStep(int value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetClassicSevenBetStep(value);
}

float CSCSBottomPanel::HideOffset() const
{
    auto* button = gamble.Get();
    return button ? button->Owner().Rect().Size().y : 0;
}

void CSCSBottomPanel::Loaded()
{
    RememberGamblePosition();
    SetShowGamble(false, false);
    RestoreStep();
    UpdateBet(_step);
}

void CSCSBottomPanel::WinAmount(double value)
{
    LOG_DEBUG("Start WinAmount");
    SetShowGamble(value > 0, true);
}

// --- Zombieland

int CSZLBottomPanel::SavedStep() const
{
    auto* settings = CSGameSettings::Instance();
    return settings ? settings->zombielandBetStep() : 1;
}

void CSZLBottomPanel::SaveStep(int value)
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SetZombielandBetStep(value);
}

void CSZLBottomPanel::Loaded()
{
    RestoreStep();
    CSBottomPanel::Loaded();
}

void CSZLBottomPanel::WinAmount(double value)
{
    _gamebleInteractable = value > 0;
    if (auto* button = gamble.Get())
        button->SetInteractable(_gamebleInteractable);
}

void CSZLBottomPanel::OnGameble()
{
    auto* game = gambleGame.Get();
    if (!game) {
        LOG_WARNING("This machine has no gamble game");
        return;
    }
    engine::Handle<CSZLBottomPanel> self(this);
    game->StartGamble(_win, [self] {
        if (auto* panel = self.Get()) {
            panel->_gamebleInteractable = false;
            if (auto* button = panel->gamble.Get())
                button->SetInteractable(false);
        }
    });
}
