#include "app/AppPaths.h"

#include <cstdlib>
#include <system_error>

#ifndef SLOTS_SOURCE_DATA_DIR
#    define SLOTS_SOURCE_DATA_DIR ""
#endif

namespace app {

namespace {

std::filesystem::path FromEnvironment(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path {};
}

} // namespace

std::filesystem::path ExecutableDirectory()
{
    std::error_code ec;
    auto const exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path AssetDirectory()
{
    if (auto env = FromEnvironment("SLOTS_ASSET_DIR"); !env.empty())
        return env;
    auto const beside = ExecutableDirectory() / "assets";
    if (std::filesystem::exists(beside / "manifest.json"))
        return beside;
    return ExecutableDirectory().parent_path() / "assets";
}

std::filesystem::path ContentDirectory()
{
    if (auto env = FromEnvironment("SLOTS_DATA_DIR"); !env.empty())
        return env;
    auto const beside = ExecutableDirectory() / "data";
    if (std::filesystem::exists(beside / "machines"))
        return beside;
    return SLOTS_SOURCE_DATA_DIR;
}

std::filesystem::path DefaultPlayerDirectory()
{
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty())
        return xdg / "reel-royale";
    if (auto home = FromEnvironment("HOME"); !home.empty())
        return home / ".local" / "share" / "reel-royale";
    return std::filesystem::current_path() / "reel-royale-data";
}

} // namespace app
