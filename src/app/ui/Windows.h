#pragma once

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

#include <string>

class CSAlert;
class CSAlertRewardAnim;
class CSBigWinAlert;
class CSLevelUpAlert;
class CSZLGambleAlert;
class ICoinBank;

namespace engine {
class Button;
}

// The pop-up windows of the screens, all in one look: a dimmed background, the red ribbon
// with the title, an ornate board with the content and a row of buttons.
namespace ui {

struct WindowParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* board = nullptr;  // the sliding board (content goes here)
    engine::GameObject* layout = nullptr; // the button row under the board
    engine::GameObject* title = nullptr;  // the sliding title holder's "Title"
};

// Lays out a CSAlert (or a subclass) on its own object under parent. The window starts off.
WindowParts BuildAlert(CSAlert& alert, std::string const& title, engine::Vec2 boardSize);

// The same window in the big-win window's look: rays, the headline in large letters (in the
// preset's colours) over the board, the board under it. title is the headline's label.
WindowParts BuildHeadlineAlert(CSAlert& alert, std::string const& headline, std::string const& preset, engine::Vec2 boardSize);
// The dark edge of a headline in that preset.
engine::Color HeadlineOutline(std::string const& preset);

CSAlertRewardAnim& RewardWindow(engine::GameObject& parent, std::string name, std::string const& title, ICoinBank* bank);
// The big-win window: rays, falling coins, the BIG / HUGE / MEGA stage titles and the count,
// Collect, Double (a rewarded video) and Share. Its object is off until a big win opens it.
CSBigWinAlert& BigWinWindow(engine::GameObject& parent, ICoinBank* bank);
CSLevelUpAlert& LevelUpWindow(engine::GameObject& parent, ICoinBank* bank);
CSZLGambleAlert& GambleWinWindow(engine::GameObject& parent, ICoinBank* bank);
// The store until coin packs can be bought: says so and closes.
CSAlert& PlaceholderStore(engine::GameObject& parent);
// The gamble button's window until the card gamble exists; it is the panel's IGambleGame.
CSAlert& PlaceholderGamble(engine::GameObject& parent);

engine::Button& CollectButton(engine::GameObject& layout, CSAlert& alert, std::string const& caption = "COLLECT");
// Double (with the video icon) and Share in one place of the row: the reward window shows
// one or the other ("Layout/Double", "Layout/Share").
void DoubleAndShareButtons(engine::GameObject& layout, CSAlertRewardAnim& alert, engine::Vec2 position);

} // namespace ui
