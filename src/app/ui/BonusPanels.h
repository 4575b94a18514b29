#pragma once

#include "bonus/BonusDefinition.h"

#include <optional>

class CSLFBSWinAlert;
class CSReels;
class ICoinBank;
struct MachineDefinition;

namespace engine {
class Component;
class GameObject;
} // namespace engine

// The bonus game of a slot screen, built from its machine's "bonus" object
// (docs/bonus-format.md): the game's panel that slides over the screen (the HUD moves aside),
// its start window and its result window, and on every machine the free-spins window that
// scatter wins open.
namespace ui {

struct BonusParts {
    // What the controller's bonus symbols open: AlertTreasureScript, CSLFBGStartAlert,
    // CSZLBGStartAlert or, for the sevens award, CSCSWinAlert. None without a bonus game.
    engine::Component* startAlert = nullptr;
    CSLFBSWinAlert* freeSpinsWindow = nullptr;
    engine::GameObject* panel = nullptr; // the game's panel; none for the sevens award
    std::optional<BonusDefinition> definition;
};

// Builds everything under windowsLayer (the panel below the windows already there) and gives
// reels its free-spins window. A plain CSReels controller gets a BonusSymbolEntry that opens
// the start window; a themed controller is given parts.startAlert by the caller. A bad
// "bonus" object is logged with its file and field and leaves the machine without a game.
BonusParts BuildBonus(
    engine::GameObject& windowsLayer, engine::GameObject& hud, MachineDefinition const& machine, CSReels& reels, ICoinBank& bank);

} // namespace ui
