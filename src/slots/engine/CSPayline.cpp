#include "slots/engine/CSPayline.h"

#include "slots/engine/CSSymbol.h"
#include "slots/engine/PaylineRun.h"

#include <algorithm>

bool CSPayline::Contains(const CSSymbol* symbol) const
{
    return std::any_of(symbols.begin(), symbols.end(), [symbol](auto const& h) { return h.Get() == symbol; });
}

bool CSPayline::AddSymbol(CSSymbol* symbol)
{
    if (!symbol)
        return false;
    if (Contains(symbol))
        return true;
    if (!AcceptIntoRun(type, symbol->type, symbols.empty()))
        return false;
    symbols.emplace_back(symbol);
    return true;
}

bool CSPayline::isWin()
{
    if (type == CSSymbolType::SymbolNone)
        return false;
    const CSRule* rule = nullptr;
    for (auto const& handle : symbols)
        if (auto* symbol = handle.Get(); symbol && symbol->type == type) {
            rule = &symbol->Rule();
            break;
        }
    win = RunWin(rule, { type, count() });
    return win > 0;
}

CSSymbolType CSPayline::RunSymbolType(int index) const
{
    if (index < 0 || index >= count())
        return CSSymbolType::SymbolNone;
    auto* symbol = symbols[static_cast<size_t>(index)].Get();
    return symbol ? symbol->type : CSSymbolType::SymbolNone;
}

bool CSScatterPlayLine::AddSymbol(CSSymbol* symbol)
{
    if (!symbol || symbol->type != CSSymbolType::SymbolScatter || Contains(symbol))
        return false;
    symbols.emplace_back(symbol);
    return true;
}

bool CSBonusPlayLine::AddSymbol(CSSymbol* symbol)
{
    if (!symbol || symbol->type != CSSymbolType::Symbol_Bonus || Contains(symbol))
        return false;
    symbols.emplace_back(symbol);
    return true;
}
