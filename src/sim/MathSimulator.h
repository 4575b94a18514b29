#pragma once

#include "engine/core/Result.h"
#include "slots/machines/MachineDefinition.h"
#include "sim/MachineFeatures.h"
#include "sim/SimulationResult.h"

#include <cstdint>
#include <functional>

struct MathSimulationOptions {
    uint64_t spins = 1'000'000;
    uint64_t seed = 1;
    int threads = 1;
    double totalBet = 0; // 0: the machine's minimum bet
    int level = 0;       // the player's level; 0: the machine's opening level
    // Called on the calling thread about once a second with the spins done so far.
    std::function<void(uint64_t done, uint64_t total)> progress;
};

// The math path of the simulator: paid spins at a fixed total bet, each with its shifts or
// avalanches, free games and bonus game played to the end by PaidSpinPlayer (every visible
// cell a weighted draw of its reel, as the visible outcome of a roll is; evaluated by
// SpinEvaluator). Thread t plays its share of the spins with its own random source seeded by
// ThreadSeed(seed, t); the tallies are merged in thread order, so a seed and a thread count
// always give the same figures. Fails when the machine's features cannot be read
// (MachineFeatures::For).
engine::Result<SimulationResult> SimulateMath(const MachineDefinition& machine, const MathSimulationOptions& options);
// The same at the minimum bet and opening level; a machine whose features cannot be read gives
// a result of no spins (and the log says why).
SimulationResult SimulateMath(const MachineDefinition& machine, uint64_t spins, uint64_t seed, int threads);

// The level a simulation plays at: the one asked for, or the machine's opening level.
int SimulationLevel(const MachineDefinition& machine, int asked);

uint64_t ThreadSeed(uint64_t seed, int threadIndex);
