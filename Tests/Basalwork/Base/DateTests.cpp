/*
 * Tests the date helpers under a fixed locale, time zone and clock, so results do not depend on
 * where or when the tests run. The DateAdditions fixture sets en_US and New York before each test
 * and afterwards clears both and restores the clock reading taken when the fixture was
 * constructed; setNow pins that clock for tests that ask about today or now. Cases cover interval
 * text, millisecond counts and their parsing from text, calendar arithmetic across daylight-saving
 * changes, whole-unit differences, day and hour boundaries, building a date from fields, and the
 * latest of several dates. Dates the calendar cannot place, such as NaN or 1e300 seconds, leave
 * results unchanged, count 0 or answer nothing.
 */
#include "Basalwork/Base/Date.hpp"

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Locale.hpp"

#include "Tests/Support/Dates.hpp"
#include "Tests/Support/MadeRange.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <vector>

using namespace Basalwork;
using Foundation::Date;

using TestSupport::utc;

namespace {

// NaN seconds since the reference date: a Date no calendar can place.
const Date notANumber(std::nan(""));

// The current calendar is the Gregorian one in New York, where the clocks change; the clock is put back
// where it was.
class DateAdditions : public testing::Test {
protected:
    void SetUp() override
    {
        Foundation::Locale::setCurrent(Foundation::Locale("en_US"));
        Foundation::TimeZone::setCurrent(Foundation::TimeZone::withIdentifier("America/New_York"));
    }
    void TearDown() override
    {
        // m_savedNow is read at construction, before SetUp, so the manual clock goes back to the
        // reading from before the test.
        Foundation::Clock::useManual(m_savedNow);
        // Passing nullopt undoes the overrides made in SetUp.
        Foundation::TimeZone::setCurrent(std::nullopt);
        Foundation::Locale::setCurrent(std::nullopt);
    }
    // useManual takes seconds since the reference date, so the date is converted to that count.
    static void setNow(Date date) { Foundation::Clock::useManual(date.timeIntervalSinceReferenceDate()); }

private:
    double m_savedNow = Foundation::Clock::now();
};

} // namespace

TEST_F(DateAdditions, IntervalNamesTheLargestWholeUnit)
{
    Date start = utc(2023, 6, 1, 12);
    // 36 hours are one whole day with the remainder dropped; the unit word stays plural even for
    // 1.
    EXPECT_EQ(interval(start, start + 36 * 3600), "1 days");
    EXPECT_EQ(interval(start, start + 90 * 60), "1 hours");
    EXPECT_EQ(interval(start, start + 30), "30 seconds");
    // 59.9 seconds truncate to 59.
    EXPECT_EQ(interval(start, start + 59.9), "59 seconds");
    EXPECT_EQ(interval(start, start), "0 seconds");
    EXPECT_EQ(interval(start, start - 2 * 86400), "-2 days");
    // -90 seconds is -1 minutes: truncation goes toward zero, not down to -2.
    EXPECT_EQ(interval(start, start - 90), "-1 minutes");
}

TEST_F(DateAdditions, MillisecondsSince1970RoundHalvesAwayFromZero)
{
    // 0.0015 s is 1.5 ms and rounds to 2; -1.5 ms rounds to -2, away from zero rather than up.
    EXPECT_EQ(millisecondsSince1970(Date::fromTimeIntervalSince1970(0.0015)), 2);
    EXPECT_EQ(millisecondsSince1970(Date::fromTimeIntervalSince1970(-0.0015)), -2);
    // 1.0004 s is 1000.4 ms, which rounds to 1000.
    EXPECT_EQ(millisecondsSince1970(Date::fromTimeIntervalSince1970(1.0004)), 1000);
    EXPECT_EQ(Dates::withMillisecondsSince1970(1500), Date::fromTimeIntervalSince1970(1.5));
    EXPECT_EQ(Dates::withMillisecondsSince1970(std::int64_t {-1500}), Date::fromTimeIntervalSince1970(-1.5));
    // A fractional count is kept: 2.5 ms is 0.0025 s.
    EXPECT_EQ(Dates::withMillisecondsSince1970(2.5), Date::fromTimeIntervalSince1970(0.0025));
    // A 13-digit count survives the trip through a double exactly.
    EXPECT_EQ(millisecondsSince1970(Dates::withMillisecondsSince1970(1'700'000'000'123)), 1'700'000'000'123);
}

