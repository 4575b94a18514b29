#pragma once

#include "slots/engine/CSSymbol.h"

// The Greece machine's symbol cell; a plain cell under the machine's own name.
class GreceSymbols : public CSSymbol { };
