/*
 * Runs one slot machine screen from the spin press to the payout, and carries free games, a bonus
 * game and unpaid wins across leaving and coming back. A spin charges the bet and starts the
 * reels; the last reel's callback leads through OnReelsStopped, FindPayLines and CalculateResult
 * to the payline animation, whose end starts the next auto or free spin. _enable is the gate: Spin
 * closes it and FindPayLines opens it again. Ordinary wins are held in the bottom panel, and the
 * next spin outside free games, or SettleWins, moves what is held there to the bank. Delayed
 * callbacks go through a Handle, since the screen may be gone when they fire.
 */
#include "slots/engine/CSReels.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/ScrollView.h"
#include "online/CSAnalytics.h"
#include "online/CSGameDataAnalytics.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "quests/CSQuestManager.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/controls/CSTopPanel.h"
#include "slots/engine/CSExpandWild.h"
#include "slots/engine/CSFindMatchManager.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReelAutoSpin.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/PaylineAdditionalOptions.h"
#include "slots/engine/ScatterBonusLine.h"
#include "social/CSSoundManager.h"

#include <algorithm>

namespace {
constexpr int kReels = 5;
constexpr int kRows = 3;

bool IsTestGame()
{
    auto* manager = CSGameManager::Instance();
    return manager && manager->isTestGame;
}

void ReelSound(char const* name, bool play)
{
    if (auto* sound = CSSoundManager::Instance()) {
        if (play)
            sound->Play(name);
        else
            sound->Stop(name);
    }
}

// The record follows what the screen shows as won and owes (a kill must not lose it).
void SaveScreenState()
{
    if (auto* settings = CSGameSettings::Instance())
        settings->SaveSlotSession();
}

void Quest(QuestType type, double amount) { CSQuestManager::QuestChanged(CSQuestManager::QuestChangeData(type, amount)); }
} // namespace

// --- start ----------------------------------------------------------------------------------

void CSReels::Awake()
{
    _autoSpinControl = engine::Handle<CSReelAutoSpin>(GetComponent<CSReelAutoSpin>());
    _expandWild = engine::Handle<CSExpandWild>(GetComponent<CSExpandWild>());
    // The animation is found by interface: the first component that casts to IReelsAnimation is
    // taken. With none, _reelAnimation stays empty and the payline steps go straight on to the
    // next spin.
    for (auto const& component : Owner().Components())
        if (auto* animation = dynamic_cast<IReelsAnimation*>(component.get())) {
            _reelAnimation = engine::Ref<IReelsAnimation>(component.get(), animation);
            break;
        }
}

void CSReels::Start()
{
    engine::Vec2 const area = Rect().Size();
    // One cell of the 5 by 3 grid: an area of 1000 by 600 gives tiles of 200 by 200. It must be
    // set before CreateReels, which sizes and places the columns by it.
    tile = { area.x / kReels, area.y / kRows };
    if (reel)
        CreateReels();
    if (!analytics)
        analytics = engine::Handle<CSGameDataAnalytics>(GetComponentInChildren<CSGameDataAnalytics>());
    if (auto* stats = analytics.Get()) {
        engine::Handle<CSReels> self(this);
        stats->startAutoSpin = [self] {
            if (auto* controller = self.Get())
                controller->OnAutoSpin();
        };
    }
    SetEnable(true);
    if (auto* panel = freeGamePanel.Get())
        panel->SetMultiplier(2);
    if (IsTestGame()) {
        bigWinMultiplier = 70;
        hugeWinMultiplier = 100;
        megaWinMultiplier = 150;
    }

    // The record follows this screen: what it shows as won and the features it owes.
    engine::Handle<CSReels> self(this);
    // Wins are settled before the source is released, so the save they cause can still read this
    // screen. Clearing the flag keeps OnDestroy from releasing a second time.
    _unloading = GetWorld().Scenes().sceneUnloading.Subscribe([self](engine::Scene&) {
        auto* controller = self.Get();
        if (!controller)
            return;
        controller->SettleWins();
        if (controller->_sessionSource)
            if (auto* settings = CSGameSettings::Instance())
                settings->ReleaseSlotSessionSource();
        controller->_sessionSource = false;
    });
    auto* settings = CSGameSettings::Instance();
    std::string const name = SessionName();
    if (!settings || name.empty())
        return;
    // Taken before the snapshot source is registered. Until ResumeFeatures runs, Snapshot hands
    // these features back unchanged, so a save in the meantime does not lose them.
    _pendingResume = settings->TakeSlotFeatures(name);
    settings->SetSlotSessionSource([self] {
        auto* controller = self.Get();
        return controller ? controller->Snapshot() : SlotSnapshot {};
    });
    _sessionSource = true;
    if (_pendingResume) {
        LOG_INFO("Free games or a bonus game left unfinished on ", name, " continue");
        UpdateBetLock();
        _resume = GetWorld().Timers().After(0.5f,
            [self] {
                if (auto* controller = self.Get())
                    controller->ResumeFeatures(*controller->_pendingResume);
            },
            { this });
    }
}

