/*
 * Checks that a machine definition in JSON is either read completely or refused with a message
 * naming the file, the field and the reason. Mini() builds a small valid definition, and most
 * tests change a copy of it and pass it on as text through Parse or as a file in a temporary
 * directory. The parameterised cases each break one copy and compare the whole message, so the
 * wording and the choice of the reported fault are part of what is tested. The file tests add what
 * depends on a directory: which files are loaded, how faults of several files are joined, and the
 * payline file shared by machines without lines.
 */
#include "slots/machines/MachineLoader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using json = nlohmann::json;

// The smallest machine the loader accepts: three symbols, one weight entry per symbol and one line.
json Mini()
{
    // The braces follow the JSON library's rule: a list made up only of pairs that start with a
    // string becomes an object, and another list becomes an array. That is why cells such as { 0,
    // 1 } stay arrays. An empty reward is written json::array(), as empty braces would give null.
    auto symbol = [](const char* type, json reward) {
        return json { { "type", type }, { "sprite", std::string("mini/") + type },
            { "win", { { "framesPrefix", std::string("mini/") + type + "_win_" }, { "frameCount", 2 }, { "duration", 0.5 } } },
            { "reward", reward } };
    };
    json wild = symbol("SymbolWild", { 0, 0, 0, 0, 100 });
    wild["expand"] = { { "framesPrefix", "mini/symbol_wild_expand_" }, { "frameCount", 3 }, { "duration", 0.9 } };
    // Several tests depend on these values. The weights 1, 10 and 2 add up to 13, and the scatter,
    // the third weight entry, is off on reels 1 and 3. The keys for multipliers, reels, bonus and
    // free games are left out, so they show what the loader does in their absence.
    return {
        { "name", "Mini" },
        { "displayName", "Mini" },
        { "controller", "CSReels" },
        { "bottomPanel", "CSLFBottomPanel" },
        { "topPanel", "CSTopPanel" },
        { "minBet", 100 },
        { "openLevel", 1 },
        { "theme", { { "background", "mini/bg" }, { "reelFrame", "mini/frame" }, { "music", "mini_music" } } },
        { "symbols", { wild, symbol("Symbol_3", { 0, 0, 5, 10, 20 }), symbol("SymbolScatter", json::array()) } },
        { "percents",
            { { { "percent", 1 }, { "type", "SymbolWild" } }, { { "percent", 10 }, { "type", "Symbol_3" } },
                { { "percent", 2 }, { "type", 2 } } } },
        { "symbolEnabled", { { true, true, true, true, true }, { true, true, true, true, true }, { true, false, true, false, true } } },
        { "lines", { { { "number", 1 }, { "cells", { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } } }, { "color", "#FF8000" } } } },
    };
}

// The path is only a label here and no file is read, but its stem must equal the machine's name,
// and it begins each error message.
engine::Result<MachineDefinition> Parse(json const& machine) { return ParseMachine(machine.dump(), "data/machines/Mini.json"); }

