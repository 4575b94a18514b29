#pragma once

#include "slots/machines/MachineDefinition.h"
#include "slots/sim/SimulationResult.h"

#include <cstdint>
#include <functional>

struct MathSimulationOptions {
    uint64_t spins = 1'000'000;
    uint64_t seed = 1;
    int threads = 1;
    double totalBet = 0; // 0: the machine's minimum bet
    // Called on the calling thread about once a second with the spins done so far.
    std::function<void(uint64_t done, uint64_t total)> progress;
};

// The math path of the simulator: every visible cell (reel c, rows 0..2) is drawn with reel c's
// weighted choice (CSReelRandom::SmartRandomSymbol, as the visible outcome of a roll is) and the
// grid is evaluated by SpinEvaluator at a fixed total bet, outside free games. Thread t plays
// its share of the spins with its own random source seeded by ThreadSeed(seed, t); the tallies
// are merged in thread order, so a seed and a thread count always give the same figures.
SimulationResult SimulateMath(const MachineDefinition& machine, const MathSimulationOptions& options);
SimulationResult SimulateMath(const MachineDefinition& machine, uint64_t spins, uint64_t seed, int threads);

uint64_t ThreadSeed(uint64_t seed, int threadIndex);
