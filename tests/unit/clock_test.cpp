// The clock: DATE$ / TIME$ texts, setting the date and time from the environment, the virtual
// clock of headless runs, and carrying the clock over a hand-over.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform_rig.h"

namespace {

using platform::DateTime;
using platform_rig::ScopedEnv;

DateTime at(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    DateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

TEST(Clock, DatesAndTimesParseAsTheDosCommandsTookThem) {
    const struct {
        const char* text;
        bool ok;
        int month, day, year;
    } dates[] = {
        {"12-31-1989", true, 12, 31, 1989}, {"1/2/89", true, 1, 2, 1989},
        {"02-29-1988", true, 2, 29, 1988},  {"02-29-1989", false, 0, 0, 0},
        {"04-31-1989", false, 0, 0, 0},     {"13-01-1989", false, 0, 0, 0},
        {"00-10-1989", false, 0, 0, 0},     {"12.31.1989", false, 0, 0, 0},
        {"12-31", false, 0, 0, 0},          {"01-01-1979", false, 0, 0, 0},
        {"02-29-2000", true, 2, 29, 2000},  {"01-01-2100", false, 0, 0, 0},
    };
    for (const auto& c : dates) {
        DateTime t = at(1990, 6, 15);
        EXPECT_EQ(platform::parse_date(c.text, t), c.ok) << c.text;
        // A refused text leaves the date as it was.
        std::string wanted = c.ok ? at(c.year, c.month, c.day).date_text() : "06-15-1990";
        EXPECT_EQ(t.date_text(), wanted) << c.text;
    }
    const struct {
        const char* text;
        bool ok;
        const char* shown;
    } times[] = {
        {"08:05:09", true, "08:05:09"},
        {"23:59:59.75", true, "23:59:59"},
        {"7:30", true, "07:30:00"},
        {"24:00:00", false, ""},
        {"12:60:00", false, ""},
        {"12:00:60", false, ""},
        {"noon", false, ""},
    };
    for (const auto& c : times) {
        DateTime t;
        EXPECT_EQ(platform::parse_time(c.text, t), c.ok) << c.text;
        EXPECT_EQ(c.ok ? t.time_text() : "", c.shown) << c.text;
    }
}

TEST(Clock, TheVirtualClockRunsOnAcrossDaysMonthsAndYears) {
    const struct {
        DateTime start;
        double seconds;
        const char* date;
        const char* time;
    } cases[] = {
        {at(1989, 12, 31, 23, 59, 59), 2, "01-01-1990", "00:00:01"},
        {at(1988, 2, 28, 12), 86400, "02-29-1988", "12:00:00"},
        {at(1989, 2, 28, 12), 86400, "03-01-1989", "12:00:00"},
        {at(1989, 6, 30, 8, 0, 0.5), 3600.25, "06-30-1989", "09:00:00"},
        {at(1989, 1, 1), 0, "01-01-1989", "00:00:00"},
    };
    for (const auto& c : cases) {
        platform::VirtualClock clock(c.start);
        clock.advance(c.seconds);
        DateTime now = clock.now();
        EXPECT_EQ(now.date_text(), c.date);
        EXPECT_EQ(now.time_text(), c.time);
    }
    platform::VirtualClock clock(at(1989, 3, 1, 10));
    clock.advance(0.2);
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(clock.now().seconds_since_midnight(), 36000.4);
    EXPECT_EQ(platform::days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(platform::days_from_civil(1989, 12, 31), 7304);
}

TEST(Clock, TheEnvironmentSetsTheSystemClockWhichRunsOnFromThere) {
    {
        ScopedEnv date("KORVALDEN_DATE", "12-31-1989");
        ScopedEnv time("KORVALDEN_TIME", "10:00:00");
        platform::SystemClock clock;
        EXPECT_NE(clock.offset_seconds(), 0);
        DateTime first = clock.now();
        DateTime later = clock.now();
        EXPECT_EQ(first.date_text(), "12-31-1989");
        EXPECT_EQ(first.hour, 10);
        EXPECT_GE(later.seconds_since_midnight(), first.seconds_since_midnight());
    }
    {
        ScopedEnv date("KORVALDEN_DATE", std::nullopt);
        ScopedEnv time("KORVALDEN_TIME", std::nullopt);
        EXPECT_EQ(platform::SystemClock().offset_seconds(), 0);
    }
}

TEST(Clock, AHandOverCarriesTheClockToTheNextProgram) {
    ScopedEnv date("KORVALDEN_DATE", std::nullopt);
    ScopedEnv time("KORVALDEN_TIME", std::nullopt);
    platform::VirtualClock headless(at(1989, 12, 31, 23, 59, 30));
    headless.advance(45.5);
    platform::export_clock(headless);
    EXPECT_STREQ(std::getenv("KORVALDEN_DATE"), "01-01-1990");
    DateTime next;
    ASSERT_TRUE(platform::parse_time(std::getenv("KORVALDEN_TIME"), next));
    EXPECT_EQ(next.hour, 0);
    EXPECT_EQ(next.minute, 0);
    EXPECT_DOUBLE_EQ(next.second, 15.5);
}

TEST(Clock, AHostClockThatWasNotSetIsNotExported) {
    ScopedEnv date("KORVALDEN_DATE", std::nullopt);
    ScopedEnv time("KORVALDEN_TIME", std::nullopt);
    platform::export_clock(platform::SystemClock());
    EXPECT_EQ(std::getenv("KORVALDEN_DATE"), nullptr);
    EXPECT_EQ(std::getenv("KORVALDEN_TIME"), nullptr);
}

}  // namespace