TEST(MachineLoaderTest, ReadsEveryPartOfADefinition)
{
    json source = Mini();
    source["bonus"] = { { "kind", "pick" }, { "picks", { 1, 2, 3 } } };
    auto const machine = Parse(source);
    // The message after << is evaluated only when the assertion fails, so GetError is not called
    // on a good result.
    ASSERT_TRUE(machine.IsOk()) << machine.GetError().message;
    EXPECT_EQ(machine->name, "Mini");
    // Mini() sets no multipliers; 7, 10 and 15 are the defaults.
    EXPECT_EQ(machine->bigWinMultiplier, 7);
    EXPECT_EQ(machine->hugeWinMultiplier, 10);
    EXPECT_EQ(machine->megaWinMultiplier, 15);
    ASSERT_EQ(machine->symbols.size(), 3u);
    // Frame names are the prefix followed by a number from 0 to frameCount - 1.
    EXPECT_EQ(machine->symbols[1].animationData.frames, (std::vector<std::string> { "mini/Symbol_3_win_0", "mini/Symbol_3_win_1" }));
    // Win takes the length of the run, not an index: Win(4) reads the fourth entry of 0, 0, 5, 10,
    // 20.
    EXPECT_EQ(machine->symbols[1].rule.Win(4), 10);
    ASSERT_TRUE(machine->wildExpand.has_value());
    EXPECT_EQ(machine->wildExpand->animationData.frames.back(), "mini/symbol_wild_expand_2");
    // The expand block gives no sprite of its own, so its first frame serves as one.
    EXPECT_EQ(machine->wildExpand->sprite, "mini/symbol_wild_expand_0");
    EXPECT_FALSE(machine->wildExpandStay.has_value());
    EXPECT_EQ(machine->percents[2].type, CSSymbolType::SymbolScatter); // a type given by its number
    // The first index is the weight entry, the second the reel.
    EXPECT_FALSE(machine->symbolEnabled.Item(2, 1));
    EXPECT_TRUE(machine->symbolEnabled.Item(2, 4));
    ASSERT_EQ(machine->lines.size(), 1u);
    EXPECT_EQ(machine->lines[0][3], CSCell(3, 1));
    // The line in Mini() names no material, so this is the default.
    EXPECT_EQ(machine->lines[0].material, "payline");
    // The green byte of #FF8000 is 80 in hex, 128 in decimal, scaled to 0..1.
    EXPECT_FLOAT_EQ(machine->lines[0].color.g, 128.0f / 255.0f);
    EXPECT_EQ(machine->bonus["picks"], json({ 1, 2, 3 })); // reserved for the bonus game, kept as written
    EXPECT_TRUE(machine->freeGames.is_null());
    EXPECT_EQ(machine->ReelRandom(1).Symbols().size(), 2u); // the scatter is off on reel 1
}

// One fault: the edit that puts it into a fresh Mini() and the exact message it must give. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct BrokenCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* message;
};

class BrokenMachines : public testing::TestWithParam<BrokenCase> { };

// The whole text is compared, so a case also fails when the loader reports another fault first. An
// edit should therefore break a single rule, or rely on a known order of the checks.
TEST_P(BrokenMachines, AreRefusedNamingTheFileAndTheField)
{
    json source = Mini();
    GetParam().breakIt(source);
    auto const machine = Parse(source);
    ASSERT_TRUE(machine.IsError());
    EXPECT_EQ(machine.GetError().message, GetParam().message);
}

