#include "app/scenes/LobbyScene.h"

#include "ads/RewardedAdsStandIn.h"
#include "alerts/CSAlert.h"
#include "alerts/CSAlertsManager.h"
#include "app/GameContent.h"
#include "app/ui/Panels.h"
#include "app/ui/SaveNoticeWindow.h"
#include "app/ui/SettingsPanels.h"
#include "app/ui/UiKit.h"
#include "app/ui/Windows.h"
#include "content/InitialLoading.h"
#include "content/SceneNavigation.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "online/CSAnalyticsSender.h"
#include "online/CSGameBack.h"
#include "online/CSGameBackData.h"
#include "online/CSRemoteConfigManager.h"
#include "online/CSRequestManager.h"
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

// Where the lobby's notices show: the free band between the logo and the machine tiles.
constexpr engine::Vec2 kToastPlace { 0, 58 };

// A short line over the lobby ("Reach level 3 to open Seven Slots") on a plate, fading away;
// never over the tiles' names. A new notice replaces the one still showing.
void Toast(engine::GameObject& parent, std::string const& text)
{
    if (auto* old = parent.Find("Toast"))
        parent.GetWorld().Destroy(old);
    auto& plate = ui::Picture(parent, "Toast", "ui/counter_box", ui::Centre(kToastPlace, { 700, 52 }));
    auto& label = ui::Label(plate.Owner(), "Text", text, ui::Centre({ 0, 1 }, { 660, 44 }), 28, "Gold");
    auto& world = parent.GetWorld();
    world.Tweens().Fade(plate, 0, 1.2f).SetDelay(1.2f);
    world.Tweens().Fade(label, 0, 1.2f).SetDelay(1.2f);
    world.Destroy(&plate.Owner(), 2.6f);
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

constexpr size_t kTilesPerPage = 4;
constexpr float kTileSpacing = 260;
constexpr float kLobbyPageWidth = 1060;

// Arrows either side of the machine pages and a row of page dots under them; an arrow hides
// on the first or last page.
void BuildPageControls(engine::GameObject& canvas, engine::ScrollView& scroll, int pageCount)
{
    using namespace ui;
    engine::Handle<engine::ScrollView> view(&scroll);
    auto& previous = Button(canvas, "PreviousPage", "ui/icon_arrow", Centre({ -kLobbyPageWidth / 2 - 42, -120 }, { 64, 64 }), [view] {
        if (auto* v = view.Get())
            v->PreviousPage();
    });
    previous.Owner().Rect().localRotation = 180;
    auto& next = Button(canvas, "NextPage", "ui/icon_arrow", Centre({ kLobbyPageWidth / 2 + 42, -120 }, { 64, 64 }), [view] {
        if (auto* v = view.Get())
            v->NextPage();
    });
    auto& dots = Node(canvas, "PageDots", Centre({ 0, -305 }, { 40.0f * static_cast<float>(pageCount), 24 }));
    std::vector<engine::Handle<engine::Image>> dotImages;
    for (int p = 0; p < pageCount; ++p) {
        float const x = 40.0f * (static_cast<float>(p) - static_cast<float>(pageCount - 1) / 2);
        dotImages.emplace_back(&Picture(dots, "Dot" + std::to_string(p + 1), "ui/icon_coin", Centre({ x, 0 }, { 22, 22 })));
    }
    engine::Handle<engine::GameObject> previousHandle(&previous.Owner());
    engine::Handle<engine::GameObject> nextHandle(&next.Owner());
    auto show = [previousHandle, nextHandle, dotImages, pageCount](int page) {
        if (auto* p = previousHandle.Get())
            p->SetActive(page > 0);
        if (auto* n = nextHandle.Get())
            n->SetActive(page < pageCount - 1);
        for (size_t i = 0; i < dotImages.size(); ++i)
            if (auto* dot = dotImages[i].Get()) {
                dot->SetAlpha(static_cast<int>(i) == page ? 1.0f : 0.35f);
                dot->Owner().Rect().localScale = static_cast<int>(i) == page ? engine::Vec2 { 1.2f, 1.2f } : engine::Vec2 { 1, 1 };
            }
    };
    show(scroll.CurrentPage());
    scroll.onPageChanged.SubscribeForever(show, &scroll);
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
    std::string const lastMachine = settings ? settings->selectedTheme() : std::string();

    // The machines in pages of four behind a clipping viewport: drag or use the arrows.
    // The viewport leaves room for a tile's bounce as it grows in.
    auto& viewport = Solid(canvas, "Tiles", { 0, 0, 0, 0 }, Centre({ 0, -120 }, { kLobbyPageWidth, 340 }));
    auto& pages = Node(viewport.Owner(), "Pages", Centre({}, { kLobbyPageWidth, 340 }));
    auto& scroll = viewport.Owner().AddComponent<engine::ScrollView>();
    scroll.content = engine::Handle<engine::GameObject>(&pages);

    // The tiles in order of required level; an order list carried in the record moves machines.
    std::vector<std::pair<LoadSceneName, int>> levels;
    for (auto const& machine : content.machines)
        levels.emplace_back(ParseSceneName(machine->name).value_or(LoadSceneName::None), machine->openLevel);
    if (settings && settings->SlotsOrder())
        CSGameBackOrderController::ApplySlotsOrder(levels, *settings->SlotsOrder());
    std::vector<size_t> order(content.machines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return levels[a].second < levels[b].second; });

    size_t const count = content.machines.size();
    size_t const pageCount = std::max<size_t>(1, (count + kTilesPerPage - 1) / kTilesPerPage);
    int startPage = 0;
    for (size_t p = 0; p < pageCount; ++p)
        Node(pages, "Page" + std::to_string(p + 1), Centre({}, { kLobbyPageWidth, 340 }));
    for (size_t i = 0; i < count; ++i) {
        auto const machine = content.machines[order[i]];
        int const requiredLevel = levels[order[i]].second;
        size_t const pageIndex = i / kTilesPerPage;
        size_t const onPage = std::min(kTilesPerPage, count - pageIndex * kTilesPerPage);
        size_t const slot = i % kTilesPerPage;
        float const first = -kTileSpacing * (static_cast<float>(onPage) - 1) / 2;
        if (machine->name == lastMachine)
            startPage = static_cast<int>(pageIndex);

        bool const locked = level < requiredLevel;
        auto& page = *pages.Child(pageIndex);
        auto& tile = Picture(page, machine->name, Lower(machine->name) + "/lobby_tile",
            Centre({ first + kTileSpacing * static_cast<float>(slot), 0 }, { 220, 280 }));
        tile.raycastTarget = true;
        Picture(tile.Owner(), "Frame", "ui/tile_frame", Centre({}, { 220, 280 }));
        if (locked) {
            auto& shade = Picture(tile.Owner(), "Shade", "ui/tile_shade", Centre({}, { 220, 280 }));
            shade.SetAlpha(0.8f);
            Picture(tile.Owner(), "Lock", "ui/icon_lock", Centre({ 0, 20 }, { 72, 72 }));
            Label(tile.Owner(), "Level", "Required Level " + std::to_string(requiredLevel), Centre({ 0, -40 }, { 200, 36 }), 24, "White");
        }
        auto& back = tile.Owner().AddComponent<CSGameBack>();
        auto data = std::make_shared<CSGameBackData>();
        data->sprite = Lower(machine->name) + "/lobby_tile";
        data->levelNo = machine->openLevel;
        data->name = levels[order[i]].first;
        data->minBet = machine->minBet;
        data->gameData = machine->name;
        back.data = std::move(data);
        back.requiredLevel = requiredLevel;
        auto& button = tile.Owner().AddComponent<engine::Button>();
        button.scaleOnPress = true;
        AddClickSound(button);
        engine::Handle<engine::GameObject> canvasHandle(&canvas);
        engine::World* worldPtr = &world;
        button.onClick.SubscribeForever(
            [worldPtr, machine, locked, requiredLevel, canvasHandle] {
                if (!locked) {
                    OpenMachine(*worldPtr, *machine);
                    return;
                }
                if (auto* c = canvasHandle.Get())
                    Toast(*c, "Reach level " + std::to_string(requiredLevel) + " to open " + machine->displayName);
            },
            &button);
        tile.Owner().Rect().localScale = { 0.6f, 0.6f };
        world.Tweens().Scale(tile.Owner(), 1.0f, 0.4f).SetDelay(0.08f * static_cast<float>(slot)).SetEase(engine::Ease::OutBack);
    }
    scroll.GoToPage(startPage, false);
    if (pageCount > 1)
        BuildPageControls(canvas, scroll, static_cast<int>(pageCount));

    auto& windows = Layer(nullptr, "Windows", 100);
    auto& store = PlaceholderStore(windows);
    top.panel->store = engine::Ref<IStoreWindow>(&store, dynamic_cast<IStoreWindow*>(&store));
    // Escape closes what is open, else asks whether to quit.
    ui::RouteBackKey(windows, nullptr);
    // What the start did with a save it could not use, told once.
    if (settings)
        if (auto const notice = settings->TakeSaveNotice())
            ui::ShowSaveNotice(windows, *notice, content.saveNotices);

    if (auto* sound = CSSoundManager::Instance())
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
    settings.backupKeep = content.saveBackupKeep;
    settings.backupEveryMinutes = content.saveBackupEveryMinutes;
    auto& manager = services.AddComponent<CSGameManager>();
    manager.openUrl = [](std::string const& url) { (void)platform::OpenUrl(url); };
    services.AddComponent<CSAlertsManager>();
    services.AddComponent<RewardedAdsStandIn>();
    services.AddComponent<CSSoundManager>().sounds = content.sounds;
    services.AddComponent<CSFindMatchManager>();
    services.AddComponent<CSRequestManager>().settings = content.online;
    services.AddComponent<CSAnalyticsSender>();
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
    world.Tweens()
        .Custom(0.6f, nullptr,
            [h = engine::Handle<engine::Image>(&fill)](float t) {
                if (auto* f = h.Get())
                    f->fillAmount = t;
            })
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(&fill);
    Label(canvas, "Loading", "LOADING...", Centre({ 0, -210 }, { 400, 40 }), 24, "Silver");
    canvas.AddComponent<InitialLoading>().maxWait = static_cast<float>(content.online.startWait);
}

} // namespace scenes
