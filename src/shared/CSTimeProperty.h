#pragma once

// Which parts a time label shows; combine as flags (7: hours, minutes and seconds).
enum class CSTimeProperty { Hour = 1, Minutes = 2, Seconds = 4 };

constexpr CSTimeProperty operator|(CSTimeProperty a, CSTimeProperty b)
{
    return static_cast<CSTimeProperty>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CSTimeProperty set, CSTimeProperty flag) { return (static_cast<int>(set) & static_cast<int>(flag)) != 0; }
