/*
 * Drives the simulate command in-process, through its argument list and two string streams, and
 * checks exit code, output and error text. Simulate adds the test data folder to each call and
 * returns all three results together. The tests go from refused command lines through sampled
 * runs, which a fixed seed makes repeatable, to the exact figures, which take no spin count.
 */
#include "sim/SimulateCommand.h"
#include "slots/TestDataDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

CommandRun Simulate(std::vector<std::string> args)
{
    // The data option goes in front so that a case ending in a bare --seed still ends there; added
    // behind, --data would be taken for its value.
    args.insert(args.begin(), { "--data", TestDataDirectory().string() });
    std::ostringstream out;
    std::ostringstream err;
    int const code = RunSimulateCommand(args, out, err);
    return { code, out.str(), err.str() };
}

// Each case breaks one thing in an otherwise acceptable command line. A refusal must give code 2,
// its message at the very start of the error text, and nothing on standard output.
TEST(SimulateCommandTest, BadCommandLinesExitWithTwo)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (Case const& c : {
             Case { { "--machine", "Egypt", "--spins", "ten" }, "simulate: --spins needs a positive whole number, not 'ten'" },
             Case { { "--machine", "Egypt", "--spins", "0" }, "simulate: --spins needs a positive whole number, not '0'" },
             Case { { "--machine", "Egypt", "--threads", "0" }, "simulate: --threads needs a whole number in 1..256, not '0'" },
             Case { { "--machine", "Egypt", "--turbo" }, "simulate: unknown option '--turbo'" },
             Case { { "--spins", "10" }, "simulate: --machine NAME is required" },
             Case { { "--machine", "Egypt", "--seed" }, "simulate: option --seed needs a value" },
             Case { { "--machine", "Egypt", "--seed", "-1" }, "simulate: --seed needs a whole number, not '-1'" },
             Case { { "--machine", "Egypt", "--level", "0" }, "simulate: --level needs a whole number in 1..1000, not '0'" },
             Case { { "--machine", "Atlantis" }, "simulate: unknown machine 'Atlantis' (machines in " },
         }) {
        CommandRun const run = Simulate(c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        // Finding the message at position 0 is a prefix test: the Atlantis message goes on with a
        // folder that differs between machines, so its expected text stops just before it.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    CommandRun const unknown = Simulate({ "--machine", "Atlantis" });
    // The text runs from the colon to the closing bracket, so one machine more or fewer in the
    // data folder, or another order, fails it.
    EXPECT_NE(unknown.err.find(": Egypt, Grece, LuckyFarm, Pirate, SevenSlots, Space, Zombieland)"), std::string::npos) << unknown.err;
}

TEST(SimulateCommandTest, PrintsTheSameFiguresForTheSameSeed)
{
    CommandRun const first = Simulate({ "--machine", "SevenSlots", "--spins", "20000", "--seed", "9", "--threads", "2" });
    ASSERT_EQ(first.code, 0) << first.err;
    // The thread count is repeated along with the seed, because the same spins split over another
    // number of threads are a different sample.
    EXPECT_EQ(Simulate({ "--machine", "SevenSlots", "--spins", "20000", "--seed", "9", "--threads", "2" }).out, first.out);
    for (const char* row : { "return ", "hit frequency ", "volatility ", "big wins ", "scatter triggers ", "bonus triggers " })
        EXPECT_NE(first.out.find(row), std::string::npos) << row;

    CommandRun const json = Simulate({ "--machine", "SevenSlots", "--spins", "20000", "--seed", "9", "--threads", "2", "--json" });
    ASSERT_EQ(json.code, 0) << json.err;
    auto const figures = nlohmann::json::parse(json.out);
    // Parsing throws on stray text, so with --json standard output must hold the JSON document and
    // nothing else.
    EXPECT_EQ(figures["spins"], 20000);
    EXPECT_EQ(figures["betPerSpin"], 200);
    // 20,000 spins at 200 coins make 4,000,000 coins staked.
    EXPECT_EQ(figures["totalBet"], 20000.0 * 200);
    double const rtp = figures["rtp"];
    // Both comparisons are strict: the interval must have a width and hold the measured return
    // inside it.
    EXPECT_LT(figures["rtpCi95"][0].get<double>(), rtp);
    EXPECT_GT(figures["rtpCi95"][1].get<double>(), rtp);
    // The text and the JSON report the same run.
    EXPECT_NE(first.out.find(std::to_string(figures["bigWins"].get<int>()) + " (1 in"), std::string::npos);
}

TEST(SimulateCommandTest, ExactFiguresNeedNoSpins)
{
    CommandRun const run = Simulate({ "--machine", "Egypt", "--exact", "--json" });
    ASSERT_EQ(run.code, 0) << run.err;
    auto const figures = nlohmann::json::parse(run.out);
    // The line return is part of the whole, which free games and the bonus game complete.
    auto const& features = figures["features"];
    ASSERT_TRUE(features["exact"].get<bool>());
    // A plausible band for a shipped machine rather than an exact figure, so small changes to its
    // data do not fail the test.
    double const whole = features["rtp"].get<double>();
    EXPECT_GT(whole, 0.85);
    EXPECT_LT(whole, 0.98);
    // Line wins, free games, bonus coins and the free games a bonus awards must add up to the
    // whole, so no part is left out or counted twice.
    EXPECT_NEAR(whole,
        figures["rtp"].get<double>() + features["freeGamesRtp"].get<double>() + features["bonusCoinsRtp"].get<double>() +
            features["bonusFreeGamesRtp"].get<double>(),
        1e-12);
    EXPECT_GT(features["freeGamesRtp"].get<double>(), 0);
    EXPECT_GT(features["bonusCoinsRtp"].get<double>(), 0);
    EXPECT_FALSE(figures["runs"].empty());

    // A machine whose wins shift has no exact whole return.
    CommandRun const pirate = Simulate({ "--machine", "Pirate", "--exact", "--json" });
    // Having no exact whole return is not an error: the command still exits with 0 and reports it
    // through the exact flag, which callers must read before they rely on the whole figure.
    ASSERT_EQ(pirate.code, 0) << pirate.err;
    EXPECT_FALSE(nlohmann::json::parse(pirate.out)["features"]["exact"].get<bool>());
}

} // namespace
