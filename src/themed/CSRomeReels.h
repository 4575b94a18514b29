#pragma once

#include "themed/CSLFReels.h"

// The Rome machine: before every evaluation each visible symbol of exchangeType is replaced by
// a fresh random symbol of its reel; the evaluation waits for that exchange to be shown. Its
// bonus entry is the mill machine's (with its own start window). Lives with the screen.
class CSRomeReels : public CSLFReels {
public:
    CSSymbolType exchangeType = CSSymbolType::SymbolNone;
    float exchangeAnimationTime = 1;
    float exchangeScaleAnimationTime = 1;

    void FindPayLines() override;
    // How many symbols the last evaluation exchanged.
    int LastExchangeCount() const { return _lastExchangeCount; }

private:
    void Exchange(engine::Handle<CSSymbol> symbol);

    int _lastExchangeCount = 0;
    engine::TaskId _evaluation;
};
