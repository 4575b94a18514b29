#include "app/FullSimulation.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSAlertsManager.h"
#include "alerts/CSBigWinAlert.h"
#include "app/AppPaths.h"
#include "app/GameContent.h"
#include "app/scenes/LobbyScene.h"
#include "app/scenes/SlotScreen.h"
#include "backends/headless/HeadlessBackend.h"
#include "bonus/AlertTreasureScript.h"
#include "bonus/BonusGame.h"
#include "bonus/BonusObject.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSLFBSWinAlert.h"
#include "bonus/CSLFBonusGame.h"
#include "bonus/CSZLBGGrave.h"
#include "bonus/CSZLBGStartAlert.h"
#include "bonus/CSZLBGWinAlert.h"
#include "bonus/CSZLBonusGame.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "online/CSAnalytics.h"
#include "online/CSGameDataAnalytics.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/engine/CSFindMatchManager.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/PaylineAdditionalOptions.h"
#include "sim/MachineFeatures.h"
#include "sim/MathSimulator.h"
#include "sim/SimulationReport.h"
#include "shared/CSTime.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <unistd.h>

namespace app {

namespace {

// --- the tally ------------------------------------------------------------------------------

// Follows the game from the controller's evaluations, its free-game switch, the bonus results
// and the balance's credits, and turns them into one SpinTally per paid spin. A scatter or
// bonus line waits as a pending feature of the spin that formed it; the free game it starts,
// and the bonus game's result, are that spin's, even when measurement mode's automatic spins
// have played other paid spins in between.
class Tracker {
public:
    Tracker(SimulationResult& result, bool scatterStartsFreeGames, bool bonusOpensGame)
        : _result(result)
        , _scatterStartsFreeGames(scatterStartsFreeGames)
        , _bonusOpensGame(bonusOpensGame)
    {
    }

    double paidWins = 0;
    double betsTaken = 0;
    uint64_t paidSpins = 0;
    uint64_t unresolved = 0;

    void OnCredit(double coins, EarningType type)
    {

        switch (type) {
        case EarningType::LoseCoins:
            betsTaken -= coins;
            OnBet(-coins);
            break;
        // NOTE: a win held by the bottom panel is paid with the next spin or by the window that
        // opens next, under that window's kind; only the sum of the kinds is the machine's.
        case EarningType::Spined:
        case EarningType::FreeSpinsCoins:
        case EarningType::BonusGame: paidWins += coins; break;
        default: break; // level rewards and the like are no part of a machine's return
        }
    }

    void OnLines(CSReels& reels, PaylineList const& lines, bool freeGame)
    {
        double const bet = reels.TotalBet();
        double const lineBet = reels.lines.empty() ? 0 : bet / static_cast<double>(reels.lines.size());
        double const win = CSFindMatchManager::WinAmountForPaylines(lines, lineBet);
        if (freeGame) {
            OnFreeEvaluation(reels, win);
            return;
        }
        SpinTally* spin = Current();
        if (!spin)
            return;
        if (spin->evaluations++ == 0)
            spin->firstWin = win;
        spin->baseWin += win;
        for (auto const& line : lines) {
            spin->fiveInRow = spin->fiveInRow || PaylineAdditionalOptions::isFiveInRow(*line);
            if (line->line)
                continue;
            bool const bonus = line->type == CSSymbolType::Symbol_Bonus;
            spin->special = bonus ? SpecialLineKind::Bonus : SpecialLineKind::Scatter;
            spin->specialSymbols = line->count();
            if (bonus)
                // What measurement mode credits for every bonus line, next to the line wins.
                spin->measurementCredit += 12 * bet;
            if (bonus ? _bonusOpensGame : _scatterStartsFreeGames)
                _pending.push_back({ _currentId, spin->special, false });
        }
    }

    // A bonus game's result window is being collected: its coins, and the free spins it gives.
    void OnBonusResult(double coins, int freeSpins)
    {
        for (auto& feature : _pending)
            if (feature.kind == SpecialLineKind::Bonus && !feature.resultIn) {
                feature.resultIn = true;
                if (SpinTally* owner = Find(feature.owner)) {
                    owner->bonusGames += 1;
                    owner->bonusCoins += coins;
                }
                if (freeSpins <= 0)
                    Resolve(feature);
                return;
            }
        ++unresolved; // a result nobody asked for
    }

