#include "slots/engine/CSReelRandom.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using T = CSSymbolType;

CS2DBoolArray AllEnabled(size_t entries)
{
    CS2DBoolArray table;
    for (size_t i = 0; i < entries; ++i)
        for (int reel = 0; reel < 5; ++reel)
            table.SetItem(static_cast<int>(i), reel, true);
    return table;
}

CSReelRandom Generator(std::vector<CSSymbolPercent> const& percents) { return CSReelRandom(percents, AllEnabled(percents.size()), 0); }

// The weighted choice word for word: subtract each weight, stop at the first r <= 0 whose type
// is not SymbolNone.
CSSymbolType DesignedWalk(std::vector<CSSymbolPercent> const& kept, float r)
{
    CSSymbolType result = T::SymbolNone;
    for (auto const& entry : kept) {
        if (result != T::SymbolNone)
            break;
        r -= entry.percent;
        if (r <= 0)
            result = entry.type;
    }
    return result;
}

TEST(CSReelRandomTest, WeightedChoiceAtTheEdges)
{
    // {A: 1, B: 0, C: 1}: [0, 1] gives A, (1, 2] gives C, B never.
    CSReelRandom const abc = Generator({ { 1, T::Symbol_3 }, { 0, T::Symbol_4 }, { 1, T::Symbol_5 } });
    EXPECT_FLOAT_EQ(abc.TotalChance(), 2.0f);
    struct Case {
        float r;
        CSSymbolType expected;
    };
    for (Case const c : {
             Case { 0.0f, T::Symbol_3 }, Case { 0.5f, T::Symbol_3 }, Case { 1.0f, T::Symbol_3 }, // a tie goes to that entry
             Case { std::nextafter(1.0f, 2.0f), T::Symbol_5 },                                   // just past it: B's zero width is skipped
             Case { 2.0f, T::Symbol_5 }, Case { std::nextafter(2.0f, 3.0f), T::SymbolNone },     // r left above 0 after the last entry
         })
        EXPECT_EQ(abc.SmartRandomSymbol(c.r), c.expected) << "r = " << c.r;

    // A zero weight is chosen only as the first kept entry and only at exactly 0.
    CSReelRandom const zeroFirst = Generator({ { 0, T::Symbol_4 }, { 1, T::Symbol_3 } });
    EXPECT_EQ(zeroFirst.SmartRandomSymbol(0.0f), T::Symbol_4);
    EXPECT_EQ(zeroFirst.SmartRandomSymbol(1e-30f), T::Symbol_3);

    // A SymbolNone entry never ends the walk: its share goes to the next entry.
    CSReelRandom const noneFirst = Generator({ { 1, T::SymbolNone }, { 1, T::Symbol_7 } });
    EXPECT_EQ(noneFirst.SmartRandomSymbol(0.5f), T::Symbol_7);
    EXPECT_EQ(noneFirst.SmartRandomSymbol(std::nanf("")), T::SymbolNone);

    // Nothing kept: total 0, so only r = 0 could end a walk, and there is nothing to walk.
    CSReelRandom const empty = Generator({});
    EXPECT_EQ(empty.SmartRandomSymbol(0.0f), T::SymbolNone);
}

TEST(CSReelRandomTest, BranchFreeWalkMatchesTheDesignedWalk)
{
    // Awkward weights (fractions, zeros, a SymbolNone, a repeated type) so that float rounding
    // decides some boundaries.
    std::vector<CSSymbolPercent> const kept {
        { 0.1f, T::SymbolWild },
        { 2.7f, T::Symbol_3 },
        { 0, T::Symbol_4 },
        { 3.3f, T::SymbolNone },
        { 0.3f, T::Symbol_5 },
        { 11.11f, T::Symbol_6 },
        { 0, T::Symbol_7 },
        { 7.77f, T::Symbol_3 },
        { 1e-3f, T::Symbol_8 },
        { 5.5f, T::SymbolScatter },
    };
    CSReelRandom const random = Generator(kept);
    std::vector<float> rs { 0.0f, -1.0f, random.TotalChance(), random.TotalChance() * 2 };
    // Every boundary the walk can meet, and its float neighbours.
    float running = 0;
    for (auto const& entry : kept) {
        running += entry.percent;
        for (float r = std::nextafter(running, 0.0f), end = std::nextafter(std::nextafter(running, 1e9f), 1e9f); r <= end;
             r = std::nextafter(r, 1e9f))
            rs.push_back(r);
    }
    engine::Random source(3);
    for (int i = 0; i < 200000; ++i)
        rs.push_back(source.Range(0.0f, random.TotalChance()));
    for (float const r : rs)
        ASSERT_EQ(random.SmartRandomSymbol(r), DesignedWalk(kept, r)) << "r = " << r;
}

