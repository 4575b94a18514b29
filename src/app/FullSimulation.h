#pragma once

#include "sim/SimulationResult.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct GameContent;
struct MachineDefinition;

// `simulate --full`: the real slot controller on a headless world in measurement mode, each
// thread a game of its own, with a stand-in player that keeps auto spin on, collects every
// window, starts the bonus games and plays them to their end with random picks, turns and
// opens, and lets free games run out. The player's level stays where it starts (bonus coins
// grow with it) and the bet is the machine's minimum. Each paid spin is tallied with what it
// set off (SimulationResult.h), from the controller's evaluations and the bonus games' result
// windows; the balance's credits are kept beside, to show that the tally is what was paid.
namespace app {

struct FullSimulationOptions {
    uint64_t spins = 100000;
    uint64_t seed = 1;
    int threads = 1;
    int level = 0; // 0: the machine's opening level
    // Virtual time per frame. NOTE: the expanding wild turns its reel wild 0.7 x its animation
    // (0.56 s) after a delayed call, and the lines are read 1 s after the reels stop; frames
    // longer than about 0.2 s let the reading come first. 0.2 s keeps the game's own order.
    float frameSeconds = 0.2f;
    std::function<void(uint64_t done)> progress;
};

struct FullSimulation {
    SimulationResult result;
    double paidWins = 0; // every win the balance was credited: result.totalWin + result.measurementCredit
    double betsTaken = 0;
    uint64_t frames = 0;
    uint64_t unresolvedFeatures = 0; // scatter or bonus lines whose feature never came
    std::string error;               // empty when every thread finished
};

FullSimulation SimulateFull(
    std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, FullSimulationOptions const& options);
FullSimulation SimulateFull(std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, uint64_t spins,
    uint64_t seed, int threads, std::function<void(uint64_t done)> progress = {});

int RunFullSimulation(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

} // namespace app