TEST_F(DateAdditions, MillisecondsSince1970FromTextTakeTheWholeNumber)
{
    // A sign, an exponent or a hexadecimal prefix is read: -1.5e3 is -1500 ms and 0x10 is 16 ms.
    EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String("1500")), Date::fromTimeIntervalSince1970(1.5));
    EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String("-1.5e3")), Date::fromTimeIntervalSince1970(-1.5));
    EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String("0x10")), Date::fromTimeIntervalSince1970(0.016));

    // Surrounding whitespace, trailing letters and a comma make the whole text no number rather
    // than being partly read.
    for (const char* text : {"", " 1500", "\t1500", "1500 ", "abc", "15abc", "1,5"})
        EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String(text)), std::nullopt) << text;
    // The explicit length 5 keeps the NUL in the string; a NUL at the start or inside also rejects
    // the text.
    EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String(std::string("\0" "1500", 5))), std::nullopt);
    EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String(std::string("15\0" "00", 5))), std::nullopt);
    // Counts that name no moment, or none that milliseconds could give back, are not dates.
    for (const char* text : {"nan", "inf", "-infinity", "1e400", "1e300", "-9.3e18"})
        EXPECT_EQ(Dates::withMillisecondsSince1970(Foundation::String(text)), std::nullopt) << text;
    // 9e18 ms still fits a signed 64-bit count, while -9.3e18 lies below its minimum and 1e300 far
    // above its maximum.
    EXPECT_TRUE(Dates::withMillisecondsSince1970(Foundation::String("9e18")).has_value());
}

TEST(DateAdditionsDeathTest, MillisecondsOfADateBeyondThemStopTheProgram)
{
    // Asking a NaN date, or one 1e300 seconds out, for its millisecond count ends the program with
    // this message.
    EXPECT_DEATH(millisecondsSince1970(notANumber), "Date has no count of milliseconds since 1970");
    EXPECT_DEATH(millisecondsSince1970(Date(1e300)), "Date has no count of milliseconds since 1970");
}

TEST_F(DateAdditions, IsBetweenCountsCalendarDaysFromTheArgument)
{
    Date start = utc(2023, 6, 1, 12);
    // Day 6 is inside 0 to 7 and day 7 is not: the lower bound is included, the upper one
    // excluded.
    EXPECT_TRUE(isBetween(start + 6 * 86400, 0, 7, start));
    EXPECT_FALSE(isBetween(start + 7 * 86400, 0, 7, start));
    EXPECT_TRUE(isBetween(start, 0, 7, start));
    EXPECT_FALSE(isBetween(start - 86400, 0, 7, start));
    // The day before is day -1, inside -1 to 0.
    EXPECT_TRUE(isBetween(start - 86400, -1, 0, start));
    // No day count for a date the calendar cannot place: it counts as 0.
    EXPECT_TRUE(isBetween(notANumber, 0, 1, start));
    // A date counted as day 0 falls outside 1 to 7.
    EXPECT_FALSE(isBetween(notANumber, 1, 7, start));
}

TEST_F(DateAdditions, AddingCarriesIntoLargerUnitsAndKeepsTheTimeOfDay)
{
    Date endOfJanuary = utc(2023, 1, 31, 17); // noon in New York
    // 31 January plus a month clamps to 28 February rather than rolling into March.
    EXPECT_EQ(addingMonths(endOfJanuary, 1), utc(2023, 2, 28, 17));
    EXPECT_EQ(addingDays(endOfJanuary, 1), utc(2023, 2, 1, 17));
    EXPECT_EQ(addingYears(endOfJanuary, -1), utc(2022, 1, 31, 17));
    EXPECT_EQ(addingMinutes(endOfJanuary, 90), utc(2023, 1, 31, 18, 30));
    EXPECT_EQ(addingSeconds(endOfJanuary, -61), utc(2023, 1, 31, 16, 58, 59));
    // Across the spring change a day keeps noon; 24 hours are elapsed time.
    Date noonBefore = utc(2023, 3, 11, 17);
    // The clocks spring forward on 12 March, so noon that day is 16:00 UTC, not 17:00.
    EXPECT_EQ(addingDays(noonBefore, 1), utc(2023, 3, 12, 16));
    EXPECT_EQ(addingHours(noonBefore, 24), utc(2023, 3, 12, 17));

    // Noon on 31 March is 16:00 UTC in daylight time; a month earlier clamps to 28 February, whose
    // noon is 17:00 UTC.
    EXPECT_EQ(subtractingMonths(utc(2023, 3, 31, 16), 1), utc(2023, 2, 28, 17));
    // Taking the day back across the change lands on noonBefore again.
    EXPECT_EQ(subtractingDays(utc(2023, 3, 12, 16), 1), noonBefore);
    EXPECT_EQ(subtractingYears(endOfJanuary, 1), utc(2022, 1, 31, 17));
    EXPECT_EQ(subtractingHours(endOfJanuary, 1), utc(2023, 1, 31, 16));
    EXPECT_EQ(subtractingMinutes(endOfJanuary, 1), utc(2023, 1, 31, 16, 59));
    EXPECT_EQ(subtractingSeconds(endOfJanuary, 1), utc(2023, 1, 31, 16, 59, 59));
}

