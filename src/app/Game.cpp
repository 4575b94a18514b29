/*
 * Brings the game up from parsed options and runs it to its end. Content and server settings are
 * loaded first, then a world is made, its scenes and probes are registered, and the first scene is
 * loaded. The same world is then handed to one driver: an offscreen canvas, a frame loop without a
 * window, or a desktop window. Failed set-up returns 1, an unknown scene or unreadable script
 * returns 2, and otherwise a script's own exit code decides, or 0 without one.
 */
#include "app/Game.h"

#include "app/AppPaths.h"
#include "app/GameContent.h"
#include "app/ScriptRunner.h"
#include "app/scenes/LobbyScene.h"
#include "app/scenes/SlotScreen.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Probes.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "platform/ShareSheet.h"
#include "player/CSGameSettings.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/engine/CSReels.h"

#ifdef SLOTS_HAVE_SDL2
#    include "backends/sdl2/Sdl2Backend.h"
#    include "backends/sdl2/Sdl2Offscreen.h"
#endif

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

namespace app {

namespace {

void RegisterScenes(engine::World& world, std::shared_ptr<GameContent> content)
{
    // Each builder holds its own share of the content, so it stays alive for as long as the world
    // can still build a scene. Scenes must be registered before any is loaded or looked up by
    // name.
    auto& scenes = world.Scenes();
    scenes.Register("Start", [content](engine::Scene& scene) { scenes::BuildStart(scene, *content); });
    scenes.Register("GameLobby", [content](engine::Scene& scene) { scenes::BuildLobby(scene, *content); });
    // A machine's screen is registered under the machine's name, so that name is also what the
    // scene option has to give.
    for (auto const& machine : content->machines)
        scenes.Register(machine->name, [content, machine](engine::Scene& scene) { scenes::BuildSlotScreen(scene, machine, *content); });
}

// Live state for play scripts and tests.
std::vector<engine::Probes::Token> RegisterProbes(engine::World& world)
{
    // Several callbacks hold the world by reference and must not be called once it is gone.
    // RunGame declares the returned tokens after the world, so they are destroyed before it.
    std::vector<engine::Probes::Token> tokens;
    tokens.push_back(engine::Probes::Register("scene", [&world] {
        auto* scene = world.Scenes().ActiveScene();
        return nlohmann::json(scene ? scene->Name() : "");
    }));
    // The player probes answer JSON null while there is no settings instance, which lets a script
    // tell "not there yet" from a real balance of 0.
    tokens.push_back(engine::Probes::Register("balance", [] {
        auto* settings = CSGameSettings::Instance();
        return settings ? nlohmann::json(settings->coins()) : nlohmann::json();
    }));
    tokens.push_back(engine::Probes::Register("level", [] {
        auto* settings = CSGameSettings::Instance();
        return settings ? nlohmann::json(settings->level()) : nlohmann::json();
    }));
    tokens.push_back(engine::Probes::Register("xp", [] {
        auto* settings = CSGameSettings::Instance();
        return settings ? nlohmann::json(settings->xp()) : nlohmann::json();
    }));
    tokens.push_back(engine::Probes::Register("spinCount", [] {
        auto* settings = CSGameSettings::Instance();
        return settings ? nlohmann::json(settings->spinCount()) : nlohmann::json();
    }));
    tokens.push_back(engine::Probes::Register("frame", [&world] { return nlohmann::json(world.FrameCount()); }));
    // The panel is searched for at every reading because it belongs to whichever scene is active;
    // a pointer kept from an earlier scene could dangle. The probes below copy this lambda, since
    // the local one ends when this function returns.
    auto bottomPanel = [&world]() -> CSBottomPanel* {
        auto* scene = world.Scenes().ActiveScene();
        if (!scene)
            return nullptr;
        for (auto const& root : scene->Roots())
            if (auto* panel = root->GetComponentInChildren<CSBottomPanel>())
                return panel;
        return nullptr;
    };
    tokens.push_back(engine::Probes::Register("win", [bottomPanel] {
        auto* panel = bottomPanel();
        return panel ? nlohmann::json(panel->win()) : nlohmann::json();
    }));
    // The controller: resting or rolling, free games, auto spin, spins in this screen.
    tokens.push_back(engine::Probes::Register("reels", [&world] {
        auto* scene = world.Scenes().ActiveScene();
        CSReels* reels = nullptr;
        // The first CSReels found in root order is kept; later roots are passed over.
        if (scene)
            for (auto const& root : scene->Roots())
                if (!reels)
                    reels = root->GetComponentInChildren<CSReels>();
        if (!reels)
            return nlohmann::json();
        return nlohmann::json { { "enable", reels->enable() }, { "freeGame", reels->freeGame() }, { "autoSpin", reels->autoSpin() },
            { "spins", reels->spinsCount } };
    }));
    tokens.push_back(engine::Probes::Register("bet", [bottomPanel] {
        auto* panel = bottomPanel();
        return panel ? nlohmann::json(panel->totalBet()) : nlohmann::json();
    }));
    return tokens;
}

} // namespace

int RunGame(AppOptions const& options)
{
    auto const started = std::chrono::steady_clock::now();
    engine::Log::SetLevel(options.logLevel);

    auto contentResult = LoadGameContent(ContentDirectory());
    if (contentResult.IsError()) {
        std::cerr << "slots: cannot load the game's content: " << contentResult.GetError().message << "\n";
        return 1;
    }
    auto content = std::make_shared<GameContent>(std::move(contentResult).Value());
    // The game server: the window talks to the one data/online.json names; headless runs and
    // screenshots stay offline unless SLOTS_SERVER_URL names one.
    bool const windowed = !options.headless && options.screenshot.empty();
    // Setting the variable brings in online.json even for a headless run, so the other online
    // settings still come from the file. The address in the variable replaces the file's, in a
    // window too.
    if (windowed || std::getenv("SLOTS_SERVER_URL")) {
        auto online = OnlineSettings::Load(ContentDirectory() / "online.json");
        if (online.IsError()) {
            std::cerr << "slots: " << online.GetError().message << "\n";
            return 1;
        }
        content->online = std::move(online).Value();
        if (!windowed)
            content->online.serverUrl.clear();
        if (char const* url = std::getenv("SLOTS_SERVER_URL")) {
            // A value here is the reason the address was refused, and the run stops rather than
            // falling back to the file's address.
            if (auto const problem = OnlineSettings::CheckServerUrl(url)) {
                std::cerr << "slots: SLOTS_SERVER_URL: " << *problem << "\n";
                return 1;
            }
            content->online.serverUrl = url;
        }
    }

    engine::WorldConfig config;
    config.dataDirectory = options.dataDir.empty() ? DefaultPlayerDirectory() : options.dataDir;
    // With an error code the call reports failure instead of throwing. A directory that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(config.dataDirectory, ec);
    if (ec) {
        std::cerr << "slots: cannot use the data directory " << config.dataDirectory << ": " << ec.message() << "\n";
        return 1;
    }
    // This asks whether a seed was given, not what it is, so a seed of 0 is used as it stands.
    // Without one the clock's tick count makes runs differ.
    if (options.seed)
        config.seed = *options.seed;
    else
        config.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    auto world = std::make_unique<engine::World>(config);
    // Missing art does not stop the start: the error is logged and the run goes on.
    if (auto loaded = world->Sprites().LoadManifest(AssetDirectory()); loaded.IsError())
        LOG_ERROR("Art and sounds not found (", loaded.GetError().message, "); drawing placeholders");
    RegisterScenes(*world, content);
    auto probes = RegisterProbes(*world);

    std::string const first = "Start";
    world->Scenes().LoadScene(first);
    if (!options.scene.empty()) {
        // Open a scene after the start: the services come up first, then the scene asked for.
        auto& persistent = world->CreateObject("SceneAfterStart");
        world->DontDestroyOnLoad(persistent);
        std::string const wanted = options.scene;
        // The handler shares ownership of its own subscription, so the subscription outlives this
        // block and can be ended from inside the handler.
        auto subscription = std::make_shared<engine::Subscription>();
        *subscription = world->Scenes().sceneLoaded.Subscribe([w = world.get(), wanted, subscription](engine::Scene& scene) {
            // The jump waits for the lobby, not for the first scene loaded. It happens once: after
            // the reset, later returns to the lobby stay there.
            if (scene.Name() == "GameLobby" && wanted != "GameLobby") {
                w->Scenes().LoadScene(wanted);
                subscription->Reset();
            }
        });
        // Checked before a driver runs its frames, so a mistyped name ends at once with 2.
        if (!world->Scenes().Has(wanted)) {
            std::cerr << "slots: unknown scene '" << wanted << "'\n";
            return 2;
        }
    }

    // Stays null without a script; the drivers below test it to decide whether screenshots need
    // wiring up.
    ScriptRunner* runner = nullptr;
    if (!options.script.empty()) {
        auto commands = ScriptRunner::Load(options.script);
        if (commands.IsError()) {
            std::cerr << "slots: " << commands.GetError().message << "\n";
            return 2;
        }
        auto& automation = world->CreateObject("Automation");
        // The script has to live through the scene changes it causes.
        world->DontDestroyOnLoad(automation);
        runner = &automation.AddComponent<ScriptRunner>();
        runner->SetCommands(std::move(commands).Value());
    }
    // The exit code is read after the run through a handle, not through the raw pointer, since the
    // component may be gone by then. A null handle gives the fallback.
    engine::Handle<ScriptRunner> script(runner);
    auto exitCode = [&script](int fallback) {
        auto* s = script.Get();
        return s ? s->ExitCode() : fallback;
    };

    LOG_DEBUG("start-up took ", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(), " ms");

#ifdef SLOTS_HAVE_SDL2
    // Tested before the headless option, so a screenshot request wins when both are given.
    if (!options.screenshot.empty()) {
        int const frames = options.frames > 0 ? options.frames : 120;
        // A script may want pictures during the run, so the canvas must exist before the first
        // frame; without a script a single call draws and saves.
        if (runner) {
            auto offscreen = backends::Sdl2Offscreen::Create(*world);
            if (offscreen.IsError()) {
                std::cerr << "slots: " << offscreen.GetError().message << "\n";
                return 1;
            }
            auto* canvas = offscreen.Value().get();
            runner->screenshot = [canvas](std::filesystem::path const& file) { return canvas->SaveScreenshot(file); };
            platform::SetScreenshotWriter(runner->screenshot);
            canvas->Frames(frames);
            // The closing picture is taken after the last frame. Failing to save it returns 1,
            // whatever the script's result was.
            if (auto saved = canvas->SaveScreenshot(options.screenshot); saved.IsError()) {
                std::cerr << "slots: " << saved.GetError().message << "\n";
                return 1;
            }
            return exitCode(0);
        }
        if (auto result = backends::RenderOffscreen(*world, frames, options.screenshot); result.IsError()) {
            std::cerr << "slots: " << result.GetError().message << "\n";
            return 1;
        }
        std::cout << "Wrote " << options.screenshot.string() << "\n";
        return 0;
    }
    if (options.headless) {
        // Declared outside the block below because the callbacks keep a plain pointer to it while
        // the frames run.
        std::unique_ptr<backends::Sdl2Offscreen> offscreen;
        if (runner) {
            // Headless scripts can still take screenshots, drawn by the software renderer.
            auto made = backends::Sdl2Offscreen::Create(*world);
            // No canvas is not fatal here: the script then runs on the plain headless backend,
            // with its screenshot callback left unset.
            if (made.IsOk()) {
                offscreen = std::move(made).Value();
                auto* canvas = offscreen.get();
                runner->screenshot = [canvas](std::filesystem::path const& file) { return canvas->SaveScreenshot(file); };
                platform::SetScreenshotWriter(runner->screenshot);
            }
        }
        if (offscreen) {
            // Without a positive frame count the cap is 60 * 60 * 60 = 216,000 frames, an hour's
            // worth at 60 frames a second.
            int const limit = options.frames > 0 ? options.frames : 60 * 60 * 60;
            offscreen->Frames(limit);
        } else {
            backends::HeadlessBackend backend(*world);
            backend.RunUntilQuit(options.frames > 0 ? options.frames : 60 * 60 * 60);
        }
        return exitCode(0);
    }
    backends::Sdl2WindowOptions windowOptions;
    // Only the exact value "gpu" turns this on; any other value turns it off, and an unset
    // variable leaves the default.
    if (char const* renderer = std::getenv("SLOTS_RENDERER"))
        windowOptions.gpu = std::string_view(renderer) == "gpu";
    auto window = backends::Sdl2Backend::Create(windowOptions);
    if (window.IsError()) {
        std::cerr << "slots: cannot open a window (" << window.GetError().message << "); try --headless or --screenshot\n";
        return 1;
    }
    auto* desktop = window.Value().get();
    if (runner)
        runner->screenshot = [desktop](std::filesystem::path const& file) { return desktop->SaveScreenshot(file); };
    // Set with or without a script, as the game itself can ask for a picture in a window. The
    // frame count option plays no part in this mode.
    platform::SetScreenshotWriter([desktop](std::filesystem::path const& file) { return desktop->SaveScreenshot(file); });
    desktop->Run(*world);
    return exitCode(0);
#else
    // Without SDL2 a screenshot request is refused, and every other run goes headless, even when
    // that was not asked for.
    if (!options.screenshot.empty()) {
        std::cerr << "slots: this build has no renderer for screenshots\n";
        return 1;
    }
    backends::HeadlessBackend backend(*world);
    backend.RunUntilQuit(options.frames > 0 ? options.frames : 60 * 60 * 60);
    return exitCode(0);
#endif
}

} // namespace app
