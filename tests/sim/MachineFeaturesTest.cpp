#include "sim/MachineFeatures.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

MachineDefinition WithBonus(std::string controller, nlohmann::json bonus)
{
    MachineDefinition machine;
    machine.name = "Test";
    machine.file = "data/machines/Test.json";
    machine.controller = std::move(controller);
    machine.bonus = std::move(bonus);
    return machine;
}

MachineFeatures Features(std::string controller, nlohmann::json bonus, int level = 1)
{
    auto features = MachineFeatures::For(WithBonus(std::move(controller), std::move(bonus)), level);
    EXPECT_TRUE(features.IsOk()) << features.GetError().message;
    return features.IsOk() ? std::move(features).Value() : MachineFeatures {};
}

double FreeValue(BonusExpectation const& e) { return e.spinsTimesMultiplier[0] + e.spinsTimesMultiplier[1]; }

// The sample mean of many played games sits within 4 standard errors of the expectation.
void ExpectPlayMatches(MachineFeatures const& features, int symbols, BonusExpectation const& expected)
{
    engine::Random random(99);
    constexpr int kGames = 200'000;
    double coins = 0, coinsSquared = 0, value = 0, valueSquared = 0;
    for (int i = 0; i < kGames; ++i) {
        BonusAward const award = features.PlayBonus(symbols, random);
        double const v = award.freeSpins * FreeGameFactor(award.multiplier);
        coins += award.coins;
        coinsSquared += award.coins * award.coins;
        value += v;
        valueSquared += v * v;
    }
    auto const se = [](double sum, double squares) {
        double const mean = sum / kGames;
        return std::sqrt(std::max(squares / kGames - mean * mean, 1e-12) / kGames);
    };
    EXPECT_NEAR(coins / kGames, expected.coins, 4 * se(coins, coinsSquared));
    EXPECT_NEAR(value / kGames, FreeValue(expected), 4 * se(value, valueSquared));
}

TEST(MachineFeaturesTest, PickGamesTakeRewardsFromTheDealAndKeepTheWindowsMultiplierWhenNoneIsWon)
{
    // Four objects dealt exactly: coins 100 twice, a multiplier 3, two more free spins. Three
    // picks leave one object out, each equally likely:
    //   a coin out (2 ways): 200 coins, x3, 5 + 2 spins -> 21
    //   the multiplier out:  400 coins, x2 (the window's own), 7 spins -> 14
    //   the spins out:       400 coins, x3, 5 spins -> 15
    // At level 1 a coin reward pays value x 1 x 2.
    nlohmann::json const exact = { { "game", "pick" }, { "objects", 4 }, { "deal", "On" },
        { "rewards",
            { { { "type", "Coins" }, { "value", 100 }, { "amount", 2 } }, { { "type", "Multiplier" }, { "value", 3 }, { "amount", 1 } },
                { { "type", "FreeSpins" }, { "value", 2 }, { "amount", 1 } } } } };
    MachineFeatures const features = Features("CSPirateReels", exact);
    BonusExpectation const e = features.ExpectBonus(3);
    EXPECT_DOUBLE_EQ(e.coins, 300);
    EXPECT_DOUBLE_EQ(FreeValue(e), 71.0 / 4);
    EXPECT_DOUBLE_EQ(e.spins[0], 6.5);
    EXPECT_DOUBLE_EQ(e.probability[0], 1);
    ExpectPlayMatches(features, 3, e);

    // The same table dealt plainly: every pick an even draw of the three records.
    nlohmann::json plain = exact;
    plain["deal"] = "Off";
    MachineFeatures const drawn = Features("CSGreeceReels", plain);
    BonusExpectation const d = drawn.ExpectBonus(3);
    EXPECT_NEAR(d.coins, 3 * 200.0 / 3, 1e-9);
    ExpectPlayMatches(drawn, 3, d);

    // Coins grow with the level; more than five symbols still give five picks; fewer than
    // three give no game.
    MachineFeatures const high = Features("EgyptTestReel", plain, 7);
    EXPECT_NEAR(high.ExpectBonus(3).coins, 7 * d.coins, 1e-9);
    EXPECT_DOUBLE_EQ(high.ExpectBonus(6).coins, high.ExpectBonus(5).coins);
    EXPECT_EQ(high.ExpectBonus(2).coins, 0);
}

