#pragma once

#include "slots/engine/CSReel.h"

// The Greece machine's reel; a plain reel under the machine's own name.
class GreceReel : public CSReel { };
