#pragma once

#include "slots/engine/CSAnimationData.h"
#include "slots/engine/CSSymbolData.h"

// A space symbol kind: the plain symbol data and the frames of its explosion. Read-only content.
struct CSSpaceSymbolData : CSSymbolData {
    CSAnimationData disappearAnimationData;
};