void CSReels::CreateReels()
{
    reels.clear();
    for (int i = 0; i < kReels; ++i) {
        auto& object = GetWorld().Instantiate(reel, &Owner());
        object.SetName("Reel" + std::to_string(i));
        object.Rect().anchorMin = object.Rect().anchorMax = { 0, 0 };
        object.Rect().pivot = { 0.5f, 0 };
        // The pivot is at the bottom centre, so x is the middle of the column: with 200-wide tiles
        // the reels stand at 100, 300, 500, 700 and 900.
        object.Rect().SetLocalPosition({ tile.x * 0.5f + tile.x * static_cast<float>(i), 0, 0 });
        object.SetAsFirstSibling();
        auto* column = object.GetComponent<CSReel>();
        if (!column) {
            LOG_ERROR("The reel template of ", Owner().Path(), " has no CSReel");
            continue;
        }
        column->StartWithSize(tile, i);
        reels.emplace_back(column);
    }
    // The queue is moved out before it runs. A request that asks for another icon may then append
    // to _iconRequests without disturbing this loop.
    auto requests = std::move(_iconRequests);
    _iconRequests.clear();
    for (auto& request : requests)
        request();
}

void CSReels::OnDestroy()
{
    GetWorld().Timers().Cancel(_freeGameStart);
    GetWorld().Timers().Cancel(_resume);
    if (_sessionSource)
        if (auto* settings = CSGameSettings::Instance())
            settings->ReleaseSlotSessionSource();
    _sessionSource = false;
    if (auto* settings = CSGameSettings::Instance())
        settings->SendPartialData();
}

// --- state ----------------------------------------------------------------------------------

void CSReels::SetEnable(bool value)
{
    if (value == _enable)
        return;
    _enable = value;
    // The bottom panel follows the gate only in manual play. During auto spin and free games
    // _enable still changes with each spin, but the panel is left as it is.
    if (!_freeGame && !_autoSpin)
        if (auto* panel = basePanel.Get())
            panel->SetEnable(value);
}

double CSReels::TotalBet() const
{
    auto* panel = basePanel.Get();
    return panel ? panel->totalBet() : 0;
}

CSSymbol* CSReels::CellToSymbol(CSCell cell) const
{
    // Only the column is range-checked here; the row goes to the reel as given. Callers must
    // expect null for a column that is missing or destroyed.
    if (cell.column < 0 || cell.column >= static_cast<int>(reels.size()))
        return nullptr;
    auto* column = reels[static_cast<size_t>(cell.column)].Get();
    return column ? (*column)[cell.row] : nullptr;
}

void CSReels::GetIconForSymbolType(CSSymbolType type, std::function<void(std::string)> onComplete)
{
    if (!reels.empty()) {
        if (auto* first = reels.front().Get())
            onComplete(first->GetIconForSymbolType(type));
        return;
    }
    // Without reels the request waits until CreateReels has built them. The queued callback looks
    // the reel up again at that time and does nothing if the controller or the first reel is gone.
    engine::Handle<CSReels> self(this);
    _iconRequests.push_back([self, type, onComplete = std::move(onComplete)] {
        if (auto* controller = self.Get())
            if (!controller->reels.empty())
                if (auto* first = controller->reels.front().Get())
                    onComplete(first->GetIconForSymbolType(type));
    });
}

