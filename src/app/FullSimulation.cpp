#include "app/FullSimulation.h"

#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSAlertsManager.h"
#include "alerts/CSBigWinAlert.h"
#include "app/AppPaths.h"
#include "app/GameContent.h"
#include "app/scenes/LobbyScene.h"
#include "app/scenes/SlotScreen.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "online/CSAnalytics.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/engine/CSFindMatchManager.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/PaylineAdditionalOptions.h"
#include "slots/sim/MathSimulator.h"
#include "slots/sim/SimulationReport.h"
#include "timers/CSTime.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

// Keeps the machine playing in measurement mode: auto spin back on whenever it stopped, and
// every window collected as soon as it has opened, so that each win is really paid.
class SimulatedPlayer final : public engine::Component {
public:
    engine::Handle<CSReels> reels;

protected:
    void Update() override
    {
        if (auto* queue = CSAlertsManager::instance())
            if (auto* window = dynamic_cast<CSAlertRewardAnim*>(queue->Head()); window && window->active() && !window->IsClosing())
                window->OnCollect();
            else if (auto* bigWin = dynamic_cast<CSBigWinAlert*>(queue->Head()); bigWin && bigWin->IsOpen())
                bigWin->OnCollect();
        auto* controller = reels.Get();
        if (controller && !controller->autoSpin() && controller->enable() && !controller->freeGame())
            if (!CSAlertsManager::instance() || CSAlertsManager::instance()->Count() == 0)
                controller->OnAutoSpin();
    }
};

struct Ledger {
    double paidSpinWins = 0; // Spined credits: held wins and big-win windows
    double betsTaken = 0;
    double bonusCoins = 0;
};

struct ThreadRun {
    uint64_t frames = 0;
    SimulationResult result;
    Ledger ledger;
    std::string error;
};

ThreadRun PlayOneGame(std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, uint64_t spins, uint64_t seed,
    std::atomic<uint64_t>& done)
{
    ThreadRun run;
    run.result.machine = machine->name;
    engine::Log::SetThreadSink([](engine::LogLevel, std::string_view) { });
    CSTime::SetVirtualNow(DateTime::FromParts(2026, 6, 1, 12, 0, 0));

    auto const base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    auto const dir = base / ("slots-sim-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::WorldConfig config;
        config.seed = seed;
        config.dataDirectory = dir;
        engine::World world(config);
        world.GetTime().maximumDeltaTime = 5.0f;
        backends::HeadlessBackend backend(world, 0.5f);
        backend.SetRendering(false);
        world.Scenes().Register("Start", [content](engine::Scene& scene) { scenes::BuildStart(scene, *content); });
        world.Scenes().Register("GameLobby", [](engine::Scene&) { });
        world.Scenes().Register(machine->name, [content, machine](engine::Scene& scene) { scenes::BuildSlotScreen(scene, machine, *content); });
        world.Scenes().LoadScene("Start");
        for (int i = 0; i < 100 && world.Scenes().ActiveScene()->Name() != "GameLobby"; ++i)
            backend.Frame();
        CSGameManager::Instance()->isTestGame = true;
        CSGameSettings::Instance()->SetCoins(1e15); // a bankroll that never runs out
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

        Ledger& ledger = run.ledger;
        CSAnalytics::EarnObserver() = [&ledger](double coins, EarningType type) {
            // A result window that starts free games pays the held spin win as a bonus earning.
            if (type == EarningType::Spined || type == EarningType::BonusGame)
                ledger.paidSpinWins += coins;
            else if (type == EarningType::LoseCoins)
                ledger.betsTaken -= coins;
        };
        uint64_t evaluated = 0;
        auto watch = reels->linesFound.Subscribe([&](PaylineList const& lines, bool freeGame) {
            if (freeGame)
                return;
            double const bet = panel->totalBet();
            double const lineBet = bet / static_cast<double>(reels->lines.size());
            double const win = CSFindMatchManager::WinAmountForPaylines(lines, lineBet);
            SpecialLineKind special = SpecialLineKind::None;
            bool fiveInRow = false;
            for (auto const& line : lines) {
                if (!line->line)
                    special = line->type == CSSymbolType::Symbol_Bonus ? SpecialLineKind::Bonus : SpecialLineKind::Scatter;
                fiveInRow = fiveInRow || PaylineAdditionalOptions::isFiveInRow(*line);
            }
            if (special == SpecialLineKind::Bonus)
                ledger.bonusCoins += 12 * bet; // what measurement mode adds for a bonus game
            run.result.AddSpin(bet, win, special, fiveInRow);
            ++evaluated;
            done.fetch_add(1, std::memory_order_relaxed);
        });

        auto& player = world.CreateObject("SimulatedPlayer").AddComponent<SimulatedPlayer>();
        player.reels = engine::Handle<CSReels>(reels);
        // Enough frames for any spin; a stuck game ends the run with a message.
        uint64_t idle = 0;
        uint64_t last = 0;
        while (evaluated < spins) {
            backend.Frame();
            idle = evaluated == last ? idle + 1 : 0;
            last = evaluated;
            if (idle > 2000) {
                run.error = "the game stopped spinning after " + std::to_string(evaluated) + " spins";
                break;
            }
        }
        run.frames = world.FrameCount();
        // The last win is held until a next spin; count what the balance will be paid for it.
        ledger.paidSpinWins += panel->win();
        CSAnalytics::EarnObserver() = nullptr;
    }
    std::filesystem::remove_all(dir);
    engine::Log::SetThreadSink(nullptr);
    CSTime::UseDeviceClock();
    return run;
}

