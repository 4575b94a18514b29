#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using engine::EmptyText;
using engine::JsonChoice;
using engine::JsonDocument;
using engine::JsonNode;
using engine::NumberRange;
using engine::Result;

enum class Game { Pick, Mill };
constexpr JsonChoice<Game> kGames[] = { { "pick", Game::Pick }, { "mill", Game::Mill } };

// What a loader of the coming content would read: a quest list with defaults and ranges.
struct Quest {
    std::string name;
    int spins = 0;
    float reward = 0;
    bool daily = false;
    Game game = Game::Pick;
};

Result<std::vector<Quest>> ReadQuests(JsonNode const& root)
{
    TRY_VOID(root.ExpectObject({ "quests", "notes" }));
    std::vector<Quest> quests;
    for (JsonNode const& entry : TRY(root.Array("quests", 1))) {
        TRY_VOID(entry.ExpectObject({ "name", "spins", "reward", "daily", "game", "cells" }));
        Quest quest;
        quest.name = TRY(entry.String("name"));
        quest.spins = TRY(entry.Integer("spins", 1, 1000));
        quest.reward = TRY(entry.Float("reward", NumberRange::Between(0, 1e6), 10.0f));
        quest.daily = TRY(entry.Bool("daily", false));
        quest.game = TRY(entry.Choice("game", kGames, Game::Pick));
        for (JsonNode const& cell : TRY(entry.OptionalArray("cells")))
            for (JsonNode const& part : TRY(cell.AsArray(2, 2)))
                TRY(part.AsInteger(0, 4));
        quests.push_back(quest);
    }
    return quests;
}

Result<std::vector<Quest>> ReadQuestText(std::string const& text)
{
    auto document = JsonDocument::Parse(text, "data/quests/daily.json");
    if (document.IsError())
        return document.GetError();
    return ReadQuests(document->Root());
}

TEST(JsonReaderTest, ReadsFieldsWithTheirDefaults)
{
    auto const quests = ReadQuestText(R"({"quests": [
        {"name": "Spin", "spins": 20},
        {"name": "Mill", "spins": 5, "reward": 2.5, "daily": true, "game": "mill", "cells": [[0, 1], [4, 2]]}]})");
    ASSERT_TRUE(quests.IsOk()) << quests.GetError().message;
    ASSERT_EQ(quests->size(), 2u);
    EXPECT_EQ((*quests)[0].reward, 10.0f);
    EXPECT_FALSE((*quests)[0].daily);
    EXPECT_EQ((*quests)[0].game, Game::Pick);
    EXPECT_EQ((*quests)[1].name, "Mill");
    EXPECT_EQ((*quests)[1].spins, 5);
    EXPECT_EQ((*quests)[1].reward, 2.5f);
    EXPECT_TRUE((*quests)[1].daily);
    EXPECT_EQ((*quests)[1].game, Game::Mill);
}

TEST(JsonReaderTest, EveryRefusalNamesTheFileAndTheField)
{
    struct Case {
        char const* text;
        char const* message;
    };
    Case const cases[] = {
        { "[]", "data/quests/daily.json: expected an object at the top level" },
        { R"({"quest": []})", "data/quests/daily.json: quest: unknown key" },
        { R"({})", "data/quests/daily.json: quests: missing" },
        { R"({"quests": {}})", "data/quests/daily.json: quests: expected an array" },
        { R"({"quests": []})", "data/quests/daily.json: quests: needs at least 1 entry" },
        { R"({"quests": [7]})", "data/quests/daily.json: quests[0]: expected an object" },
        { R"({"quests": [{"name": "a", "spins": 1, "colour": 1}]})", "data/quests/daily.json: quests[0].colour: unknown key" },
        { R"({"quests": [{"spins": 1}]})", "data/quests/daily.json: quests[0].name: missing" },
        { R"({"quests": [{"name": "", "spins": 1}]})", "data/quests/daily.json: quests[0].name: must not be empty" },
        { R"({"quests": [{"name": 3, "spins": 1}]})", "data/quests/daily.json: quests[0].name: expected a string" },
        { R"({"quests": [{"name": "a", "spins": 1.5}]})", "data/quests/daily.json: quests[0].spins: expected a whole number" },
        { R"({"quests": [{"name": "a", "spins": 0}]})", "data/quests/daily.json: quests[0].spins: 0 outside 1..1000" },
        { R"({"quests": [{"name": "a", "spins": 18446744073709551615}]})",
            "data/quests/daily.json: quests[0].spins: 18446744073709551615 outside 1..1000" },
        { R"({"quests": [{"name": "a", "spins": 1, "reward": "x"}]})", "data/quests/daily.json: quests[0].reward: expected a number" },
        { R"({"quests": [{"name": "a", "spins": 1, "reward": 3.5e38}]})",
            "data/quests/daily.json: quests[0].reward: 3.5e+38 outside 0..1000000" },
        { R"({"quests": [{"name": "a", "spins": 1, "reward": 1e999}]})",
            "data/quests/daily.json: not valid JSON: number overflow parsing '1e999'" },
        { R"({"quests": [{"name": "a", "spins": 1, "daily": 1}]})", "data/quests/daily.json: quests[0].daily: expected true or false" },
        { R"({"quests": [{"name": "a", "spins": 1, "game": "slots"}]})",
            "data/quests/daily.json: quests[0].game: 'slots' is not one of pick, mill" },
        { R"({"quests": [{"name": "a", "spins": 1}, {"name": "b", "spins": 1, "cells": [[0, 1], [0]]}]})",
            "data/quests/daily.json: quests[1].cells[1]: needs at least 2 entries" },
        { R"({"quests": [{"name": "a", "spins": 1, "cells": [[0, 1], [1, 2, 3]]}]})",
            "data/quests/daily.json: quests[0].cells[1]: has 3 entries, at most 2" },
        { R"({"quests": [{"name": "a", "spins": 1, "cells": [[0, 1], [1, 7]]}]})",
            "data/quests/daily.json: quests[0].cells[1][1]: 7 outside 0..4" },
    };
    for (auto const& c : cases) {
        auto const quests = ReadQuestText(c.text);
        ASSERT_TRUE(quests.IsError()) << c.text;
        EXPECT_EQ(quests.GetError().message, c.message) << c.text;
    }
}

