#include "app/AppOptions.h"
#include "app/Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::filesystem::path ScriptsDirectory() { return std::filesystem::path(SLOTS_TEST_DATA_DIR).parent_path() / "tools" / "scripts"; }

// Runs the game headless on a fresh player, as `slots --headless --script` does; the exit code
// is 0 only if every check of the script held.
int Play(std::filesystem::path const& script)
{
    auto const dataDir = std::filesystem::temp_directory_path() / ("slots-play-" + std::to_string(std::random_device {}()));
    app::AppOptions options;
    options.headless = true;
    options.scene = "Egypt";
    options.seed = 1;
    options.dataDir = dataDir;
    options.script = script;
    options.logLevel = engine::LogLevel::Warning;
    int const code = app::RunGame(options);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return code;
}

} // namespace

TEST(PlayScriptTest, ASessionWithALevelUpAndABigWinEndsWithTheRightBalance)
{
    auto const script = ScriptsDirectory() / "big-win-and-level-up.txt";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    EXPECT_EQ(Play(script), 0);
}

TEST(PlayScriptTest, AFailedBalanceCheckFailsTheRun)
{
    // The same session expecting the big win's first stage to have been paid: it must not be.
    std::ifstream in(ScriptsDirectory() / "big-win-and-level-up.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto const at = text.find("expect balance == 102000");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 24, "expect balance == 101400");
    auto const edited = std::filesystem::temp_directory_path() / ("slots-script-" + std::to_string(std::random_device {}()) + ".txt");
    std::ofstream(edited) << text;
    EXPECT_EQ(Play(edited), 1);
    std::filesystem::remove(edited);
}

// tap-if presses a window's button when the window is there and passes over it when it is not;
// tap fails the run on a missing object.
TEST(PlayScriptTest, TapIfPassesOverWhatIsNotThere)
{
    auto const write = [](std::string const& text) {
        auto const file = std::filesystem::temp_directory_path() / ("slots-script-" + std::to_string(std::random_device {}()) + ".txt");
        std::ofstream(file) << text;
        return file;
    };
    // A first spin at the maximum bet fills level 1: the level-up window opens.
    auto const windowThere = write("wait-scene Egypt\nwait 0.5\ntap Hud/BottomPanel/MaxBet\nwait 0.3\n"
                                   "force-reels Symbol_8 Symbol_10 Symbol_8 Symbol_10 Symbol_8\n"
                                   "tap Hud/BottomPanel/Spin\nwait 4\n"
                                   "expect alert == LevelUpWindow\n"
                                   "tap-if Windows/LevelUpWindow/BoardHolder/Board/Layout/Collect\nwait 3\n"
                                   "expect alert == \"\"\n"
                                   "tap-if Windows/LevelUpWindow/BoardHolder/Board/Layout/Collect\nwait 0.2\nquit\n");
    EXPECT_EQ(Play(windowThere), 0);
    auto const missing = write("wait-scene Egypt\ntap Windows/NoSuchWindow/Collect\nquit\n");
    EXPECT_EQ(Play(missing), 1);
    std::filesystem::remove(windowThere);
    std::filesystem::remove(missing);
}