TEST(CSReelRandomTest, BatchedDrawsEqualSingleDraws)
{
    std::vector<CSSymbolPercent> shortList { { 3, T::SymbolWild }, { 0, T::Symbol_3 }, { 1, T::SymbolNone }, { 5, T::Symbol_4 },
        { 2, T::Symbol_Bonus } };
    std::vector<CSSymbolPercent> longList; // past the branch-free length: the plain walk
    for (int i = 0; i < 20; ++i)
        longList.push_back({ static_cast<float>(i % 4) + 0.5f, static_cast<CSSymbolType>(4 + i % 11) });
    for (auto const* list : { &shortList, &longList }) {
        CSReelRandom const random = Generator(*list);
        for (size_t count : { 1u, 3u, 4u, 5u, 9u }) {
            engine::Random one(99);
            engine::Random batch(99);
            std::vector<CSSymbolType> expected;
            for (int round = 0; round < 200; ++round) {
                std::vector<CSSymbolType> drawn(count);
                expected.clear();
                for (size_t i = 0; i < count; ++i)
                    expected.push_back(random.SmartRandomSymbol(one));
                random.SmartRandomSymbols(batch, drawn);
                ASSERT_EQ(drawn, expected) << "list of " << list->size() << ", batch of " << count;
            }
        }
    }
}

TEST(CSReelRandomTest, EnabledTableChoosesTheReelsEntries)
{
    std::vector<CSSymbolPercent> const percents { { 1, T::Symbol_3 }, { 2, T::Symbol_4 }, { 4, T::Symbol_5 }, { 8, T::Symbol_6 } };
    CS2DBoolArray enabled;
    enabled.SetItem(0, 1, true); // entry 0 on reel 1
    enabled.SetItem(2, 1, true); // entry 2 on reel 1
    enabled.SetItem(1, 0, true); // entry 1 on reel 0 only
    // entry 3 has no row in the table at all: enabled nowhere
    CSReelRandom const reel1(percents, enabled, 1);
    ASSERT_EQ(reel1.Symbols().size(), 2u);
    EXPECT_EQ(reel1.Symbols()[0].type, T::Symbol_3);
    EXPECT_EQ(reel1.Symbols()[1].type, T::Symbol_5);
    EXPECT_FLOAT_EQ(reel1.TotalChance(), 5.0f);
    EXPECT_EQ(reel1.SmartRandomSymbol(1.5f), T::Symbol_5); // entry 1 (weight 2) is not on this reel

    CSReelRandom const reel4(percents, enabled, 4);
    EXPECT_TRUE(reel4.Symbols().empty());
    EXPECT_FLOAT_EQ(reel4.TotalChance(), 0.0f);
}

TEST(CSReelRandomTest, UniformChoicesStayInBounds)
{
    CSReelRandom const random = Generator({ { 100, T::Symbol_3 }, { 0, T::Symbol_4 }, { 1, T::Symbol_5 } });
    engine::Random source(5);
    std::map<CSSymbolType, int> uniform;
    std::map<CSSymbolType, int> any;
    for (int i = 0; i < 30000; ++i) {
        ++uniform[random.RandomSymbol(source)];
        ++any[CSReelRandom::TrueRandom(source)];
    }
    // Weights ignored: each of the three kept entries about a third of the time.
    ASSERT_EQ(uniform.size(), 3u);
    for (auto const& [type, draws] : uniform)
        EXPECT_NEAR(draws, 10000, 600) << SymbolTypeName(type);
    // Every type but SymbolNone.
    EXPECT_EQ(any.size(), static_cast<size_t>(kSymbolTypeCount - 1));
    EXPECT_EQ(any.count(T::SymbolNone), 0u);
    EXPECT_EQ(any.count(T::Symbol_13), 1u);

    CSReelRandom const empty = Generator({});
    EXPECT_EQ(empty.RandomSymbol(source), T::SymbolNone);
}

TEST(CSReelRandomTest, TestLogsOneLinePerDrawnType)
{
    std::vector<std::string> lines;
    engine::LogLevel const level = engine::Log::Level();
    engine::Log::SetLevel(engine::LogLevel::Info);
    engine::Log::SetThreadSink([&lines](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    CSReelRandom const random = Generator({ { 1, T::SymbolWild }, { 0, T::Symbol_4 }, { 3, T::Symbol_3 } });
    engine::Random source(8);
    random.Test(1000, source);
    engine::Log::SetThreadSink(nullptr);
    engine::Log::SetLevel(level);

    ASSERT_EQ(lines.size(), 2u);
    int total = 0;
    for (auto const& [line, name] : { std::pair { lines[0], "SymbolWild: " }, std::pair { lines[1], "Symbol_3: " } }) {
        ASSERT_EQ(line.rfind(name, 0), 0u) << line;
        total += std::stoi(line.substr(std::string(name).size()));
    }
    EXPECT_EQ(total, 1000);
}

TEST(CSSymbolTypeTest, NamesRoundTrip)
{
    for (int value = 0; value < kSymbolTypeCount; ++value) {
        auto const type = static_cast<CSSymbolType>(value);
        EXPECT_EQ(ParseSymbolType(SymbolTypeName(type)), type);
    }
    EXPECT_EQ(SymbolTypeName(T::Symbol_Bonus), "Symbol_Bonus");
    EXPECT_EQ(SymbolTypeName(T::Symbol_13), "Symbol_13");
    EXPECT_EQ(SymbolTypeName(static_cast<CSSymbolType>(15)), "Unknown");
    EXPECT_FALSE(ParseSymbolType("Symbol_14").has_value());
}

} // namespace