// --- the spin -------------------------------------------------------------------------------

void CSReels::Spin()
{
    // Drops a press while the reels roll. The chained callers depend on this gate too, so it must
    // be open again before they call.
    if (!_enable)
        return;
    auto* settings = CSGameSettings::Instance();
    auto* panel = basePanel.Get();
    if (!panel) {
        LOG_ERROR("CSReels on ", Owner().Path(), " has no bottom panel");
        return;
    }
    if (reels.empty()) {
        LOG_WARNING("Spin before the reels exist (content not bound yet)");
        return;
    }
    // The held win, the bet and the counters reach the save together.
    CSGameSettings::SaveBatch batch;
    if (settings)
        settings->SetSpinCount(settings->spinCount() + 1);
    Quest(QuestType::Spins, 1);

    // The held win is paid before CanSpin is asked, so coins just won can fund this bet. With 50
    // in the bank, 200 held and a bet of 100, the bank goes to 250 and then to 150.
    if (!_freeGame && panel->win() > 0) {
        double const held = panel->win();
        // NOTE: paid, so no longer held; a spin refused below must not pay it a second time.
        panel->SetWin(0);
        if (auto* bank = panel->coins.Get())
            bank->Add(held, EarningType::Spined, false);
        if (auto* stats = analytics.Get())
            stats->WinCoins(held);
    }

    if (!_freeGame) {
        // A refused spin leaves before the gate closes, so the player can spin again after buying
        // coins. Auto spin is ended first; otherwise it would stay on with nothing to continue it.
        if (!panel->CanSpin()) {
            OffAutoSpin(CSAutoSpinsInterruptionSource::OutOfMoney);
            if (auto* top = topPanel.Get())
                top->OnBuyCoins();
            return;
        }
        double const bet = panel->totalBet();
        if (auto* bank = panel->coins.Get())
            bank->Add(-bet, EarningType::LoseCoins, false);
        if (auto* stats = analytics.Get())
            stats->LoseCoins(bet);
        panel->AddXP();
    }

    SetEnable(false);
    if (auto* animation = _reelAnimation.Get())
        animation->StopAnimatePlayLines();
    panel->SetWin(0);
    ReelSound("spin_start", true);
    ReelSound("reel_spin", true);

    engine::Handle<CSReels> self(this);
    for (size_t i = 0; i < reels.size(); ++i) {
        auto* column = reels[i].Get();
        if (!column)
            continue;
        // Only the last reel carries the callback, so the result is evaluated once per spin. This
        // relies on the last reel being the last to stop.
        if (i + 1 == reels.size())
            column->Animate([self] {
                if (auto* controller = self.Get())
                    controller->OnReelsStopped();
            });
        else
            column->Animate(nullptr);
    }
    ++spinsCount;
    if (_autoSpin)
        ++autoSpinsCount;
}

void CSReels::OnReelsStopped()
{
    ReelSound("reel_spin", false);
    ReelSound("spin_stop", true);
    engine::Handle<CSReels> self(this);
    auto findLines = [self] {
        if (auto* controller = self.Get())
            controller->FindPayLines();
    };
    // The evaluation is handed to the expanding wilds as their continuation, so that the lines are
    // read from the grid they leave. Without that component it runs at once.
    if (auto* expand = _expandWild.Get())
        expand->CheckExpandWild(*this, findLines);
    else
        findLines();
}

