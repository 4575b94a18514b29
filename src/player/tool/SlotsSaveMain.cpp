// slots-save: the save tool on its own. `slots-save [--data-dir DIR] show|import|check ...`
#include "player/CSGameSettings.h"
#include "player/SaveTool.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The game's own player directory, the same rule the game starts with.
std::filesystem::path DefaultPlayerDirectory()
{
    if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "reel-royale";
    if (char const* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "reel-royale";
    return std::filesystem::current_path();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path directory = DefaultPlayerDirectory();
    if (args.size() >= 2 && args[0] == "--data-dir") {
        directory = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    return RunSaveCommand(args, (directory / CSGameSettings::kFileName).string());
}
