/*
 * Checks the calendar arithmetic by stepping through it one day at a time, and the game clock by
 * setting it and reading it back. The clock is static state: each call that sets it replaces the
 * previous setting for every later reader, so its test ends on the device clock.
 */
#include "shared/DateTime.h"
#include "shared/CSTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, CalendarFieldsRoundTripOverFourCenturies)
{
    // Every day from 1899 to 2300 (leap rules of 1900, 2000 and 2100 included) maps to its ticks and back.
    DateTime day = DateTime::FromParts(1899, 1, 1, 0, 0, 0, DateTimeKind::Local);
    int expectedDayOfYear = 1;
    int year = 1899;
    while (year < 2300) {
        auto const c = day.Date();
        ASSERT_TRUE(DateTime::IsValidDate(c.year, c.month, c.day));
        ASSERT_EQ(DateTime::FromParts(c.year, c.month, c.day, 0, 0, 0, DateTimeKind::Local), day);
        ASSERT_EQ(day.DayOfYear(), expectedDayOfYear) << c.year << "-" << c.month << "-" << c.day;
        day = day + TimeSpan::FromDays(1);
        // At a change of year expectedDayOfYear still holds the number of the last day of the year
        // that ended, 365 for 1900 and 366 for 2000, so it is compared before it restarts at 1.
        if (day.Year() != year) {
            ASSERT_EQ(expectedDayOfYear, DateTime::IsLeapYear(year) ? 366 : 365) << year;
            year = day.Year();
            expectedDayOfYear = 1;
        } else {
            ++expectedDayOfYear;
        }
    }
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, DateTime::kUnixEpochTicks);
    // The last whole second of 9999 plus all but one of its ticks is the largest value.
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59).ticks + TimeSpan::kTicksPerSecond - 1, DateTime::kMaxTicks);
}

TEST(CSTime, TheVirtualClockMovesOnlyWhenToldOrWithItsSource)
{
    DateTime const start = DateTime::FromParts(2024, 6, 1, 10, 0, 0);
    CSTime::SetVirtualNow(start, TimeSpan::FromHours(2));
    EXPECT_TRUE(CSTime::IsVirtual());
    EXPECT_EQ(CSTime::Now(), start);
    EXPECT_EQ(CSTime::Now().kind, DateTimeKind::Local);
    // 10:00 local less the two hours of offset is 8:00 UTC.
    EXPECT_EQ(CSTime::UtcNow(), DateTime::FromParts(2024, 6, 1, 8, 0, 0, DateTimeKind::Utc));
    CSTime::Advance(TimeSpan::FromMinutes(90));
    EXPECT_EQ(CSTime::Now(), DateTime::FromParts(2024, 6, 1, 11, 30, 0));

    double seconds = 100;
    // The source's reading at this moment, 100, becomes the zero point, so 160.5 later means 60.5
    // seconds passed. The lambda refers to a local variable, so the clock must let go of it before
    // the test returns; UseDeviceClock does that.
    CSTime::SetVirtualNow(start, {}, [&] { return seconds; });
    seconds = 160.5;
    EXPECT_EQ(CSTime::Now(), start + TimeSpan::FromSeconds(60.5));

    CSTime::UseDeviceClock();
    EXPECT_FALSE(CSTime::IsVirtual());
    // The device's local and UTC readings differ by its zone offset, at most 14 hours.
    TimeSpan const offset = CSTime::Now() - CSTime::UtcNow();
    // The extra hundredth of an hour, 36 seconds, allows for the time between the two clock
    // readings.
    EXPECT_LE(std::abs(offset.TotalHours()), 14.01);
    EXPECT_GT(CSTime::Now().Year(), 2000);
}

} // namespace