void CSReels::FindPayLines()
{
    if (_freeGame) {
        int scatters = 0;
        for (int column = 0; column < kReels; ++column)
            for (int row = 0; row < kRows; ++row)
                if (auto* symbol = CellToSymbol({ column, row }); symbol && symbol->type == CSSymbolType::SymbolScatter)
                    ++scatters;
        // Scatters landing during free games extend the counter before the next spin is taken from
        // it. If 3 spins are left and 5 are added, the counter shows 8 and FreeGameAutoSpin then
        // takes it to 7.
        auto const decision = DecideSpecialLine(scatters, 0, true);
        if (decision.addedFreeSpins > 0)
            if (auto* panel = freeGamePanel.Get())
                panel->SetFreeSpins(panel->freeSpins() + decision.addedFreeSpins);
    } else {
        for (int column = 0; column < kReels; ++column)
            for (int row = 0; row < kRows; ++row)
                if (auto* symbol = CellToSymbol({ column, row }))
                    CSQuestManager::QuestChanged(CSQuestManager::SymbolQuestChangeData(1, symbol->type));
    }
    // The gate has to open before anything below runs. Without an animation the next spin starts
    // from inside this call, and both Spin and FreeGameAutoSpin return at once while _enable is
    // false.
    SetEnable(true);

    engine::Handle<CSReels> self(this);
    auto paylines = CSFindMatchManager::GetPayLines(
        lines,
        [self](CSCell cell) -> CSSymbol* {
            auto* controller = self.Get();
            return controller ? controller->CellToSymbol(cell) : nullptr;
        },
        _freeGame);
    linesFound.Invoke(paylines, _freeGame);

    if (!paylines.empty()) {
        bool fiveInRow = false;
        for (auto const& payline : paylines)
            fiveInRow = fiveInRow || PaylineAdditionalOptions::isFiveInRow(*payline);
        if (fiveInRow) {
            Quest(QuestType::FiveInRow, 1);
            if (auto* window = paylineAlert.Get()) {
                // Payment waits for the alert to finish, and the return below keeps
                // CalculateResult from running twice for the same lines. The callback owns its own
                // copy of the list.
                window->Appear([self, paylines] {
                    if (auto* controller = self.Get())
                        controller->CalculateResult(paylines);
                });
                return;
            }
        }
        CalculateResult(std::move(paylines));
        return;
    }
    // With no lines there is nothing to pay or show, so the chain goes on here. FreeGameAutoSpin
    // is needed even after the last free spin, because it is also what ends the free games.
    if (_freeGame)
        FreeGameAutoSpin();
    else if (_autoSpin)
        Spin();
}

void CSReels::CalculateResult(PaylineList paylines)
{
    auto* panel = basePanel.Get();
    if (!panel)
        return;
    CSGameSettings::SaveBatch batch;
    // Free games pay at the bet they were won at, whatever the panel shows.
    double const bet = _freeGame ? FeatureBet() : panel->totalBet();
    // Spreads the total bet evenly: 100 over 20 lines pays at 5 per line. A machine without lines
    // gets 0 instead of a division by zero.
    double const lineBet = lines.empty() ? 0 : bet / static_cast<double>(lines.size());
    double const win = CSFindMatchManager::WinAmountForPaylines(paylines, lineBet);
    if (win > 0)
        ReelSound("Win_1", true);

    if (_freeGame) {
        // Free-game wins go to the free-game panel and skip the big-win check. They are paid as
        // one total through the reward window when the free games end.
        if (auto* free = freeGamePanel.Get())
            free->SetWin(win);
        SaveScreenState();
        AnimatePaylinesForFreeGame(std::move(paylines));
        return;
    }
    if (IsBigWin(win)) {
        // Auto spin is switched off before the window opens, so the AnimatePaylines call that
        // follows sees _autoSpin false and does not chain another spin.
        OffAutoSpin(CSAutoSpinsInterruptionSource::BigWin);
        engine::Handle<CSReels> self(this);
        BigWinInfo const info(
            bigWinMultiplier, hugeWinMultiplier, megaWinMultiplier, static_cast<float>(win), static_cast<float>(panel->totalBet()));
        if (auto* window = bigWinAlert.Get()) {
            window->AppearWithReward(info, [self, paylines] {
                if (auto* controller = self.Get())
                    controller->AnimatePaylines(paylines);
            });
        } else {
            // No big-win window on this screen: hold the win like any other.
            LOG_ERROR("No big-win window on ", Owner().Path(), "; the win is held instead");
            panel->SetWin(panel->win() + win);
            AnimatePaylines(paylines);
            return;
        }
        // Only the label is set, since the window owes this win. Snapshot adds the window's unpaid
        // amount to the panel's held win, so holding it here as well would count it twice.
        panel->SetWinLabel(win);
        if (auto* settings = CSGameSettings::Instance())
            settings->SendPartialData();
        SaveScreenState();
        return;
    }
    // NOTE: adds to what is held: a themed machine evaluates again after a win within the
    // same spin (shift, avalanche), and a panel that holds wins must keep the earlier ones.
    panel->SetWin(panel->win() + win);
    SaveScreenState();
    AnimatePaylines(std::move(paylines));
}