TEST(MachineFeaturesTest, TheMillCountsAnArrowWonInTheSameStopAndChainsExtraTurns)
{
    // One arrow, three segments: three turns of 500, 1000 or two free spins; five free spins to
    // start and a multiplier of 1.
    MachineFeatures const simple =
        Features("CSLFReels", { { "game", "mill" }, { "arrows", 1 }, { "segments", { "Coins_500", "Coins_1000", "FreeSpins_2" } } });
    BonusExpectation const s = simple.ExpectBonus(3);
    EXPECT_NEAR(s.coins, 1500, 1e-9);
    EXPECT_NEAR(FreeValue(s), 7, 1e-9);

    // A segment of one more turn: 3 / (1 - 1/3) turns on average, each worth 2/3 x 500.
    MachineFeatures const chained =
        Features("CSLFReels", { { "game", "mill" }, { "arrows", 1 }, { "segments", { "MillSpins_1", "Coins_500", "Coins_500" } } });
    BonusExpectation const c = chained.ExpectBonus(3);
    EXPECT_NEAR(c.coins, 4.5 * 500 * 2 / 3, 1e-6);
    EXPECT_LT(c.truncated, 1e-12);
    ExpectPlayMatches(chained, 3, c);

    // Two arrows three apart. With the extra arrow not yet won, a stop on segment 0 wins it
    // and the second arrow already counts segment 3 (1000); every other stop pays its own
    // segment. Once won, every stop pays 1000 in all.
    MachineFeatures const arrows = Features("CSLFReels",
        { { "game", "mill" }, { "arrows", 2 },
            { "segments", { "MillArrow_1", "Coins_500", "Coins_500", "Coins_1000", "Coins_500", "Coins_500" } } });
    double const oneArrow = (1000 + 4 * 500 + 1000) / 6.0;
    double const expected = oneArrow + (1.0 / 6 * 1000 + 5.0 / 6 * oneArrow) + (11.0 / 36 * 1000 + 25.0 / 36 * oneArrow);
    BonusExpectation const a = arrows.ExpectBonus(3);
    EXPECT_NEAR(a.coins, expected, 1e-9);
    ExpectPlayMatches(arrows, 3, a);

    // The expanding wild reaches the free games that follow; more symbols give more turns and
    // spins (4: four turns, seven spins).
    MachineFeatures const wild =
        Features("CSLFReels", { { "game", "mill" }, { "arrows", 1 }, { "segments", { "ExpandWild", "Coins_500", "Multiplier_2" } } });
    BonusExpectation const w = wild.ExpectBonus(4);
    EXPECT_NEAR(w.probability[1], 1 - std::pow(2.0 / 3, 4), 1e-12);
    EXPECT_NEAR(w.spins[0] + w.spins[1], 7, 1e-12);
    EXPECT_NEAR(FreeValue(w), 7 * (1 + 4 * 2.0 / 3), 1e-9);
    ExpectPlayMatches(wild, 4, w);
}

TEST(MachineFeaturesTest, GravesOpenThreeToFiveAndPlayAtTheirMultiplierPlusOne)
{
    MachineFeatures const coins =
        Features("CSZLReel", { { "game", "graves" }, { "graves", 8 }, { "hands", { { { "rewards", { "Coins_1000" } } } } } });
    engine::Random random(3);
    for (auto [symbols, opens] : { std::pair { 3, 3 }, std::pair { 4, 4 }, std::pair { 5, 5 }, std::pair { 6, 5 } }) {
        BonusAward const award = coins.PlayBonus(symbols, random);
        EXPECT_EQ(award.coins, 1000.0 * opens) << symbols;
        EXPECT_EQ(award.freeSpins, 5);
        EXPECT_EQ(award.multiplier, 1);
    }

    // Each open: three more spins or two more multiplier steps, even odds. k multipliers of
    // three opens give (5 + 3 (3 - k)) spins at 1 + 2k.
    MachineFeatures const mixed = Features("CSZLReel",
        { { "game", "graves" }, { "graves", 8 },
            { "hands", { { { "rewards", { "FreeSpins_3" } } }, { { "rewards", { "Multiplier_2" } } } } } });
    BonusExpectation const e = mixed.ExpectBonus(3);
    EXPECT_NEAR(FreeValue(e), (14 * 1 + 3 * 11 * 3 + 3 * 8 * 5 + 5 * 7) / 8.0, 1e-9);
    ExpectPlayMatches(mixed, 3, e);
}

TEST(MachineFeaturesTest, SevensAwardByCountAndControllersOpenOnlyTheirOwnGame)
{
    MachineFeatures const sevens = Features("CSCSReels",
        { { "game", "sevens-award" },
            { "awards",
                { { { "symbols", 3 }, { "freeSpins", 8 }, { "coins", 1000 }, { "multiplier", 2 } },
                    { { "symbols", 5 }, { "freeSpins", 15 }, { "coins", 5000 }, { "multiplier", 3 } } } } });
    engine::Random random(1);
    BonusAward const five = sevens.PlayBonus(5, random);
    EXPECT_EQ(five.coins, 5000);
    EXPECT_EQ(five.freeSpins, 15);
    EXPECT_EQ(five.multiplier, 3);
    EXPECT_EQ(FreeValue(sevens.ExpectBonus(3)), 16);
    EXPECT_EQ(sevens.PlayBonus(4, random).freeSpins, 0); // no record for four

    nlohmann::json const pick = { { "game", "pick" }, { "objects", 1 }, { "deal", "Off" },
        { "rewards", { { { "type", "Stop" }, { "value", 0 }, { "amount", 1 } } } } };
    auto mismatch = MachineFeatures::For(WithBonus("CSLFReels", pick), 1);
    ASSERT_TRUE(mismatch.IsError());
    EXPECT_EQ(
        mismatch.GetError().message, "data/machines/Test.json: bonus.game: the controller CSLFReels opens a mill game, not a pick game");
    auto missing = MachineFeatures::For(WithBonus("CSZLReel", nullptr), 1);
    ASSERT_TRUE(missing.IsOk());
    EXPECT_FALSE(missing->bonus.has_value());
    auto broken = MachineFeatures::For(WithBonus("CSZLReel", { { "game", "graves" }, { "graves", 2 } }), 1);
    ASSERT_TRUE(broken.IsError());
    EXPECT_EQ(broken.GetError().message.rfind("data/machines/Test.json: bonus.", 0), 0u) << broken.GetError().message;

    // The plain controller opens the game its definition holds; the pirate shifts and the
    // space machine lets its symbols fall.
    auto plain = MachineFeatures::For(WithBonus("CSReels", pick), 1);
    ASSERT_TRUE(plain.IsOk());
    ASSERT_TRUE(plain->bonus.has_value());
    EXPECT_EQ(plain->bonus->game, BonusGameKind::Pick);
    EXPECT_EQ(plain->mechanic, ReelMechanic::None);
    EXPECT_EQ(MechanicOfController("CSPirateReels"), ReelMechanic::Shift);
    EXPECT_EQ(MechanicOfController("CSSpaceReels"), ReelMechanic::Avalanche);
}

} // namespace
