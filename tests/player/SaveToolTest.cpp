/*
 * Runs the save command line as a user would, with its arguments, exit code and two output
 * streams, against files in a folder made for the test. Records and fixture bytes go in through
 * SaveFile and GameDataSerializer, come out as JSON text, and are often fed back through import to
 * compare both ends. Exit code 0 means done, 1 a save or JSON that was refused, 2 a wrong call.
 * The last two tests skip the command and check the text forms of durations and dates directly,
 * since show and import depend on them.
 */
#include "player/SaveFixtures.h"

#include "player/GameDataJson.h"
#include "player/GameDataSerializer.h"
#include "player/SaveFile.h"
#include "player/SaveTool.h"
#include "shared/CSTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Gives a test its own folder, a fixed clock and captured output. The clock is shared by the whole
// process, so TearDown has to hand it back.
class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes running side by side out of each
        // other's files.
        _dir = fs::temp_directory_path() /
            ("slots-save-tool-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run with the same process id may have left files here, which would upset checks
        // that a file does not exist.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // A new record takes its install date from this clock, so the expected JSON can name an
        // exact time.
        CSTime::SetVirtualNow(DateTime::FromParts(2024, 4, 10, 12, 0, 0));
    }
    void TearDown() override
    {
        CSTime::UseDeviceClock();
        fs::remove_all(_dir);
    }

    std::string Path(const std::string& name) const { return (_dir / name).string(); }

    int Run(std::vector<std::string> args)
    {
        // Both streams are emptied first, so a message from an earlier call cannot satisfy a later
        // check. Text needed after the next call must be copied out before it.
        out.str({});
        err.str({});
        // The settings.dat path is what the command works on when the arguments name no file.
        return RunSaveCommand(args, Path("settings.dat"), out, err);
    }

    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void Write(const std::string& name, const std::string& bytes) { ASSERT_TRUE(SaveFile::WriteAtomically(Path(name), bytes).IsOk()); }

    std::ostringstream out;
    std::ostringstream err;

private:
    fs::path _dir;
};

TEST_F(SaveToolTest, ShowOfAFreshSavePrintsTheNewPlayer)
{
    ASSERT_TRUE(SaveFile::Store(Path("settings.dat"), CSGameData {}).IsOk());
    ASSERT_EQ(Run({ "show" }), 0) << err.str();
    // The ordered JSON type keeps members as printed. The plain one sorts them by name, which
    // would make the first and last member checks below meaningless.
    auto const json = nlohmann::ordered_json::parse(out.str());

    // Adding or removing a member of the printed record means changing this count.
    ASSERT_EQ(json.size(), 45u);
    EXPECT_EQ(json.begin().key(), "cashback");
    EXPECT_EQ((--json.end()).key(), "slotSession");
    EXPECT_EQ(json["coins_double"], 100000);
    EXPECT_EQ(json["level"], 1);
    EXPECT_EQ(json["installDays"], -1);
    EXPECT_EQ(json["volume"], 1);
    EXPECT_EQ(json["sound"], true);
    EXPECT_EQ(json["firstOpen"], true);
    EXPECT_EQ(json["IsQuestsEnabled"], true);
    EXPECT_EQ(json["zombielandBetStep"], 1);
    EXPECT_EQ(json["greceBetStep"], 0);
    EXPECT_EQ(json["selectedTheme"], "");
    // An unset text prints as null, while selectedTheme above is present but empty; the two must
    // stay distinct.
    EXPECT_TRUE(json["apiToken"].is_null());
    EXPECT_TRUE(json["dailyQuests"].is_null());
    EXPECT_EQ(json["timers"], nlohmann::ordered_json::object());
    EXPECT_EQ(json["IsOfferUsed"], (nlohmann::ordered_json { { "defaultValue", false }, { "data", nlohmann::ordered_json::object() } }));
    // Local time carries no suffix in the text, so the kind is printed beside it.
    EXPECT_EQ(json["installDate"], (nlohmann::ordered_json { { "value", "2024-04-10T12:00:00.0000000" }, { "kind", "Local" } }));
}

TEST_F(SaveToolTest, ShowThenImportGivesBackTheSameSave)
{
    Write("busy.dat", LoadHexFixture("standard_full.hex"));
    ASSERT_EQ(Run({ "show", Path("busy.dat") }), 0) << err.str();
    Write("busy.json", out.str());
    ASSERT_EQ(Run({ "import", Path("busy.json"), Path("again.dat") }), 0) << err.str();

    auto const before = SaveFile::Load(Path("busy.dat"));
    auto const after = SaveFile::Load(Path("again.dat"));
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    EXPECT_EQ(after.Value(), before.Value());
    // Comparing the serialized bytes as well means the check does not rest on record equality
    // alone. Both sides are written anew, so the fixture's own byte layout need not be kept.
    EXPECT_EQ(GameDataSerializer::Serialize(after.Value()), GameDataSerializer::Serialize(before.Value()));
}