// The threshold itself counts: at a multiplier of 7 and a bet of 100, a win of 700 is big and 699
// is not.
bool CSReels::IsBigWin(double win) { return bigWinMultiplier * TotalBet() <= win; }

void CSReels::AnimatePaylines(PaylineList paylines)
{
    auto* animation = _reelAnimation.Get();
    if (!animation) {
        if (_autoSpin)
            AutoSpin();
        return;
    }
    engine::Handle<CSReels> self(this);
    std::function<void()> next;
    // Leaves the continuation empty in manual play, so the animation ends without starting
    // anything.
    if (_autoSpin)
        next = [self] {
            if (auto* controller = self.Get())
                controller->AutoSpin();
        };
    animation->StartAnimatePlayLines(std::move(paylines), std::move(next), false);
}

void CSReels::AnimatePaylinesForFreeGame(PaylineList paylines)
{
    engine::Handle<CSReels> self(this);
    auto next = [self] {
        if (auto* controller = self.Get())
            controller->FreeGameAutoSpin();
    };
    if (auto* animation = _reelAnimation.Get())
        animation->StartAnimatePlayLines(std::move(paylines), next, false);
    else
        next();
}

// In a test game the bonus is paid straight into the held win, 1200 for a bet of 100, and auto
// spin is started again. Otherwise this base version only stops auto spin; opening a bonus window
// is left to an override, with BeginBonusGame called as it opens.
void CSReels::BonusGame(int scatterCount)
{
    if (IsTestGame()) {
        double const bonus = 12 * TotalBet();
        if (auto* stats = analytics.Get())
            stats->BonusCoins(bonus);
        if (auto* panel = basePanel.Get())
            panel->SetWin(panel->win() + bonus);
        if (auto* stats = analytics.Get())
            stats->StartAutoSpin();
        return;
    }
    OffAutoSpin(CSAutoSpinsInterruptionSource::BonusGame);
}

void CSReels::BeginBonusGame(int bonusSymbols)
{
    if (_bonusGame)
        return;
    // Must come before _bonusGame is set, because RememberFeatureBet keeps what it has once a
    // feature is flagged as running.
    RememberFeatureBet();
    _bonusGame = true;
    _bonusSymbols = bonusSymbols;
    UpdateBetLock();
    SaveScreenState();
}

void CSReels::EndBonusGame()
{
    if (!_bonusGame)
        return;
    _bonusGame = false;
    _bonusSymbols = 0;
    UpdateBetLock();
    SaveScreenState();
}

// --- auto spin ------------------------------------------------------------------------------

void CSReels::OnAutoSpin()
{
    LOG_DEBUG("AutoSpin?");
    if (_freeGame || _autoSpin)
        return;
    // Set before Spin, so that the first spin is already counted in autoSpinsCount.
    _autoSpin = true;
    if (auto* control = _autoSpinControl.Get())
        control->SwapSpinSprite(basePanel.Get());
    Spin();
    CSAnalytics::AutoSpinsOn(static_cast<int>(TotalBet()), machine);
}