    void OnFreeGame(bool started, int freeSpinCount)
    {
        if (started) {
            _free = FreeGame {};
            _free->spinCountAtStart = freeSpinCount;
            // The oldest feature that is ready: a scatter line, or a bonus whose result is in.
            for (auto it = _pending.begin(); it != _pending.end(); ++it)
                if (it->kind == SpecialLineKind::Scatter || it->resultIn) {
                    _free->owner = it->owner;
                    _free->fromBonus = it->kind == SpecialLineKind::Bonus;
                    _pending.erase(it);
                    return;
                }
            _free->owner = _currentId;
            ++unresolved;
            return;
        }
        if (!_free)
            return;
        int const spins = freeSpinCount - _free->spinCountAtStart;
        if (SpinTally* owner = Find(_free->owner); owner && spins > 0) {
            (_free->fromBonus ? owner->bonusFreeGames : owner->scatterFreeGames) += 1;
            (_free->fromBonus ? owner->bonusFreeSpins : owner->scatterFreeSpins) += spins;
        }
        _free.reset();
        Flush();
    }

    bool Busy() const { return !_pending.empty() || _free.has_value(); }

    // Features that can no longer come (the run is over, or the game stopped waiting).
    void DropPending()
    {
        unresolved += _pending.size();
        _pending.clear();
    }

    void Finish()
    {
        _free.reset();
        DropPending();
        _currentId.reset();
        Flush();
    }

private:
    struct Feature {
        std::optional<uint64_t> owner;
        SpecialLineKind kind = SpecialLineKind::None;
        bool resultIn = false;
    };
    struct FreeGame {
        std::optional<uint64_t> owner;
        bool fromBonus = false;
        int spinCountAtStart = 0;
    };

    void OnBet(double bet)
    {
        SpinTally spin;
        spin.bet = bet;
        _spins.push_back(spin);
        _currentId = _firstId + _spins.size() - 1;
        ++paidSpins;
        Flush();
    }

    void OnFreeEvaluation(CSReels& reels, double win)
    {
        if (!_free)
            return;
        SpinTally* owner = Find(_free->owner);
        if (!owner)
            return;
        int multiplier = 2;
        if (auto* panel = reels.freeGamePanel.Get())
            multiplier = panel->multiplier();
        (_free->fromBonus ? owner->bonusFreeWin : owner->scatterFreeWin) += win * FreeGameFactor(multiplier);
        int scatters = 0;
        for (int column = 0; column < kReelCount; ++column)
            for (int row = 0; row < kVisibleRows; ++row)
                if (auto* symbol = reels.CellToSymbol({ column, row }); symbol && symbol->type == CSSymbolType::SymbolScatter)
                    ++scatters;
        if (scatters >= kMinSpecialSymbols)
            owner->retriggers += 1;
    }

    void Resolve(Feature const& feature)
    {
        for (auto it = _pending.begin(); it != _pending.end(); ++it)
            if (&*it == &feature) {
                _pending.erase(it);
                break;
            }
        Flush();
    }

    SpinTally* Current() { return Find(_currentId); }
    SpinTally* Find(std::optional<uint64_t> id)
    {
        if (!id || *id < _firstId || *id >= _firstId + _spins.size())
            return nullptr;
        return &_spins[static_cast<size_t>(*id - _firstId)];
    }

    // Hands the oldest spins to the result once nothing of theirs can still come.
    void Flush()
    {
        while (!_spins.empty()) {
            uint64_t const id = _firstId;
            bool const open = (_currentId && *_currentId == id) || (_free && _free->owner == id);
            bool waiting = false;
            for (auto const& feature : _pending)
                waiting = waiting || feature.owner == id;
            if (open || waiting)
                return;
            _result.Add(_spins.front());
            _spins.pop_front();
            ++_firstId;
        }
    }

