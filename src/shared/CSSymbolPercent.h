#pragma once

#include "shared/CSSymbolType.h"

// One weight entry: a relative weight (the entries need not sum to 100) and the type it draws.
struct CSSymbolPercent {
    float percent = 0;
    CSSymbolType type = CSSymbolType::SymbolNone;

    constexpr bool operator==(const CSSymbolPercent&) const = default;
};
