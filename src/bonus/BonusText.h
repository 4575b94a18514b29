#pragma once

#include "player/CSUtilities.h"

#include <cmath>
#include <cstdio>
#include <string>

// Counter text of the bonus panels: whole numbers as they are ("1400"), others with their
// fraction ("2.5").
inline std::string PlainNumber(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Coin counter text of the bonus panels: whole coins in groups of three ("1 400"), like every
// other coin count in full; a fraction as it is.
inline std::string CoinNumber(double value)
{
    if (std::isfinite(value) && value == std::floor(value))
        return CSUtilities::FormatNumberWithSpaces(value);
    return PlainNumber(value);
}
