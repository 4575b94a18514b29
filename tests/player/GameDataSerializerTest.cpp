/*
 * Checks that a saved game survives the way into bytes and back, and that damaged bytes are
 * refused with a reason. Byte fixtures come from outside the serializer, so a mistake shared by
 * its writer and its reader cannot hide in a round trip. WriterLayoutRecord must match one of them
 * byte for byte and is also the good stream that the truncation and damage tests spoil. The damage
 * patterns spell out object ids and field bytes of that stream, so a change to the record or to
 * the order of writing has to be followed in the fixture and in the patterns.
 */
#include "player/SaveFixtures.h"

#include "player/GameDataSerializer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The 64-bit type keeps products such as 86400 * kSecond from being computed in a plain int.
constexpr int64_t kSecond = TimeSpan::kTicksPerSecond;

DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::FromParts(y, mo, d, h, mi, s, DateTimeKind::Local);
}

// The values make_fixtures.py puts into every CSGameData it lays out.
CSGameData FixtureBase()
{
    // Members not set below keep the defaults of CSGameData, so a changed default also changes
    // what the fixtures are compared with.
    CSGameData d;
    d.cashback = 12.5f;
    d.music = false;
    d.playcount = 3;
    d.coins_double = 254300;
    // The uneven tick count shows up a date that is cut to whole seconds or milliseconds on its
    // way.
    d.installDate = Local(2024, 3, 1, 9, 15, 30) + TimeSpan::FromTicks(1234567);
    d.subscribeRewardCollectedDate = Local(2024, 3, 2, 20);
    d.xp_double = 1234.5;
    d.level = 7;
    d.installDays = 2;
    d.zombielandBetStep = 3;
    d.classicSevenBetStep = 2;
    d.egyptBetStep = 5;
    d.volume = 0.75f;
    d.spinCount = 812;
    d.appOpenCount = 14;
    d.firstOpen = false;
    d.lastOpen = Local(2024, 3, 5, 8);
    d.daysInRow = 4;
    d.isX2BonusActive = true;
    d.isBoughtSomething = true;
    return d;
}

// Adding an entry or a string here can shift the object ids that kDamage searches for, such as 3,
// 4, 7, 14 and 20.
CSGameData WriterLayoutRecord()
{
    CSGameData d = FixtureBase();
    d.isX2BonusActive = false;
    d.selectedTheme = "Egypt";
    d.slotsOrder = "Egypt";
    d.questsData = "[]";
    d.timers["DailyBonus"] = { Local(2024, 3, 5, 8, 0, 1), TimeSpan::FromTicks(86400 * kSecond), "DailyBonus" };
    d.coinsList["Spined"] = 5000;
    d.productsPurchaseCount.push_back({ "coins_pack_1", 2 });
    // The single quest matters to the last damage case, which raises the list's size from 1 to 5
    // while its item array has four slots.
    d.dailyQuests =
        DailyQuestsSaveData { DateTime::FromParts(2024, 3, 5, 0, 0, 0, DateTimeKind::Utc), { { QuestTier::Low, "[]" } }, QuestTier::Low };
    return d;
}

std::string Hex(const std::string& bytes, size_t from, size_t count)
{
    std::string out;
    char buf[4];
    // The end is clamped to the data, so a start at or past the end gives an empty string instead
    // of reading outside.
    for (size_t i = from; i < std::min(bytes.size(), from + count); ++i) {
        // Without the cast a byte such as 0xff could be negative and print as ffffffff; with it
        // the two digits, the space and the closing zero just fill the four bytes of buf.
        std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(bytes[i]));
        out += buf;
    }
    return out;
}

TEST(GameDataSerializer, WritesTheLayoutOfTheIndependentEncoder)
{
    std::string const expected = LoadHexFixture("writer_layout.hex");
    std::string const written = GameDataSerializer::Serialize(WriterLayoutRecord());
    size_t first = 0;
    // The loop stops at the end of the shorter string. If the writer only adds bytes at the end,
    // first reaches expected.size() and the size check alone fails; if it stops early, both checks
    // fail.
    while (first < std::min(expected.size(), written.size()) && expected[first] == written[first])
        ++first;
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(first, expected.size()) << "first difference at byte " << first << "\nexpected " << Hex(expected, first, 24) << "\nwritten  "
                                      << Hex(written, first, 24);
}