TEST_F(SaveToolTest, OddNumbersAndTextsSurviveJson)
{
    CSGameData d;
    d.cashback = 0.1f;
    // JSON has no number for NaN or infinity, so these must travel in another form; show prints
    // NaN as a string.
    d.rtp = std::numeric_limits<double>::quiet_NaN();
    d.winCoins = -std::numeric_limits<double>::infinity();
    d.coins_double = 1e300;
    d.selectedTheme = "\"quoted\" \\ \xE2\x82\xAC";
    // The smallest tick count has no positive counterpart in 64 bits, so code that simply drops
    // the sign would overflow.
    d.timers["t"] = { DateTime::FromParts(1, 1, 1, 0, 0, 0, DateTimeKind::Utc), TimeSpan::FromTicks(std::numeric_limits<int64_t>::min()),
        "t" };
    auto const back = GameDataJson::FromJson(nlohmann::json::parse(GameDataJson::ToJson(d).dump()));
    ASSERT_TRUE(back.IsOk()) << back.GetError().message;
    // Bytes are compared because NaN is not equal to itself, so comparing the values would fail
    // even after a perfect round trip.
    EXPECT_EQ(GameDataSerializer::Serialize(back.Value()), GameDataSerializer::Serialize(d));
}

// The platform writes a product without an id as null: show, import and the writer keep that
// null, and an empty id stays empty.
TEST_F(SaveToolTest, ANullProductIdStaysNullThroughShowImportAndTheWriter)
{
    // Sixteen bytes (the leading one, four for 56 with the low byte first, the length 10 and ten
    // letters) give way to the single byte 0A, which is read back as null.
    std::string bytes = ReplaceOnce(LoadHexFixture("standard_full.hex"), "\x06" + Int32Bytes(56) + Prefixed("piggy_bank"), "\x0a");
    // This string stays in place with its number 57, but its length byte becomes 0 and no letters
    // follow.
    bytes = ReplaceOnce(bytes, "\x06" + Int32Bytes(57) + Prefixed("x2_bonus"), "\x06" + Int32Bytes(57) + Prefixed(""));
    Write("null.dat", bytes);
    ASSERT_EQ(Run({ "show", Path("null.dat") }), 0) << err.str();
    auto const json = nlohmann::ordered_json::parse(out.str());
    auto const& products = json["productsPurchaseCount"];
    ASSERT_EQ(products.size(), 5u);
    EXPECT_TRUE(products[3]["ProductID"].is_null()) << products[3];
    EXPECT_EQ(products[4]["ProductID"], "");

    Write("null.json", out.str());
    ASSERT_EQ(Run({ "import", Path("null.json"), Path("again.dat") }), 0) << err.str();
    auto const again = SaveFile::Load(Path("again.dat"));
    ASSERT_TRUE(again.IsOk()) << again.GetError().message;
    EXPECT_EQ(again->productsPurchaseCount[3], (ProductPurchaseCountSaveData { std::nullopt, 1 }));
    EXPECT_EQ(again->productsPurchaseCount[4], (ProductPurchaseCountSaveData { "", 3 }));
    EXPECT_EQ(again.Value(), SaveFile::Load(Path("null.dat")).Value());
}

TEST_F(SaveToolTest, CheckTellsASoundSaveFromABadOne)
{
    ASSERT_TRUE(SaveFile::Store(Path("settings.dat"), CSGameData {}).IsOk());
    EXPECT_EQ(Run({ "check" }), 0) << err.str();

    std::string const good = GameDataSerializer::Serialize(CSGameData {});
    // Half a save ends in the middle of the record, and the error must name the file and the
    // offset where reading failed.
    Write("cut.dat", good.substr(0, good.size() / 2));
    EXPECT_EQ(Run({ "check", Path("cut.dat") }), 1);
    EXPECT_NE(err.str().find("cut.dat: offset "), std::string::npos) << err.str();

    EXPECT_EQ(Run({ "check", Path("missing.dat") }), 1);
    EXPECT_NE(err.str().find("cannot open"), std::string::npos) << err.str();

    // Bytes after the end of the record are ignored, so a complete record followed by leftovers
    // still passes.
    Write("long.dat", good + "left over from an older, longer save");
    EXPECT_EQ(Run({ "check", Path("long.dat") }), 0) << err.str();
}

