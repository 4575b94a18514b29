#pragma once

#include <cstdint>

// A designer's on/off choice (the reward table's deal). Stored values; never renumber.
enum class CSSwitch : int32_t { On = 0, Off = 1 };