// Does nothing during free games or when auto spin is off, so callers need not check first. The
// count is reported before it is reset.
void CSReels::OffAutoSpin(CSAutoSpinsInterruptionSource source)
{
    if (_freeGame || !_autoSpin)
        return;
    _autoSpin = false;
    if (auto* control = _autoSpinControl.Get())
        control->SwapSpinSprite(basePanel.Get());
    CSAnalytics::AutoSpinsOff(static_cast<int>(TotalBet()), machine, source, autoSpinsCount);
    autoSpinsCount = 0;
}

void CSReels::SetAutoSpin(bool value)
{
    LOG_ERROR("Calling deprecated SetAutoSpin");
    if (_freeGame || _autoSpin == value)
        return;
    _autoSpin = value;
    if (auto* control = _autoSpinControl.Get())
        control->SwapSpinSprite(basePanel.Get());
    if (value) {
        Spin();
        CSAnalytics::AutoSpinsOn(static_cast<int>(TotalBet()), machine);
    }
}

// The state is checked again here because auto spin may have been switched off while the paylines
// were playing.
void CSReels::AutoSpin()
{
    if (!_freeGame && _autoSpin)
        Spin();
}

// --- free games -----------------------------------------------------------------------------

void CSReels::SetFreeGame(bool value)
{
    if (value == _freeGame) {
        UpdateBetLock();
        return;
    }
    // The free-game total moves from the panel to its window in one save.
    CSGameSettings::SaveBatch batch;
    auto* panel = basePanel.Get();
    if (value) {
        RememberFeatureBet();
        _freeGame = true;
        UpdateBetLock();
        if (panel)
            panel->SetEnableSpin(false);
        FreeGameValueChangedEvent.Invoke(true);
        StartFreeGame();
        CSAnalytics::FreeSpinsStart(static_cast<int>(TotalBet()), spinsCount);
    } else {
        _freeGame = false;
        if (panel)
            panel->SetEnableSpin(true);
        FreeGameValueChangedEvent.Invoke(false);
        EndFreeGame();
        // Comes last because it drops the remembered bet and frees the bet controls, which should
        // happen only once the free-game total has been handed over.
        UpdateBetLock();
    }
    SaveScreenState();
}

void CSReels::StartFreeGame()
{
    // Free games end auto spin without a report.
    if (_autoSpin) {
        // OffAutoSpin cannot do this when SetFreeGame is the caller: _freeGame is already set, and
        // it would return at once.
        _autoSpin = false;
        autoSpinsCount = 0;
        if (auto* control = _autoSpinControl.Get())
            control->SwapSpinSprite(basePanel.Get());
    }
    ShowPage(1);
    UpdateFreeGamePanel(true);
    engine::Handle<CSReels> self(this);
    // ResumeFeatures relies on this delay: it restores the multiplier and the running win after
    // SetFreeGame returns, and both must be in place before the first free spin.
    _freeGameStart = GetWorld().Timers().After(1.0f,
        [self] {
            if (auto* controller = self.Get())
                controller->FreeGameAutoSpin();
        },
        { this });
    Quest(QuestType::FreeSpins, 1);
}

void CSReels::EndFreeGame()
{
    ShowPage(0);
    UpdateFreeGamePanel(false);
    // Without a paged view nothing hides the counter that the reset above showed.
    if (!scrollView)
        if (auto* panel = freeGamePanel.Get())
            panel->SetFreeSpinEnable(false);
    if (auto* manager = CSGameManager::Instance())
        manager->expandWild = false;
}

// One step of the free-game loop. With a counter of 2, the first call leaves 1 and spins, the
// second leaves 0 and spins, and the third finds nothing left and ends the free games, so the last
// spin is evaluated before the total is paid.
void CSReels::FreeGameAutoSpin()
{
    // NOTE: a spin still under way (free games started while it rolled) goes on with the loop
    // when it has been evaluated; taking a spin from the counter now would lose it.
    if (!_enable)
        return;
    auto* panel = freeGamePanel.Get();
    if (panel && panel->freeSpins() > 0) {
        panel->SetFreeSpins(panel->freeSpins() - 1);
        if (auto* stats = analytics.Get())
            stats->FreeSpins();
        Spin();
        return;
    }
    SetFreeGame(false);
}

