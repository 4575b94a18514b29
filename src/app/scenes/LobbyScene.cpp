#include "app/scenes/LobbyScene.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertsManager.h"
#include "ads/RewardedAdsStandIn.h"
#include "app/GameContent.h"
#include "app/ui/Panels.h"
#include "app/ui/SettingsPanels.h"
#include "app/ui/UiKit.h"
#include "app/ui/Windows.h"
#include "slots/controls/CSTopPanel.h"
#include "content/InitialLoading.h"
#include "content/SceneNavigation.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/CSGameBackData.h"
#include "online/CSRemoteConfigManager.h"
#include "online/FirebaseManager.h"
#include "platform/UrlOpener.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSTopPanel.h"
#include "slots/engine/CSFindMatchManager.h"
#include "social/CSSoundManager.h"

#include <algorithm>
#include <cctype>

namespace scenes {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A short line over the lobby ("Reach level 3 to open Seven Slots"), fading away.
void Toast(engine::GameObject& parent, std::string const& text)
{
    auto& label = ui::Label(parent, "Toast", text, ui::Centre({ 0, -250 }, { 800, 50 }), 30, "Gold");
    auto& world = parent.GetWorld();
    world.Tweens().Fade(label, 0, 1.2f).SetDelay(1.2f);
    world.Destroy(&label.Owner(), 2.6f);
}

void OpenMachine(engine::World& world, MachineDefinition const& machine)
{
    if (auto* settings = CSGameSettings::Instance()) {
        settings->SetSelectedTheme(machine.name);
        auto back = std::make_shared<CSGameBackData>();
        back->name = ParseSceneName(machine.name).value_or(LoadSceneName::None);
        back->minBet = machine.minBet;
        back->levelNo = machine.openLevel;
        settings->SetCurrentDataBack(back);
    }
    navigation::Go(world, CSLoadingState::In, ParseSceneName(machine.name).value_or(LoadSceneName::None));
}

} // namespace

void BuildLobby(engine::Scene& scene, GameContent const& content)
{
    using namespace ui;
    auto& world = scene.GetWorld();
    auto& canvas = Layer(nullptr, "Canvas", 0);
    Picture(canvas, "Background", "ui/lobby_background", Centre({}, { 1280, 720 }));
    auto& logo = Picture(canvas, "Logo", "ui/logo", Centre({ 0, 205 }, { 540, 210 }));
    world.Tweens().Scale(logo.Owner(), 1.03f, 1.6f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);

    auto& hud = Layer(nullptr, "Hud", 10);
    auto top = BuildTopPanel(hud, "CSTopPanel", true, content);

    auto* settings = CSGameSettings::Instance();
    int const level = settings ? settings->level() : 1;
    auto& tiles = Node(canvas, "Tiles", Centre({ 0, -120 }, { 1200, 300 }));
    size_t const count = content.machines.size();
    float const spacing = 250;
    float const first = -spacing * (static_cast<float>(count) - 1) / 2;
    for (size_t i = 0; i < count; ++i) {
        auto const machine = content.machines[i];
        bool const locked = level < machine->openLevel;
        auto& tile = Picture(tiles, machine->name, Lower(machine->name) + "/lobby_tile", Centre({ first + spacing * static_cast<float>(i), 0 }, { 220, 280 }));
        tile.raycastTarget = true;
        Picture(tile.Owner(), "Frame", "ui/tile_frame", Centre({}, { 220, 280 }));
        if (locked) {
            auto& shade = Picture(tile.Owner(), "Shade", "ui/tile_shade", Centre({}, { 220, 280 }));
            shade.SetAlpha(0.8f);
            Picture(tile.Owner(), "Lock", "ui/icon_lock", Centre({ 0, 20 }, { 72, 72 }));
            Label(tile.Owner(), "Level", "LEVEL " + std::to_string(machine->openLevel), Centre({ 0, -40 }, { 200, 36 }), 26, "White");
        }
        auto& button = tile.Owner().AddComponent<engine::Button>();
        button.scaleOnPress = true;
        AddClickSound(button);
        engine::Handle<engine::GameObject> canvasHandle(&canvas);
        engine::World* worldPtr = &world;
        button.onClick.SubscribeForever([worldPtr, machine, locked, canvasHandle] {
            if (!locked) {
                OpenMachine(*worldPtr, *machine);
                return;
            }
            if (auto* c = canvasHandle.Get())
                Toast(*c, "Reach level " + std::to_string(machine->openLevel) + " to open " + machine->displayName);
        }, &button);
        tile.Owner().Rect().localScale = { 0.6f, 0.6f };
        world.Tweens().Scale(tile.Owner(), 1.0f, 0.4f).SetDelay(0.08f * static_cast<float>(i)).SetEase(engine::Ease::OutBack);
    }

    auto& windows = Layer(nullptr, "Windows", 100);
    auto& store = PlaceholderStore(windows);
    top.panel->store = engine::Ref<IStoreWindow>(&store, dynamic_cast<IStoreWindow*>(&store));
    // Escape closes what is open, else asks whether to quit.
    ui::RouteBackKey(windows, nullptr);

    if (auto* sound = CSSoundManager::instance())
        sound->PlayMusic("music/lobby");
}

void BuildStart(engine::Scene& scene, GameContent const& content)
{
    using namespace ui;
    auto& world = scene.GetWorld();
    // The persistent services: each keeps its first instance for the whole run.
    auto& services = world.CreateObject("Services");
    auto& settings = services.AddComponent<CSGameSettings>();
    settings.cashbackPercent = content.cashbackPercent;
    auto& manager = services.AddComponent<CSGameManager>();
    manager.openUrl = [](std::string const& url) { (void)platform::OpenUrl(url); };
    services.AddComponent<CSAlertsManager>();
    services.AddComponent<RewardedAdsStandIn>();
    services.AddComponent<CSSoundManager>().sounds = content.sounds;
    services.AddComponent<CSFindMatchManager>();
    services.AddComponent<FirebaseManager>();
    services.AddComponent<RemoteConfig::CSRemoteConfigManager>();
    BuildExitDialog(world);

    auto& canvas = Layer(nullptr, "Canvas", 0);
    Picture(canvas, "Background", "ui/lobby_background", Centre({}, { 1280, 720 }));
    Picture(canvas, "Logo", "ui/logo", Centre({ 0, 60 }, { 720, 280 }));
    auto& frame = Picture(canvas, "LoadingBar", "ui/loading_frame", Centre({ 0, -160 }, { 420, 40 }));
    auto& fill = Picture(frame.Owner(), "Fill", "ui/loading_fill", At({ 0, 0.5f }, { 5, 0 }, { 410, 30 }));
    fill.type = engine::ImageType::Filled;
    fill.fillAmount = 0;
    world.Tweens().Custom(0.6f, nullptr, [h = engine::Handle<engine::Image>(&fill)](float t) {
        if (auto* f = h.Get())
            f->fillAmount = t;
    }).SetEase(engine::Ease::OutCubic).SetTarget(&fill);
    Label(canvas, "Loading", "LOADING...", Centre({ 0, -210 }, { 400, 40 }), 24, "Silver");
    canvas.AddComponent<InitialLoading>();
}

} // namespace scenes