// Neighbouring cases often separate two similar faults: Symbol_9 is a valid type name without an
// entry in symbols, while "Wild" is no type name at all. MultipliersOutOfOrder sets only the huge
// multiplier, so its 5 is compared with the default 7 of the big one.
INSTANTIATE_TEST_SUITE_P(Variants, BrokenMachines,
    testing::Values(
        BrokenCase { "UnknownTopLevelKey", [](json& m) { m["payTable"] = 1; }, "data/machines/Mini.json: payTable: unknown key" },
        BrokenCase {
            "UnknownNestedKey", [](json& m) { m["symbols"][1]["sprit"] = "x"; }, "data/machines/Mini.json: symbols[1].sprit: unknown key" },
        BrokenCase {
            "ReservedKeyOfTheWrongShape", [](json& m) { m["freeGames"] = 3; }, "data/machines/Mini.json: freeGames: expected an object" },
        BrokenCase { "MissingField", [](json& m) { m.erase("minBet"); }, "data/machines/Mini.json: minBet: missing" },
        BrokenCase { "RowOutsideTheGrid",
            [](json& m) {
                // Column 2 is right for the third cell, so only the row can be at fault.
                m["lines"][0]["cells"][2] = { 2, 4 };
            },
            "data/machines/Mini.json: lines[0].cells[2]: row 4 outside 0..2" },
        BrokenCase { "CellOnTheWrongReel",
            [](json& m) {
                // The row is valid; the cell's place in the list says it belongs to reel 3, and
                // column 1 contradicts that.
                m["lines"][0]["cells"][3] = { 1, 1 };
            },
            "data/machines/Mini.json: lines[0].cells[3]: column 1, expected 3 (one cell per reel, left to right)" },
        BrokenCase { "ShortLine", [](json& m) { m["lines"][0]["cells"].erase(4); },
            "data/machines/Mini.json: lines[0].cells: 4 cells; a line has one per reel (5)" },
        BrokenCase { "RepeatedLineNumber", [](json& m) { m["lines"].push_back(m["lines"][0]); },
            "data/machines/Mini.json: lines[1].number: 1 is already used by lines[0]" },
        BrokenCase { "BadColour", [](json& m) { m["lines"][0]["color"] = "orange"; },
            "data/machines/Mini.json: lines[0].color: 'orange' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"" },
        BrokenCase { "WeightWithoutSymbolData", [](json& m) { m["percents"][1]["type"] = "Symbol_9"; },
            "data/machines/Mini.json: percents[1].type: Symbol_9 has no entry in symbols" },
        BrokenCase { "UnknownTypeName", [](json& m) { m["percents"][0]["type"] = "Wild"; },
            "data/machines/Mini.json: percents[0].type: unknown symbol type 'Wild'" },
        BrokenCase { "NegativeWeight", [](json& m) { m["percents"][1]["percent"] = -2; },
            "data/machines/Mini.json: percents[1].percent: weight -2 is negative" },
        BrokenCase { "EnabledTableOfTheWrongLength", [](json& m) { m["symbolEnabled"].erase(2); },
            "data/machines/Mini.json: symbolEnabled: 2 rows for 3 weight entries; it needs one row per entry" },
        BrokenCase { "EnabledRowOfTheWrongLength",
            [](json& m) {
                // The table keeps its three rows, so the check on the number of rows passes and
                // the one on the row's length is reached.
                m["symbolEnabled"][1] = { true, true };
            },
            "data/machines/Mini.json: symbolEnabled[1]: expected 5 booleans, one per reel" },
        BrokenCase { "ReelWithNothingToDraw",
            [](json& m) {
                // The scatter is already off on reel 3, so switching off the other two entries
                // there leaves nothing to draw.
                m["symbolEnabled"][1][3] = false;
                m["symbolEnabled"][0][3] = false;
            },
            "data/machines/Mini.json: symbolEnabled: reel 3 has no enabled entry with a positive weight" },
        BrokenCase { "ReelWithOnlyZeroWeights",
            [](json& m) {
                // Only the scatter keeps a positive weight. It is off on reels 1 and 3, so both
                // are left empty, and the message names the lower one.
                m["percents"][0]["percent"] = 0;
                m["percents"][1]["percent"] = 0;
                m["symbolEnabled"][2][1] = false;
            },
            "data/machines/Mini.json: symbolEnabled: reel 1 has no enabled entry with a positive weight" },
        BrokenCase { "NegativeReward", [](json& m) { m["symbols"][1]["reward"][2] = -5; },
            "data/machines/Mini.json: symbols[1].reward[2]: pay factor -5 is negative" },
        BrokenCase { "RepeatedSymbolType", [](json& m) { m["symbols"][2]["type"] = "Symbol_3"; },
            "data/machines/Mini.json: symbols[2].type: Symbol_3 appears twice" },
        BrokenCase { "ExpandOnAnOrdinarySymbol", [](json& m) { m["symbols"][1]["expand"] = m["symbols"][0]["expand"]; },
            "data/machines/Mini.json: symbols[1].expand: only the wild expands" },
        BrokenCase { "AnimationWithBothFrameForms", [](json& m) { m["symbols"][1]["win"]["frames"] = { "a" }; },
            "data/machines/Mini.json: symbols[1].win: needs either framesPrefix with frameCount or a frames list" },
        BrokenCase { "MultipliersOutOfOrder", [](json& m) { m["hugeWinMultiplier"] = 5; },
            "data/machines/Mini.json: hugeWinMultiplier: 5 is below bigWinMultiplier 7" },
        BrokenCase { "SixReels", [](json& m) { m["reels"] = 6; }, "data/machines/Mini.json: reels: 6; every machine has 5 reels" },
        BrokenCase { "UnknownController", [](json& m) { m["controller"] = "CSMoonReels"; },
            "data/machines/Mini.json: controller: 'CSMoonReels' is not one of CSReels, CSPirateReels, CSSpaceReels, CSGreeceReels, "
            "EgyptTestReel, CSLFReels, CSRomeReels, CSCSReels, CSZLReel" },
        // Content past the designer limits: the first win would make the balance infinite, or
        // the weights would lose the small entries (the machine then pays nothing).
        BrokenCase { "PayFactorNearTheFloatLimit", [](json& m) { m["symbols"][1]["reward"][4] = 3.5e38; },
            "data/machines/Mini.json: symbols[1].reward[4]: pay factor 3.5e+38 is above 100000" },
        BrokenCase { "WeightBeyondTheFloatRange", [](json& m) { m["percents"][1]["percent"] = 1e39; },
            "data/machines/Mini.json: percents[1].percent: weight 1e+39 is above 1000000" },
        BrokenCase { "WeightsSummingPastTheLimit",
            [](json& m) {
                // Each added weight sits exactly on the limit for a single entry and passes that
                // check. The sum is 1001 * 1000000 + 13 = 1001000013. The enabled table still has
                // three rows for 1004 entries, but the sum is what gets reported.
                for (int i = 0; i < 1001; ++i)
                    m["percents"].push_back({ { "percent", 1e6 }, { "type", "Symbol_3" } });
            },
            "data/machines/Mini.json: percents: the weights add up to 1001000013, above 1000000000" },
        BrokenCase { "EndlessAnimation", [](json& m) { m["symbols"][1]["win"]["duration"] = 1e300; },
            "data/machines/Mini.json: symbols[1].win.duration: 1e+300 outside 0..60" },
        BrokenCase { "NameNotTheFileName", [](json& m) { m["name"] = "Egpyt"; },
            "data/machines/Mini.json: name: 'Egpyt' does not match the file name Mini.json" },
        BrokenCase { "WrongValueType", [](json& m) { m["minBet"] = "100"; }, "data/machines/Mini.json: minBet: expected a whole number" }),
    [](testing::TestParamInfo<BrokenCase> const& param) { return param.param.name; });

TEST(MachineLoaderTest, RefusesTextThatIsNotJsonOrNestsTooDeep)
{
    auto const machine = ParseMachine("{ \"name\": ", "data/machines/Mini.json");
    ASSERT_TRUE(machine.IsError());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the wording to the JSON library.
    EXPECT_EQ(machine.GetError().message.rfind("data/machines/Mini.json: not valid JSON: ", 0), 0u) << machine.GetError().message;

    // Two megabytes of nesting in the notes, the bonus or the controller settings: refused,
    // where copying the value once overflowed the stack.
    for (char const* key : { "notes", "bonus", "controllerSettings" }) {
        std::string text = Mini().dump();
        text.insert(text.size() - 1, std::string(",\"") + key + "\": " + std::string(2'000'000, '[') + std::string(2'000'000, ']'));
        auto const deep = ParseMachine(text, "data/machines/Mini.json");
        ASSERT_TRUE(deep.IsError()) << key;
        EXPECT_EQ(deep.GetError().message, "data/machines/Mini.json: line 1: nested deeper than 64 levels") << key;
    }
}

// Gives each test an empty directory of its own. The process id and the test's name are in the
// path, so tests running at the same time do not share files. TearDown also runs after a failed
// ASSERT has ended the test body, so the directory is removed then too.
class MachineFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() /
            ("slots-machines-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Replaces a file of the same name. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before the loader reads it.
    void Write(std::string const& name, std::string const& text) const { std::ofstream(_dir / name) << text; }

    std::filesystem::path _dir;
};

TEST_F(MachineFilesTest, LoadsEveryMachineOfADirectoryOrNamesEachBadFile)
{
    json second = Mini();
    second["name"] = "Second";
    Write("Mini.json", Mini().dump());
    Write("Second.json", second.dump());
    // A file without the .json extension in the directory is passed over, not reported.
    Write("notes.txt", "not a machine");
    auto const machines = LoadAllMachines(_dir);
    ASSERT_TRUE(machines.IsOk()) << machines.GetError().message;
    ASSERT_EQ(machines->size(), 2u);
    // The machines come in the order of their file names.
    EXPECT_EQ((*machines)[0].name, "Mini");
    EXPECT_EQ((*machines)[1].name, "Second");
    EXPECT_EQ((*machines)[1].file, _dir / "Second.json");

    // Second.json is still valid, but one bad file fails the whole load. The error holds one line
    // for each bad file, in file name order, so all faults can be mended in one go.
    json broken = Mini();
    broken["lines"][0]["cells"][0] = { 0, -1 };
    Write("Mini.json", broken.dump());
    Write("Third.json", "[]");
    auto const failed = LoadAllMachines(_dir);
    ASSERT_TRUE(failed.IsError());
    EXPECT_EQ(failed.GetError().message,
        (_dir / "Mini.json").string() + ": lines[0].cells[0]: row -1 outside 0..2\n" + (_dir / "Third.json").string() +
            ": expected an object at the top level");

    EXPECT_EQ(LoadMachine(_dir / "Absent.json").GetError().message, (_dir / "Absent.json").string() + ": cannot be opened");
    EXPECT_TRUE(LoadAllMachines(_dir / "nowhere").IsError());
}

// The shared paylines.json is looked up beside the machines directory, one level above the machine
// files. It is used only for a machine whose definition has no lines, whether that machine is
// loaded alone or with the others.
TEST_F(MachineFilesTest, AMachineWithoutLinesTakesTheSharedPaylines)
{
    std::filesystem::path const machines = _dir / "machines";
    std::filesystem::create_directories(machines);
    json own = Mini();
    json shared = Mini();
    shared["name"] = "Shared";
    shared.erase("lines");
    std::ofstream(machines / "Mini.json") << own.dump();
    std::ofstream(machines / "Shared.json") << shared.dump();

    // No shared file: the machine that needs it says so, the other loads.
    auto const missing = LoadAllMachines(machines);
    ASSERT_TRUE(missing.IsError());
    // The single message shows that Mini.json, which has its own lines, does not need the shared
    // file.
    EXPECT_EQ(missing.GetError().message, (_dir / "paylines.json").string() + ": cannot be opened");

    // The shared file is an object with a lines array in the same form as a machine's own, and it
    // may carry notes.
    json lines = { { "notes", "shared" }, { "lines", own["lines"] } };
    lines["lines"].push_back(
        { { "number", 2 }, { "cells", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } } }, { "color", "#00FF00" } });
    std::ofstream(_dir / "paylines.json") << lines.dump();
    auto const loaded = LoadAllMachines(machines);
    ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
    EXPECT_EQ((*loaded)[0].lines.size(), 1u); // its own lines win
    ASSERT_EQ((*loaded)[1].lines.size(), 2u);
    EXPECT_EQ((*loaded)[1].lines[1][4], CSCell(4, 0));
    EXPECT_EQ(LoadMachine(machines / "Shared.json")->lines.size(), 2u);

    // A fault in the shared file names that file.
    lines["lines"][1]["cells"][2] = { 2, 5 };
    // Column 2 is right and row 5 is not. The index in the message counts within the shared file.
    std::ofstream(_dir / "paylines.json") << lines.dump();
    EXPECT_EQ(LoadMachine(machines / "Shared.json").GetError().message,
        (_dir / "paylines.json").string() + ": lines[1].cells[2]: row 5 outside 0..2");
}

} // namespace
