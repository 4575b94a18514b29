#pragma once

#include "engine/scene/GameObject.h"

#include <string>

class CSAlert;
class CSAlertRewardAnim;
class CSBigWinAlert;
class CSLevelUpAlert;
class ICoinBank;

namespace engine {
class Button;
}

// The pop-up windows of the screens, all in one look: a dimmed background, the red ribbon
// with the title, an ornate board with the content and a row of buttons.
namespace ui {

struct WindowParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* board = nullptr;   // the sliding board (content goes here)
    engine::GameObject* layout = nullptr;  // the button row under the board
    engine::GameObject* title = nullptr;   // the sliding title holder's "Title"
};

// Lays out a CSAlert (or a subclass) on its own object under parent. The window starts off.
WindowParts BuildAlert(CSAlert& alert, std::string const& title, engine::Vec2 boardSize);

CSAlertRewardAnim& RewardWindow(engine::GameObject& parent, std::string name, std::string const& title, ICoinBank* bank);
CSBigWinAlert& BigWinWindow(engine::GameObject& parent, ICoinBank* bank);
CSLevelUpAlert& LevelUpWindow(engine::GameObject& parent, ICoinBank* bank);
// The store until coin packs can be bought: says so and closes.
CSAlert& PlaceholderStore(engine::GameObject& parent);

engine::Button& CollectButton(engine::GameObject& layout, CSAlert& alert, std::string const& caption = "COLLECT");

} // namespace ui
