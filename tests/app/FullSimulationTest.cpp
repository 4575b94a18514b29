#include "app/FullSimulation.h"
#include "app/AppPaths.h"
#include "app/GameContent.h"
#include "sim/MathSimulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both ways of measuring a machine must tell the same story: the real controller (rolls,
// shifts and avalanches, payline finder, windows, bonus games played by a stand-in, free games,
// balance) and the math path (weighted draws, the evaluator and the bonus rules), on the parts
// both model: the base game, the free games of scatters, the bonus games with their free games
// and measurement mode's credit per bonus line.
void ExpectPathsAgree(std::string const& name, uint64_t fullSpins)
{
    auto loaded = LoadGameContent(app::ContentDirectory());
    ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
    auto content = std::make_shared<GameContent>(std::move(loaded).Value());
    auto machine = content->Find(name);
    ASSERT_NE(machine, nullptr);

    auto const full = app::SimulateFull(content, machine, fullSpins, 11, 2);
    ASSERT_TRUE(full.error.empty()) << full.error;
    auto const math = SimulateMath(*machine, 2'000'000, 5, 2);
    auto const& f = full.result;
    ASSERT_EQ(f.spins, fullSpins);
    ASSERT_EQ(math.spins, 2'000'000u);

    // The balance received exactly what the tally says was won, and every scatter or bonus
    // line got its feature: free games for each scatter line, a played game for each bonus line.
    EXPECT_NEAR(full.paidWins, f.totalWin + f.measurementCredit, 1e-9 * full.paidWins + 1);
    EXPECT_EQ(full.unresolvedFeatures, 0u);
    EXPECT_EQ(f.scatterFreeGames, f.scatterTriggers);
    EXPECT_EQ(f.bonusGames, f.bonusTriggers);
    EXPECT_EQ(f.totalBet, static_cast<double>(fullSpins) * machine->minBet);

    // 3.3 standard errors of the difference: with five checks on each of seven machines, 95 %
    // intervals would cry wolf; these do once in a thousand checks (and the seeds are fixed).
    constexpr double kZ = 3.3;
    auto const se = [](SimulationResult const& r, double volatility) { return volatility / std::sqrt(static_cast<double>(r.spins)); };
    auto const agree = [&](char const* what, double a, double b, double seA, double seB) {
        EXPECT_LE(std::fabs(a - b), kZ * std::hypot(seA, seB)) << name << " " << what << ": full " << a << " math " << b;
    };
    agree("return", f.Rtp(), math.Rtp(), se(f, f.Volatility()), se(math, math.Volatility()));
    agree("base-game return", f.BaseRtp(), math.BaseRtp(), se(f, f.BaseVolatility()), se(math, math.BaseVolatility()));
    auto const rate = [&](char const* what, uint64_t a, uint64_t b) {
        double const p1 = f.Share(a), p2 = math.Share(b);
        double const h = kZ * std::sqrt(p1 * (1 - p1) / static_cast<double>(f.spins) + p2 * (1 - p2) / static_cast<double>(math.spins));
        EXPECT_LE(std::fabs(p1 - p2), h) << name << " " << what << ": full " << p1 << " math " << p2;
    };
    rate("hit frequency", f.hits, math.hits);
    rate("scatter triggers", f.scatterTriggers, math.scatterTriggers);
    rate("bonus triggers", f.bonusTriggers, math.bonusTriggers);
    // Evaluations per paid spin: one, or the length of the shift or avalanche chains.
    EXPECT_NEAR(static_cast<double>(f.evaluations) / static_cast<double>(f.spins),
        static_cast<double>(math.evaluations) / static_cast<double>(math.spins), 0.04);
    // Free games of 2 x scatters spins, a spin more for 3 or more scatters.
    if (f.scatterFreeGames >= 30) {
        EXPECT_NEAR(f.AverageScatterFreeSpins(), math.AverageScatterFreeSpins(), 0.5) << name;
    }
}

} // namespace

TEST(FullSimulationTest, EgyptThroughTheControllerAgreesWithTheMathPath) { ExpectPathsAgree("Egypt", 12000); }
TEST(FullSimulationTest, SevenSlotsThroughTheControllerAgreesWithTheMathPath) { ExpectPathsAgree("SevenSlots", 12000); }
TEST(FullSimulationTest, PirateShiftsAgreeWithTheMathPath) { ExpectPathsAgree("Pirate", 12000); }
TEST(FullSimulationTest, SpaceAvalanchesAgreeWithTheMathPath) { ExpectPathsAgree("Space", 12000); }
TEST(FullSimulationTest, GreeceAgreesWithTheMathPath) { ExpectPathsAgree("Grece", 12000); }
TEST(FullSimulationTest, LuckyFarmsMillAgreesWithTheMathPath) { ExpectPathsAgree("LuckyFarm", 12000); }
TEST(FullSimulationTest, ZombielandsGravesAgreeWithTheMathPath) { ExpectPathsAgree("Zombieland", 12000); }

// With pays two hundred times the shipped ones, every three of a kind reaches measurement mode's big-win
// threshold (70 x bet) and open the big-win window; the stand-in must collect each one, or the
// machine waits for ever behind it.
TEST(FullSimulationTest, BigWinWindowsAreCollectedAndPaidOnce)
{
    auto loaded = LoadGameContent(app::ContentDirectory());
    ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
    auto content = std::make_shared<GameContent>(std::move(loaded).Value());
    auto const shipped = content->Find("Egypt");
    ASSERT_NE(shipped, nullptr);
    auto rich = std::make_shared<MachineDefinition>(*shipped);
    for (auto& symbol : rich->symbols)
        for (auto& factor : symbol.rule.reward)
            factor *= 200;

    auto const full = app::SimulateFull(content, rich, 400, 3, 1);
    ASSERT_TRUE(full.error.empty()) << full.error;
    EXPECT_EQ(full.result.spins, 400u);
    EXPECT_GT(full.result.megaWins, 50u) << "the fixture no longer makes big wins";
    EXPECT_NEAR(full.paidWins, full.result.totalWin + full.result.measurementCredit, 1e-9 * full.paidWins + 1);
}
