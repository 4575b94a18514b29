#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "slots/engine/CSPayline.h"

#include <functional>
#include <memory>
#include <vector>

struct CSCell;
struct CSLine;

// Finds the winning lines of a visible grid: every payline's run, then (outside free games)
// a bonus line, or failing that a scatter line, at the front. One for the whole run.
class CSFindMatchManager final : public engine::Component, public engine::Service<CSFindMatchManager> {
public:
    using SymbolAt = std::function<CSSymbol*(CSCell)>;

    static PaylineList GetPayLines(const std::vector<CSLine>& lines, const SymbolAt& symbolToCell, bool freeGame);
    static std::shared_ptr<CSScatterPlayLine> CheckScatter(const SymbolAt& symbolToCell);
    static std::shared_ptr<CSBonusPlayLine> CheckBonus(const SymbolAt& symbolToCell);
    static double WinAmountForPaylines(const PaylineList& paylines, double lineBet);

protected:
    void Awake() override { ClaimInstance(this); }
};
