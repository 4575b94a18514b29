#include "bonus/CSLFBonusGame.h"

#include "bonus/CSLFBGMill.h"
#include "bonus/CSLFBGReward.h"
#include "bonus/CSLFBSWinAlert.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "player/CSGameManager.h"
#include "player/CSUtilities.h"
#include "slots/engine/MultiplierText.h"

#include <algorithm>

namespace {

void Show(engine::Handle<engine::GameObject> const& marker, bool shown)
{
    if (auto* object = marker.Get())
        object->SetActive(shown);
}

void Write(engine::Handle<engine::Text> const& label, std::string text)
{
    if (auto* l = label.Get())
        l->SetText(std::move(text));
}

} // namespace

void CSLFBonusGame::Awake()
{
    auto* canvas = GetComponent<engine::CanvasGroup>();
    _canvas = engine::Handle<engine::CanvasGroup>(canvas);
    if (canvas) {
        canvas->interactable = _active;
        canvas->blocksRaycasts = _active;
    }
    if (auto* wheel = mill.Get()) {
        engine::Handle<CSLFBonusGame> self(this);
        _turnEnded = wheel->RotatetionEnded.Subscribe(
            [self](std::vector<CSLFBGReward*> const& list) {
                if (auto* game = self.Get())
                    game->RotationEnded(list);
            },
            this);
    } else {
        LOG_ERROR("The mill game ", Owner().Path(), " has no mill");
    }
}

void CSLFBonusGame::OnDestroy()
{
    GetWorld().Timers().Cancel(_endId);
    GetWorld().Tweens().Cancel(_fadeId);
}

// --- counters -------------------------------------------------------------------------------

void CSLFBonusGame::SetCoins(int value)
{
    _coins = value;
    Write(coinLabel, CSUtilities::FormatNumberWithSpaces(value));
    Show(coinEnable, value > 0);
}

void CSLFBonusGame::SetMulitplier(int value)
{
    _mulitplier = value;
    Write(multiplierLabel, MultiplierText(value));
    Show(multilierEnable, value > 0);
}

void CSLFBonusGame::SetFreeSpins(int value)
{
    _freeSpins = value;
    Write(freeSpinsLabel, std::to_string(value));
    Show(freeSpinsEnable, value > 0);
}

void CSLFBonusGame::SetMillSpins(int value)
{
    if (value == _millSpins)
        return;
    _millSpins = value;
    Write(millSpinLabel, "Mill \nSpins: " + std::to_string(value));
}

void CSLFBonusGame::SetMillArrows(int value)
{
    int cap = kMaxExtraArrows;
    auto* wheel = mill.Get();
    if (wheel && !wheel->arrows.empty())
        cap = std::min(cap, static_cast<int>(wheel->arrows.size()) - 1);
    _millArrows = std::min(value, cap);
    Write(millArrowsLabel, "Mill \nArrows: " + std::to_string(_millArrows + 1));
    if (wheel)
        wheel->SetMillCount(std::max(_millArrows, 0));
}

void CSLFBonusGame::SetExpandWild(bool value)
{
    _expandWild = value;
    Show(expandWildEnable, value);
}

void CSLFBonusGame::SetActive(bool value)
{
    if (value == _active)
        return;
    _active = value;
    if (auto* canvas = _canvas.Get()) {
        canvas->blocksRaycasts = value;
        canvas->interactable = value;
    }
}

// --- the game -------------------------------------------------------------------------------

void CSLFBonusGame::Appear(CSLFBonusGameSettings settings)
{
    GetWorld().Timers().Cancel(_endId);
    _mulitplier = 1; // the label keeps what it showed
    SetMillSpins(settings.spins);
    SetMillArrows(settings.arrows);
    SetFreeSpins(settings.freeSpins);
    if (!_active)
        SetActive(true);
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_fadeId);
    if (auto* canvas = _canvas.Get())
        _fadeId = tweens.Fade(*canvas, 1.0f, 0.4f);
}

void CSLFBonusGame::OnSpin() { RotationStart(); }

void CSLFBonusGame::RotationStart()
{
    if (_running || _millSpins <= 0 || !_active)
        return;
    auto* wheel = mill.Get();
    if (!wheel)
        return;
    _running = true;
    SetMillSpins(_millSpins - 1);
    wheel->Roate();
}

void CSLFBonusGame::Apply(CSLFBGRewardTypes type)
{
    switch (type) {
    case CSLFBGRewardTypes::Coins_500: SetCoins(_coins + 500); break;
    case CSLFBGRewardTypes::Coins_1000: SetCoins(_coins + 1000); break;
    case CSLFBGRewardTypes::Coins_2000: SetCoins(_coins + 2000); break;
    case CSLFBGRewardTypes::Coins_3000: SetCoins(_coins + 3000); break;
    case CSLFBGRewardTypes::FreeSpins_2: SetFreeSpins(_freeSpins + 2); break;
    case CSLFBGRewardTypes::FreeSpins_5: SetFreeSpins(_freeSpins + 5); break;
    case CSLFBGRewardTypes::FreeSpins_10: SetFreeSpins(_freeSpins + 10); break;
    case CSLFBGRewardTypes::Multiplier_1: SetMulitplier(_mulitplier + 1); break;
    case CSLFBGRewardTypes::Multiplier_2: SetMulitplier(_mulitplier + 2); break;
    case CSLFBGRewardTypes::MillSpins_1: SetMillSpins(_millSpins + 1); break;
    case CSLFBGRewardTypes::MillArrow_1: SetMillArrows(_millArrows + 1); break;
    case CSLFBGRewardTypes::ExpandWild:
        SetExpandWild(true);
        if (auto* manager = CSGameManager::Instance())
            manager->expandWild = true;
        else
            LOG_WARNING("No game manager: the expanding wild won in the mill is lost");
        break;
    }
}

void CSLFBonusGame::RotationEnded(std::vector<CSLFBGReward*> const& list)
{
    for (auto* segment : list)
        if (segment)
            Apply(segment->type);
    _running = false;
    if (_millSpins > 0)
        return;
    engine::Handle<CSLFBonusGame> self(this);
    GetWorld().Timers().Cancel(_endId);
    _endId = GetWorld().Timers().After(1.0f,
        [self] {
            auto* game = self.Get();
            if (!game)
                return;
            game->_endId = {};
            game->Disappear(nullptr);
            if (auto* window = game->alert.Get())
                window->Appear(nullptr);
            else
                LOG_ERROR("The mill game ", game->Owner().Path(), " has no result window; its totals are lost");
        },
        { this });
}

void CSLFBonusGame::Disappear(std::function<void()> callback)
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_fadeId);
    engine::Handle<CSLFBonusGame> self(this);
    auto closed = [self, callback = std::move(callback)] {
        if (auto* game = self.Get()) {
            game->_fadeId = {};
            game->SetActive(false);
        }
        if (callback)
            callback();
    };
    if (auto* canvas = _canvas.Get())
        _fadeId = tweens.Fade(*canvas, 0.0f, 0.4f).OnComplete(closed);
    else
        closed();
}

void CSLFBonusGame::AnimateTutorial(bool show)
{
    auto* hint = tutorial.Get();
    if (!hint)
        return;
    auto& tweens = GetWorld().Tweens();
    tweens.CancelAll(hint);
    if (!show)
        return;
    hint->Rect().localScale = { 1, 1 };
    tweens.Scale(*hint, 1.1f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
}
