#include "slots/engine/CSFindMatchManager.h"

#include "slots/engine/CSLine.h"
#include "slots/engine/CSSymbol.h"
#include "slots/engine/ScatterBonusLine.h"

namespace {

template<typename Line>
std::shared_ptr<Line> CollectSpecial(const CSFindMatchManager::SymbolAt& symbolToCell)
{
    auto line = std::make_shared<Line>();
    for (CSCell const cell : kSpecialScanOrder)
        line->AddSymbol(symbolToCell(cell));
    return line->count() >= kMinSpecialSymbols ? line : nullptr;
}

} // namespace

PaylineList CSFindMatchManager::GetPayLines(const std::vector<CSLine>& lines, const SymbolAt& symbolToCell, bool freeGame)
{
    PaylineList result;
    for (auto const& line : lines) {
        auto payline = std::make_shared<CSPayline>(&line);
        for (CSCell const cell : line)
            if (!payline->AddSymbol(symbolToCell(cell)))
                break;
        if (payline->isWin())
            result.push_back(std::move(payline));
    }
    if (!freeGame) {
        if (auto bonus = CheckBonus(symbolToCell))
            result.insert(result.begin(), std::move(bonus));
        else if (auto scatter = CheckScatter(symbolToCell))
            result.insert(result.begin(), std::move(scatter));
    }
    return result;
}

std::shared_ptr<CSScatterPlayLine> CSFindMatchManager::CheckScatter(const SymbolAt& symbolToCell)
{
    return CollectSpecial<CSScatterPlayLine>(symbolToCell);
}

std::shared_ptr<CSBonusPlayLine> CSFindMatchManager::CheckBonus(const SymbolAt& symbolToCell)
{
    return CollectSpecial<CSBonusPlayLine>(symbolToCell);
}

double CSFindMatchManager::WinAmountForPaylines(const PaylineList& paylines, double lineBet)
{
    double win = 0;
    for (auto const& payline : paylines)
        win += payline->win * lineBet;
    return win;
}
