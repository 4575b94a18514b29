#pragma once

#include "slots/engine/CSAnimationData.h"
#include "slots/engine/CSRule.h"
#include "shared/CSSymbolType.h"

#include <string>

// What one symbol kind of one machine looks like and pays. Read-only content.
struct CSSymbolData {
    CSSymbolType type = CSSymbolType::SymbolNone;
    std::string particle;          // particle template shown on wins; empty for none
    CSAnimationData animationData; // win animation
    std::string sprite;            // the still image
    CSRule rule;
};