// Snapshot adds the panel's counter to _awardedSpins, so both change before the save: 10 announced
// spins are recorded as 10 after the handover, not 20.
void CSReels::SetSpins(int count)
{
    if (auto* panel = freeGamePanel.Get())
        panel->SetFreeSpins(count);
    // The panel carries the announced spins from now on.
    _awardedSpins = 0;
    UpdateBetLock();
    SaveScreenState();
}

void CSReels::UpdateFreeGamePanel(bool value)
{
    auto* panel = freeGamePanel.Get();
    if (!panel)
        return;
    if (value) {
        panel->SetWinValue(0);
        if (auto* lf = dynamic_cast<CSLFFreeGamePanel*>(panel))
            lf->SetTotalBet(FeatureBet());
        return;
    }
    // From here the reward window owes the total, and SettleWins pays it if the screen closes
    // first. Snapshot no longer counts the panel's copy, as SetFreeGame has cleared _freeGame by
    // now.
    if (panel->win() > 0) {
        if (auto* window = rewardAlert.Get())
            window->AppearWithReward(panel->win(), EarningType::FreeSpinsCoins, nullptr);
        else
            LOG_ERROR("No reward window on ", Owner().Path(), " to pay the free-game win of ", panel->win());
    }
    panel->SetFreeSpins(0);
    panel->SetMultiplier(2);
}

// The spin count is ignored here; the overload exists for machines that override it.
void CSReels::UpdateFreeGamePanel(bool value, int) { UpdateFreeGamePanel(value); }

void CSReels::ScatterWinFreeSpins(int count)
{
    auto* window = freeSpinWinAlert.Get();
    if (!window)
        return;
    OffAutoSpin(CSAutoSpinsInterruptionSource::FreeSpins);
    // The bet is taken before _awardedSpins is set, since a positive count makes
    // RememberFeatureBet return. That count then holds the bet lock until SetSpins takes the spins
    // over.
    RememberFeatureBet();
    _awardedSpins = count;
    UpdateBetLock();
    window->Appear(count, nullptr);
    UpdateFreeGamePanel(true, count);
    SaveScreenState();
}

void CSReels::ShowPage(int page)
{
    if (auto* view = scrollView.Get())
        view->GoToPage(page, true);
}

// --- features under way, and leaving ----------------------------------------------------------

std::string CSReels::SessionName() const { return machine == LoadSceneName::None ? std::string() : std::string(SceneNameText(machine)); }

void CSReels::RememberFeatureBet()
{
    // The first bet wins: a bonus game that starts inside free games keeps the bet those were won
    // at. Only UpdateBetLock, finding no feature left, clears the value for the next one.
    if (_freeGame || _bonusGame || _awardedSpins > 0 || _featureBet > 0)
        return;
    _featureBet = TotalBet();
    auto* panel = basePanel.Get();
    _featureStep = panel ? panel->step() : 0;
}

double CSReels::FeatureBet() const { return _featureBet > 0 ? _featureBet : TotalBet(); }

// Derives the lock from the feature flags, so callers must change the flags first. Called between
// RememberFeatureBet and setting the flag, it would wipe the bet just stored.
void CSReels::UpdateBetLock()
{
    bool const locked = _freeGame || _bonusGame || _awardedSpins > 0 || _pendingResume.has_value();
    if (!locked)
        _featureBet = 0;
    if (auto* panel = basePanel.Get())
        panel->SetBetLocked(locked);
}

std::string CSReels::LeaveRefusal() const
{
    // The bonus game is checked first, so its hint is the one given when both features are under
    // way.
    if (_bonusGame || (_pendingResume && _pendingResume->bonusSymbols > 0))
        return leaveHintBonus;
    if (_freeGame || _awardedSpins > 0 || _pendingResume)
        return leaveHintFreeGames;
    return {};
}

