/*
 * Holds a duration as one signed tick count and converts it to and from fractional seconds,
 * minutes, hours and days. Sums, differences and comparisons work on whole ticks and are exact;
 * rounding enters through the conversions that use double.
 */
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

// A signed duration in 100-nanosecond ticks: the unit the save file stores durations in.
struct TimeSpan {
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    int64_t ticks = 0;

    static constexpr TimeSpan FromTicks(int64_t value) { return TimeSpan { value }; }
    // Rounds to the nearest tick, where a bare cast would cut toward zero. The larger units pass
    // through here too: 1.5 minutes becomes 90 seconds, or 900'000'000 ticks. The result must fit
    // in 64 bits.
    static TimeSpan FromSeconds(double seconds) { return { static_cast<int64_t>(std::llround(seconds * kTicksPerSecond)) }; }
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }

    // The cast comes before the division to keep the fraction, unlike Days() below.
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
    // Whole days, truncated toward zero (a span of -0.5 days is 0 days).
    constexpr int64_t Days() const { return ticks / kTicksPerDay; }

    constexpr TimeSpan operator+(TimeSpan o) const { return { ticks + o.ticks }; }
    constexpr TimeSpan operator-(TimeSpan o) const { return { ticks - o.ticks }; }
    constexpr TimeSpan operator-() const { return { -ticks }; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
};
