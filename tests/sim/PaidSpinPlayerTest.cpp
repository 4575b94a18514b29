#include "sim/PaidSpinPlayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using T = CSSymbolType;

struct Entry {
    float weight;
    T type;
    std::array<bool, 5> reels;
};

// Three straight lines over reels drawing only what the entries enable: outcomes small enough
// to follow by hand.
MachineDefinition Straight(std::vector<Entry> const& entries, std::string controller)
{
    MachineDefinition machine;
    machine.name = "Straight";
    machine.controller = std::move(controller);
    for (T const type : { T::SymbolWild, T::SymbolScatter, T::Symbol_Bonus, T::Symbol_3, T::Symbol_4, T::Symbol_5 }) {
        CSSymbolData data;
        data.type = type;
        if (type == T::Symbol_3)
            data.rule.reward = { 0, 0, 1, 2, 4 };
        machine.symbols.push_back(data);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        machine.percents.push_back({ entries[i].weight, entries[i].type });
        for (int reel = 0; reel < 5; ++reel)
            machine.symbolEnabled.SetItem(static_cast<int>(i), reel, entries[i].reels[static_cast<size_t>(reel)]);
    }
    for (int row = 0; row < 3; ++row) {
        CSLine line;
        line.number = row + 1;
        for (int reel = 0; reel < 5; ++reel)
            line.line.emplace_back(reel, row);
        machine.lines.push_back(line);
    }
    return machine;
}

MachineFeatures FeaturesOf(MachineDefinition const& machine)
{
    auto features = MachineFeatures::For(machine, 1);
    EXPECT_TRUE(features.IsOk());
    return features.IsOk() ? std::move(features).Value() : MachineFeatures {};
}

// Reels 0-3 show only Symbol_3, reel 4 only Symbol_4. The first spin pays three fours of a
// kind and shifts: the reel object from column 4 comes back first with its own generator, so
// the shifted grid pays nothing, and every later spin starts with Symbol_4 in column 0.
TEST(PaidSpinPlayerTest, TheShiftMovesReelObjectsWithTheirGeneratorsFromSpinToSpin)
{
    MachineDefinition const machine =
        Straight({ { 1, T::Symbol_3, { true, true, true, true, false } }, { 1, T::Symbol_4, { false, false, false, false, true } } },
            "CSPirateReels");
    PaidSpinPlayer player(machine, FeaturesOf(machine), 30);
    engine::Random random(5);
    SpinTally const first = player.Play(random);
    EXPECT_EQ(first.evaluations, 2);
    EXPECT_EQ(first.baseWin, 3 * 2 * 10.0);
    EXPECT_EQ(first.firstWin, first.baseWin);
    for (int i = 0; i < 3; ++i) {
        SpinTally const later = player.Play(random);
        EXPECT_EQ(later.evaluations, 1);
        EXPECT_EQ(later.baseWin, 0);
    }
}

// Reels 0 and 1 show Symbol_3, reel 2 Symbol_3 or Symbol_5 at even odds, reels 3 and 4
// Symbol_4: each Symbol_3 in reel 2 pays a line of three. Paid cells explode; reel 2's
// Symbol_5 settle at the bottom and fresh draws fill above them, so the chain ends once reel 2
// shows three Symbol_5. From k of them: T(3) = 1 evaluation, T(2) = 3, T(1) = 11/3,
// T(0) = 29/7, so 22/7 on average; the lines paid: W(2) = 2, W(1) = 4, W(0) = 6, 3 on average.
TEST(PaidSpinPlayerTest, AnAvalancheKeepsTheSurvivorsAndRefillsAboveThem)
{
    MachineDefinition const machine =
        Straight({ { 1, T::Symbol_3, { true, true, true, false, false } }, { 1, T::Symbol_5, { false, false, true, false, false } },
                     { 1, T::Symbol_4, { false, false, false, true, true } } },
            "CSSpaceReels");
    PaidSpinPlayer player(machine, FeaturesOf(machine), 3);
    engine::Random random(17);
    constexpr int kSpins = 200'000;
    double evaluations = 0, evaluationSquares = 0, lines = 0, lineSquares = 0;
    for (int i = 0; i < kSpins; ++i) {
        SpinTally const spin = player.Play(random);
        evaluations += spin.evaluations;
        evaluationSquares += spin.evaluations * spin.evaluations;
        lines += spin.baseWin;
        lineSquares += spin.baseWin * spin.baseWin;
    }
    auto const check = [](double sum, double squares, double expected) {
        double const mean = sum / kSpins;
        double const se = std::sqrt((squares / kSpins - mean * mean) / kSpins);
        EXPECT_NEAR(mean, expected, 4 * se);
    };
    check(evaluations, evaluationSquares, 22.0 / 7);
    check(lines, lineSquares, 3.0);
}

} // namespace
