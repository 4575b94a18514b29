// The slot math hot paths: evaluating a visible grid, drawing one, and whole simulated spins.
// Run a Release build: build-rel/bench/bench_slot_math
#include "slots/engine/SpinEvaluator.h"
#include "slots/machines/MachineLoader.h"
#include "sim/MathSimulator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::filesystem::path MachinesDirectory()
{
    if (char const* env = std::getenv("SLOTS_DATA_DIR"); env && *env)
        return std::filesystem::path(env) / "machines";
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "machines";
}

MachineDefinition const& Machine(std::string const& name)
{
    static std::vector<MachineDefinition> machines = [] {
        auto loaded = LoadAllMachines(MachinesDirectory());
        if (loaded.IsError()) {
            std::fprintf(stderr, "%s\n", loaded.GetError().message.c_str());
            std::exit(1);
        }
        return std::move(loaded).Value();
    }();
    for (auto const& machine : machines)
        if (machine.name == name)
            return machine;
    std::fprintf(stderr, "no machine %s\n", name.c_str());
    std::exit(1);
}

std::array<CSReelRandom, kReelCount> Reels(MachineDefinition const& machine)
{
    std::array<CSReelRandom, kReelCount> reels;
    for (int column = 0; column < kReelCount; ++column)
        reels[static_cast<size_t>(column)] = machine.ReelRandom(column);
    return reels;
}

// The simulator's draw: each reel's three visible rows in one batch of weighted choices.
void DrawGrid(std::array<CSReelRandom, kReelCount> const& reels, engine::Random& random, SymbolGrid& grid)
{
    for (int column = 0; column < kReelCount; ++column)
        reels[static_cast<size_t>(column)].SmartRandomSymbols(random, std::span<CSSymbolType>(&grid.At(column, 0), kVisibleRows));
}

// The same fifteen choices one call at a time, as the game's reels make them.
void DrawGridOneByOne(std::array<CSReelRandom, kReelCount> const& reels, engine::Random& random, SymbolGrid& grid)
{
    for (int column = 0; column < kReelCount; ++column)
        for (int row = 0; row < kVisibleRows; ++row)
            grid.At(column, row) = reels[static_cast<size_t>(column)].SmartRandomSymbol(random);
}

// One visible grid on all 20 lines. The grids come from a pool of real draws, so the branch
// predictor sees what a simulation shows it rather than one grid over and over.
void BM_EvaluateGrid(benchmark::State& state, std::string const& name)
{
    auto const& machine = Machine(name);
    SpinEvaluator const evaluator = machine.MakeEvaluator();
    auto const reels = Reels(machine);
    engine::Random random(7);
    std::vector<SymbolGrid> grids(4096);
    for (auto& grid : grids)
        DrawGrid(reels, random, grid);
    double const lineBet = LineBet(machine.minBet, evaluator.LineCount());
    size_t i = 0;
    for (auto _ : state) {
        SpinOutcome const outcome = evaluator.Evaluate(grids[i], false, lineBet);
        benchmark::DoNotOptimize(outcome);
        i = (i + 1) & (grids.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_EvaluateGrid, Egypt, std::string("Egypt"));
BENCHMARK_CAPTURE(BM_EvaluateGrid, SevenSlots, std::string("SevenSlots"));

// Fifteen weighted choices: every visible cell of a spin.
void BM_DrawGrid(benchmark::State& state, std::string const& name)
{
    auto const reels = Reels(Machine(name));
    engine::Random random(11);
    SymbolGrid grid;
    for (auto _ : state) {
        DrawGrid(reels, random, grid);
        benchmark::DoNotOptimize(grid);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_DrawGrid, Egypt, std::string("Egypt"));
BENCHMARK_CAPTURE(BM_DrawGrid, SevenSlots, std::string("SevenSlots"));

void BM_DrawGridOneByOne(benchmark::State& state)
{
    auto const reels = Reels(Machine("Egypt"));
    engine::Random random(11);
    SymbolGrid grid;
    for (auto _ : state) {
        DrawGridOneByOne(reels, random, grid);
        benchmark::DoNotOptimize(grid);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawGridOneByOne);

// The portable evaluation, which processors without the vector path run.
void BM_EvaluateGridPortable(benchmark::State& state)
{
    auto const& machine = Machine("Egypt");
    SpinEvaluator const evaluator = machine.MakeEvaluator();
    auto const reels = Reels(machine);
    engine::Random random(7);
    std::vector<SymbolGrid> grids(4096);
    for (auto& grid : grids)
        DrawGrid(reels, random, grid);
    double const lineBet = LineBet(machine.minBet, evaluator.LineCount());
    size_t i = 0;
    for (auto _ : state) {
        SpinOutcome const outcome = evaluator.EvaluatePortable(grids[i], false, lineBet);
        benchmark::DoNotOptimize(outcome);
        i = (i + 1) & (grids.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateGridPortable);

// One weighted choice, to split the grid's cost into the random source and the walk.
void BM_SmartRandomSymbol(benchmark::State& state)
{
    auto const reels = Reels(Machine("Egypt"));
    engine::Random random(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(reels[2].SmartRandomSymbol(random));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmartRandomSymbol);

void BM_RandomFloat(benchmark::State& state)
{
    engine::Random random(17);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.Range(0.0f, 100.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomFloat);

// Whole simulated spins (draw, evaluate, tally) through the simulator's own entry point; items/s
// is spins per second over all threads.
void BM_SimulateSpins(benchmark::State& state, std::string const& name)
{
    auto const& machine = Machine(name);
    int const threads = static_cast<int>(state.range(0));
    uint64_t const spins = 2'000'000ULL * static_cast<uint64_t>(threads);
    uint64_t seed = 1;
    for (auto _ : state) {
        SimulationResult const result = SimulateMath(machine, spins, seed++, threads);
        benchmark::DoNotOptimize(result.totalWin);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spins));
}
BENCHMARK_CAPTURE(BM_SimulateSpins, Egypt, std::string("Egypt"))
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SimulateSpins, SevenSlots, std::string("SevenSlots"))->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
