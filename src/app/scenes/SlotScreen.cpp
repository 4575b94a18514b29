#include "app/scenes/SlotScreen.h"

#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSBigWinAlert.h"
#include "app/GameContent.h"
#include "app/scenes/ThemedControllers.h"
#include "app/ui/BonusPanels.h"
#include "app/ui/Panels.h"
#include "app/ui/SettingsPanels.h"
#include "app/ui/UiKit.h"
#include "app/ui/Windows.h"
#include "shared/LoadSceneName.h"
#include "content/SceneNavigation.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "online/CSGameBackData.h"
#include "online/CSGameDataAnalytics.h"
#include "player/CSGameSettings.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/controls/CSGambleBottomPanels.h"
#include "slots/controls/CSInfo.h"
#include "alerts/CSLevelUpAlert.h"
#include "slots/controls/CSSpinButton.h"
#include "slots/controls/CSTopPanel.h"
#include "slots/engine/CSExpandWild.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReelAutoSpin.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSReelsAnimation.h"
#include "slots/engine/CSSymbolTemplate.h"
#include "slots/machines/MachineDefinition.h"
#include "social/CSSoundManager.h"
#include "social/ExitManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <typeinfo>

namespace scenes {

namespace {

constexpr engine::Vec2 kReelArea { 750, 450 };
constexpr engine::Vec2 kReelCentre { 0, 22 }; // from the screen centre

CSBottomPanel& AddBottomPanel(engine::GameObject& object, std::string const& kind)
{
    if (kind == "CSLFBottomPanel")
        return object.AddComponent<CSLFBottomPanel>();
    if (kind == "CSCSBottomPanel")
        return object.AddComponent<CSCSBottomPanel>();
    if (kind == "CSZLBottomPanel")
        return object.AddComponent<CSZLBottomPanel>();
    return object.AddComponent<CSBottomPanel>();
}

std::shared_ptr<CSSymbolTemplate> MakeSymbolTemplate(MachineDefinition const& machine)
{
    auto symbols = std::make_shared<CSSymbolTemplate>();
    symbols->data = machine.symbols;
    symbols->wildExpand = machine.wildExpand;
    symbols->wildExpandStay = machine.wildExpandStay;
    symbols->percents = machine.percents;
    symbols->sceneName = ParseSceneName(machine.name).value_or(LoadSceneName::None);
    return symbols;
}

// Space spins, as the spin button would.
class SpinKey final : public engine::Component {
public:
    engine::Handle<CSSpinButton> button;

protected:
    void Update() override
    {
        auto& input = GetWorld().GetInput();
        if (!input.GetKeyDown(engine::Key::Space))
            return;
        auto* spin = button.Get();
        if (!spin)
            return;
        // The key presses what a click on the button would: nothing while a window, a bonus
        // game or a panel lies over it, or while it has slid away.
        engine::GameObject* reached = nullptr;
        input.HandlerAt(spin->Owner().Rect().WorldBounds().Center(), &reached);
        if (reached == &spin->Owner())
            spin->Press();
    }
};

// A short line over the machine ("Finish your free spins first"), fading away.
void Hint(engine::GameObject& layer, std::string const& text)
{
    if (auto* old = layer.Find("LeaveHint"))
        layer.GetWorld().Destroy(old);
    auto& label = ui::Label(layer, "LeaveHint", text, ui::Centre({ 0, -170 }, { 900, 56 }), 34, "Gold");
    label.style.outline = engine::Color::Rgb(0x2A0A00);
    label.style.outlineWidth = 3;
    auto& world = layer.GetWorld();
    world.Tweens().Fade(label, 0, 1.0f).SetDelay(1.6f);
    world.Destroy(&label.Owner(), 2.7f);
}

struct BottomParts {
    CSBottomPanel* panel = nullptr;
    CSSpinButton* spin = nullptr;
};

BottomParts BuildBottomPanel(engine::GameObject& parent, MachineDefinition const& machine, CSBankCoinPanel& bank, CSExperiencePanel& xp)
{
    using namespace ui;
    auto& bar = Picture(parent, "BottomPanel", "ui/bottom_bar", At({ 0.5f, 0 }, { 0, 0 }, { 1280, 118 })).Owner();
    auto& panel = AddBottomPanel(bar, machine.bottomPanel);
    panel.coins = engine::Handle<CSBankCoinPanel>(&bank);
    panel.xp = engine::Handle<CSExperiencePanel>(&xp);
    panel.minBet = machine.minBet;
    engine::Handle<CSBottomPanel> handle(&panel);

    Label(bar, "BetCaption", "TOTAL BET", At({ 0.5f, 0 }, { -400, 88 }, { 200, 26 }), 18, "Silver");
    Button(bar, "Minus", "ui/button_minus", At({ 0.5f, 0 }, { -530, 48 }, { 64, 64 }),
        [handle] {
            if (auto* p = handle.Get())
                p->OnChangeMultipiler(-1);
        })
        .Owner()
        .SetTag(CSBottomPanel::kBetButtonTag);
    auto& betBox = Picture(bar, "Bet", "ui/counter_box", At({ 0.5f, 0 }, { -400, 50 }, { 170, 48 }));
    auto& bet = Label(betBox.Owner(), "Value", "0", Centre({ 0, 1 }, { 150, 40 }), 30, "Gold");
    panel.betLabel = engine::Handle<engine::Text>(&bet);
    Button(bar, "Plus", "ui/button_plus", At({ 0.5f, 0 }, { -270, 48 }, { 64, 64 }),
        [handle] {
            if (auto* p = handle.Get())
                p->OnChangeMultipiler(1);
        })
        .Owner()
        .SetTag(CSBottomPanel::kBetButtonTag);
    Button(bar, "MaxBet", "ui/button_maxbet", At({ 0.5f, 0 }, { -140, 48 }, { 150, 68 }),
        [handle] {
            if (auto* p = handle.Get())
                p->OnBetMax();
        })
        .Owner()
        .SetTag(CSBottomPanel::kBetButtonTag);

    // The spin button stands out of the bar.
    auto& spinImage = Picture(bar, "Spin", "ui/button_spin", At({ 0.5f, 0 }, { 60, 76 }, { 150, 150 }));
    spinImage.Owner().Rect().pivot = { 0.5f, 0.5f };
    spinImage.raycastTarget = true;
    auto& spin = spinImage.Owner().AddComponent<CSSpinButton>();
    spin.scaleOnPress = true;
    ui::AddClickSound(spin);
    panel.spinButton = engine::Handle<engine::Button>(&spin);

    Label(bar, "WinCaption", "WIN", At({ 0.5f, 0 }, { 330, 88 }, { 200, 26 }), 18, "Silver");
    auto& winBox = Picture(bar, "Win", "ui/counter_box", At({ 0.5f, 0 }, { 330, 50 }, { 220, 48 }));
    auto& win = Label(winBox.Owner(), "Value", "0", Centre({ 0, 1 }, { 200, 40 }), 30, "Gold");
    panel.winLabel = engine::Handle<engine::Text>(&win);

    if (auto* gamblePanel = dynamic_cast<CSGambleBottomPanel*>(&panel)) {
        // Rests above the bar right of the reel frame (never over it) and hides by sliding down
        // behind the bar.
        auto& gamble = Button(parent, "Gamble", "ui/button_orange", At({ 0.5f, 0 }, { 530, 150 }, { 166, 64 }), nullptr, "GAMBLE", 24);
        gamble.Owner().Rect().pivot = { 0.5f, 0.5f };
        gamble.Owner().SetTag("GambleButton");
        gamble.Owner().SetSiblingIndex(bar.SiblingIndex());
        gamblePanel->gamble = engine::Handle<engine::Button>(&gamble);
    }
    return { &panel, &spin };
}

void BuildInfoBoard(engine::GameObject& layer, MachineDefinition const& machine, CSLFTopPanel* top)
{
    using namespace ui;
    auto& root = Fill(layer, "Info");
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    auto& shade = root.AddComponent<engine::Image>();
    shade.color = engine::Color::Rgb(0x000000, 0.75f);
    auto& info = root.AddComponent<CSInfo>();
    info._canvas = engine::Handle<engine::CanvasGroup>(&canvas);
    info._background = engine::Handle<engine::Image>(&shade);
    auto& board = Picture(root, "Board", "ui/window_board", Centre({ 0, 0 }, { 980, 600 })).Owner();
    board.AddComponent<engine::CanvasGroup>().alpha = 0;
    info.board = engine::Handle<engine::GameObject>(&board);
    Label(board, "Title", machine.displayName + " — PAYTABLE", At({ 0.5f, 1 }, { 0, -50 }, { 800, 50 }), 36, "Gold",
        engine::TextAlign::MiddleCenter, "title");

    // One cell per symbol with its pays for 2 to 5 in a row (times the line bet), five cells a
    // row centred on the board.
    int index = 0;
    for (auto const& symbol : machine.symbols) {
        int const column = index % 5;
        int const row = index / 5;
        ++index;
        auto& cell =
            Node(board, "Pay" + std::to_string(index), At({ 0, 1 }, { 130.0f + column * 180.0f, -150.0f - row * 128.0f }, { 170, 120 }));
        cell.Rect().pivot = { 0.5f, 0.5f };
        Picture(cell, "Icon", symbol.sprite, At({ 0, 0.5f }, { 40, 0 }, { 80, 80 })).Owner().Rect().pivot = { 0.5f, 0.5f };
        std::string pays;
        for (size_t k = 1; k < symbol.rule.reward.size(); ++k)
            if (symbol.rule.reward[k] > 0) {
                char line[48];
                std::snprintf(line, sizeof line, "%zu: %g\n", k + 1, static_cast<double>(symbol.rule.reward[k]));
                pays += line;
            }
        if (symbol.type == CSSymbolType::SymbolWild)
            pays = "WILD\n" + pays;
        else if (symbol.type == CSSymbolType::SymbolScatter)
            pays = "3+ anywhere:\nfree spins";
        else if (symbol.type == CSSymbolType::Symbol_Bonus)
            pays = "3+ anywhere:\nbonus game";
        Label(cell, "Pays", pays, At({ 0, 0.5f }, { 88, 0 }, { 84, 110 }), 17, "White", engine::TextAlign::MiddleLeft, "condensed")
            .style.wrap = true;
    }
    Label(board, "Rules",
        std::to_string(machine.lines.size()) + " lines pay left to right. Wins multiply the line bet (total bet / lines).",
        At({ 0.5f, 0 }, { 0, 96 }, { 860, 30 }), 20, "Silver");
    engine::Handle<CSInfo> handle(&info);
    Button(board, "Close", "ui/button_close", At({ 1, 1 }, { -40, -40 }, { 64, 64 }),
        [handle] {
            if (auto* i = handle.Get())
                i->OnClose();
        })
        .Owner()
        .Rect()
        .pivot = { 0.5f, 0.5f };
    if (top)
        top->info = engine::Handle<CSInfo>(&info);
}

} // namespace

void BuildSlotScreen(engine::Scene& scene, std::shared_ptr<const MachineDefinition> machinePtr, GameContent const& content)
{
    using namespace ui;
    auto const& machine = *machinePtr;
    auto& world = scene.GetWorld();

    // The lobby records the machine being opened; a machine opened directly records itself.
    if (auto* settings = CSGameSettings::Instance()) {
        auto back = std::make_shared<CSGameBackData>();
        back->name = ParseSceneName(machine.name).value_or(LoadSceneName::None);
        back->minBet = machine.minBet;
        back->levelNo = machine.openLevel;
        back->sprite = machine.name + "/lobby_tile";
        settings->SetCurrentDataBack(back);
    }

    auto& canvas = Layer(nullptr, "Canvas", 0);
    Picture(canvas, "Background", machine.theme.background, Centre({}, { 1280, 720 }));
    std::string artGroup = machine.name;
    std::transform(artGroup.begin(), artGroup.end(), artGroup.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Picture(canvas, "ReelsBack", artGroup + "/reels_back", Centre(kReelCentre, kReelArea));

    // The reels: pivot at the lower-left corner, as the reel layout counts from there.
    auto& reelsObject = Node(canvas, "Reels", Centre(kReelCentre, kReelArea));
    reelsObject.Rect().pivot = { 0, 0 };
    reelsObject.Rect().anchoredPosition = kReelCentre - kReelArea * 0.5f;
    reelsObject.AddComponent<engine::RectMask>();
    auto symbols = MakeSymbolTemplate(machine);
    auto& reels = AddThemedController(reelsObject, machine, *symbols, kReelArea);
    reelsObject.AddComponent<CSExpandWild>();
    auto& autoSpin = reelsObject.AddComponent<CSReelAutoSpin>();
    autoSpin.holdDuration = content.holdDuration;
    autoSpin.normalSprite = world.Sprites().Get("ui/button_spin_auto");
    auto& animation = reelsObject.AddComponent<CSReelsAnimation>();
    auto& stats = reelsObject.AddComponent<CSGameDataAnalytics>();
    stats.sceneName = machine.name;
    reels.analytics = engine::Handle<CSGameDataAnalytics>(&stats);
    reels.lines = machine.lines;
    reels.bigWinMultiplier = machine.bigWinMultiplier;
    reels.hugeWinMultiplier = machine.hugeWinMultiplier;
    reels.megaWinMultiplier = machine.megaWinMultiplier;
    reels.machine = ParseSceneName(machine.name).value_or(LoadSceneName::None);
    reels.leaveHintFreeGames = content.leaveDuringFreeGames;
    reels.leaveHintBonus = content.leaveDuringBonusGame;

    reels.reel = ThemedReelTemplate(machine, symbols, machine.symbolEnabled);

    // The drawn payline lies among the reels (its sibling place decides which reels it covers).
    auto& lineObject = Fill(reelsObject, "Payline");
    auto& polyline = lineObject.AddComponent<engine::Polyline>();
    polyline.width = 12;
    polyline.join = engine::LineJoin::Round;
    polyline.glow = true;
    polyline.glowWidth = 38;
    polyline.SetEnabled(false);
    auto& renderer = lineObject.AddComponent<CSPaylineRenderer>();
    renderer.line = engine::Handle<engine::Polyline>(&polyline);
    renderer.LayoutCells(kReelArea);
    animation.paylineRenderer = engine::Handle<CSPaylineRenderer>(&renderer);
    animation.lineOverSymbols = true; // the symbols are opaque tiles

    FinishThemedController(reels, canvas, machine, kReelCentre, kReelArea);
    Picture(canvas, "ReelFrame", machine.theme.reelFrame, Centre(kReelCentre, { 830, 530 }));

    // Free games: counter, multiplier and the win gathered, over the reel frame's top edge, just
    // under the top bar.
    auto& freeRoot = Picture(canvas, "FreeGames", "ui/counter_box", Centre({ 0, 266 }, { 560, 48 })).Owner();
    auto& freePanel = freeRoot.AddComponent<CSLFFreeGamePanel>();
    freePanel.container = engine::Handle<engine::GameObject>(&freeRoot);
    freePanel.freeSpinsLabel =
        engine::Handle<engine::Text>(&Label(freeRoot, "Spins", "0", At({ 0, 0.5f }, { 120, 0 }, { 120, 40 }), 28, "Green"));
    Label(freeRoot, "SpinsCaption", "FREE SPINS", At({ 0, 0.5f }, { 20, 0 }, { 120, 30 }), 18, "Silver", engine::TextAlign::MiddleLeft);
    freePanel.multiplierLabel =
        engine::Handle<engine::Text>(&Label(freeRoot, "Multiplier", "X2", Centre({ 0, 0 }, { 80, 40 }), 30, "Purple"));
    freePanel.multiplierContainer = engine::Handle<engine::GameObject>(&freePanel.multiplierLabel->Owner());
    freePanel.winLabel = engine::Handle<engine::Text>(&Label(freeRoot, "Win", "0", At({ 1, 0.5f }, { -110, 0 }, { 180, 40 }), 28, "Gold"));
    freeRoot.SetActive(false);
    reels.freeGamePanel = engine::Handle<CSZLFreeGamePanel>(&freePanel);

    // Panels.
    auto& hud = Layer(nullptr, "Hud", 10);
    auto top = BuildTopPanel(hud, machine.topPanel, false, content);
    auto bottom = BuildBottomPanel(hud, machine, *top.coins, *top.xp);
    reels.basePanel = engine::Handle<CSBottomPanel>(bottom.panel);
    reels.topPanel = engine::Handle<CSTopPanel>(top.panel);
    if (auto* gamble = dynamic_cast<CSGambleBottomPanel*>(bottom.panel))
        gamble->reels = engine::Handle<CSReels>(&reels);

    engine::Handle<CSReels> controller(&reels);
    engine::Handle<CSReelAutoSpin> holder(&autoSpin);
    bottom.spin->onPressed.SubscribeForever(
        [holder] {
            if (auto* h = holder.Get())
                h->OnSpinDown();
        },
        bottom.spin);
    bottom.spin->onReleased.SubscribeForever(
        [holder] {
            if (auto* h = holder.Get())
                h->OnSpinUp();
        },
        bottom.spin);
    bottom.spin->onClick.SubscribeForever(
        [controller, holder] {
            auto* h = holder.Get();
            if (h && !h->ConsumeClick())
                return;
            if (auto* c = controller.Get())
                c->Spin();
        },
        bottom.spin);
    auto& keys = hud.AddComponent<SpinKey>();
    keys.button = engine::Handle<CSSpinButton>(bottom.spin);

    // Windows above everything.
    auto& windows = Layer(nullptr, "Windows", 100);
    if (auto* gamblePanel = dynamic_cast<CSGambleBottomPanel*>(bottom.panel); gamblePanel && !gamblePanel->gambleGame.Get()) {
        auto& gambleWindow = PlaceholderGamble(windows);
        gamblePanel->gambleGame = engine::Ref<IGambleGame>(&gambleWindow, dynamic_cast<IGambleGame*>(&gambleWindow));
    }
    auto* bank = top.coins;
    auto& bigWin = BigWinWindow(windows, bank);
    reels.bigWinAlert = engine::Ref<IBigWinWindow>(&bigWin);
    auto& reward = RewardWindow(windows, "FreeGamesWin", "FREE GAMES WIN", bank);
    reels.rewardAlert = engine::Ref<IRewardWindow>(&reward);
    auto& levelUp = LevelUpWindow(windows, bank);
    top.xp->alert = engine::Handle<engine::Component>(&levelUp);
    top.xp->highLevelAlert = engine::Handle<engine::Component>(&levelUp);
    auto& store = PlaceholderStore(windows);
    top.panel->store = engine::Ref<IStoreWindow>(&store, dynamic_cast<IStoreWindow*>(&store));

    // The bonus game's panel, start and result windows, and the free-spins window of scatters.
    auto bonus = BuildBonus(windows, hud, machine, reels, *bank);
    if (bonus.startAlert && typeid(reels) != typeid(CSReels))
        SetBonusStartAlert(reels, *bonus.startAlert);

    BuildInfoBoard(windows, machine, dynamic_cast<CSLFTopPanel*>(top.panel));
    // Free games and a bonus game are finished before the machine can be left; Home and Back
    // say so instead of leaving.
    engine::Handle<engine::GameObject> windowLayer(&windows);
    top.panel->leaveGuard = [controller, windowLayer] {
        auto* c = controller.Get();
        std::string const refusal = c ? c->LeaveRefusal() : std::string();
        if (refusal.empty())
            return true;
        if (auto* layer = windowLayer.Get())
            Hint(*layer, refusal);
        return false;
    };
    // Escape waits for the big-win window's own buttons, as for every window with a reward.
    if (auto* exit = ExitManager::Instance()) {
        engine::Handle<CSBigWinAlert> bigWinHandle(&bigWin);
        exit->AddBackTarget(
            bigWin.Owner(), [bigWinHandle] { return bigWinHandle && bigWinHandle->IsOpen(); }, nullptr);
    }
    // Escape closes what is open, else leaves the machine (the phone's back key).
    engine::Handle<CSTopPanel> topHandle(top.panel);
    ui::RouteBackKey(windows, [topHandle] {
        if (auto* panel = topHandle.Get())
            panel->OnLobby("GameLobby");
    });

    std::string const music = "music/" + artGroup;
    if (auto* sound = CSSoundManager::Instance())
        sound->PlayMusic(music);
}

} // namespace scenes
