#pragma once

#include "engine/scene/GameObject.h"

#include <functional>
#include <string>

class CSBankCoinPanel;
class CSExperiencePanel;
class CSTopPanel;
struct GameContent;

namespace ui {

struct TopPanelParts {
    CSTopPanel* panel = nullptr;
    CSBankCoinPanel* coins = nullptr;
    CSExperiencePanel* xp = nullptr;
    engine::GameObject* root = nullptr;
};

// The bar across the top of every screen: back (slots) or title (lobby), balance, level and
// experience, and the coin store. kind: "CSTopPanel", "CSLFTopPanel", "CSCSTopPanel", "CSZLTopPanel".
TopPanelParts BuildTopPanel(engine::GameObject& parent, std::string const& kind, bool isLobby, GameContent const& content);

} // namespace ui
