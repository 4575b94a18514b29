#pragma once

#include "engine/core/Object.h"
#include "shared/CSSymbolType.h"
#include "slots/engine/IPaylineRun.h"

#include <memory>
#include <vector>

class CSSymbol;
struct CSLine;

// One candidate or winning line: the run of symbols from the leftmost reel and its pay factor.
// Plain data made per evaluation; holds handles, so a line kept past its screen is harmless.
class CSPayline : public IPaylineRun {
public:
    explicit CSPayline(const CSLine* payline)
        : line(payline)
    {
    }
    ~CSPayline() override = default;

    const CSLine* line = nullptr; // none for scatter and bonus lines
    CSSymbolType type = CSSymbolType::SymbolNone;
    std::vector<engine::Handle<CSSymbol>> symbols;
    double win = 0;

    int count() const { return static_cast<int>(symbols.size()); }
    virtual bool AddSymbol(CSSymbol* symbol);
    bool isWin();
    bool Contains(const CSSymbol* symbol) const;

    // IPaylineRun
    const CSLine* RunLine() const override { return line; }
    int RunCount() const override { return count(); }
    CSSymbolType RunSymbolType(int index) const override;
};

// All scatter symbols on screen; awards free spins the first time it is presented.
class CSScatterPlayLine final : public CSPayline {
public:
    CSScatterPlayLine()
        : CSPayline(nullptr)
    {
        type = CSSymbolType::SymbolScatter;
    }
    bool runned = false;
    bool AddSymbol(CSSymbol* symbol) override;
};

// All bonus symbols on screen; opens the bonus game the first time it is presented.
class CSBonusPlayLine final : public CSPayline {
public:
    CSBonusPlayLine()
        : CSPayline(nullptr)
    {
        type = CSSymbolType::Symbol_Bonus;
    }
    bool runned = false;
    bool AddSymbol(CSSymbol* symbol) override;
};

using PaylineList = std::vector<std::shared_ptr<CSPayline>>;
