#include "app/ui/Windows.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSBigWinAlert.h"
#include "alerts/CSZLGambleAlert.h"
#include "app/ui/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"
#include "slots/controls/CSGambleBottomPanels.h"
#include "alerts/CSLevelUpAlert.h"
#include "slots/controls/CSTopPanel.h"
#include "slots/engine/CSGlowAnimation.h"
#include "slots/engine/SymbolFrames.h"

namespace ui {

namespace {

engine::Ref<ICoinBank> BankRef(ICoinBank* bank)
{
    auto* component = dynamic_cast<engine::Component*>(bank);
    return engine::Ref<ICoinBank>(component, bank);
}

// The placeholder store: a plain window with a close button.
class PlaceholderStoreWindow final : public CSAlert, public IStoreWindow {
public:
    using CSAlert::Appear;
    void Appear() override { CSAlert::Appear(nullptr); }
};

// Stands in for the card gamble until it is built: says so, leaves the held win as it is
// (the next spin pays it) and lets the panel put its button away.
class PlaceholderGambleWindow final : public CSAlert, public IGambleGame {
public:
    engine::Handle<engine::Text> stakeLabel;

    void StartGamble(double stake, std::function<void()> onClosed) override
    {
        if (auto* label = stakeLabel.Get())
            label->SetText("Your win of " + CSUtilities::FormatNumberWithSpaces(stake) + " stays yours.");
        CSAlert::Appear(std::move(onClosed));
    }
};

// A soft light crossing the title now and then while the window is open.
void AddTitleShine(engine::GameObject& title)
{
    auto& glow = title.AddComponent<CSGlowAnimation>();
    glow.width = 0.22f;
    glow.duration = 1.1f;
    glow.interval = 1.6f;
    glow.repeat = 0;
    glow.brightness = 0.5f;
}

// A button with its caption beside an icon.
engine::Button& IconButton(engine::GameObject& parent, std::string name, std::string const& sprite, engine::Vec2 position,
    engine::Vec2 size, std::function<void()> onClick, std::string const& caption, std::string const& icon)
{
    auto& button = Button(parent, std::move(name), sprite, Centre(position, size), std::move(onClick));
    auto& object = button.Owner();
    Picture(object, "Icon", icon, At({ 0, 0.5f }, { 24, 2 }, { 48, 36 })).Owner().Rect().pivot = { 0, 0.5f };
    auto& label = Label(
        object, "Caption", caption, At({ 0, 0.5f }, { 76, 2 }, { size.x - 92, size.y - 14 }), 28, "White", engine::TextAlign::MiddleCenter);
    label.Rect().pivot = { 0, 0.5f };
    return button;
}

} // namespace

WindowParts BuildAlert(CSAlert& alert, std::string const& titleText, engine::Vec2 boardSize)
{
    auto& root = alert.Owner();
    root.Rect().Stretch();
    // The dimmed background is the window's own picture; it also swallows presses.
    auto& shade = root.AddComponent<engine::Image>();
    shade.color = engine::Color::Rgb(0x05030C, 0.8f);
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    alert.canvas = engine::Handle<engine::CanvasGroup>(&canvas);

    // Soft rays behind the board, turning slowly.
    auto& rays = Picture(root, "Rays", "ui/rays", Centre({ 0, 20 }, { boardSize.x * 1.7f, boardSize.x * 1.7f }));
    rays.color = engine::Color::Rgb(0xFFE7A0, 0.28f);
    root.GetWorld().Tweens().Rotate(rays.Owner(), -360, 40).SetEase(engine::Ease::Linear).SetLoops(-1).SetTarget(&rays);

    auto& boardHolder = Node(root, "BoardHolder", Centre({ 0, -10 }, boardSize));
    auto& board = Picture(boardHolder, "Board", "ui/window_board", Centre({}, boardSize)).Owner();
    auto& inner = board.AddComponent<engine::CanvasGroup>();
    alert.innerCanvas = engine::Handle<engine::CanvasGroup>(&inner);
    auto& glow = Picture(board, "Glow", "ui/glow_gold", Centre({ 0, 0 }, boardSize * 1.35f));
    glow.SetAlpha(0.45f);
    glow.Owner().SetAsFirstSibling();
    auto& layout = Node(board, "Layout", At({ 0.5f, 0 }, { 0, 60 }, { boardSize.x - 80, 84 }));
    layout.Rect().pivot = { 0.5f, 0.5f };

    float const ribbonY = boardSize.y / 2 + 18;
    auto& ribbon = Picture(root, "Ribbon", "ui/ribbon", Centre({ 0, ribbonY - 10 }, { boardSize.x + 140, 112 }));
    auto& titleHolder = Node(root, "TitleHolder", Centre({ 0, ribbonY }, { boardSize.x, 80 }));
    auto& title =
        Label(titleHolder, "Title", titleText, Centre({}, { boardSize.x - 40, 64 }), 46, "Gold", engine::TextAlign::MiddleCenter, "title");
    title.style.shadow = engine::Color::Rgb(0x2A0A00, 0.8f);
    AddTitleShine(title.Owner());

    alert.ribbon = engine::Handle<engine::GameObject>(&ribbon.Owner());
    alert.title = engine::Handle<engine::GameObject>(&titleHolder);
    alert.board = engine::Handle<engine::GameObject>(&boardHolder);
    return { &root, &board, &layout, &title.Owner() };
}

WindowParts BuildHeadlineAlert(CSAlert& alert, std::string const& headline, std::string const& preset, engine::Vec2 boardSize)
{
    auto& root = alert.Owner();
    root.Rect().Stretch();
    auto& shade = root.AddComponent<engine::Image>();
    shade.color = engine::Color::Rgb(0x07020F, 0.86f);
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    alert.canvas = engine::Handle<engine::CanvasGroup>(&canvas);

    float const boardY = -50;
    float const headlineY = boardY + boardSize.y / 2 + 78;
    // Rays and a warm light behind everything, as the big win has them.
    auto& rays = Picture(root, "Rays", "ui/rays", Centre({ 0, 40 }, { 1000, 1000 }));
    rays.color = engine::Color::Rgb(0xFFD860, 0.6f);
    root.GetWorld().Tweens().Rotate(rays.Owner(), -360, 40).SetEase(engine::Ease::Linear).SetLoops(-1).SetTarget(&rays);
    Picture(root, "Glow", "ui/glow_gold", Centre({ 0, 40 }, { 900, 640 })).SetAlpha(0.5f);

    auto& boardHolder = Node(root, "BoardHolder", Centre({ 0, boardY }, boardSize));
    auto& board = Picture(boardHolder, "Board", "ui/window_board", Centre({}, boardSize)).Owner();
    auto& inner = board.AddComponent<engine::CanvasGroup>();
    alert.innerCanvas = engine::Handle<engine::CanvasGroup>(&inner);
    auto& shine = board.AddComponent<CSGlowAnimation>();
    shine.width = 0.18f;
    shine.duration = 1.4f;
    shine.interval = 1.2f;
    shine.repeat = 0;
    shine.brightness = 0.35f;
    shine.animateOnWake = true;
    auto& layout = Node(board, "Layout", At({ 0.5f, 0 }, { 0, 60 }, { boardSize.x - 80, 84 }));
    layout.Rect().pivot = { 0.5f, 0.5f };

    // The headline over a band of light that opens from the middle (the window's ribbon).
    auto& light = Picture(root, "Ribbon", "ui/glow_gold", Centre({ 0, headlineY }, { boardSize.x + 300, 200 }));
    light.SetAlpha(0.85f);
    auto& titleHolder = Node(root, "TitleHolder", Centre({ 0, headlineY }, { 980, 140 }));
    auto& title = Label(titleHolder, "Title", headline, Centre({}, { 980, 140 }), 100, preset, engine::TextAlign::MiddleCenter, "title");
    title.style.outline = HeadlineOutline(preset);
    title.style.outlineWidth = 5;
    title.style.shadow = engine::Color::Rgb(0x000000, 0.7f);
    title.style.shadowOffset = { 4, -6 };
    AddTitleShine(title.Owner());

    alert.ribbon = engine::Handle<engine::GameObject>(&light.Owner());
    alert.title = engine::Handle<engine::GameObject>(&titleHolder);
    alert.board = engine::Handle<engine::GameObject>(&boardHolder);
    return { &root, &board, &layout, &title.Owner() };
}

engine::Color HeadlineOutline(std::string const& preset)
{
    if (preset == "Green")
        return engine::Color::Rgb(0x08350A);
    if (preset == "Purple")
        return engine::Color::Rgb(0x1E0636);
    if (preset == "Red")
        return engine::Color::Rgb(0x3A0505);
    if (preset == "Blue")
        return engine::Color::Rgb(0x061A3A);
    return engine::Color::Rgb(0x5E1A00);
}

engine::Button& CollectButton(engine::GameObject& layout, CSAlert& alert, std::string const& caption)
{
    engine::Handle<CSAlert> window(&alert);
    return Button(
        layout, "Collect", "ui/button_green", Centre({ 0, 0 }, { 230, 76 }),
        [window] {
            if (auto* w = window.Get())
                w->OnCollect();
        },
        caption, 32);
}

void DoubleAndShareButtons(engine::GameObject& layout, CSAlertRewardAnim& alert, engine::Vec2 position)
{
    engine::Handle<CSAlertRewardAnim> window(&alert);
    IconButton(
        layout, "Double", "ui/button_orange", position, { 230, 76 },
        [window] {
            if (auto* w = window.Get())
                w->OnDouble();
        },
        "DOUBLE", "ui/icon_video");
    auto& share = IconButton(
        layout, "Share", "ui/button_blue", position, { 230, 76 },
        [window] {
            if (auto* w = window.Get())
                w->OnShare();
        },
        "SHARE", "ui/icon_share");
    share.Owner().SetActive(false);
}

CSAlertRewardAnim& RewardWindow(engine::GameObject& parent, std::string name, std::string const& title, ICoinBank* bank)
{
    auto& object = parent.CreateChild(std::move(name));
    auto& window = object.AddComponent<CSAlertRewardAnim>();
    window.coinPanel = BankRef(bank);
    window.fireworks = "ui/fireworks";
    auto parts = BuildAlert(window, title, { 600, 360 });
    Picture(*parts.board, "Coins", "ui/icon_coin_large", Centre({ 0, 96 }, { 96, 96 }));
    Label(*parts.board, "Caption", "YOU WON", Centre({ 0, 38 }, { 420, 34 }), 26, "Silver");
    auto& reward = Label(*parts.board, "Reward", "", Centre({ 0, -12 }, { 500, 76 }), 62, "Gold");
    window.rewardLabel = engine::Handle<engine::Text>(&reward);
    CollectButton(*parts.layout, window).Owner().Rect().anchoredPosition = { -128, 0 };
    DoubleAndShareButtons(*parts.layout, window, { 128, 0 });
    return window;
}

CSBigWinAlert& BigWinWindow(engine::GameObject& parent, ICoinBank* bank)
{
    auto& object = parent.CreateChild("BigWinWindow");
    object.Rect().Stretch();
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(CSBigWinAlert::DefaultController());
    auto& window = object.AddComponent<CSBigWinAlert>();
    window.animator = engine::Handle<engine::Animator>(&animator);
    window.coinPanel = BankRef(bank);
    window.hasAppearTime = false; // it waits for the collect, which pays

    // Everything under the window blocks presses: nothing behind it can be touched.
    auto& shade = Fill(object, "Shade");
    shade.AddComponent<engine::CanvasGroup>();
    auto& dim = shade.AddComponent<engine::Image>();
    dim.color = engine::Color::Rgb(0x07020F, 0.86f);

    auto& rays = Picture(object, "Rays", "ui/rays", Centre({ 0, 40 }, { 1000, 1000 }));
    rays.color = engine::Color::Rgb(0xFFD860, 0.75f);
    auto& glowBack = Picture(object, "Glow", "ui/glow_gold", Centre({ 0, 40 }, { 900, 640 }));
    glowBack.SetAlpha(0.55f);
    // Coins thrown up from under the board for as long as it is open.
    SpawnParticlePreset(object, "ui/coin_fountain", 1, { 0, -420 });

    auto& content = Node(object, "Content", Centre({ 0, 0 }, { 760, 560 }));
    content.AddComponent<engine::CanvasGroup>();
    auto& plate = Picture(content, "Plate", "ui/window_board", Centre({ 0, -70 }, { 660, 300 }));
    auto& shine = plate.Owner().AddComponent<CSGlowAnimation>();
    shine.width = 0.18f;
    shine.duration = 1.4f;
    shine.interval = 1.2f;
    shine.repeat = 0;
    shine.brightness = 0.35f;
    shine.animateOnWake = true;

    // The stage titles: the animator shows one at a time.
    auto& stage = Node(content, "Stage", Centre({ 0, 160 }, { 760, 150 }));
    struct StageLook {
        char const* name;
        char const* text;
        char const* preset;
        engine::Color outline;
    };
    for (StageLook const look : { StageLook { "Big", "BIG WIN", "Gold", engine::Color::Rgb(0x5E1A00) },
             StageLook { "Huge", "HUGE WIN", "Red", engine::Color::Rgb(0x3A0505) },
             StageLook { "Mega", "MEGA WIN", "Purple", engine::Color::Rgb(0x1E0636) } }) {
        auto& label =
            Label(stage, look.name, look.text, Centre({}, { 760, 150 }), 112, look.preset, engine::TextAlign::MiddleCenter, "title");
        label.style.outline = look.outline;
        label.style.outlineWidth = 5;
        label.style.shadow = engine::Color::Rgb(0x000000, 0.7f);
        label.style.shadowOffset = { 4, -6 };
        label.Owner().SetActive(false);
    }

    Label(plate.Owner(), "Caption", "YOU WON", Centre({ 0, 92 }, { 400, 40 }), 30, "Silver");
    auto& reward = Label(plate.Owner(), "Reward", "", Centre({ 0, 22 }, { 600, 100 }), 84, "Gold");
    reward.style.shadow = engine::Color::Rgb(0x2A0A00, 0.8f);
    window.rewardLabel = engine::Handle<engine::Text>(&reward);

    auto& layout = Node(plate.Owner(), "Layout", At({ 0.5f, 0 }, { 0, 58 }, { 620, 84 }));
    layout.Rect().pivot = { 0.5f, 0.5f };
    engine::Handle<CSBigWinAlert> handle(&window);
    Button(
        layout, "Collect", "ui/button_green", Centre({ -128, 0 }, { 230, 76 }),
        [handle] {
            if (auto* w = handle.Get())
                w->OnCollect();
        },
        "COLLECT", 32);
    auto& twice = IconButton(
        layout, "Double", "ui/button_orange", { 128, 0 }, { 230, 76 },
        [handle] {
            if (auto* w = handle.Get())
                w->OnDouble();
        },
        "DOUBLE", "ui/icon_video");
    auto& share = IconButton(
        layout, "Share", "ui/button_blue", { 128, 0 }, { 230, 76 },
        [handle] {
            if (auto* w = handle.Get())
                w->OnShare();
        },
        "SHARE", "ui/icon_share");
    share.Owner().SetActive(false);
    window.doubleButton = engine::Handle<engine::GameObject>(&twice.Owner());
    window.shareButton = engine::Handle<engine::GameObject>(&share.Owner());

    object.SetActive(false);
    return window;
}

CSLevelUpAlert& LevelUpWindow(engine::GameObject& parent, ICoinBank* bank)
{
    auto& object = parent.CreateChild("LevelUpWindow");
    auto& window = object.AddComponent<CSLevelUpAlert>();
    window.coinPanel = BankRef(bank);
    window.fireworks = "ui/fireworks";
    auto parts = BuildAlert(window, "LEVEL UP!", { 600, 380 });
    auto& badgeGlow = Picture(*parts.board, "BadgeGlow", "ui/glow_gold", Centre({ 0, 98 }, { 220, 220 }));
    badgeGlow.SetAlpha(0.8f);
    auto& badge = Picture(*parts.board, "Badge", "ui/level_badge", Centre({ 0, 98 }, { 120, 120 }));
    auto& level = Label(badge.Owner(), "Level", "2", Centre({ 0, 2 }, { 96, 64 }), 46, "White", engine::TextAlign::MiddleCenter, "title");
    window.level = engine::Handle<engine::Text>(&level);
    Label(*parts.board, "Caption", "LEVEL REWARD", Centre({ 0, 22 }, { 420, 34 }), 26, "Silver");
    auto& reward = Label(*parts.board, "Reward", "", Centre({ 0, -28 }, { 480, 72 }), 58, "Gold");
    window.rewardLabel = engine::Handle<engine::Text>(&reward);
    CollectButton(*parts.layout, window).Owner().Rect().anchoredPosition = { -128, 0 };
    DoubleAndShareButtons(*parts.layout, window, { 128, 0 });
    return window;
}

CSZLGambleAlert& GambleWinWindow(engine::GameObject& parent, ICoinBank* bank)
{
    auto& object = parent.CreateChild("GambleWinWindow");
    auto& window = object.AddComponent<CSZLGambleAlert>();
    window.coinPanel = BankRef(bank);
    window.fireworks = "ui/fireworks";
    auto parts = BuildAlert(window, "GAMBLE WIN", { 580, 340 });
    Picture(*parts.board, "Coins", "ui/icon_coin_large", Centre({ 0, 86 }, { 90, 90 }));
    auto& reward = Label(*parts.board, "Reward", "", Centre({ 0, 0 }, { 480, 76 }), 60, "Gold");
    window.rewardLabel = engine::Handle<engine::Text>(&reward);
    CollectButton(*parts.layout, window).Owner().Rect().anchoredPosition = { -128, 0 };
    DoubleAndShareButtons(*parts.layout, window, { 128, 0 });
    return window;
}

CSAlert& PlaceholderGamble(engine::GameObject& parent)
{
    auto& object = parent.CreateChild("Gamble");
    auto& window = object.AddComponent<PlaceholderGambleWindow>();
    auto parts = BuildAlert(window, "CARD GAMBLE", { 620, 380 });
    Picture(*parts.board, "Icon", "ui/icon_coin_large", Centre({ 0, 84 }, { 110, 110 }));
    Label(*parts.board, "Text", "Doubling on a higher card arrives\nwith the next update.", Centre({ 0, 0 }, { 540, 70 }), 24, "White");
    window.stakeLabel = engine::Handle<engine::Text>(&Label(*parts.board, "Stake", "", Centre({ 0, -52 }, { 540, 36 }), 24, "Gold"));
    CollectButton(*parts.layout, window, "OK");
    return window;
}

CSAlert& PlaceholderStore(engine::GameObject& parent)
{
    auto& object = parent.CreateChild("Store");
    auto& window = object.AddComponent<PlaceholderStoreWindow>();
    auto parts = BuildAlert(window, "COIN STORE", { 620, 380 });
    Picture(*parts.board, "Coins", "ui/icon_coin_large", Centre({ 0, 84 }, { 110, 110 }));
    Label(*parts.board, "Text", "Coin packs arrive with the next update.\nSpin on: levels and bonuses pay coins!",
        Centre({ 0, -10 }, { 520, 90 }), 24, "White");
    CollectButton(*parts.layout, window, "OK");
    return window;
}

} // namespace ui
