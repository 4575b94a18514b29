#include "slots/engine/CSReelRandom.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

CSReelRandom::CSReelRandom(std::span<const CSSymbolPercent> percents, const CS2DBoolArray& enabled, int column)
{
    for (size_t i = 0; i < percents.size(); ++i) {
        if (!enabled.Item(static_cast<int>(i), column))
            continue;
        _symbols.push_back(percents[i]);
        _totalChance += percents[i].percent;
    }

    _shortWalk = _symbols.size() <= kShortWalk &&
        std::all_of(_symbols.begin(), _symbols.end(),
            [](const CSSymbolPercent& entry) { return entry.percent >= 0 && std::isfinite(entry.percent); }) &&
        std::isfinite(_totalChance);
    if (!_shortWalk)
        return;
    _resolved.fill(CSSymbolType::SymbolNone);
    CSSymbolType next = CSSymbolType::SymbolNone;
    for (size_t i = _symbols.size(); i-- > 0;) {
        _weights[i] = _symbols[i].percent;
        if (_symbols[i].type != CSSymbolType::SymbolNone)
            next = _symbols[i].type;
        _resolved[i] = next;
    }
}

CSSymbolType CSReelRandom::LongWalk(float r) const
{
    for (auto const& entry : _symbols) {
        r -= entry.percent;
        if (r <= 0 && entry.type != CSSymbolType::SymbolNone)
            return entry.type;
    }
    return CSSymbolType::SymbolNone;
}

CSSymbolType CSReelRandom::TrueRandom(engine::Random& random) { return static_cast<CSSymbolType>(random.Range(1, kSymbolTypeCount)); }

void CSReelRandom::Test(int count, engine::Random& random) const
{
    std::array<int, kSymbolTypeCount> draws {};
    for (int i = 0; i < count; ++i)
        ++draws[static_cast<size_t>(ToIndex(SmartRandomSymbol(random)))];
    for (size_t type = 0; type < draws.size(); ++type)
        if (draws[type] > 0)
            LOG_INFO(SymbolTypeName(static_cast<CSSymbolType>(type)), ": ", draws[type]);
}