TEST_F(DateAdditions, ArithmeticTheCalendarCannotDoLeavesTheDateAlone)
{
    Date date = utc(2023, 1, 31, 17);
    // Day counts this large cannot be applied, so the date comes back unchanged instead of
    // wrapping.
    EXPECT_EQ(subtractingDays(date, std::numeric_limits<std::int64_t>::min()), date);
    EXPECT_EQ(addingDays(date, std::numeric_limits<std::int64_t>::max()), date);
    EXPECT_EQ(addingYears(Date(1e300), 1), Date(1e300));
    // NaN in stays NaN out.
    EXPECT_TRUE(std::isnan(addingMonths(notANumber, 1).timeIntervalSinceReferenceDate()));
    // A difference involving NaN counts 0, and its interval text is 0 seconds.
    EXPECT_EQ(numberOfDays(notANumber, date), 0);
    EXPECT_EQ(interval(date, notANumber), "0 seconds");
    // Components of a date the calendar cannot place are absent, not 0.
    EXPECT_EQ(monthComponent(notANumber), std::nullopt);
    EXPECT_EQ(yearComponent(Date(1e300)), std::nullopt);
}

TEST_F(DateAdditions, DifferencesCountWholeUnitsTowardZero)
{
    // The spring-forward day: one calendar day, 23 hours.
    Date midnight = utc(2023, 3, 12, 5);
    // The next local midnight is 04:00 UTC, after the switch to daylight time.
    Date nextMidnight = utc(2023, 3, 13, 4);
    // The calendar counts one day although only 23 hours elapse.
    EXPECT_EQ(numberOfDays(midnight, nextMidnight), 1);
    EXPECT_EQ(numberOfHours(midnight, nextMidnight), 23);
    EXPECT_EQ(numberOfDays(nextMidnight, midnight), -1);
    // 119.9 seconds is one whole minute in either direction.
    EXPECT_EQ(numberOfMinutes(midnight, midnight + 119.9), 1);
    EXPECT_EQ(numberOfMinutes(midnight, midnight - 119.9), -1);
    EXPECT_EQ(numberOfSeconds(midnight, midnight + 1.999), 1);
    // numberOfHoursAheadOf counts from the argument to the receiver, the reverse of numberOfHours.
    EXPECT_EQ(numberOfHoursAheadOf(nextMidnight, midnight), 23);
    EXPECT_EQ(numberOfHoursAheadOf(midnight, nextMidnight), -23);
}

TEST_F(DateAdditions, DaysFollowTheCurrentTimeZone)
{
    Date lateEvening = utc(2023, 7, 2, 3, 30); // 23:30 on 1 July in New York
    EXPECT_TRUE(isSameDay(lateEvening, utc(2023, 7, 1, 4)));
    EXPECT_FALSE(isSameDay(lateEvening, utc(2023, 7, 2, 4)));
    EXPECT_EQ(startOfDay(lateEvening), utc(2023, 7, 1, 4));
    EXPECT_EQ(monthComponent(lateEvening), 7);
    // 03:00 UTC on 1 January is still 31 December 2022 in New York.
    EXPECT_EQ(yearComponent(utc(2023, 1, 1, 3)), 2022);

    // Pinning now at 23:30 local on 1 July makes 1 July today.
    setNow(lateEvening);
    // 04:10 UTC on 1 July is 00:10 local, inside today; the same time on 2 July is the next local
    // day.
    EXPECT_TRUE(isToday(utc(2023, 7, 1, 4, 10)));
    EXPECT_FALSE(isToday(utc(2023, 7, 2, 4, 10)));
    EXPECT_EQ(Dates::startOfToday(), utc(2023, 7, 1, 4));
    // Positive when the date lies after now, negative before.
    EXPECT_DOUBLE_EQ(timeIntervalToNow(lateEvening + 60), 60);
    EXPECT_DOUBLE_EQ(timeIntervalToNow(lateEvening - 60), -60);

    // In Berlin 03:30 UTC on 2 July is already 2 July, so 1 July stops being today.
    Foundation::TimeZone::setCurrent(Foundation::TimeZone::withIdentifier("Europe/Berlin"));
    EXPECT_FALSE(isToday(utc(2023, 7, 1, 4, 10)));
}

