#pragma once

#include <filesystem>

namespace app {

// Generated sprites and sounds: $SLOTS_ASSET_DIR, else "assets" next to the executable.
std::filesystem::path AssetDirectory();
// Designer content (machines, quests, products): $SLOTS_DATA_DIR, else "data" next to the
// executable, else the source tree's data folder.
std::filesystem::path ContentDirectory();
// The player's own files: $XDG_DATA_HOME/reel-royale, else ~/.local/share/reel-royale.
std::filesystem::path DefaultPlayerDirectory();
std::filesystem::path ExecutableDirectory();

} // namespace app
