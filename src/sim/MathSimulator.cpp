/*
 * Runs a batch of paid spins on worker threads and merges their tallies into one result. The
 * features are loaded once and built into a const player; each worker takes its own copy, since
 * playing changes the grid and the reel order. A worker writes its tally to its own slot of
 * shares, while the calling thread reports progress, waits for the last worker, joins them and
 * merges.
 */
#include "sim/MathSimulator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sim/PaidSpinPlayer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Spins played between updates of the shared counter, which keeps atomic traffic out of the inner
// loop.
constexpr uint64_t kProgressBatch = 1 << 16;

SimulationResult PlayShare(PaidSpinPlayer player, SimulationResult result, uint64_t spins, uint64_t seed, std::atomic<uint64_t>& done)
{
    engine::Random random(seed);
    uint64_t left = spins;
    while (left > 0) {
        uint64_t const batch = left < kProgressBatch ? left : kProgressBatch;
        for (uint64_t i = 0; i < batch; ++i)
            result.Add(player.Play(random));
        left -= batch;
        // Relaxed order is enough because the count only feeds the progress display; the tallies
        // themselves become visible to the caller through join.
        done.fetch_add(batch, std::memory_order_relaxed);
    }
    return result;
}

} // namespace

// The index is taken plus 1 because seed 0 on thread 0 would otherwise start the mixing at zero,
// and these steps map zero to zero.
uint64_t ThreadSeed(uint64_t seed, int threadIndex)
{
    // splitmix64 of the pair, so neighbouring seeds and threads start far apart.
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (static_cast<uint64_t>(threadIndex) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int SimulationLevel(const MachineDefinition& machine, int asked) { return asked > 0 ? asked : std::max(1, machine.openLevel); }

engine::Result<SimulationResult> SimulateMath(const MachineDefinition& definition, const MathSimulationOptions& options)
{
    int const level = SimulationLevel(definition, options.level);
    auto features = MachineFeatures::For(definition, level);
    if (features.IsError())
        return features.GetError();
    double const totalBet = options.totalBet > 0 ? options.totalBet : static_cast<double>(definition.minBet);
    PaidSpinPlayer const player(definition, std::move(features).Value(), totalBet);

    // At least one worker, which also keeps the division of the spins below from dividing by zero.
    int const threads = options.threads < 1 ? 1 : options.threads;
    SimulationResult blank;
    blank.machine = definition.name;
    blank.seed = options.seed;
    blank.threads = threads;
    blank.level = level;
    blank.betPerSpin = totalBet;
    blank.bigWinMultiplier = definition.bigWinMultiplier;
    blank.hugeWinMultiplier = definition.hugeWinMultiplier;
    blank.megaWinMultiplier = definition.megaWinMultiplier;

    std::vector<SimulationResult> shares(static_cast<size_t>(threads), blank);
    std::atomic<uint64_t> done { 0 };
    std::atomic<int> running { threads };
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        // The remainder goes to the first threads, one spin each: 10 spins on 4 threads are played
        // as 3, 3, 2 and 2.
        uint64_t const spins = options.spins / static_cast<uint64_t>(threads) +
            (static_cast<uint64_t>(t) < options.spins % static_cast<uint64_t>(threads) ? 1 : 0);
        workers.emplace_back([&, t, spins] {
            shares[static_cast<size_t>(t)] = PlayShare(player, blank, spins, ThreadSeed(options.seed, t), done);
            std::lock_guard const lock(mutex);
            // Counting down under the mutex keeps the last notification from falling between the
            // waiter's check and its sleep.
            if (--running == 0)
                finished.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        // The wait returns false after each second without an end, and progress is then called
        // with the mutex held, so a slow callback holds up workers that are finishing.
        while (!finished.wait_for(lock, std::chrono::seconds(1), [&] { return running.load() == 0; }))
            if (options.progress)
                options.progress(done.load(std::memory_order_relaxed), options.spins);
    }
    for (auto& worker : workers)
        worker.join();

    // Starting from blank keeps the machine, seed and bet fields even when no spins were asked
    // for.
    SimulationResult result = blank;
    for (auto const& share : shares)
        result.Merge(share);
    return result;
}

SimulationResult SimulateMath(const MachineDefinition& machine, uint64_t spins, uint64_t seed, int threads)
{
    MathSimulationOptions options;
    options.spins = spins;
    options.seed = seed;
    options.threads = threads;
    auto result = SimulateMath(machine, options);
    if (result.IsError()) {
        LOG_ERROR(result.GetError().message);
        SimulationResult none;
        none.machine = machine.name;
        return none;
    }
    return std::move(result).Value();
}