// What the game would have to range or refuse is no sound save.
TEST_F(SaveToolTest, CheckReportsValuesTheGameCannotPlayAsTheyAre)
{
    struct Case {
        const char* name;
        std::function<void(CSGameData&)> damage;
        const char* reason;
    };
    // Each case spoils one field of a new record. The NaN case must stay last, because the show
    // and import steps after the loop use the odd.dat it leaves behind.
    const Case cases[] = {
        { "level", [](CSGameData& d) { d.level = std::numeric_limits<int32_t>::max(); }, "CSGameData.level: 2147483647 is above 1000000" },
        { "spins", [](CSGameData& d) { d.spinCount = std::numeric_limits<int32_t>::max(); }, "CSGameData.spinCount: 2147483647 is above" },
        { "starts", [](CSGameData& d) { d.appOpenCount = std::numeric_limits<int32_t>::max(); },
            "CSGameData.appOpenCount: 2147483647 is above" },
        { "experience", [](CSGameData& d) { d.xp_double = 1e300; }, "CSGameData.xp_double: 1.0000000000000001e+300 is above" },
        { "balance", [](CSGameData& d) { d.coins_double = std::numeric_limits<double>::infinity(); },
            "CSGameData.coins_double: Infinity is not a balance" },
        { "no balance", [](CSGameData& d) { d.coins_double = std::numeric_limits<double>::quiet_NaN(); },
            "CSGameData.coins_double: NaN is not a balance" },
    };
    for (auto const& c : cases) {
        CSGameData record;
        c.damage(record);
        // Serialized and written directly, because SaveFile::Store refuses a balance that is not a
        // number and the file would never exist.
        Write("odd.dat", GameDataSerializer::Serialize(record));
        EXPECT_EQ(Run({ "check", Path("odd.dat") }), 1) << c.name;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.name << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.name;
    }

    // Show still prints what is there; import refuses to write a balance that is not a number.
    ASSERT_EQ(Run({ "show", Path("odd.dat") }), 0) << err.str();
    EXPECT_EQ(nlohmann::json::parse(out.str())["coins_double"], "NaN");
    Write("odd.json", out.str());
    EXPECT_EQ(Run({ "import", Path("odd.json"), Path("out.dat") }), 1);
    EXPECT_NE(err.str().find("CSGameData.coins_double: NaN is not a balance"), std::string::npos) << err.str();
    // A refused import must not leave an output file, not even an empty one.
    EXPECT_FALSE(fs::exists(Path("out.dat")));
}

struct ImportCase {
    const char* json;
    const char* reason;
};

TEST_F(SaveToolTest, ImportRefusesWhatIsNotARecord)
{
    // Messages give the path to the faulty member, such as timers.a.time or
    // productsPurchaseCount[0].ProductID. 3000000000 is beyond the 32-bit maximum of 2147483647,
    // 1e300 is far beyond a float, and 25:00:00 fails because a full day belongs in the days part,
    // as in 1.01:00:00.
    const ImportCase cases[] = {
        { "{\"coinz\": 5}", "coinz: unknown member" },
        { "{\"level\": \"high\"}", "level: expected a whole number" },
        { "{\"level\": 3000000000}", "level: 3000000000 is out of range" },
        { "{\"playcount\": -1}", "playcount: -1 is out of range" },
        { "{\"cashback\": 1e300}", "does not fit a float" },
        { "{\"installDate\": \"2024-02-30T00:00:00\"}", "not a valid calendar date" },
        { "{\"installDate\": {\"value\": \"2024-02-03T00:00:00Z\", \"kind\": \"Local\"}}", "is marked UTC but its kind is Local" },
        { "{\"lastOpen\": {\"value\": \"2024-02-03T00:00:00\", \"kind\": \"Somewhere\"}}",
            "lastOpen.kind: expected Local, Utc or Unspecified" },
        { "{\"timers\": {\"a\": {\"time\": \"25:00:00\"}}}", "timers.a.time:" },
        { "{\"timers\": {\"a\": {\"tim\": \"00:00:01\"}}}", "timers.a.tim: unknown member" },
        { "{\"dailyQuests\": {\"CurrentTier\": \"Top\"}}", "dailyQuests.CurrentTier: expected Low, Midle or High" },
        { "{\"productsPurchaseCount\": [{\"ProductID\": 5}]}", "productsPurchaseCount[0].ProductID: expected a string" },
        { "[1, 2]", "the save must be a JSON object" },
        { "{\"level\": ", "is not valid JSON" },
    };
    for (auto const& c : cases) {
        Write("in.json", c.json);
        EXPECT_EQ(Run({ "import", Path("in.json"), Path("out.dat") }), 1) << c.json;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.json << " -> " << err.str();
        // The output name is the same in each round and is not removed, so one wrongly accepted
        // case makes the later rounds fail here too.
        EXPECT_FALSE(fs::exists(Path("out.dat"))) << c.json;
    }
}

