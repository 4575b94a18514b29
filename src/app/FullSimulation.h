#pragma once

#include "slots/sim/SimulationResult.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct GameContent;
struct MachineDefinition;

// `simulate --full`: the real slot controller on a headless world in measurement mode, each
// thread a game of its own, with a stand-in player that keeps auto spin on and collects every
// window. Prints the same figures as the math path, plus what the balance really received.
namespace app {

struct FullSimulation {
    SimulationResult result;
    double paidLineWins = 0; // what the balance received for line wins
    double betsTaken = 0;
    double bonusCoins = 0;   // measurement mode's 12 x bet per bonus game
    uint64_t frames = 0;
    std::string error;       // empty when every thread finished
};

FullSimulation SimulateFull(std::shared_ptr<GameContent> content, std::shared_ptr<const MachineDefinition> machine, uint64_t spins, uint64_t seed,
    int threads, std::function<void(uint64_t done)> progress = {});

int RunFullSimulation(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);

} // namespace app