TEST(GameDataSerializer, ReadsWhatAStandardWriterMakesOfABusyRecord)
{
    auto const result = GameDataSerializer::Deserialize(LoadHexFixture("standard_full.hex"));
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    CSGameData const& d = result.Value();

    EXPECT_EQ(d.coins_double, 254300);
    EXPECT_EQ(d.level, 7);
    EXPECT_FALSE(d.music);
    EXPECT_EQ(d.volume, 0.75f);
    EXPECT_EQ(d.installDate, Local(2024, 3, 1, 9, 15, 30) + TimeSpan::FromTicks(1234567));
    EXPECT_EQ(d.installDate.kind, DateTimeKind::Local);
    EXPECT_EQ(d.selectedTheme, "Egypt");
    EXPECT_EQ(d.apiToken, "tok-123");
    // A null string has to stay apart from an empty one, so it is read as no value and not as "".
    EXPECT_EQ(d.questsData, std::nullopt);
    EXPECT_EQ(d.slotsOrder, "Egypt,LuckyFarm");

    // Two timers, the second through ClassWithId, each key shared with its map key.
    ASSERT_EQ(d.timers.size(), 2u);
    EXPECT_EQ(d.timers.at("DailyBonus").key, "DailyBonus");
    EXPECT_EQ(d.timers.at("DailyBonus").time.ticks, 86400 * kSecond);
    EXPECT_EQ(d.timers.at("Wheel").key, "Wheel");
    EXPECT_EQ(d.timers.at("Wheel").time.ticks, 600 * kSecond);
    EXPECT_EQ(d.timers.at("Wheel").startDate, Local(2024, 3, 5, 8, 30));

    // Auto-property backing fields map to the property names.
    ASSERT_EQ(d.listDataAnalytics.count("EgyptSlot"), 1u);
    GameDataAnalytics const& stats = d.listDataAnalytics.at("EgyptSlot");
    EXPECT_EQ(stats.name, "EgyptSlot");
    EXPECT_EQ(stats.spinCount, 700);
    EXPECT_EQ(stats.loseCoins, 70000);
    EXPECT_EQ(stats.rtpWithBonus, 92.85);

    // Comparing the whole map also catches entries that should not be there.
    EXPECT_EQ(d.coinsList, (std::map<std::string, int32_t> { { "Spined", 5000 }, { "DailyBonus", 1200 } }));

    // Five products in an item array of eight; the spare slots are a null run.
    std::vector<ProductPurchaseCountSaveData> const products { { "coins_pack_1", 2 }, { "coins_pack_2", 1 }, { "coins_pack_3", 4 },
        { "piggy_bank", 1 }, { "x2_bonus", 3 } };
    EXPECT_EQ(d.productsPurchaseCount, products);

    EXPECT_FALSE(d.IsOfferUsed.defaultValue);
    EXPECT_TRUE(d.IsOfferUsed.Get("welcome"));
    EXPECT_FALSE(d.IsOfferUsed.Get("sale"));

    ASSERT_TRUE(d.dailyQuests.has_value());
    EXPECT_EQ(d.dailyQuests->CreateDate, DateTime::FromParts(2024, 3, 5, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(d.dailyQuests->CreateDate.kind, DateTimeKind::Utc);
    EXPECT_EQ(d.dailyQuests->CurrentTier, QuestTier::Midle);
    std::vector<std::pair<QuestTier, std::string>> const quests { { QuestTier::Low, R"([{"Json":"low","Hash":1}])" },
        { QuestTier::Midle, R"([{"Json":"mid","Hash":2}])" }, { QuestTier::High, R"([{"Json":"high","Hash":3}])" } };
    // The quests are a list of pairs, so their order is compared as well.
    EXPECT_EQ(d.dailyQuests->QuestJsons, quests);
}

TEST(GameDataSerializer, WhatItReadsFromAStandardWriterItWritesBackTheSame)
{
    auto const first = GameDataSerializer::Deserialize(LoadHexFixture("standard_full.hex"));
    ASSERT_TRUE(first.IsOk());
    // A member that the reader drops both times would still compare equal here; the test before
    // this one guards against that by checking the values themselves.
    auto const second = GameDataSerializer::Deserialize(GameDataSerializer::Serialize(first.Value()));
    ASSERT_TRUE(second.IsOk()) << second.GetError().message;
    EXPECT_EQ(second.Value(), first.Value());
}

TEST(GameDataSerializer, AnOldSaveWithoutOfferFlagsGetsAnEmptyFlagMap)
{
    auto const result = GameDataSerializer::Deserialize(LoadHexFixture("old_without_offer_flags.hex"));
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    CSGameData const& d = result.Value();
    EXPECT_FALSE(d.IsOfferUsed.defaultValue);
    EXPECT_TRUE(d.IsOfferUsed.ToDictionary().empty());
    // An id without an entry gets the map's default value, here false.
    EXPECT_FALSE(d.IsOfferUsed.Get("anything"));
    EXPECT_TRUE(d.timers.empty());
    EXPECT_TRUE(d.coinsList.empty());
    EXPECT_TRUE(d.productsPurchaseCount.empty());
    EXPECT_FALSE(d.dailyQuests.has_value());
    EXPECT_EQ(d.apiToken, std::nullopt);
    // This fixture holds values of its own, not the level 7 and installDays 2 of FixtureBase.
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.installDays, -1);
}

TEST(GameDataSerializer, ABusyRecordSurvivesARoundTrip)
{
    CSGameData d = FixtureBase();
    d.highscore = 1.0e-3f;
    d.coins = 7.25f;
    d.xp = -1.5f;
    // This is 4294967280, beyond the signed 32-bit range; taken as signed it would be -16.
    d.playcount = 0xFFFFFFF0u;
    d.winCoins = 1e300;
    // Negative zero equals zero under ==, so the comparison of the records cannot see a lost sign
    // and signbit has to check it at the end.
    d.rtp = -0.0;
    // The last three characters take two, three and four bytes in UTF-8, so the 14 characters are
    // 20 bytes and a length counted in characters would cut the text short.
    d.selectedTheme = "Zombieland \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0"; // é € and a slot machine
    // Each prefix byte carries seven bits, low ones first: 300 is 44 + 2 * 128, written as 0xac
    // 0x02.
    d.apiToken = std::string(300, 'k');                                  // a two-byte length prefix
    // Empty here and absent in the next line: the two must not turn into each other.
    d.questsData = "";
    d.slotsOrder = std::nullopt;
    for (int i = 0; i < 10; ++i) {
        std::string const key = "timer" + std::to_string(i);
        // The spans run from zero down to minus nine seconds, so the sign of a span is covered
        // too.
        d.timers[key] = { Local(2024, 12, 31, 23, 59, i), TimeSpan::FromTicks(-i * kSecond), key };
    }
    for (int i = 0; i < 27; ++i) {
        std::string const name = "Machine" + std::to_string(i);
        GameDataAnalytics stats;
        stats.name = name;
        stats.spinCount = i * 100;
        stats.winCoins = i * 1.5;
        stats.rtp = 95.5;
        d.listDataAnalytics[name] = stats;
    }
    // Two billion lies close to the 32-bit limit of 2147483647 on either side.
    d.coinsList = { { "Spined", -5 }, { "LoseCoins", -2000000000 }, { "Purchases", 2000000000 } };
    for (int i = 0; i < 20; ++i)
        d.productsPurchaseCount.push_back({ "product_" + std::to_string(i), i });
    // A default of true is the opposite of what a save without flags gets, so a default lost on
    // the way would not pass unnoticed.
    d.IsOfferUsed = SaveDataWithId<bool>(true);
    d.IsOfferUsed.data = { { "a", false }, { "b", true } };
    // Tiers repeat and stand out of order, which a reader that gathers them in a map would not
    // preserve. The fifth entry goes beyond an item array of four, and the date covers the third
    // DateTimeKind.
    d.dailyQuests = DailyQuestsSaveData { DateTime::FromParts(9999, 12, 31, 23, 59, 59, DateTimeKind::Unspecified),
        { { QuestTier::High, "h" }, { QuestTier::Low, "l" }, { QuestTier::Midle, "" }, { QuestTier::High, "again" },
            { QuestTier::Low, "5th" } },
        QuestTier::High };

    auto const result = GameDataSerializer::Deserialize(GameDataSerializer::Serialize(d));
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    EXPECT_EQ(result.Value(), d);
    EXPECT_TRUE(std::signbit(result.Value().rtp));
}

TEST(GameDataSerializer, IgnoresBytesAfterTheMessageEnd)
{
    // A longer earlier save leaves its tail behind when a shorter one is written in place.
    std::string const bytes = GameDataSerializer::Serialize(WriterLayoutRecord());
    // The explicit length of 8 keeps the zero byte and the 0xff behind it, where a plain C string
    // would end. The second whole message shows that reading stops at the first end.
    auto const result = GameDataSerializer::Deserialize(bytes + std::string("\x0b\x05junk\x00\xff", 8) + bytes);
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    EXPECT_EQ(result.Value(), WriterLayoutRecord());
}

TEST(GameDataSerializer, EveryTruncationIsRefusedWithAReason)
{
    std::string const bytes = GameDataSerializer::Serialize(WriterLayoutRecord());
    // The full length is left out because it must load; the longest prefix lacks just the last
    // byte and must still be refused.
    for (size_t length = 0; length < bytes.size(); ++length) {
        auto const result = GameDataSerializer::Deserialize(std::string_view(bytes).substr(0, length));
        ASSERT_TRUE(result.IsError()) << "a prefix of " << length << " bytes was accepted";
        ASSERT_FALSE(result.GetError().message.empty());
    }
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each gets its
    // own copy of the good bytes to change.
    std::string (*damage)(std::string);
    const char* reason; // a part of the error message
};

// The list holds ints because 0xff in braces would be a narrowing error for a signed char.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Apart from the first two cases, which replace the stream outright, each case changes one spot
// and leaves the rest intact, so that the named check is the one that refuses it.
const DamageCase kDamage[] = {
    { "not a stream", [](std::string) { return std::string("{\"coins\": 5} and some more text"); }, "does not start with" },
    { "empty", [](std::string) { return std::string(); }, "shorter than its header" },
    { "format version 2",
        [](std::string b) {
            // The four 0xff bytes before the version pin the pattern down, as a lone 1 occurs in
            // many places.
            return ReplaceOnce(b, Bytes({ 0xff, 0xff, 0xff, 0xff, 1 }), Bytes({ 0xff, 0xff, 0xff, 0xff, 2 }));
        },
        "unsupported format version" },
    { "the root is the timers map",
        [](std::string b) {
            // Object 3 exists and is well formed, so only a check of the root's type can refuse
            // it.
            return ReplaceOnce(b, Bytes({ 0, 1, 0, 0, 0 }), Bytes({ 0, 3, 0, 0, 0 }));
        },
        "root object is not a CSGameData" },
    { "an unknown class",
        [](std::string b) {
            // Prefixed renews the length along with the text, 11 bytes for the old name and 10 for
            // the new, so the stream stays readable and only the name is wrong.
            return ReplaceOnce(b, "\x05" + Int32Bytes(20) + Prefixed("CSTimerData"), "\x05" + Int32Bytes(20) + Prefixed("EvilGadget"));
        },
        "class EvilGadget is not part of a save" },
    { "classes of another library",
        [](std::string b) {
            // The class names stay as they were, so this shows that a class is accepted by its
            // library as well as by its name.
            return ReplaceOnce(b, Prefixed("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
                Prefixed("Assembly-Other, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"));
        },
        "class CSGameData is not part of a save" },
    { "a reference to nothing",
        [](std::string b) {
            return ReplaceOnce(b, Bytes({ 9, 3, 0, 0, 0 }), Bytes({ 9, 99, 0, 0, 0 }));
        },
        "reference to missing object 99" },
    { "a string longer than the file",
        [](std::string b) {
            // The length 5 becomes three bytes of seven bits each, all set: 127 + 127 * 128 + 127
            // * 16384 = 2097151, far more than the stream has left.
            return ReplaceOnce(b, Bytes({ 6, 4, 0, 0, 0, 5 }), Bytes({ 6, 4, 0, 0, 0, 0xff, 0xff, 0x7f }));
        },
        "exceeds the" },
    { "an object id used twice",
        [](std::string b) {
            return ReplaceOnce(b, Bytes({ 6, 7, 0, 0, 0 }), Bytes({ 6, 4, 0, 0, 0 }));
        },
        "object id 4 is used twice" },
    { "a Boolean byte of 2",
        [](std::string b) {
            // The bytes 00 00 48 41 are 12.5 as a little-endian float, the cashback of
            // FixtureBase, and locate the Boolean that follows it.
            return ReplaceOnce(b, Bytes({ 0, 0, 0x48, 0x41, 1 }), Bytes({ 0, 0, 0x48, 0x41, 2 }));
        },
        "neither 0 nor 1" },
    { "level declared Single",
        // The root's primitive codes after the timers map's name: xp_double, xp, level, ...
        [](std::string b) {
            // Int32 and Single both take four bytes, so the data behind still lines up and only
            // the declared type gives the damage away.
            return ReplaceOnce(b, Bytes({ ']', ']', 6, 0x0b, 8, 8 }), Bytes({ ']', ']', 6, 0x0b, 0x0b, 8 }));
        },
        "CSGameData.level: expected Int32, found Single" },
    { "a quest tier of 7",
        [](std::string b) {
            // An enum is stored as an object with the single member value__; the head leads up to
            // its number, where 0 stands for Low.
            std::string const head = Prefixed("value__") + Bytes({ 0, 8, 2, 0, 0, 0 });
            return ReplaceOnce(b, head + Int32Bytes(0), head + Int32Bytes(7));
        },
        "7 is not a quest tier" },
    { "a list longer than its items",
        [](std::string b) { return ReplaceOnce(b, "\x09" + Int32Bytes(14) + Int32Bytes(1), "\x09" + Int32Bytes(14) + Int32Bytes(5)); },
        "size 5 but 4 items" },
};

TEST(GameDataSerializer, DamagedSavesAreRefusedWithTheirReason)
{
    std::string const good = GameDataSerializer::Serialize(WriterLayoutRecord());
    for (auto const& c : kDamage) {
        std::string const damaged = c.damage(good);
        auto const result = GameDataSerializer::Deserialize(damaged);
        ASSERT_TRUE(result.IsError()) << c.name;
        // Only a part of the message is compared, so its wording may grow as long as the reason
        // stays in it.
        EXPECT_NE(result.GetError().message.find(c.reason), std::string::npos) << c.name << ": " << result.GetError().message;
    }
}

TEST(GameDataSerializer, ADuplicatedMapKeyIsRefused)
{
    // The second coin source renamed to the first one's name.
    std::string const bytes = ReplaceOnce(LoadHexFixture("standard_full.hex"), "\x06" + Int32Bytes(32) + Prefixed("DailyBonus"),
        "\x06" + Int32Bytes(32) + Prefixed("Spined"));
    auto const result = GameDataSerializer::Deserialize(bytes);
    ASSERT_TRUE(result.IsError());
    // Without the refusal one of the two amounts, 5000 or 1200, would vanish without a word.
    EXPECT_NE(result.GetError().message.find("key \"Spined\" appears twice"), std::string::npos) << result.GetError().message;
}

} // namespace
