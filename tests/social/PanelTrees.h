#pragma once

#include "SoundFixture.h"

#include "engine/scene/Template.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "social/CSMenuToggle.h"
#include "social/CSSettingsPanel.h"
#include "social/CSSettingsPanelSmall.h"

// The settings panels as a screen lays them out, reduced to the parts their code looks for.
class PanelFixture : public SoundFixture {
protected:
    struct Large {
        CSSettingsPanel* panel = nullptr;
        engine::Toggle* sound = nullptr;
        engine::Toggle* music = nullptr;
        engine::Slider* volume = nullptr;
        engine::CanvasGroup* canvas = nullptr;
        engine::Image* shade = nullptr;
        engine::GameObject* board = nullptr;
    };
    struct Menu {
        CSMenuToggle* button = nullptr;
        engine::Toggle* toggle = nullptr;
        CSSettingsPanelSmall* menu = nullptr;
        engine::Toggle* sound = nullptr;
        engine::GameObject* inside = nullptr;  // a plain piece of the menu
        engine::GameObject* outside = nullptr; // the screen behind
    };

    engine::Toggle& Switch(engine::GameObject& parent, engine::Vec2 position, std::string name = "Toggle")
    {
        auto& object = Node(&parent, std::move(name), position, { 104, 52 });
        object.AddComponent<engine::Image>();
        return object.AddComponent<engine::Toggle>();
    }

    Large BuildLarge()
    {
        Large parts;
        engine::Template tree { "Settings", [&](engine::GameObject& root) {
                                   root.Rect().Stretch();
                                   root.SetSortingOrder(150);
                                   parts.shade = &root.AddComponent<engine::Image>();
                                   parts.canvas = &root.AddComponent<engine::CanvasGroup>();
                                   auto& board = Node(&root, "Board", {}, { 700, 460 });
                                   board.AddComponent<engine::CanvasGroup>();
                                   parts.board = &board;
                                   auto& content = Node(&board, "Content", {}, { 600, 300 });
                                   auto& effects = Node(&content, "Effects", { 0, 60 }, { 600, 100 });
                                   parts.sound = &Switch(Node(&effects, "Sound", { -150, 0 }, { 200, 60 }), {});
                                   parts.music = &Switch(Node(&effects, "Music", { 150, 0 }, { 200, 60 }), {});
                                   auto& volume = Node(&content, "Volume", { 0, -60 }, { 600, 60 });
                                   auto& slider = Node(&volume, "Slider", {}, { 400, 40 });
                                   slider.AddComponent<engine::Image>();
                                   parts.volume = &slider.AddComponent<engine::Slider>();

                                   auto& panel = root.AddComponent<CSSettingsPanel>();
                                   panel._background = engine::Handle<engine::Image>(parts.shade);
                                   panel._canvas = engine::Handle<engine::CanvasGroup>(parts.canvas);
                                   panel.board = engine::Handle<engine::GameObject>(&board);
                                   parts.panel = &panel;
                                   engine::Handle<CSSettingsPanel> handle(&panel);
                                   parts.sound->onValueChanged.SubscribeForever([handle](bool on) { handle->OnSound(on); }, &panel);
                                   parts.music->onValueChanged.SubscribeForever([handle](bool on) { handle->OnMusic(on); }, &panel);
                                   parts.volume->onValueChanged.SubscribeForever(
                                       [handle](float value) { handle->OnVolume(value); }, &panel);
                               } };
        World().Instantiate(tree);
        StepFrames(1);
        return parts;
    }

    static void SetLayerDeep(engine::GameObject& object, int layer)
    {
        object.SetLayer(layer);
        for (auto const& child : object.Children())
            SetLayerDeep(*child, layer);
    }

    Menu BuildMenu(bool isLobby, CSSettingsPanel* large = nullptr)
    {
        Menu parts;
        engine::Template tree { "Hud", [&](engine::GameObject& root) {
                                   root.Rect().Stretch();
                                   root.SetSortingOrder(10);
                                   auto& back = Node(&root, "Reels", {}, { 1280, 720 });
                                   back.AddComponent<engine::Image>();
                                   parts.outside = &back;

                                   auto& button = Node(&root, "MenuButton", { 500, 320 }, { 60, 60 });
                                   button.AddComponent<engine::Image>();
                                   parts.toggle = &button.AddComponent<engine::Toggle>();
                                   parts.button = &button.AddComponent<CSMenuToggle>();
                                   parts.button->isLobbyButton = isLobby;

                                   auto& body = Node(&root, "Menu", { 500, 160 }, { 260, 260 });
                                   body.AddComponent<engine::Image>();
                                   body.AddComponent<engine::CanvasGroup>();
                                   parts.menu = &body.AddComponent<CSSettingsPanelSmall>();
                                   parts.menu->settings = engine::Handle<CSSettingsPanel>(large);
                                   parts.sound = &Switch(body, { 60, 80 }, "Sound");
                                   engine::Handle<CSSettingsPanelSmall> menu(parts.menu);
                                   engine::Handle<engine::Toggle> soundToggle(parts.sound);
                                   parts.sound->onValueChanged.SubscribeForever(
                                       [menu, soundToggle](bool) { menu->OnSound(*soundToggle.Get()); }, parts.menu);
                                   auto& inside = Node(&body, "Caption", { -60, 80 }, { 100, 40 });
                                   inside.AddComponent<engine::Image>();
                                   parts.inside = &inside;
                                   parts.button->miniSettings = engine::Handle<CSSettingsPanelSmall>(parts.menu);

                                   SetLayerDeep(body, CSMenuToggle::kMenuPanelLayer);
                                   button.SetLayer(CSMenuToggle::kMenuPanelLayer);
                               } };
        World().Instantiate(tree);
        StepFrames(1);
        return parts;
    }
};