TEST(JsonReaderTest, RangesAndFloatsSayWhyANumberIsRefused)
{
    nlohmann::json const value = { { "low", -5 }, { "zero", 0 }, { "huge", 1e300 }, { "big", int64_t { 3'000'000'000 } } };
    JsonNode const root(value, "f.json");
    EXPECT_EQ(root.Number("low", NumberRange::AtLeast(0)).GetError().message, "f.json: low: -5 is below 0");
    EXPECT_EQ(root.Number("zero", NumberRange::Above(0)).GetError().message, "f.json: zero: 0 must be above 0");
    EXPECT_EQ(root.Float("huge", NumberRange::Any()).GetError().message, "f.json: huge: 1e+300 is beyond the float range");
    EXPECT_EQ(root.Number("huge", NumberRange::Weight()).GetError().message, "f.json: huge: 1e+300 outside 0..1e+30");
    // A whole number past the type is refused, not wrapped.
    EXPECT_EQ(root.Integer<int32_t>("big", 0, std::numeric_limits<int32_t>::max()).GetError().message,
        "f.json: big: 3000000000 outside 0..2147483647");
    EXPECT_EQ(root.Integer<int>("absent", 0, 9, 4).Value(), 4);
}

TEST(JsonReaderTest, NestingBeyondTheLimitIsRefusedBeforeParsing)
{
    // Two megabytes of brackets: parsing, copying or printing it would recurse two million times.
    std::string const deep = "{\"notes\": " + std::string(2 * 1024 * 1024, '[');
    auto const refused = engine::ParseJson(deep, "data/machines/Egypt.json");
    ASSERT_TRUE(refused.IsError());
    EXPECT_EQ(refused.GetError().message, "data/machines/Egypt.json: line 1: nested deeper than 64 levels");

    std::string const atLimit = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(engine::ParseJson(atLimit, "f.json").IsOk());
    std::string const overLimit = "\n\n" + std::string(65, '[') + std::string(65, ']');
    EXPECT_EQ(engine::ParseJson(overLimit, "f.json").GetError().message, "f.json: line 3: nested deeper than 64 levels");
    // Brackets inside texts, escaped quotes included, are not nesting.
    std::string const inText = "[\"\\\"" + std::string(100, '[') + "\"]";
    EXPECT_TRUE(engine::ParseJson(inText, "f.json").IsOk());

    auto const broken = engine::ParseJson("{ \"name\": ", "f.json");
    ASSERT_TRUE(broken.IsError());
    EXPECT_EQ(broken.GetError().message.rfind("f.json: not valid JSON: parse error at line 1", 0), 0u) << broken.GetError().message;
}

class JsonFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() / ("slots-json-" + std::to_string(getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::filesystem::path _dir;
};

TEST_F(JsonFilesTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    std::ofstream(_dir / "ok.json") << R"({"a": 1})";
    auto const ok = JsonDocument::Load(_dir / "ok.json");
    ASSERT_TRUE(ok.IsOk()) << ok.GetError().message;
    EXPECT_EQ(ok->Root().Integer("a", 0, 9).Value(), 1);
    EXPECT_EQ(ok->File(), (_dir / "ok.json").string());

    EXPECT_EQ(engine::LoadJsonFile(_dir / "absent.json").GetError().message, (_dir / "absent.json").string() + ": cannot be opened");
    // A FIFO would block the reader for ever.
    ASSERT_EQ(mkfifo((_dir / "fifo.json").c_str(), 0600), 0);
    EXPECT_EQ(engine::LoadJsonFile(_dir / "fifo.json").GetError().message, (_dir / "fifo.json").string() + ": is not a regular file");
    std::ofstream(_dir / "big.json") << std::string(100, ' ') << "{}";
    EXPECT_EQ(
        engine::LoadJsonFile(_dir / "big.json", { 64, 50 }).GetError().message, (_dir / "big.json").string() + ": 102 bytes, more than 50");
}

} // namespace
