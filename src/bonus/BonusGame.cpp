#include "bonus/BonusGame.h"

#include "alerts/CSAlertRewardAnim.h"
#include "bonus/BonusObject.h"
#include "bonus/BonusText.h"
#include "bonus/IBonusRandomSettings.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "quests/CSQuestManager.h"
#include "slots/engine/MultiplierText.h"

#include <cmath>
#include <numeric>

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

// --- lifecycle ------------------------------------------------------------------------------

void BonusGame::Awake()
{
    auto* canvas = GetComponent<engine::CanvasGroup>();
    _canvas = engine::Handle<engine::CanvasGroup>(canvas);
    if (canvas) {
        // Hidden and letting presses through until a game starts.
        canvas->interactable = _enable;
        canvas->blocksRaycasts = _enable;
    }
    for (auto const& component : Owner().Components())
        if (auto* settings = dynamic_cast<IBonusRandomSettings*>(component.get())) {
            bonusRandomSettings = engine::Ref<IBonusRandomSettings>(component.get(), settings);
            break;
        }
    if (!bonusRandomSettings)
        LOG_ERROR("The bonus panel ", Owner().Path(), " has no reward table");
}

void BonusGame::Start()
{
    // After every component of the panel has woken, so the table has settled its deal.
    if (!_dealt)
        Deal();
}

void BonusGame::OnEnable()
{
    _picks.clear();
    engine::Handle<BonusGame> self(this);
    for (auto const& handle : bonusObjects)
        if (auto* object = handle.Get())
            _picks.push_back(object->ValueChangedEvent.Subscribe(
                [self](BonusRewardPtr reward) {
                    if (auto* bonus = self.Get())
                        bonus->ValueChanged(std::move(reward));
                },
                this));
}

void BonusGame::OnDisable() { _picks.clear(); }

void BonusGame::OnDestroy()
{
    GetWorld().Timers().Cancel(_alarmId);
    CancelMoves();
}

// --- counters -------------------------------------------------------------------------------

void BonusGame::SetCoins(double value)
{
    _coins = value;
    Write(coinLabel, CoinNumber(value));
    Show(coinEnable, value > 0);
}

void BonusGame::SetMultiplier(int value)
{
    _mulitplier = value;
    Write(multiplierLabel, MultiplierText(value));
    Show(multilierEnable, value > 0);
}

void BonusGame::SetFreeSpins(double value)
{
    _freeSpins = value;
    Write(freeSpinsLabel, PlainNumber(value));
    Show(freeSpinsEnable, value > 0);
}

void BonusGame::SetSelect(int value)
{
    if (value == _select)
        return;
    _select = value;
    Write(selectCount, std::to_string(value));
    if (value == 0)
        GameOver();
}

void BonusGame::SetEnable(bool value)
{
    if (value == _enable)
        return;
    _enable = value;
    if (auto* canvas = _canvas.Get()) {
        canvas->interactable = value;
        canvas->blocksRaycasts = value;
    }
}

// --- deals ----------------------------------------------------------------------------------

void BonusGame::Deal()
{
    _dealt = true;
    auto* settings = bonusRandomSettings.Get();
    if (!settings)
        return;
    if (settings->State() == CSSwitch::Off)
        RandomInstantiateAnimateObject();
    else
        SmartRandomInstantiateAnimateObject();
}

void BonusGame::RandomInstantiateAnimateObject()
{
    auto* settings = bonusRandomSettings.Get();
    if (!settings)
        return;
    auto const& table = settings->BonusesRandom();
    if (table.empty())
        return;
    auto& random = GetWorld().Rng();
    for (auto const& handle : bonusObjects) {
        auto const index = static_cast<size_t>(random.Range(0, static_cast<int>(table.size())));
        if (auto* object = handle.Get())
            object->CreateAnimateObject(table[index].data);
    }
}

void BonusGame::SmartRandomInstantiateAnimateObject()
{
    auto* settings = bonusRandomSettings.Get();
    if (!settings)
        return;
    std::vector<int> available(bonusObjects.size());
    std::iota(available.begin(), available.end(), 0);
    for (auto const& entry : settings->BonusesRandom()) {
        for (int32_t n = 0; n < entry.amount; ++n) {
            auto* object = GetRandomEmptyBonusObject(available);
            if (!object) {
                LOG_ERROR("The number of bonus objects is less than the amount of reward data");
                return;
            }
            object->CreateAnimateObject(entry.data);
        }
    }
    if (!available.empty())
        LOG_ERROR("The number of bonus objects is greater than the amount of reward data");
}