TEST_F(SaveToolTest, ImportFillsWhatTheJsonLeavesOutWithNewPlayerValues)
{
    // The date is a bare string instead of a value and kind pair, so its Z alone makes it UTC. The
    // timer has no key of its own and takes the name it is listed under.
    Write("in.json", R"({"coins_double": 5, "lastOpen": "2024-01-02T03:04:05Z", "timers": {"Wheel": {"time": "1.02:03:04.5"}}})");
    ASSERT_EQ(Run({ "import", Path("in.json"), Path("out.dat") }), 0) << err.str();
    auto const record = SaveFile::Load(Path("out.dat"));
    ASSERT_TRUE(record.IsOk());
    EXPECT_EQ(record->coins_double, 5);
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(record->lastOpen, DateTime::FromParts(2024, 1, 2, 3, 4, 5, DateTimeKind::Utc));
    EXPECT_EQ(record->timers.at("Wheel").key, "Wheel");
    // 1.02:03:04.5 is 26 hours, 3 minutes and 4 seconds, or 93784 seconds, plus half a second of
    // 5000000 ticks: 937845000000 ticks in all.
    EXPECT_EQ(record->timers.at("Wheel").time.ticks, ((26 * 60 + 3) * 60 + 4) * TimeSpan::kTicksPerSecond + 5'000'000);
}

TEST_F(SaveToolTest, UsageErrorsExitWithTwo)
{
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({ "show", "a", "b" }), 2);
    EXPECT_EQ(Run({ "import", "only-one" }), 2);
    EXPECT_EQ(Run({ "erase" }), 2);
    // Only the last call's text is left to check, so this is the answer to the unknown command
    // erase.
    EXPECT_NE(err.str().find("usage: slots save"), std::string::npos);
}

struct SpanCase {
    int64_t ticks;
    const char* text;
};

TEST(GameDataJsonText, DurationsUseTheDaysDotClockForm)
{
    // A second is 10000000 ticks, so 15000000 prints as 1.5 seconds with seven decimals. Days
    // appear only when there are some: minus 26 hours becomes -1.02:00:00. The two limits differ
    // in the last digit, 7 against 8.
    const SpanCase cases[] = {
        { 0, "00:00:00" },
        { 15'000'000, "00:00:01.5000000" },
        { -(26 * 3600) * TimeSpan::kTicksPerSecond, "-1.02:00:00" },
        { 1, "00:00:00.0000001" },
        { std::numeric_limits<int64_t>::max(), "10675199.02:48:05.4775807" },
        { std::numeric_limits<int64_t>::min(), "-10675199.02:48:05.4775808" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(GameDataJson::FormatSpan(TimeSpan::FromTicks(c.ticks)), c.text);
        auto const parsed = GameDataJson::ParseSpan(c.text);
        ASSERT_TRUE(parsed.IsOk()) << c.text << ": " << parsed.GetError().message;
        EXPECT_EQ(parsed->ticks, c.ticks) << c.text;
    }
    // Out-of-range minutes, a dot without digits, an eighth decimal finer than a tick, and stray
    // characters at either end are refused, not rounded or skipped.
    for (const char* bad : { "", "1:2", "00:60:00", "00:00:00.", "00:00:00.12345678", "x00:00:00", "00:00:00 " })
        EXPECT_TRUE(GameDataJson::ParseSpan(bad).IsError()) << bad;
}

TEST(GameDataJsonText, DatesKeepEveryTickAndTheirKind)
{
    // One tick short of midnight on a leap day: losing a single tick or rounding up would show,
    // the latter by moving the date to March.
    DateTime const leap = DateTime::FromParts(2024, 2, 29, 23, 59, 59, DateTimeKind::Utc) + TimeSpan::FromTicks(9'999'999);
    EXPECT_EQ(GameDataJson::FormatDate(leap), "2024-02-29T23:59:59.9999999Z");
    auto const parsed = GameDataJson::ParseDate("2024-02-29T23:59:59.9999999Z", DateTimeKind::Utc);
    ASSERT_TRUE(parsed.IsOk());
    EXPECT_EQ(parsed.Value(), leap);
    EXPECT_EQ(GameDataJson::FormatDate(DateTime::FromParts(1, 1, 1, 0, 0, 0, DateTimeKind::Local)), "0001-01-01T00:00:00.0000000");
    // 2023 has no 29 February, hour 24 and year 0 do not exist, and a missing time, a one-digit
    // month or an eighth decimal breaks the fixed form.
    for (const char* bad : { "2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01T24:00:00", "2024-01-01", "2024-1-01T00:00:00",
             "2024-01-01T00:00:00.12345678", "0000-01-01T00:00:00" })
        EXPECT_TRUE(GameDataJson::ParseDate(bad, DateTimeKind::Local).IsError()) << bad;
}

} // namespace
