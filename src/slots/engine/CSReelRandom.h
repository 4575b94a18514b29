#pragma once

#include "engine/core/Random.h"
#include "slots/engine/CS2DBoolArray.h"
#include "shared/CSSymbolPercent.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The weighted symbol generator of one reel: the machine's weight entries that are enabled on
// this reel's column, in their content order. Built once per reel; the draws are const, so one
// generator may serve several threads as long as each brings its own random source.
class CSReelRandom {
public:
    CSReelRandom() = default;
    // Keeps entry i when enabled.Item(i, column); the total chance is the sum of the kept weights.
    CSReelRandom(std::span<const CSSymbolPercent> percents, const CS2DBoolArray& enabled, int column);

    // The weighted choice: r uniform in the closed range [0, total chance], then the walk below.
    CSSymbolType SmartRandomSymbol(engine::Random& random) const { return SmartRandomSymbol(random.Range(0.0f, _totalChance)); }

    // The walk for a given r: subtract each kept weight in order and take the first entry that
    // brings r to 0 or below (a tie at exactly r goes to that entry). An entry of type
    // SymbolNone never ends the walk; SymbolNone comes back when float error leaves r > 0.
    CSSymbolType SmartRandomSymbol(float r) const
    {
        if (!_shortWalk || r != r) // NaN never reaches 0: the walk runs off the end
            return LongWalk(r);
        // The same subtractions in the same order, without the early exit: the running r only
        // falls (weights are not negative), so the entries passed while r > 0 number exactly
        // the walk's stopping index.
        int passed = 0;
        for (size_t i = 0; i < _symbols.size(); ++i) {
            r -= _weights[i];
            passed += r > 0 ? 1 : 0;
        }
        return _resolved[static_cast<size_t>(passed)];
    }

    // out.size() weighted choices: exactly what as many SmartRandomSymbol(random) calls in a row
    // give (the same r values in the same order, the same walk), four walks at a time in one
    // vector register. A reel's visible rows are drawn this way.
    void SmartRandomSymbols(engine::Random& random, std::span<CSSymbolType> out) const
    {
        if (!_shortWalk) {
            for (auto& symbol : out)
                symbol = SmartRandomSymbol(random);
            return;
        }
        using Floats = float __attribute__((vector_size(16)));
        using Ints = int32_t __attribute__((vector_size(16)));
        for (size_t start = 0; start < out.size(); start += 4) {
            size_t const count = std::min<size_t>(4, out.size() - start);
            Floats r {};
            for (size_t lane = 0; lane < count; ++lane)
                r[lane] = random.Range(0.0f, _totalChance);
            Ints passed {};
            for (size_t i = 0; i < _symbols.size(); ++i) {
                r -= _weights[i];
                passed -= r > 0; // a true lane is -1
            }
            for (size_t lane = 0; lane < count; ++lane)
                out[start + lane] = _resolved[static_cast<size_t>(passed[lane])];
        }
    }

    // Uniform over the kept entries, weights ignored; SymbolNone when nothing is kept.
    CSSymbolType RandomSymbol(engine::Random& random) const
    {
        if (_symbols.empty())
            return CSSymbolType::SymbolNone;
        return _symbols[static_cast<size_t>(random.Range(0, static_cast<int>(_symbols.size())))].type;
    }

    // Uniform over every symbol type except SymbolNone; no weights, no enabled table.
    static CSSymbolType TrueRandom(engine::Random& random);

    // Draws count weighted symbols and logs "<TypeName>: <draws>" for every type drawn.
    void Test(int count, engine::Random& random) const;

    const std::vector<CSSymbolPercent>& Symbols() const { return _symbols; }
    float TotalChance() const { return _totalChance; }

private:
    // Lists up to this long, without negative or non-finite weights, take the branch-free walk
    // (whose r is then never NaN).
    static constexpr size_t kShortWalk = 16;

    CSSymbolType LongWalk(float r) const;

    std::vector<CSSymbolPercent> _symbols;
    float _totalChance = 0;
    bool _shortWalk = false;
    std::array<float, kShortWalk> _weights {};
    // _resolved[i]: the type the walk returns when it stops at entry i, which is entry i's
    // own type or, past SymbolNone entries, the next one's; SymbolNone at i = count.
    std::array<CSSymbolType, kShortWalk + 1> _resolved {};
};