    SimulationResult& _result;
    bool _scatterStartsFreeGames;
    bool _bonusOpensGame;
    std::deque<SpinTally> _spins;
    uint64_t _firstId = 0;
    std::optional<uint64_t> _currentId;
    std::deque<Feature> _pending;
    std::optional<FreeGame> _free;
};

// --- the stand-in player --------------------------------------------------------------------

// Plays the machine as a patient player in measurement mode: keeps auto spin on while nothing
// else happens, stops it while a feature plays, waits for the reels to rest before it starts a
// bonus game or collects a window that starts free games, presses every window's collect or
// start button once it has opened, and picks, turns or opens at random in the bonus games.
class SimulatedPlayer final : public engine::Component {
public:
    engine::Handle<CSReels> reels;
    Tracker* tracker = nullptr;
    bool playing = true; // false: no more paid spins, only finish what is under way

    void FindBonusGames(engine::Scene& scene)
    {
        for (auto const& root : scene.Roots()) {
            for (auto* game : root->GetComponentsInChildren<BonusGame>(true))
                _picks.emplace_back(game);
            for (auto* game : root->GetComponentsInChildren<CSLFBonusGame>(true))
                _mills.emplace_back(game);
            for (auto* game : root->GetComponentsInChildren<CSZLBonusGame>(true))
                _graves.emplace_back(game);
        }
    }

    // Something of a feature is under way: a window, a bonus game or a free game.
    bool Busy() const
    {
        auto* queue = CSAlertsManager::Instance();
        if (queue && queue->Count() > 0)
            return true;
        auto* controller = reels.Get();
        if (controller && controller->freeGame())
            return true;
        if (tracker && tracker->Busy())
            return true;
        return BonusGameOnScreen();
    }

    uint64_t idleFrames = 0; // frames with a pending feature and nothing on screen to play it

    // What the machine is doing, for the message of a run that stops moving.
    std::string Describe() const
    {
        std::ostringstream out;
        auto* controller = reels.Get();
        if (controller)
            out << "reels " << (controller->enable() ? "resting" : "rolling") << (controller->freeGame() ? ", free games" : "")
                << (controller->autoSpin() ? ", auto spin" : "");
        auto* queue = CSAlertsManager::Instance();
        if (queue && queue->Count() > 0) {
            auto* head = dynamic_cast<engine::Component*>(queue->Head());
            auto* alert = dynamic_cast<CSAlert*>(head);
            out << "; " << queue->Count() << " window(s), first " << (head ? head->Owner().Name() : std::string("?"))
                << (alert && alert->active() ? " shown" : "") << (alert && alert->IsClosing() ? " closing" : "");
        }
        if (tracker && tracker->Busy())
            out << "; a feature is pending";
        for (auto const& handle : _picks)
            if (auto* game = handle.Get(); game && (game->enable() || game->select() > 0))
                out << "; pick game " << (game->enable() ? "on" : "off") << " with " << game->select() << " picks";
        for (auto const& handle : _mills)
            if (auto* game = handle.Get(); game && game->active())
                out << "; mill " << (game->running() ? "turning" : "still") << " with " << game->millSpins() << " turns";
        for (auto const& handle : _graves)
            if (auto* game = handle.Get(); game && (game->enable() || game->select() > 0))
                out << "; graves " << (game->enable() ? "on" : "off") << " with " << game->select() << " opens";
        return out.str();
    }

protected:
    void Update() override
    {
        auto* controller = reels.Get();
        if (!controller)
            return;
        bool const resting = controller->enable() && !controller->freeGame();
        bool acted = AnswerWindow(resting);
        acted = PlayBonusGames() || acted;

        bool const busy = Busy();
        if (busy && controller->autoSpin())
            controller->OffAutoSpin(CSAutoSpinsInterruptionSource::SpinButton);
        else if (!busy && playing && !controller->autoSpin() && controller->enable() && !controller->freeGame())
            controller->OnAutoSpin();

        // A scatter or bonus line whose feature never shows (a screen without its window)
        // must not hold the machine for ever.
        auto* queue = CSAlertsManager::Instance();
        bool const nothingShown = (!queue || queue->Count() == 0) && !controller->freeGame() && resting && !acted;
        idleFrames = tracker && tracker->Busy() && nothingShown && !BonusGameOnScreen() ? idleFrames + 1 : 0;
        if (idleFrames > 200 && tracker) {
            tracker->DropPending();
            idleFrames = 0;
        }
    }

private:
    bool BonusGameOnScreen() const
    {
        for (auto const& handle : _picks)
            if (auto* game = handle.Get(); game && (game->enable() || game->select() > 0))
                return true;
        for (auto const& handle : _mills)
            if (auto* game = handle.Get(); game && game->active())
                return true;
        for (auto const& handle : _graves)
            if (auto* game = handle.Get(); game && (game->enable() || game->select() > 0))
                return true;
        return false;
    }

