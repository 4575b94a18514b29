#include "slots/engine/PaylineAdditionalOptions.h"

#include "slots/engine/CSLine.h"
#include "slots/engine/IPaylineRun.h"

#include <algorithm>

namespace {

template<typename TypeAt>
bool FiveInRow(int count, TypeAt typeAt)
{
    if (count < 5)
        return false;
    CSSymbolType const first = typeAt(0);
    if (first == CSSymbolType::SymbolWild || first == CSSymbolType::SymbolScatter || first == CSSymbolType::Symbol_Bonus)
        return false;
    for (int i = 1; i < count; ++i) {
        CSSymbolType const type = typeAt(i);
        if (type != first && type != CSSymbolType::SymbolWild)
            return false;
    }
    return true;
}

} // namespace

bool PaylineAdditionalOptions::IsStraight(const CSLine* line)
{
    if (line == nullptr || line->count() == 0)
        return false;
    int const row = (*line)[0].row;
    return std::all_of(line->begin(), line->end(), [row](const CSCell& cell) { return cell.row == row; });
}

bool PaylineAdditionalOptions::IsStraight(const IPaylineRun& payline) { return IsStraight(payline.RunLine()); }

bool PaylineAdditionalOptions::isFiveInRow(std::span<const CSSymbolType> run)
{
    return FiveInRow(static_cast<int>(run.size()), [run](int i) { return run[static_cast<size_t>(i)]; });
}

bool PaylineAdditionalOptions::isFiveInRow(const IPaylineRun& payline)
{
    return FiveInRow(payline.RunCount(), [&payline](int i) { return payline.RunSymbolType(i); });
}
