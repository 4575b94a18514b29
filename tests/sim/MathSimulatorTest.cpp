#include "sim/MathSimulator.h"
#include "slots/TestDataDir.h"
#include "slots/machines/MachineLoader.h"
#include "sim/ExactFigures.h"
#include "sim/MachineFeatures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

MachineDefinition Shipped(std::string const& name)
{
    auto machine = LoadMachine(TestDataDirectory() / "machines" / (name + ".json"));
    EXPECT_TRUE(machine.IsOk()) << machine.GetError().message;
    return machine.IsOk() ? std::move(machine).Value() : MachineDefinition {};
}

void ExpectSameFigures(SimulationResult const& a, SimulationResult const& b)
{
    EXPECT_EQ(a.spins, b.spins);
    EXPECT_EQ(a.totalBet, b.totalBet);
    EXPECT_EQ(a.totalWin, b.totalWin);
    EXPECT_EQ(a.sumRatioSquared, b.sumRatioSquared);
    EXPECT_EQ(a.hits, b.hits);
    EXPECT_EQ(a.bigWins, b.bigWins);
    EXPECT_EQ(a.scatterTriggers, b.scatterTriggers);
    EXPECT_EQ(a.bonusTriggers, b.bonusTriggers);
    EXPECT_EQ(a.maxRatio, b.maxRatio);
}

TEST(MathSimulatorTest, SameSeedAndThreadsGiveTheSameFigures)
{
    MachineDefinition const machine = Shipped("Egypt");
    ASSERT_FALSE(machine.lines.empty());
    SimulationResult const first = SimulateMath(machine, 100'003, 42, 3);
    ExpectSameFigures(first, SimulateMath(machine, 100'003, 42, 3));
    EXPECT_EQ(first.spins, 100'003u); // an uneven split still plays every spin
    EXPECT_EQ(first.totalBet, 100'003.0 * machine.minBet);

    // Another seed, or the spins split another way, is another sample.
    EXPECT_NE(SimulateMath(machine, 100'003, 43, 3).totalWin, first.totalWin);
    SimulationResult const fourThreads = SimulateMath(machine, 100'003, 42, 4);
    EXPECT_EQ(fourThreads.spins, first.spins);
    EXPECT_NE(fourThreads.totalWin, first.totalWin);
    // One thread plays from its own derived seed, never from the bare one.
    EXPECT_NE(ThreadSeed(42, 0), 42u);
    EXPECT_NE(ThreadSeed(42, 0), ThreadSeed(42, 1));
    EXPECT_NE(ThreadSeed(42, 1), ThreadSeed(43, 0));
}

// The simulator and the exact calculator are two independent roads to the same numbers: the
// sampled figures must sit inside their confidence intervals around the exact ones, for the
// base game alone and, on machines whose wins do not cascade, for free games and bonus games.
void ExpectSimulationAgreesWithExact(std::string const& name)
{
    MachineDefinition const machine = Shipped(name);
    ASSERT_FALSE(machine.lines.empty());
    ExactFigures const exact = ComputeExactFigures(machine);
    auto features = MachineFeatures::For(machine, SimulationLevel(machine, 0));
    ASSERT_TRUE(features.IsOk()) << features.GetError().message;
    FeatureFigures const parts = ComputeFeatureFigures(machine, *features, exact, machine.minBet);
    ASSERT_TRUE(parts.exact);
    uint64_t const spins = 1'000'000;
    SimulationResult const sampled = SimulateMath(machine, spins, 20240601, 4);
    ASSERT_EQ(sampled.spins, spins);

    // 3.3 standard errors: a 1-in-1000 chance of a false alarm, fixed by the seed.
    double const n = static_cast<double>(spins);
    double const baseSe = sampled.BaseVolatility() / std::sqrt(n);
    double const se = sampled.Volatility() / std::sqrt(n);
    EXPECT_NEAR(sampled.BaseRtp(), exact.rtp, 3.3 * baseSe);
    EXPECT_NEAR(sampled.BaseVolatility(), exact.volatility, 0.03 * exact.volatility);
    EXPECT_NEAR(sampled.Rtp(), parts.Rtp(exact.rtp), 3.3 * se);
    // A part varies less than the whole it belongs to.
    EXPECT_NEAR(sampled.ScatterFreeRtp(), parts.freeGamesRtp, 3.3 * se);
    EXPECT_NEAR(sampled.BonusRtp(), parts.bonusCoinsRtp + parts.bonusFreeGamesRtp, 3.3 * se);
    EXPECT_NEAR(sampled.Part(sampled.measurementCredit), parts.measurementCredit, 3.3 * 12 * std::sqrt(parts.measurementCredit / 12 / n));
    for (auto [count, p] : { std::pair { sampled.scatterTriggers, exact.scatterTriggerProbability },
             std::pair { sampled.bonusTriggers, exact.bonusTriggerProbability } }) {
        double const expected = p * n;
        EXPECT_NEAR(static_cast<double>(count), expected, 3.3 * std::sqrt(expected * (1 - p)));
    }
    // Free games of 2 x scatters spins, lengthened by retriggers.
    EXPECT_NEAR(sampled.AverageScatterFreeSpins(), parts.scatterFreeSpins, 0.05 * parts.scatterFreeSpins);
}

// (Plain tests rather than parameterised ones: the test runner passes SLOTS_DATA_DIR only to
// tests whose names it can quote.)
TEST(SimulationAgreesWithExact, Egypt) { ExpectSimulationAgreesWithExact("Egypt"); }
TEST(SimulationAgreesWithExact, SevenSlots) { ExpectSimulationAgreesWithExact("SevenSlots"); }
TEST(SimulationAgreesWithExact, Grece) { ExpectSimulationAgreesWithExact("Grece"); }
TEST(SimulationAgreesWithExact, LuckyFarm) { ExpectSimulationAgreesWithExact("LuckyFarm"); }
TEST(SimulationAgreesWithExact, Zombieland) { ExpectSimulationAgreesWithExact("Zombieland"); }

} // namespace
