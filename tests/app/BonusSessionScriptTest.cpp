#include "app/AppOptions.h"
#include "app/Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

std::filesystem::path SourceRoot() { return std::filesystem::path(SLOTS_TEST_DATA_DIR).parent_path(); }

// The game's content for the session: the test machine of tests/fixtures/machines/session,
// with the shipped game settings and sounds.
class SessionContent {
public:
    SessionContent() { setenv("SLOTS_DATA_DIR", (SourceRoot() / "tests" / "fixtures" / "machines" / "session").c_str(), 1); }
    ~SessionContent() { unsetenv("SLOTS_DATA_DIR"); }
};

} // namespace

// `slots --headless --scene BonusTest --script tools/scripts/bonus-and-free-games.txt` on a fresh
// player: a pick game, the free games it gives and the free-games window, with the balance
// checked at every payment; the exit code is 0 only if every check held.
TEST(BonusSessionScriptTest, APickGameAndItsFreeGamesEndWithTheRightBalance)
{
    auto const script = SourceRoot() / "tools" / "scripts" / "bonus-and-free-games.txt";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    SessionContent content;
    auto const dataDir = std::filesystem::temp_directory_path() / ("slots-session-" + std::to_string(std::random_device {}()));
    app::AppOptions options;
    options.headless = true;
    options.scene = "BonusTest";
    options.seed = 1;
    options.dataDir = dataDir;
    options.script = script;
    options.logLevel = engine::LogLevel::Warning;
    EXPECT_EQ(app::RunGame(options), 0);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
