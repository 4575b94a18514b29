#include "app/ui/SettingsPanels.h"

#include "alerts/CSAlert.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "slots/controls/CSInfo.h"
#include "slots/controls/CSTopPanel.h"
#include "social/CSMenuToggle.h"
#include "social/CSSettingsPanel.h"
#include "social/CSSettingsPanelSmall.h"
#include "social/CSToggleTap.h"
#include "social/ExitManager.h"

namespace ui {

namespace {

constexpr int kSettingsSortingOrder = 150;
constexpr int kExitSortingOrder = 1000;

void SetLayerDeep(engine::GameObject& object, int layer)
{
    object.SetLayer(layer);
    for (auto const& child : object.Children())
        SetLayerDeep(*child, layer);
}

engine::Slider& VolumeSlider(engine::GameObject& parent, Place place)
{
    auto& object = Node(parent, "Slider", place);
    float const width = place.size.x;
    auto& track = Picture(object, "Background", "ui/slider_track", Centre({}, { width, 22 }));
    track.raycastTarget = true;
    auto& fillArea = Node(object, "Fill Area", Centre({}, { width - 8, 16 }));
    auto& fill = Picture(fillArea, "Fill", "ui/slider_fill", At({ 0, 0.5f }, { 0, 0 }, { 0, 16 }));
    fill.Owner().Rect().pivot = { 0, 0.5f };
    auto& slideArea = Node(object, "Handle Slide Area", Centre({}, { width - 40, place.size.y }));
    auto& handle = Picture(slideArea, "Handle", "ui/slider_handle", At({ 0, 0.5f }, { 0, 0 }, { 48, 48 }));
    handle.Owner().Rect().pivot = { 0.5f, 0.5f };
    handle.raycastTarget = true;
    auto& slider = object.AddComponent<engine::Slider>();
    slider.fillRect = engine::Handle<engine::GameObject>(&fill.Owner());
    slider.handleRect = engine::Handle<engine::GameObject>(&handle.Owner());
    slider.targetGraphic = engine::Handle<engine::Graphic>(&handle);
    slider.SetValueWithoutNotify(1);
    return slider;
}

// A line of the panel: an icon, a caption and the control placed by the caller.
void Caption(engine::GameObject& row, std::string const& icon, std::string const& text, engine::Vec2 at)
{
    if (!icon.empty())
        Picture(row, "Icon", icon, Centre(at, { 58, 58 }));
    Label(row, "Caption", text, Centre(at + engine::Vec2 { icon.empty() ? 0.0f : 96.0f, 0 }, { 130, 40 }), 28, "Gold",
        engine::TextAlign::MiddleLeft);
}

CSSettingsPanel& BuildLargePanel()
{
    auto& root = Layer(nullptr, "Settings", kSettingsSortingOrder);
    auto& shade = root.AddComponent<engine::Image>();
    shade.color = engine::Color::Rgb(0x000000, 0);
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    canvas.blocksRaycasts = false;
    canvas.interactable = false;

    auto& board = Picture(root, "Board", "ui/window_board", Centre({ 0, -10 }, { 720, 470 })).Owner();
    board.AddComponent<engine::CanvasGroup>().alpha = 0;
    board.Rect().localScale = { 0, 0 };
    Picture(board, "Glow", "ui/glow_gold", Centre({}, { 860, 560 })).SetAlpha(0.3f);
    board.Find("Glow")->SetAsFirstSibling();
    auto& ribbon = Picture(board, "Ribbon", "ui/ribbon", At({ 0.5f, 1 }, { 0, 0 }, { 500, 104 }));
    ribbon.Owner().Rect().pivot = { 0.5f, 0.5f };
    Label(ribbon.Owner(), "Title", "SETTINGS", Centre({ 0, 8 }, { 400, 60 }), 44, "Gold", engine::TextAlign::MiddleCenter, "title");

    auto& panel = root.AddComponent<CSSettingsPanel>();
    panel._background = engine::Handle<engine::Image>(&shade);
    panel._canvas = engine::Handle<engine::CanvasGroup>(&canvas);
    panel.board = engine::Handle<engine::GameObject>(&board);
    engine::Handle<CSSettingsPanel> handle(&panel);

    auto& content = Node(board, "Content", Centre({ 0, 20 }, { 640, 300 }));
    auto& effects = Node(content, "Effects", Centre({ 0, 70 }, { 640, 110 }));
    auto& soundRow = Node(effects, "Sound", Centre({ -160, 0 }, { 300, 100 }));
    Caption(soundRow, "ui/button_sound_on", "SOUND", { -110, 0 });
    Switch(soundRow, "Toggle", Centre({ 90, 0 }, { 104, 52 }))
        .onValueChanged.SubscribeForever(
            [handle](bool on) {
                if (auto* p = handle.Get())
                    p->OnSound(on);
            },
            &panel);
    auto& musicRow = Node(effects, "Music", Centre({ 160, 0 }, { 300, 100 }));
    Caption(musicRow, "ui/button_music_on", "MUSIC", { -110, 0 });
    Switch(musicRow, "Toggle", Centre({ 90, 0 }, { 104, 52 }))
        .onValueChanged.SubscribeForever(
            [handle](bool on) {
                if (auto* p = handle.Get())
                    p->OnMusic(on);
            },
            &panel);

    auto& volume = Node(content, "Volume", Centre({ 0, -40 }, { 640, 80 }));
    Label(volume, "Caption", "VOLUME", Centre({ -220, 0 }, { 160, 40 }), 28, "Gold", engine::TextAlign::MiddleLeft);
    VolumeSlider(volume, Centre({ 70, 0 }, { 400, 48 }))
        .onValueChanged.SubscribeForever(
            [handle](float value) {
                if (auto* p = handle.Get())
                    p->OnVolume(value);
            },
            &panel);

    Button(
        board, "Restore", "ui/button_blue", At({ 0.5f, 0 }, { 0, 80 }, { 360, 76 }),
        [handle] {
            if (auto* p = handle.Get())
                p->OnRestore();
        },
        "RESTORE PURCHASES", 26)
        .Owner()
        .Rect()
        .pivot = { 0.5f, 0.5f };
    Button(board, "Close", "ui/button_close", At({ 1, 1 }, { -44, -44 }, { 72, 72 }),
        [handle] {
            if (auto* p = handle.Get())
                p->OnClose();
        })
        .Owner()
        .Rect()
        .pivot = { 0.5f, 0.5f };
    return panel;
}

CSSettingsPanelSmall& BuildMenu(engine::GameObject& topBar, Place buttonPlace, CSSettingsPanel& large)
{
    // Drops from under the button, scaling from its top edge.
    engine::Vec2 const top { buttonPlace.position.x, -44 };
    auto& body = Picture(topBar, "Menu", "ui/window_board", At({ 0.5f, 0.5f }, top, { 290, 292 }));
    body.Owner().Rect().pivot = { 0.5f, 1 };
    body.raycastTarget = true;
    auto& object = body.Owner();
    object.AddComponent<engine::CanvasGroup>();
    auto& menu = object.AddComponent<CSSettingsPanelSmall>();
    menu.settings = engine::Handle<CSSettingsPanel>(&large);
    object.Rect().localScale = { 0, 0 };
    engine::Handle<CSSettingsPanelSmall> handle(&menu);

    auto& caption =
        Label(object, "SoundCaption", "SOUND", At({ 0, 1 }, { 40, -68 }, { 110, 40 }), 26, "Gold", engine::TextAlign::MiddleLeft);
    caption.Owner().Rect().pivot = { 0, 0.5f };
    auto& sound = Switch(object, "Sound", At({ 1, 1 }, { -88, -68 }, { 104, 52 }));
    sound.Owner().Rect().pivot = { 0.5f, 0.5f };
    engine::Handle<engine::Toggle> soundHandle(&sound);
    sound.onValueChanged.SubscribeForever(
        [handle, soundHandle](bool) {
            auto* m = handle.Get();
            auto* t = soundHandle.Get();
            if (m && t)
                m->OnSound(*t);
        },
        &menu);
    auto& settings = Button(
        object, "Settings", "ui/button_blue", At({ 0.5f, 1 }, { 0, -150 }, { 220, 66 }),
        [handle] {
            if (auto* m = handle.Get())
                m->OnSettings();
        },
        "SETTINGS", 26);
    settings.Owner().Rect().pivot = { 0.5f, 0.5f };
    auto& contact = Button(
        object, "Contact", "ui/button_purple", At({ 0.5f, 1 }, { 0, -226 }, { 220, 66 }),
        [handle] {
            if (auto* m = handle.Get())
                m->OnContactUs();
        },
        "CONTACT US", 26);
    contact.Owner().Rect().pivot = { 0.5f, 0.5f };
    return menu;
}

} // namespace

engine::Toggle& Switch(engine::GameObject& parent, std::string name, Place place)
{
    auto& off = Picture(parent, std::move(name), "ui/toggle_off", place);
    off.raycastTarget = true;
    auto& object = off.Owner();
    auto& on = Picture(object, "On", "ui/toggle_on", Centre({}, place.size));
    on.Owner().Rect().Stretch();
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.graphic = engine::Handle<engine::GameObject>(&on.Owner());
    toggle.targetGraphic = engine::Handle<engine::Graphic>(&off);
    toggle.SetIsOnWithoutNotify(true);
    object.AddComponent<CSToggleTap>();
    return toggle;
}

SettingsParts BuildSettings(engine::GameObject& topBar, Place place, bool isLobby)
{
    auto& large = BuildLargePanel();
    auto& menu = BuildMenu(topBar, place, large);

    auto& picture = Picture(topBar, "MenuButton", "ui/button_settings", place);
    picture.raycastTarget = true;
    auto& buttonObject = picture.Owner();
    auto& toggle = buttonObject.AddComponent<engine::Toggle>();
    toggle.scaleOnPress = true;
    buttonObject.AddComponent<CSToggleTap>();
    auto& button = buttonObject.AddComponent<CSMenuToggle>();
    button.miniSettings = engine::Handle<CSSettingsPanelSmall>(&menu);
    button.isLobbyButton = isLobby;
    // The menu draws over the bar's other pieces.
    menu.Owner().SetAsLastSibling();
    SetLayerDeep(menu.Owner(), CSMenuToggle::kMenuPanelLayer);
    SetLayerDeep(buttonObject, CSMenuToggle::kMenuPanelLayer);

    if (auto* exit = ExitManager::Instance()) {
        engine::Handle<CSSettingsPanel> panel(&large);
        exit->AddBackTarget(
            large.Owner(), [panel] { return panel && panel->active(); },
            [panel] {
                if (auto* p = panel.Get())
                    p->OnClose();
            });
        engine::Handle<CSSettingsPanelSmall> small(&menu);
        engine::Handle<engine::Toggle> menuToggle(&toggle);
        exit->AddBackTarget(
            menu.Owner(), [small] { return small && small->show(); },
            [menuToggle] {
                if (auto* t = menuToggle.Get())
                    t->SetIsOn(false);
            });
    }
    return { &button, &menu, &large };
}

ExitManager& BuildExitDialog(engine::World& world)
{
    auto& root = world.CreateObject("ExitDialog");
    root.Rect().Stretch();
    root.SetSortingOrder(kExitSortingOrder);
    auto& shade = root.AddComponent<engine::Image>();
    shade.color = engine::Color::Rgb(0x05030C, 0.75f);
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    canvas.alpha = 0;
    canvas.interactable = false;
    canvas.blocksRaycasts = false;
    auto& exit = root.AddComponent<ExitManager>();
    exit.canvasGroup = engine::Handle<engine::CanvasGroup>(&canvas);
    exit.Cancel();
    engine::Handle<ExitManager> handle(&exit);

    auto& board = Picture(root, "Board", "ui/window_board", Centre({ 0, 0 }, { 600, 330 })).Owner();
    Label(
        board, "Title", "LEAVING ALREADY?", At({ 0.5f, 1 }, { 0, -64 }, { 520, 56 }), 40, "Gold", engine::TextAlign::MiddleCenter, "title");
    Label(board, "Text", "Your coins and levels are saved.\nQuit the game?", Centre({ 0, 10 }, { 500, 80 }), 26, "White");
    Button(
        board, "Cancel", "ui/button_blue", At({ 0.5f, 0 }, { -120, 70 }, { 200, 72 }),
        [handle] {
            if (auto* e = handle.Get())
                e->Cancel();
        },
        "CANCEL", 28)
        .Owner()
        .Rect()
        .pivot = { 0.5f, 0.5f };
    Button(
        board, "Quit", "ui/button_red", At({ 0.5f, 0 }, { 120, 70 }, { 200, 72 }),
        [handle] {
            if (auto* e = handle.Get())
                e->Quit();
        },
        "QUIT", 28)
        .Owner()
        .Rect()
        .pivot = { 0.5f, 0.5f };
    return exit;
}

void RouteBackKey(engine::GameObject& windows, std::function<void()> back)
{
    auto* exit = ExitManager::Instance();
    if (!exit)
        return;
    engine::Handle<engine::GameObject> layer(&windows);
    exit->AddBackTarget(
        windows,
        [layer] {
            auto* w = layer.Get();
            if (!w)
                return false;
            for (auto* alert : w->GetComponentsInChildren<CSAlert>(true))
                if (alert->active())
                    return true;
            return false;
        },
        [layer] {
            // Only the store is closed by the back key; a window with a reward waits for its buttons.
            auto* w = layer.Get();
            if (!w)
                return;
            CSAlert* top = nullptr;
            for (auto* alert : w->GetComponentsInChildren<CSAlert>(true))
                if (alert->active())
                    top = alert;
            if (top && dynamic_cast<IStoreWindow*>(top) && !top->IsClosing())
                top->OnCollect();
        });
    for (auto* info : windows.GetComponentsInChildren<CSInfo>(true)) {
        engine::Handle<CSInfo> board(info);
        exit->AddBackTarget(
            info->Owner(), [board] { return board && board->active(); },
            [board] {
                if (auto* i = board.Get())
                    i->OnClose();
            });
    }
    exit->SetSceneBack(windows, std::move(back));
}

} // namespace ui