    bool AnswerWindow(bool resting)
    {
        auto* queue = CSAlertsManager::Instance();
        // The big-win window is of the lighter family: collect it once it is open.
        if (auto* bigWin = queue ? dynamic_cast<CSBigWinAlert*>(queue->Head()) : nullptr) {
            if (!bigWin->IsOpen() || bigWin->paid())
                return false;
            bigWin->OnCollect();
            return true;
        }
        auto* window = queue ? dynamic_cast<CSAlert*>(queue->Head()) : nullptr;
        if (!window || !window->active() || window->IsClosing())
            return false;
        // Start windows open a game, and result windows start free games: both wait for the
        // reels to rest, so no roll is still on its way when free games begin.
        if (auto* start = dynamic_cast<AlertTreasureScript*>(window)) {
            if (resting)
                start->OnStart();
            return resting;
        }
        if (auto* start = dynamic_cast<CSLFBGStartAlert*>(window)) {
            if (resting)
                start->OnStart();
            return resting;
        }
        if (auto* start = dynamic_cast<CSZLBGStartAlert*>(window)) {
            if (resting)
                start->OnCollect();
            return resting;
        }
        if (auto* result = dynamic_cast<CSLFBSWinAlert*>(window)) {
            if (!resting)
                return false;
            // One window shows both a scatter award and a pick or mill result; the result is the
            // showing that pays its coins as free-spin coins.
            if (result->type == EarningType::FreeSpinsCoins && tracker)
                tracker->OnBonusResult(result->reward(), result->freeSpins);
            result->OnCollect();
            return true;
        }
        if (auto* result = dynamic_cast<CSZLBGWinAlert*>(window)) {
            if (!resting)
                return false;
            if (tracker)
                tracker->OnBonusResult(result->reward(), result->bonusGame.Get() ? result->bonusGame.Get()->freeSpins : 0);
            result->OnCollect();
            return true;
        }
        if (auto* award = dynamic_cast<CSCSWinAlert*>(window)) {
            if (!resting)
                return false;
            if (tracker)
                tracker->OnBonusResult(award->reward(), award->settings().freeSpins);
            award->OnCollect();
            return true;
        }
        window->OnCollect();
        return true;
    }

    bool PlayBonusGames()
    {
        auto& random = GetWorld().Rng();
        bool acted = false;
        // Opens one of the closed objects at random; false when none is closed.
        auto openOne = [&random](auto const& handles, auto isClosed) {
            std::vector<decltype(handles.front().Get())> closed;
            for (auto const& handle : handles)
                if (auto* object = handle.Get(); object && isClosed(*object))
                    closed.push_back(object);
            if (closed.empty())
                return false;
            closed[static_cast<size_t>(random.Range(0, static_cast<int>(closed.size())))]->SetEnable(true);
            return true;
        };
        for (auto const& handle : _picks)
            if (auto* game = handle.Get(); game && game->enable() && game->select() > 0)
                acted = openOne(game->bonusObjects, [](BonusObject& o) { return o.Interactable() && !o.Enable(); }) || acted;
        for (auto const& handle : _mills)
            if (auto* game = handle.Get(); game && game->active() && !game->running() && game->millSpins() > 0) {
                game->OnSpin();
                acted = true;
            }
        for (auto const& handle : _graves)
            if (auto* game = handle.Get(); game && game->enable() && game->select() > 0)
                acted = openOne(game->graves, [](CSZLBGGrave& g) { return g.interactable() && !g.enable(); }) || acted;
        return acted;
    }