template<typename T>
bool ParseWhole(std::string const& text, T& out)
{
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

FullSimulation SimulateFull(std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, uint64_t spins, uint64_t seed,
    int threads, std::function<void(uint64_t done)> progress)
{
    std::atomic<uint64_t> done { 0 };
    std::vector<ThreadRun> runs(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        uint64_t const share = spins / static_cast<uint64_t>(threads) + (static_cast<uint64_t>(t) < spins % static_cast<uint64_t>(threads) ? 1 : 0);
        workers.emplace_back([&, t, share] { runs[static_cast<size_t>(t)] = PlayOneGame(content, machine, share, ThreadSeed(seed, t), done); });
    }
    std::atomic<bool> finished { false };
    std::thread reporter([&] {
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (progress)
                progress(done.load());
        }
    });
    for (auto& worker : workers)
        worker.join();
    finished = true;
    reporter.join();

    FullSimulation full;
    full.result.machine = machine->name;
    full.result.seed = seed;
    full.result.threads = threads;
    for (auto const& run : runs) {
        if (!run.error.empty() && full.error.empty())
            full.error = run.error;
        full.frames += run.frames;
        full.result.betPerSpin = run.result.betPerSpin;
        full.result.bigWinMultiplier = run.result.bigWinMultiplier;
        full.result.hugeWinMultiplier = run.result.hugeWinMultiplier;
        full.result.megaWinMultiplier = run.result.megaWinMultiplier;
        full.result.Merge(run.result);
        full.paidLineWins += run.ledger.paidSpinWins - run.ledger.bonusCoins;
        full.betsTaken += run.ledger.betsTaken;
        full.bonusCoins += run.ledger.bonusCoins;
    }
    return full;
}

int RunFullSimulation(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    std::string name;
    uint64_t spins = 100000;
    uint64_t seed = 1;
    int threads = 1;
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
        } else if (arg == "--spins" || arg == "--seed" || arg == "--threads") {
            auto const* v = value();
            bool ok = v != nullptr;
            if (ok && arg == "--spins")
                ok = ParseWhole(*v, spins) && spins > 0;
            else if (ok && arg == "--seed")
                ok = ParseWhole(*v, seed);
            else if (ok)
                ok = ParseWhole(*v, threads) && threads >= 1 && threads <= 64;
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
    auto full = SimulateFull(content, machine, spins, seed, threads, [&](uint64_t done) {
        auto const now = std::chrono::steady_clock::now();
        if (now - lastReport > std::chrono::seconds(1)) {
            err << "\rsimulate --full: " << done << " / " << spins << " spins" << std::flush;
            lastReport = now;
        }
    });
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!full.error.empty()) {
        err << "\nsimulate --full: " << full.error << "\n";
        return 1;
    }
    auto const& total = full.result;
    auto const frames = full.frames;
    FullSimulation const& ledger = full;
    err << "\rsimulate --full: " << total.spins << " spins in " << seconds << " s, " << static_cast<uint64_t>(static_cast<double>(total.spins) / seconds)
        << " spins/s on " << threads << (threads == 1 ? " thread" : " threads") << ", " << frames << " frames\n";
    if (json) {
        auto report = SimulationResultJson(*machine, total);
        report["path"] = "full";
        report["paidLineWins"] = ledger.paidLineWins;
        report["betsTaken"] = ledger.betsTaken;
        report["bonusCoins"] = ledger.bonusCoins;
        out << report.dump(2) << "\n";
    } else {
        PrintSimulationText(out, *machine, total);
        out << "paid line wins    " << static_cast<uint64_t>(ledger.paidLineWins) << " (what the balance received for line wins)\n";
        out << "bets taken        " << static_cast<uint64_t>(ledger.betsTaken) << "\n";
        out << "bonus coins       " << static_cast<uint64_t>(ledger.bonusCoins) << " (12 x bet per bonus game in measurement mode)\n";
    }
    return 0;
}

} // namespace app
