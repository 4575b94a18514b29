#pragma once

#include <string>

// "X3": how every counter and board shows a multiplier.
// NOTE: built by insertion; GCC 12 raises a false -Wrestrict on "X" + std::to_string(n) in
// optimised builds.
inline std::string MultiplierText(int value)
{
    std::string text = std::to_string(value);
    text.insert(text.begin(), 'X');
    return text;
}