    std::vector<engine::Handle<BonusGame>> _picks;
    std::vector<engine::Handle<CSLFBonusGame>> _mills;
    std::vector<engine::Handle<CSZLBonusGame>> _graves;
};

// --- one game per thread --------------------------------------------------------------------

struct ThreadRun {
    uint64_t frames = 0;
    SimulationResult result;
    double paidWins = 0;
    double betsTaken = 0;
    uint64_t unresolved = 0;
    std::string error;
};

// Experience never fills a level: the bonus coins stay at the level the run starts with.
constexpr float kFixedLevelXpPower = 1e9f;

ThreadRun PlayOneGame(std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine,
    FullSimulationOptions const& options, uint64_t spins, uint64_t seed, std::atomic<uint64_t>& done)
{
    ThreadRun run;
    int const level = SimulationLevel(*machine, options.level);
    run.result.machine = machine->name;
    run.result.level = level;
    engine::Log::SetThreadSink([](engine::LogLevel, std::string_view) {});
    auto features = MachineFeatures::For(*machine, level);
    if (features.IsError()) {
        run.error = features.GetError().message;
        return run;
    }

    auto const base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    auto const dir = base / ("slots-sim-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto fixed = std::make_shared<GameContent>(*content);
        fixed->xpPower = kFixedLevelXpPower;
        engine::WorldConfig config;
        config.seed = seed;
        config.dataDirectory = dir;
        engine::World world(config);
        CSTime::SetVirtualNow(DateTime::FromParts(2026, 6, 1, 12, 0, 0));
        world.GetTime().maximumDeltaTime = 5.0f;
        backends::HeadlessBackend backend(world, options.frameSeconds);
        backend.SetRendering(false);
        world.Scenes().Register("Start", [fixed](engine::Scene& scene) { scenes::BuildStart(scene, *fixed); });
        world.Scenes().Register("GameLobby", [](engine::Scene&) {});
        world.Scenes().Register(machine->name, [fixed, machine](engine::Scene& scene) { scenes::BuildSlotScreen(scene, machine, *fixed); });
        world.Scenes().LoadScene("Start");
        for (int i = 0; i < 100 && world.Scenes().ActiveScene()->Name() != "GameLobby"; ++i)
            backend.Frame();
        CSGameManager::Instance()->isTestGame = true;
        CSGameSettings::Instance()->SetCoins(1e15); // a bankroll that never runs out
        CSGameSettings::Instance()->SetLevel(level);
        // A returning player: on the very first run the welcome-wild promotion adds wilds,
        // which is no part of the machine's own return.
        CSGameSettings::Instance()->SetAppOpenCount(std::max(2, CSGameSettings::Instance()->AppOpenCount()));
        world.Scenes().LoadScene(machine->name);
        backend.Frames(2);

        CSReels* reels = nullptr;
        for (auto const& root : world.Scenes().ActiveScene()->Roots())
            if ((reels = root->GetComponentInChildren<CSReels>()))
                break;
        if (!reels) {
            run.error = "the machine's screen has no controller";
            return run;
        }
        auto* panel = reels->basePanel.Get();
        run.result.betPerSpin = panel->totalBet();
        run.result.bigWinMultiplier = machine->bigWinMultiplier;
        run.result.hugeWinMultiplier = machine->hugeWinMultiplier;
        run.result.megaWinMultiplier = machine->megaWinMultiplier;

        // Which features the screen can show: free games need the free-spins window (the
        // pirate starts them itself); a plain controller opens no bonus game in measurement mode.
        bool const scatterStartsFreeGames = reels->freeSpinWinAlert.Get() != nullptr || features->mechanic == ReelMechanic::Shift;
        bool const bonusOpensGame = features->bonus.has_value() && typeid(*reels) != typeid(CSReels);
        Tracker tracker(run.result, scatterStartsFreeGames, bonusOpensGame);
        CSAnalytics::EarnObserver() = [&tracker](double coins, EarningType type) { tracker.OnCredit(coins, type); };
        auto* stats = reels->analytics.Get();
        auto freeSpinCount = [stats] { return stats ? stats->analytics.freeSpinCount : 0; };
        auto lines = reels->linesFound.Subscribe(
            [&tracker, reels](PaylineList const& found, bool freeGame) { tracker.OnLines(*reels, found, freeGame); });
        auto freeGames =
            reels->FreeGameValueChangedEvent.Subscribe([&tracker, freeSpinCount](bool on) { tracker.OnFreeGame(on, freeSpinCount()); });

        auto& player = world.CreateObject("SimulatedPlayer").AddComponent<SimulatedPlayer>();
        player.reels = engine::Handle<CSReels>(reels);
        player.tracker = &tracker;
        player.FindBonusGames(*world.Scenes().ActiveScene());
        // Measurement mode switches auto spin back on every few seconds, when a window closes
        // and when a bonus game starts; while a feature plays, the player keeps it off, so no
        // paid spin rolls under a bonus game or into the start of free games.
        if (stats && stats->startAutoSpin) {
            engine::Handle<SimulatedPlayer> standIn(&player);
            stats->startAutoSpin = [restart = stats->startAutoSpin, standIn] {
                auto* p = standIn.Get();
                if (p && p->playing && !p->Busy())
                    restart();
            };
        }

        // Play until enough paid spins have started, then let what is under way finish; a game
        // that stops moving ends the run with a message.
        uint64_t idle = 0;
        uint64_t stalled = 0; // frames without a paid spin while a feature is under way
        uint64_t lastSpins = 0;
        uint64_t lastFrameCount = 0;
        bool winding = false;
        for (;;) {
            if (!winding && tracker.paidSpins >= spins) {
                winding = true;
                player.playing = false;
                if (stats)
                    stats->startAutoSpin = nullptr; // measurement mode's automatic restarts end too
                reels->OffAutoSpin(CSAutoSpinsInterruptionSource::Other);
                lastFrameCount = world.FrameCount();
            }
            if (winding && !player.Busy() && reels->enable())
                break;
            backend.Frame();
            bool const busy = player.Busy();
            idle = tracker.paidSpins == lastSpins && !busy ? idle + 1 : 0;
            // The longest feature (a bonus game and a long run of free games) takes a few
            // thousand frames; a hundred thousand means it no longer moves.
            stalled = tracker.paidSpins == lastSpins && busy ? stalled + 1 : 0;
            if (tracker.paidSpins != lastSpins)
                done.fetch_add(tracker.paidSpins - lastSpins, std::memory_order_relaxed);
            lastSpins = tracker.paidSpins;
            if (idle > 2000 || stalled > 100000 || (winding && world.FrameCount() - lastFrameCount > 200000)) {
                run.error = "the game stopped after " + std::to_string(tracker.paidSpins) + " paid spins (" + player.Describe() + ")";
                break;
            }
        }
        tracker.Finish();
        // The last win may still be held by the bottom panel: the next spin would pay it.
        tracker.paidWins += panel->win();
        run.frames = world.FrameCount();
        run.paidWins = tracker.paidWins;
        run.betsTaken = tracker.betsTaken;
        run.unresolved = tracker.unresolved;
        CSAnalytics::EarnObserver() = nullptr; // the tracker goes before the world
    }
    std::filesystem::remove_all(dir);
    engine::Log::SetThreadSink(nullptr);
    return run;
}

template<typename T>
bool ParseWhole(std::string const& text, T& out)
{
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

FullSimulation SimulateFull(
    std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, FullSimulationOptions const& options)
{
    std::atomic<uint64_t> done { 0 };
    int const threads = options.threads < 1 ? 1 : options.threads;
    std::vector<ThreadRun> runs(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        uint64_t const share = options.spins / static_cast<uint64_t>(threads) +
            (static_cast<uint64_t>(t) < options.spins % static_cast<uint64_t>(threads) ? 1 : 0);
        workers.emplace_back([&, t, share] {
            runs[static_cast<size_t>(t)] = PlayOneGame(content, machine, options, share, ThreadSeed(options.seed, t), done);
        });
    }
    std::atomic<bool> finished { false };
    std::thread reporter([&] {
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (options.progress)
                options.progress(done.load());
        }
    });
    for (auto& worker : workers)
        worker.join();
    finished = true;
    reporter.join();

    FullSimulation full;
    full.result.machine = machine->name;
    full.result.seed = options.seed;
    full.result.threads = threads;
    for (auto const& run : runs) {
        if (!run.error.empty() && full.error.empty())
            full.error = run.error;
        full.frames += run.frames;
        full.result.level = run.result.level;
        full.result.betPerSpin = run.result.betPerSpin;
        full.result.bigWinMultiplier = run.result.bigWinMultiplier;
        full.result.hugeWinMultiplier = run.result.hugeWinMultiplier;
        full.result.megaWinMultiplier = run.result.megaWinMultiplier;
        full.result.Merge(run.result);
        full.paidWins += run.paidWins;
        full.betsTaken += run.betsTaken;
        full.unresolvedFeatures += run.unresolved;
    }
    return full;
}

FullSimulation SimulateFull(std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, uint64_t spins,
    uint64_t seed, int threads, std::function<void(uint64_t done)> progress)
{
    FullSimulationOptions options;
    options.spins = spins;
    options.seed = seed;
    options.threads = threads;
    options.progress = std::move(progress);
    return SimulateFull(std::move(content), std::move(machine), options);
}

int RunFullSimulation(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    std::string name;
    FullSimulationOptions options;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        auto const& arg = args[i];
        auto value = [&]() -> std::string const* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (arg == "--full")
            continue;
        if (arg == "--json") {
            json = true;
        } else if (arg == "--machine") {
            auto const* v = value();
            if (!v) {
                err << "simulate: --machine needs a name\n";
                return 2;
            }
            name = *v;
        } else if (arg == "--frame") {
            auto const* v = value();
            char* end = nullptr;
            double const seconds = v ? std::strtod(v->c_str(), &end) : 0;
            if (!v || end != v->c_str() + v->size() || !(seconds >= 0.01 && seconds <= 5)) {
                err << "simulate: --frame needs seconds in 0.01..5\n";
                return 2;
            }
            options.frameSeconds = static_cast<float>(seconds);
        } else if (arg == "--spins" || arg == "--seed" || arg == "--threads" || arg == "--level") {
            auto const* v = value();
            bool ok = v != nullptr;
            if (ok && arg == "--spins")
                ok = ParseWhole(*v, options.spins) && options.spins > 0;
            else if (ok && arg == "--seed")
                ok = ParseWhole(*v, options.seed);
            else if (ok && arg == "--level")
                ok = ParseWhole(*v, options.level) && options.level >= 1 && options.level <= 1000;
            else if (ok)
                ok = ParseWhole(*v, options.threads) && options.threads >= 1 && options.threads <= 64;
            if (!ok) {
                err << "simulate: " << arg << " needs a positive whole number\n";
                return 2;
            }
        } else {
            err << "simulate: unknown option '" << arg << "'\n";
            return 2;
        }
    }
    if (name.empty()) {
        err << "simulate: --machine NAME is required\n";
        return 2;
    }
    auto loaded = LoadGameContent(ContentDirectory());
    if (loaded.IsError()) {
        err << "simulate: " << loaded.GetError().message << "\n";
        return 1;
    }
    auto content = std::make_shared<GameContent>(std::move(loaded).Value());
    auto machine = content->Find(name);
    if (!machine) {
        err << "simulate: no machine named '" << name << "'\n";
        return 2;
    }

