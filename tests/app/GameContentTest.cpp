#include "app/GameContent.h"

#include <gtest/gtest.h>

namespace {

constexpr char kGame[] = R"({
    "notes": ["kept for the designers"],
    "experience": { "power": 20, "increasePercent": 2 },
    "autoSpin": { "holdDuration": 1.1 },
    "piggyBank": { "cashbackPercent": 8 }
})";

TEST(GameContentTest, GameSettingsAreReadWithTheirDefaults)
{
    GameContent content;
    auto const read = ParseGameSettings(kGame, "data/game.json", content);
    ASSERT_TRUE(read.IsOk()) << read.GetError().message;
    EXPECT_EQ(content.xpPower, 20.0f);
    EXPECT_EQ(content.xpIncreasePercent, 2.0f);
    EXPECT_EQ(content.highLevelNumber, 1000000);
    EXPECT_EQ(content.holdDuration, 1.1f);
    EXPECT_EQ(content.cashbackPercent, 8.0f);
}

TEST(GameContentTest, GameSettingsErrorsNameTheField)
{
    struct Case {
        char const* from;
        char const* to;
        char const* message;
    };
    Case const cases[] = {
        { R"("power": 20)", R"("powr": 20)", "data/game.json: experience.power: missing" },
        { R"("power": 20)", R"("power": 0)", "data/game.json: experience.power: 0 must be above 0" },
        { R"("power": 20)", R"("power": "20")", "data/game.json: experience.power: expected a number" },
        { R"("increasePercent": 2)", R"("increasePercent": 2, "highLevelNumber": 0.5)",
            "data/game.json: experience.highLevelNumber: expected a whole number" },
        { R"("holdDuration": 1.1)", R"("holdDuration": -1)", "data/game.json: autoSpin.holdDuration: -1 must be above 0" },
        { R"("cashbackPercent": 8)", R"("cashbackPercent": 800)", "data/game.json: piggyBank.cashbackPercent: 800 outside 0..100" },
        { R"("piggyBank")", R"("piggy")", "data/game.json: piggyBank: missing" },
    };
    for (auto const& c : cases) {
        std::string text = kGame;
        text.replace(text.find(c.from), std::string_view(c.from).size(), c.to);
        GameContent content;
        auto const read = ParseGameSettings(text, "data/game.json", content);
        ASSERT_TRUE(read.IsError()) << c.to;
        EXPECT_EQ(read.GetError().message, c.message);
    }
}

} // namespace
