#include "slots/engine/PaylineRun.h"
#include "slots/engine/SpinEvaluator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using T = CSSymbolType;
constexpr T W = T::SymbolWild;
constexpr T Sc = T::SymbolScatter;
constexpr T B = T::Symbol_Bonus;

// Rules keyed by type: reward lists chosen so every case reads a different entry.
CSRule RuleOf(CSSymbolType type)
{
    switch (type) {
    case T::SymbolWild: return { { 0, 0, 0, 0, 1000 } };
    case T::SymbolScatter: return { { 0, 0, 3, 4, 5 } };
    case T::Symbol_Bonus: return {};
    case T::Symbol_3: return { { 2 } }; // one entry: pays 2 from length 1 upwards
    case T::Symbol_4: return { { 0, 0, 10 } };
    case T::Symbol_5: return { { 0, 0, 5, 20, 50 } };
    default: return { { 0, 0, 1, 2, 3 } };
    }
}

struct RunCase {
    const char* name;
    std::vector<CSSymbolType> symbols;
    LineRun run;
    float win;
};

class PaylineRunCases : public testing::TestWithParam<RunCase> { };

TEST_P(PaylineRunCases, FormsTheRunAndPaysItsRule)
{
    RunCase const& c = GetParam();
    LineRun const run = FormRun(c.symbols);
    EXPECT_EQ(run.type, c.run.type) << SymbolTypeName(run.type);
    EXPECT_EQ(run.length, c.run.length);
    CSRule const rule = RuleOf(run.type);
    EXPECT_FLOAT_EQ(RunWin(&rule, run), c.win);
}

INSTANTIATE_TEST_SUITE_P(Lines, PaylineRunCases,
    testing::Values(RunCase { "LeadingWildsTakeTheNextType", { W, W, T::Symbol_5, T::Symbol_5, T::Symbol_7 }, { T::Symbol_5, 4 }, 20 },
        RunCase { "FiveWildsPayTheWildRule", { W, W, W, W, W }, { W, 5 }, 1000 },
        RunCase { "WildsSubstituteForScatters", { W, Sc, Sc, T::Symbol_6, Sc }, { Sc, 3 }, 3 },
        RunCase { "BonusRunWithoutRewardsPaysNothing", { B, W, B, B, B }, { B, 5 }, 0 },
        RunCase { "LengthOnePaysOnlyWhenTheListSaysSo", { T::Symbol_3, T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5 },
            { T::Symbol_3, 1 }, 2 },
        RunCase {
            "LengthOneWithAZeroFirstEntry", { T::Symbol_4, T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5 }, { T::Symbol_4, 1 }, 0 },
        RunCase { "LongerThanTheListPaysTheLastEntry", { T::Symbol_4, T::Symbol_4, W, T::Symbol_4, T::Symbol_4 }, { T::Symbol_4, 5 }, 10 },
        RunCase { "InnerWildsJoin", { T::Symbol_5, W, T::Symbol_5, W, T::Symbol_6 }, { T::Symbol_5, 4 }, 20 },
        RunCase { "AWildAfterTheTypeDoesNotChangeIt", { T::Symbol_6, W, T::Symbol_5, T::Symbol_5, T::Symbol_5 }, { T::Symbol_6, 2 }, 0 },
        RunCase { "FourWildsThenASymbol", { W, W, W, W, T::Symbol_7 }, { T::Symbol_7, 5 }, 3 },
        RunCase { "ANoneSymbolSetsANoneRunThatNeverPays", { T::SymbolNone, T::SymbolNone, W, T::Symbol_5 }, { T::SymbolNone, 3 }, 0 },
        RunCase { "AfterAWildANoneSymbolEndsThePay", { W, T::SymbolNone, T::Symbol_5 }, { T::SymbolNone, 2 }, 0 }),
    [](testing::TestParamInfo<RunCase> const& param) { return param.param.name; });

TEST(PaylineRunTest, RefusedSymbolsLeaveTheRunTypeAlone)
{
    CSSymbolType runType = T::SymbolNone;
    EXPECT_TRUE(AcceptIntoRun(runType, W, true));
    EXPECT_EQ(runType, W);
    EXPECT_TRUE(AcceptIntoRun(runType, T::Symbol_9, false));
    EXPECT_EQ(runType, T::Symbol_9);
    EXPECT_FALSE(AcceptIntoRun(runType, T::Symbol_8, false));
    EXPECT_EQ(runType, T::Symbol_9);
    EXPECT_TRUE(AcceptIntoRun(runType, W, false));
    EXPECT_EQ(runType, T::Symbol_9);
}

TEST(CSRuleTest, WinReadsTheRewardList)
{
    CSRule const rule { { 0, 1.5f, 4 } };
    EXPECT_EQ(rule.Win(0), 0);
    EXPECT_EQ(rule.Win(-3), 0);
    EXPECT_EQ(rule.Win(1), 0);
    EXPECT_EQ(rule.Win(2), 1.5f);
    EXPECT_EQ(rule.Win(3), 4);
    EXPECT_EQ(rule.Win(9), 4);
    EXPECT_EQ(CSRule {}.Win(5), 0);
}

// The evaluator forms five-cell runs without the step loop; on every possible line it must
// agree with FormRun, the rule the game's paylines apply.
TEST(PaylineRunTest, EvaluatorRunsEqualFormRunOnEveryFiveSymbolLine)
{
    std::vector<CSSymbolData> symbols;
    std::vector<CSLine> const lines { { 1, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } }, "", {} } };
    SpinEvaluator const evaluator(symbols, lines);
    SymbolGrid grid;
    std::array<CSSymbolType, 5> line {};
    int mismatches = 0;
    for (int code = 0; code < 15 * 15 * 15 * 15 * 15; ++code) {
        int rest = code;
        for (int reel = 0; reel < 5; ++reel) {
            line[static_cast<size_t>(reel)] = static_cast<CSSymbolType>(rest % 15);
            grid.At(reel, 1) = line[static_cast<size_t>(reel)];
            rest /= 15;
        }
        if (evaluator.RunOnLine(grid, 0) != FormRun(line) && ++mismatches < 5)
            ADD_FAILURE() << "line code " << code;
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