TEST_F(DateAdditions, StartOfCurrentHourStaysInThePassOfARepeatedHour)
{
    // Minutes, seconds and the 0.75 fraction are all dropped.
    setNow(utc(2023, 6, 1, 14, 25, 40) + 0.75);
    EXPECT_EQ(Dates::startOfCurrentHour(), utc(2023, 6, 1, 14));
    // 01:00 to 02:00 happens twice on 5 November 2023, first in daylight time, then in standard time.
    setNow(utc(2023, 11, 5, 5, 30));
    // 05:30 UTC is 01:30 daylight time, whose hour began at 05:00 UTC; 06:30 UTC is 01:30 standard
    // time, whose hour began at 06:00 UTC, not at the first 01:00.
    EXPECT_EQ(Dates::startOfCurrentHour(), utc(2023, 11, 5, 5));
    setNow(utc(2023, 11, 5, 6, 30));
    EXPECT_EQ(Dates::startOfCurrentHour(), utc(2023, 11, 5, 6));
    // An hour offset by half an hour starts at half past in UTC.
    Foundation::TimeZone::setCurrent(Foundation::TimeZone::withIdentifier("Asia/Kolkata"));
    setNow(utc(2023, 6, 1, 14, 25));
    // 14:25 UTC is 19:55 at UTC+05:30; that hour began at 19:00 local, which is 13:30 UTC.
    EXPECT_EQ(Dates::startOfCurrentHour(), utc(2023, 6, 1, 13, 30));
}

TEST_F(DateAdditions, WithYearTakesOnlyFieldsThatNameAMoment)
{
    auto tokyo = *Foundation::TimeZone::withIdentifier("Asia/Tokyo");
    auto newYork = *Foundation::TimeZone::withIdentifier("America/New_York");
    // Tokyo is UTC+9, so 12:30 local is 03:30 UTC.
    EXPECT_EQ(Dates::withYear(2023, 7, 1, 12, 30, 15, tokyo), utc(2023, 7, 1, 3, 30, 15));
    // 2024 has a 29 February, and midnight in standard time is 05:00 UTC.
    EXPECT_EQ(Dates::withYear(2024, 2, 29, 0, 0, 0, newYork), utc(2024, 2, 29, 5));
    // Nothing rolls over: these are not 2 March, next January, the next day or a time after the gap.
    EXPECT_EQ(Dates::withYear(2023, 2, 30, 0, 0, 0, newYork), std::nullopt);
    EXPECT_EQ(Dates::withYear(2023, 13, 1, 0, 0, 0, newYork), std::nullopt);
    EXPECT_EQ(Dates::withYear(2023, 6, 1, 24, 0, 0, newYork), std::nullopt);
    EXPECT_EQ(Dates::withYear(2023, 6, 1, 12, 60, 0, newYork), std::nullopt);
    // 02:30 on 12 March never happens in New York because the clocks jump from 02:00 to 03:00.
    EXPECT_EQ(Dates::withYear(2023, 3, 12, 2, 30, 0, newYork), std::nullopt);
    EXPECT_EQ(Dates::withYear(2023, 0, 1, 0, 0, 0, newYork), std::nullopt);
    // A year this far out also gives nothing.
    EXPECT_EQ(Dates::withYear(5'000'000'000, 1, 1, 0, 0, 0, newYork), std::nullopt);
}

TEST(DateAdditionsMostRecent, IsTheLatestDate)
{
    // Empty input has no latest date.
    EXPECT_EQ(mostRecent(std::vector<Date> {}), std::nullopt);
    std::list<Date> dates {Date(5), Date(-3), Date(12), Date(7)};
    // 12 is the latest although it is not the last in the list.
    EXPECT_EQ(mostRecent(dates), Date(12));
    // Any range, not only a container.
    const std::vector<Date> earlier {Date(5), Date(-3), Date(7)};
    // MadeRange computes each element from its position, so the latest is found without a stored
    // container.
    EXPECT_EQ(mostRecent(TestSupport::MadeRange(3, [&](std::int64_t position) { return earlier[static_cast<std::size_t>(position)]; })), Date(7));
}
