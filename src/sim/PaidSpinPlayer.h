#pragma once

#include "engine/core/Random.h"
#include "slots/engine/CSReelRandom.h"
#include "slots/engine/SpinEvaluator.h"
#include "slots/engine/SymbolGrid.h"
#include "slots/machines/MachineDefinition.h"
#include "sim/MachineFeatures.h"
#include "sim/SimulationResult.h"

#include <array>
#include <cstdint>
#include <vector>

// The math path's game: one paid spin at a time with everything it sets off, drawn from the
// reels' weights and evaluated by SpinEvaluator, in the controllers' rules (MachineFeatures.h):
// - the visible cells of reel c are three weighted draws of the generator of the reel object
//   standing at column c (the pirate's shift moves reel objects, and their generators with
//   them, from spin to spin);
// - a plain win shifts (pirate) or explodes and refills (space) and the result is evaluated
//   again, until an evaluation pays nothing or forms a scatter or bonus line;
// - scatter and bonus lines start their free games and bonus game, played to the end.
// One player per thread; Play is not reentrant.
class PaidSpinPlayer {
public:
    PaidSpinPlayer(const MachineDefinition& machine, MachineFeatures features, double totalBet);

    SpinTally Play(engine::Random& random);

    const MachineFeatures& Features() const { return _features; }
    double TotalBet() const { return _totalBet; }

private:
    struct Evaluation {
        SpinOutcome outcome;
        bool anyLine = false;
    };
    struct FreeGame {
        int spins = 0;
        double win = 0;
        int retriggers = 0;
    };

    void DrawGrid(engine::Random& random);
    void DrawColumn(int column, engine::Random& random);
    // Applies the machine's mechanic after a paying evaluation; false when it has none.
    bool Cascade(engine::Random& random);
    void Shift(engine::Random& random);
    void Avalanche(engine::Random& random);
    void ExpandWilds();
    FreeGame PlayFreeGame(int spins, int multiplier, bool expandWild, engine::Random& random);

    MachineFeatures _features;
    SpinEvaluator _evaluator;
    std::array<CSReelRandom, kReelCount> _generators;        // by the column a reel object was built for
    std::array<int, kReelCount> _reelAt {};                  // the reel object standing at each column
    std::vector<std::array<uint8_t, kReelCount>> _lineCells; // grid index of each line's cells
    SymbolGrid _grid;
    double _totalBet = 0;
    double _lineBet = 0;
};
