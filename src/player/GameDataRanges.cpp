#include "player/GameDataRanges.h"

#include "player/CSGameData.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Text(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

template<typename T>
void Clamp(std::vector<std::string>& notes, const char* member, T& value, T low, T high)
{
    T const was = value;
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    else
        return;
    notes.push_back(std::string("CSGameData.") + member + ": " + Text(static_cast<double>(was)) + " is " +
        (was < low ? "below " + Text(static_cast<double>(low)) : "above " + Text(static_cast<double>(high))) + ", set to " +
        Text(static_cast<double>(value)));
}

// NaN passes no comparison: it is named on its own and replaced.
template<typename T>
void ClampNumber(std::vector<std::string>& notes, const char* member, T& value, T low, T high, T instead)
{
    if (std::isnan(value)) {
        value = instead;
        notes.push_back(std::string("CSGameData.") + member + ": NaN is not a number, set to " + Text(static_cast<double>(instead)));
        return;
    }
    Clamp(notes, member, value, low, high);
}

} // namespace

bool GameDataRanges::IsPlayableBalance(double coins) { return std::isfinite(coins); }

engine::Result<void> GameDataRanges::CheckPlayable(const CSGameData& data)
{
    if (!IsPlayableBalance(data.coins_double))
        return engine::Error::Make("CSGameData.coins_double: " + Text(data.coins_double) + " is not a balance");
    return {};
}

std::vector<std::string> GameDataRanges::Range(CSGameData& data)
{
    std::vector<std::string> notes;
    Clamp(notes, "level", data.level, 1, kMaxLevel);
    double const level = static_cast<double>(data.level);
    ClampNumber(notes, "xp_double", data.xp_double, 0.0, kMaxExperiencePerLevelSquared * level * level, 0.0);
    Clamp(notes, "spinCount", data.spinCount, 0, kMaxCount);
    Clamp(notes, "appOpenCount", data.appOpenCount, 0, kMaxCount);
    ClampNumber(notes, "volume", data.volume, 0.0f, 1.0f, 1.0f);
    return notes;
}