    auto const started = std::chrono::steady_clock::now();
    auto lastReport = started;
    uint64_t const wanted = options.spins;
    options.progress = [&](uint64_t done) {
        auto const now = std::chrono::steady_clock::now();
        if (now - lastReport > std::chrono::seconds(1)) {
            err << "\rsimulate --full: " << done << " / " << wanted << " spins" << std::flush;
            lastReport = now;
        }
    };
    auto full = SimulateFull(content, machine, options);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!full.error.empty()) {
        err << "\nsimulate --full: " << full.error << "\n";
        return 1;
    }
    auto const& total = full.result;
    err << "\rsimulate --full: " << total.spins << " spins in " << seconds << " s, "
        << static_cast<uint64_t>(static_cast<double>(total.spins) / seconds) << " spins/s on " << options.threads
        << (options.threads == 1 ? " thread" : " threads") << ", " << full.frames << " frames\n";
    if (json) {
        auto report = SimulationResultJson(*machine, total);
        report["path"] = "full";
        report["paidWins"] = full.paidWins;
        report["betsTaken"] = full.betsTaken;
        report["unresolvedFeatures"] = full.unresolvedFeatures;
        out << report.dump(2) << "\n";
    } else {
        PrintSimulationText(out, *machine, total);
        out << "paid to the balance " << static_cast<uint64_t>(full.paidWins)
            << " (every win credited; the total win plus the measurement credit)\n";
        out << "bets taken          " << static_cast<uint64_t>(full.betsTaken) << "\n";
        if (full.unresolvedFeatures > 0)
            out << "unresolved features " << full.unresolvedFeatures << " (scatter or bonus lines whose feature never came)\n";
    }
    return 0;
}

} // namespace app
