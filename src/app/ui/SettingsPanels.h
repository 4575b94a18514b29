#pragma once

#include "app/ui/UiKit.h"
#include "engine/scene/GameObject.h"

#include <functional>

class CSMenuToggle;
class CSSettingsPanel;
class CSSettingsPanelSmall;
class ExitManager;

namespace engine {
class Toggle;
}

// The settings screens: the menu button with its drop-down menu, the large settings panel,
// the exit dialog, and the back key's routes on each screen.
namespace ui {

struct SettingsParts {
    CSMenuToggle* button = nullptr;
    CSSettingsPanelSmall* menu = nullptr;
    CSSettingsPanel* panel = nullptr;
};

// The menu button at place on the top bar, its menu dropping below it, and the large panel
// on a layer of its own over the screen's windows. Both close on Escape while open. In the
// lobby the menu stays open until its button is pressed again.
SettingsParts BuildSettings(engine::GameObject& topBar, Place place, bool isLobby);

// The exit dialog and the back-key service, once for the whole run (start scene).
ExitManager& BuildExitDialog(engine::World& world);

// Escape on a screen: a window of the windows layer must be answered with its buttons (the
// store closes), the information board closes; back runs when nothing is open (empty: the
// exit dialog asks whether to quit).
void RouteBackKey(engine::GameObject& windows, std::function<void()> back);

// An on/off switch in the panels' look, with the tap sound.
engine::Toggle& Switch(engine::GameObject& parent, std::string name, Place place);

} // namespace ui
