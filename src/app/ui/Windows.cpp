#include "app/ui/Windows.h"

#include "alerts/CSAlert.h"
#include "alerts/CSAlertRewardAnim.h"
#include "alerts/CSBigWinAlert.h"
#include "app/ui/UiKit.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "slots/controls/CSLevelUpAlert.h"
#include "slots/controls/CSTopPanel.h"

namespace ui {

namespace {

template<typename Window>
engine::Ref<ICoinBank> BankRef(ICoinBank* bank)
{
    auto* component = dynamic_cast<engine::Component*>(bank);
    return engine::Ref<ICoinBank>(component, bank);
}

// The placeholder store: a plain window with a close button.
class PlaceholderStoreWindow final : public CSAlert, public IStoreWindow {
public:
    void Appear() override { CSAlert::Appear(nullptr); }
};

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

    auto& boardHolder = Node(root, "BoardHolder", Centre({ 0, -10 }, boardSize));
    auto& board = Picture(boardHolder, "Board", "ui/window_board", Centre({}, boardSize)).Owner();
    auto& inner = board.AddComponent<engine::CanvasGroup>();
    alert.innerCanvas = engine::Handle<engine::CanvasGroup>(&inner);
    auto& glow = Picture(board, "Glow", "ui/glow_gold", Centre({ 0, 0 }, boardSize * 1.2f));
    glow.SetAlpha(0.35f);
    glow.Owner().SetAsFirstSibling();
    auto& layout = Node(board, "Layout", At({ 0.5f, 0 }, { 0, 56 }, { boardSize.x - 80, 80 }));
    layout.Rect().pivot = { 0.5f, 0.5f };

    float const ribbonY = boardSize.y / 2 + 18;
    auto& ribbon = Picture(root, "Ribbon", "ui/ribbon", Centre({ 0, ribbonY - 10 }, { boardSize.x + 120, 110 }));
    auto& titleHolder = Node(root, "TitleHolder", Centre({ 0, ribbonY }, { boardSize.x, 80 }));
    auto& title = Label(titleHolder, "Title", titleText, Centre({}, { boardSize.x - 40, 64 }), 44, "Gold", engine::TextAlign::MiddleCenter, "title");
    title.style.shadow = engine::Color::Rgb(0x2A0A00, 0.8f);

    alert.ribbon = engine::Handle<engine::GameObject>(&ribbon.Owner());
    alert.title = engine::Handle<engine::GameObject>(&titleHolder);
    alert.board = engine::Handle<engine::GameObject>(&boardHolder);
    return { &root, &board, &layout, &title.Owner() };
}

engine::Button& CollectButton(engine::GameObject& layout, CSAlert& alert, std::string const& caption)
{
    engine::Handle<CSAlert> window(&alert);
    return Button(layout, "Collect", "ui/button_green", Centre({ 0, 0 }, { 220, 72 }), [window] {
        if (auto* w = window.Get())
            w->OnCollect();
    }, caption, 30);
}

CSAlertRewardAnim& RewardWindow(engine::GameObject& parent, std::string name, std::string const& title, ICoinBank* bank)
{
    auto& object = parent.CreateChild(std::move(name));
    auto& window = object.AddComponent<CSAlertRewardAnim>();
    window.coinPanel = BankRef<CSAlertRewardAnim>(bank);
    auto parts = BuildAlert(window, title, { 560, 340 });
    auto& reward = Label(*parts.board, "Reward", "", Centre({ 0, 30 }, { 480, 90 }), 64, "Gold");
    window.rewardLabel = engine::Handle<engine::Text>(&reward);
    CollectButton(*parts.layout, window);
    return window;
}

CSBigWinAlert& BigWinWindow(engine::GameObject& parent, ICoinBank* bank)
{
    auto& object = parent.CreateChild("BigWinWindow");
    auto& window = object.AddComponent<CSBigWinAlert>();
    window.coinPanel = BankRef<CSBigWinAlert>(bank);
    auto parts = BuildAlert(window, "BIG WIN", { 620, 380 });
    auto& rays = Picture(*parts.root, "Rays", "ui/rays", Centre({ 0, 0 }, { 760, 760 }));
    rays.SetAlpha(0.5f);
    rays.Owner().SetSiblingIndex(0);
    auto& stage = Label(*parts.board, "Stage", "BIG WIN", Centre({ 0, 90 }, { 520, 70 }), 56, "Purple", engine::TextAlign::MiddleCenter, "title");
    window.stageLabel = engine::Handle<engine::Text>(&stage);
    auto& reward = Label(*parts.board, "Reward", "", Centre({ 0, 0 }, { 540, 100 }), 72, "Gold");
    window.rewardLabel = engine::Handle<engine::Text>(&reward);
    CollectButton(*parts.layout, window);
    if (auto* t = parts.title)
        if (auto* text = t->GetComponent<engine::Text>())
            text->SetText("CONGRATULATIONS");
    return window;
}

CSLevelUpAlert& LevelUpWindow(engine::GameObject& parent, ICoinBank* bank)
{
    auto& object = parent.CreateChild("LevelUpWindow");
    auto& window = object.AddComponent<CSLevelUpAlert>();
    window.coinPanel = BankRef<CSLevelUpAlert>(bank);
    auto parts = BuildAlert(window, "LEVEL UP!", { 560, 360 });
    auto& badge = Picture(*parts.board, "Badge", "ui/level_badge", Centre({ 0, 92 }, { 110, 110 }));
    auto& level = Label(badge.Owner(), "Level", "2", Centre({ 0, 2 }, { 90, 60 }), 40, "White");
    window.level = engine::Handle<engine::Text>(&level);
    Label(*parts.board, "Caption", "Level reward", Centre({ 0, 20 }, { 420, 36 }), 26, "Silver");
    auto& reward = Label(*parts.board, "Reward", "", Centre({ 0, -28 }, { 460, 70 }), 52, "Gold");
    window.rewardLabel = engine::Handle<engine::Text>(&reward);
    CollectButton(*parts.layout, window);
    return window;
}

CSAlert& PlaceholderStore(engine::GameObject& parent)
{
    auto& object = parent.CreateChild("Store");
    auto& window = object.AddComponent<PlaceholderStoreWindow>();
    auto parts = BuildAlert(window, "COIN STORE", { 600, 360 });
    Picture(*parts.board, "Coins", "ui/icon_coin_large", Centre({ 0, 70 }, { 110, 110 }));
    Label(*parts.board, "Text", "Coin packs arrive with the next update.\nSpin on: levels and bonuses pay coins!", Centre({ 0, -20 }, { 500, 90 }), 24,
        "White");
    CollectButton(*parts.layout, window, "OK");
    return window;
}

} // namespace ui
