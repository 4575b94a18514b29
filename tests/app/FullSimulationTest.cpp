#include "app/AppPaths.h"
#include "app/FullSimulation.h"
#include "app/GameContent.h"
#include "slots/sim/MathSimulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both ways of measuring a machine must tell the same story: the real controller (rolls,
// payline finder, windows, balance) and the math path (weighted draws and the evaluator).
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
    ASSERT_EQ(full.result.spins, fullSpins);

    // The balance really received what the evaluations say was won.
    EXPECT_NEAR(full.paidLineWins, full.result.totalWin, 1e-6 * full.result.totalWin + 1);

    double const gap = std::fabs(full.result.Rtp() - math.Rtp());
    double const allowed = std::hypot(full.result.RtpHalfWidth95(), math.RtpHalfWidth95());
    EXPECT_LE(gap, allowed) << name << ": full " << full.result.Rtp() << " math " << math.Rtp();

    auto rateAgrees = [&](char const* what, double p1, uint64_t n1, double p2, uint64_t n2) {
        double const half = 1.96 * std::sqrt(p1 * (1 - p1) / static_cast<double>(n1) + p2 * (1 - p2) / static_cast<double>(n2));
        EXPECT_LE(std::fabs(p1 - p2), half) << name << " " << what << ": full " << p1 << " math " << p2;
    };
    rateAgrees("hit frequency", full.result.HitFrequency(), full.result.spins, math.HitFrequency(), math.spins);
    rateAgrees("scatter triggers", full.result.Share(full.result.scatterTriggers), full.result.spins, math.Share(math.scatterTriggers), math.spins);
    rateAgrees("bonus triggers", full.result.Share(full.result.bonusTriggers), full.result.spins, math.Share(math.bonusTriggers), math.spins);
}

} // namespace

TEST(FullSimulationTest, EgyptThroughTheControllerAgreesWithTheMathPath) { ExpectPathsAgree("Egypt", 12000); }

TEST(FullSimulationTest, SevenSlotsThroughTheControllerAgreesWithTheMathPath) { ExpectPathsAgree("SevenSlots", 12000); }
