/*
 * Stores a date-time as one tick count plus a kind, and converts between that count and calendar
 * fields in integer arithmetic. Time-of-day parts come straight from division and remainder of the
 * ticks, while year, month and day go through a day number and two private conversions that invert
 * each other. Adding or subtracting a span keeps the kind. Subtracting two date-times ignores it,
 * so bring both to the same kind before taking a difference.
 */
#pragma once

#include "shared/TimeSpan.h"

#include <compare>
#include <cstdint>

// What a date-time's ticks are relative to; the values are the save file's two kind bits.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar instant in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic Gregorian),
// with its kind. A Local date-time holds the wall-clock reading, not a UTC instant.
struct DateTime {
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    // 719162 days of 864'000'000'000 ticks each: midnight of 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    struct Civil {
        int year;
        int month;
        int day;
    };

    static constexpr DateTime FromTicks(int64_t value, DateTimeKind k) { return DateTime { value, k }; }

    // Calendar fields to ticks; out-of-range fields are the caller's problem (see IsValidDate).
    static constexpr DateTime FromParts(
        int year, int month, int day, int hour = 0, int minute = 0, int second = 0, DateTimeKind k = DateTimeKind::Local)
    {
        int64_t const days = DaysFromCivil(year, month, day);
        // The int fields are multiplied by 64-bit constants, so the products are 64-bit too. A
        // time field past its range carries over: hour 24 gives midnight of the next day.
        int64_t const t = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
            second * TimeSpan::kTicksPerSecond;
        return { t, k };
    }

    static constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
    static constexpr int DaysInMonth(int year, int month)
    {
        constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
    }
    static constexpr bool IsValidDate(int year, int month, int day)
    {
        // The month is tested before DaysInMonth runs, because that function indexes its table
        // with month - 1.
        return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
    }

    constexpr Civil Date() const { return CivilFromDays(ticks / TimeSpan::kTicksPerDay); }
    constexpr int Year() const { return Date().year; }
    constexpr int Month() const { return Date().month; }
    constexpr int Day() const { return Date().day; }
    constexpr int DayOfYear() const
    {
        Civil const c = Date();
        return static_cast<int>(ticks / TimeSpan::kTicksPerDay - DaysFromCivil(c.year, 1, 1)) + 1;
    }
    constexpr int Hour() const { return static_cast<int>(ticks / TimeSpan::kTicksPerHour % 24); }
    constexpr int Minute() const { return static_cast<int>(ticks / TimeSpan::kTicksPerMinute % 60); }
    constexpr int Second() const { return static_cast<int>(ticks / TimeSpan::kTicksPerSecond % 60); }
    constexpr int64_t TicksOfSecond() const { return ticks % TimeSpan::kTicksPerSecond; }
    // Midnight of the same calendar day, same kind.
    constexpr DateTime StartOfDay() const { return { ticks - ticks % TimeSpan::kTicksPerDay, kind }; }

    constexpr DateTime operator+(TimeSpan span) const { return { ticks + span.ticks, kind }; }
    constexpr DateTime operator-(TimeSpan span) const { return { ticks - span.ticks, kind }; }
    constexpr TimeSpan operator-(DateTime other) const { return { ticks - other.ticks }; }
    // Equality also compares the kind, unlike the ordering below: equal ticks with different kinds
    // are not ==, yet neither is less than the other.
    constexpr bool operator==(const DateTime&) const = default;
    // Order by the reading alone, as the platform compares date-times.
    constexpr std::strong_ordering operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }

private:
    // Days since 0001-01-01 (after Howard Hinnant's days_from_civil).
    static constexpr int64_t DaysFromCivil(int year, int month, int day)
    {
        // Years are counted from March, which puts the leap day at the end of the year; January
        // and February therefore belong to the year before.
        int64_t const y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
        int64_t const era = (y >= 0 ? y : y - 399) / 400;
        int64_t const yoe = y - era * 400;
        int64_t const mp = (month + 9) % 12;
        // Days before the month, with March as 0: April (1) gives 155 / 5 = 31, May (2) gives 308
        // / 5 = 61.
        int64_t const doy = (153 * mp + 2) / 5 + day - 1;
        int64_t const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // The two constants differ by 306, the days from 0000-03-01 to 0001-01-01, so 0001-01-01
        // itself has doe 306 and comes out as day 0.
        return era * 146097 + doe - 719468 + 719162; // 719162 = days from 0001-01-01 to 1970-01-01
    }
    static constexpr Civil CivilFromDays(int64_t days)
    {
        int64_t const z = days - 719162 + 719468;
        int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
        int64_t const doe = z - era * 146097;
        // Takes out the leap days so that dividing by 365 yields the year of the era. The last
        // day, 146096, gives 145999 / 365 = 399 and not 400.
        int64_t const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        int64_t const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        int64_t const mp = (5 * doy + 2) / 153;
        int64_t const d = doy - (153 * mp + 2) / 5 + 1;
        int64_t const m = mp < 10 ? mp + 3 : mp - 9;
        return { static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d) };
    }
};