void CSReels::SettleWins()
{
    CSGameSettings::SaveBatch batch;
    if (auto* panel = basePanel.Get(); panel && panel->win() > 0) {
        double const held = panel->win();
        // The held win is zeroed as it is paid, so a second call, for instance on quitting and
        // then on unloading, finds nothing left to pay.
        panel->SetWin(0);
        if (auto* bank = panel->coins.Get())
            bank->Add(held, EarningType::Spined, false);
        if (auto* stats = analytics.Get())
            stats->WinCoins(held);
        LOG_INFO("The held win of ", held, " is paid as the machine closes");
    }
    if (auto* window = bigWinAlert.Get())
        window->PayUnpaid();
    if (auto* window = rewardAlert.Get())
        window->PayUnpaid();
}

void CSReels::OnApplicationQuit()
{
    SettleWins();
    // What is still under way goes into the record now, while the screen is whole.
    if (auto* settings = CSGameSettings::Instance())
        settings->Save();
}

SlotSnapshot CSReels::Snapshot() const
{
    SlotSnapshot snapshot;
    snapshot.machine = SessionName();
    if (_pendingResume) {
        snapshot.features = *_pendingResume;
    } else {
        auto* free = freeGamePanel.Get();
        SlotFeatures& f = snapshot.features;
        // Announced spins count as owed before the panel has them: 3 left and 10 announced are
        // recorded as 13.
        f.freeSpins = (free ? free->freeSpins() : 0) + _awardedSpins;
        f.freeWin = _freeGame && free ? free->win() : 0;
        // At least 1 while a bonus game runs, because ResumeFeatures recognises one by a count
        // above 0.
        f.bonusSymbols = _bonusGame ? std::max(1, _bonusSymbols) : 0;
        if (!f.Empty()) {
            f.bet = FeatureBet();
            f.step = _featureBet > 0 ? _featureStep : (basePanel ? basePanel->step() : 0);
            f.multiplier = free ? free->multiplier() : 2;
            auto* manager = CSGameManager::Instance();
            f.expandWild = manager && manager->expandWild;
        }
    }
    auto* panel = basePanel.Get();
    snapshot.unpaid = panel ? panel->win() : 0;
    if (auto* window = bigWinAlert.Get())
        snapshot.unpaid += window->Unpaid();
    if (auto* window = rewardAlert.Get())
        snapshot.unpaid += window->Unpaid();
    return snapshot;
}

// The features are taken by value because the caller passes the contents of _pendingResume, which
// is reset below.
void CSReels::ResumeFeatures(SlotFeatures features)
{
    _resume = {};
    auto* panel = basePanel.Get();
    // Tries again every half second until both the panel and the reels exist. _pendingResume stays
    // set meanwhile, which keeps the bet locked and the record intact.
    if (!panel || !HasReels()) {
        engine::Handle<CSReels> self(this);
        _resume = GetWorld().Timers().After(0.5f,
            [self, features] {
                if (auto* controller = self.Get())
                    controller->ResumeFeatures(features);
            },
            { this });
        return;
    }
    CSGameSettings::SaveBatch batch;
    _pendingResume.reset();
    // The panel's bet has to be restored first. In the free-game case SetSpins drops _featureBet,
    // as nothing holds the lock at that point, and SetFreeGame reads it again from the panel.
    panel->RestoreBet(features.step, features.bet);
    _featureBet = features.bet;
    _featureStep = panel->step();
    if (features.bonusSymbols > 0) {
        // A screen whose bonus symbols open nothing now owes nothing more.
        BonusGame(features.bonusSymbols);
        // If BonusGame did not lead to BeginBonusGame, no flag is set, and this releases the lock
        // and forgets the bet.
        UpdateBetLock();
        return;
    }
    if (auto* manager = CSGameManager::Instance())
        manager->expandWild = features.expandWild;
    SetSpins(features.freeSpins);
    SetFreeGame(true);
    if (auto* free = freeGamePanel.Get()) {
        if (features.multiplier > 0)
            free->SetMultiplier(features.multiplier);
        // Restored after SetFreeGame, which resets the running win to 0. A record with no spins
        // left and a win of 500 still pays: the first loop step finds the counter at 0 and ends
        // the free games with that total.
        free->SetWinValue(features.freeWin);
    }
}