BonusObject* BonusGame::GetRandomEmptyBonusObject(std::vector<int>& availableObjects)
{
    if (availableObjects.empty())
        return nullptr;
    auto const position = static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(availableObjects.size())));
    int const index = availableObjects[position];
    std::erase(availableObjects, index);
    if (index < 0 || static_cast<size_t>(index) >= bonusObjects.size())
        return nullptr;
    return bonusObjects[static_cast<size_t>(index)].Get();
}

// --- the game -------------------------------------------------------------------------------

void BonusGame::Appear(int count)
{
    if (count <= 0) {
        // NOTE: a game of no picks could never end; the panel stays closed instead.
        LOG_WARNING("A pick game of ", count, " picks on ", Owner().Path(), " is not started");
        return;
    }
    GetWorld().Timers().Cancel(_alarmId);
    SetCoins(0);
    SetMultiplier(0);
    if (giveInitialFreeSpins)
        SetFreeSpins(5);
    SetSelect(count);
    Deal();
    engine::Handle<BonusGame> self(this);
    auto opened = [self] {
        if (auto* bonus = self.Get())
            bonus->SetEnable(true);
    };
    // The HUD's slide opens the picks; without a HUD, the panel's own slide does.
    engine::TaskId const slide = Move(true);
    engine::TaskId const gate = slide ? slide : _gameMoveId;
    if (gate)
        engine::TweenBuilder(GetWorld().Tweens(), gate).OnComplete(opened);
    else
        opened();
}

void BonusGame::ValueChanged(BonusRewardPtr rewardType)
{
    if (_select <= 0)
        return;
    if (rewardType) {
        double const value = rewardType->reward();
        switch (rewardType->Type()) {
        case BonusRewardType::Multiplier: SetMultiplier(_mulitplier + static_cast<int>(std::trunc(value))); break;
        case BonusRewardType::FreeSpins: SetFreeSpins(_freeSpins + value); break;
        case BonusRewardType::Coins: SetCoins(coins() + value); break;
        case BonusRewardType::Stop: break;
        }
    }
    SetSelect(_select - 1);
}

void BonusGame::GameOver()
{
    SetEnable(false);
    engine::Handle<BonusGame> self(this);
    GetWorld().Timers().Cancel(_alarmId);
    _alarmId = GetWorld().Timers().After(1.0f,
        [self] {
            if (auto* bonus = self.Get())
                bonus->ShowAlarm();
        },
        { this });
}

void BonusGame::ShowAlarm()
{
    _alarmId = {};
    if (auto* window = alert.Get()) {
        window->type = EarningType::BonusGame;
        window->Appear(nullptr);
    } else {
        LOG_ERROR("The bonus panel ", Owner().Path(), " has no result window; its totals are lost");
    }
    Disappear();
    CSQuestManager::QuestChanged(CSQuestManager::QuestChangeData(QuestType::BonusGame, 1));
}

void BonusGame::Disappear()
{
    for (auto const& handle : bonusObjects)
        if (auto* object = handle.Get())
            object->Disappear();
    Move(false);
}

// --- panel movement -------------------------------------------------------------------------

void BonusGame::CancelMoves()
{
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_fadeId);
    tweens.Cancel(_gameMoveId);
    tweens.Cancel(_hudMoveId);
    _fadeId = _gameMoveId = _hudMoveId = {};
}

engine::TaskId BonusGame::Move(bool show)
{
    CancelMoves();
    auto& tweens = GetWorld().Tweens();
    if (auto* canvas = _canvas.Get())
        _fadeId = tweens.Fade(*canvas, show ? 1.0f : 0.0f, 0.4f);
    if (auto* panel = game.Get()) {
        float const y = show ? -panel->Rect().Size().y : 0.0f;
        _gameMoveId = tweens.AnchorPos(*panel, { panel->Rect().anchoredPosition.x, y }, 1.0f).SetEase(engine::Ease::InOutSine);
    }
    if (auto* bar = hud.Get()) {
        // NOTE: the HUD returns to where it rested before the first slide, so an interrupted
        // slide never leaves it off its place.
        if (!_hudRestKnown) {
            _hudRestKnown = true;
            _hudRestY = bar->Rect().anchoredPosition.y;
        }
        float const y = show ? _hudRestY - bar->Rect().Size().y * hudShift : _hudRestY;
        _hudMoveId = tweens.AnchorPos(*bar, { bar->Rect().anchoredPosition.x, y }, 1.0f).SetEase(engine::Ease::InOutSine);
    }
    return _hudMoveId;
}
