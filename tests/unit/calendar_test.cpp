// The calendar of typed dates: month lengths with every fourth year a leap year, 1900 included.
#include "platform/calendar.h"

#include <gtest/gtest.h>

namespace {

using platform::calendar::days_in_month;
using platform::calendar::is_valid_date;

TEST(Calendar, MonthLengths) {
    const struct {
        int month;
        double year;
        int days;
    } cases[] = {
        {1, 1989, 31},   {2, 1989, 28}, {2, 1988, 29}, {2, 1900, 29}, {2, 2000, 29},
        {2, 1988.5, 28}, {4, 1989, 30}, {6, 1989, 30}, {9, 1989, 30}, {11, 1989, 30},
        {12, 1989, 31},  {0, 1989, 0},  {13, 1989, 0}, {-1, 1989, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(days_in_month(c.month, c.year), c.days) << c.month << "/" << c.year;
    }
}

TEST(Calendar, ValidDates) {
    EXPECT_TRUE(is_valid_date(2, 29, 1900));
    EXPECT_FALSE(is_valid_date(2, 29, 1989));
    EXPECT_FALSE(is_valid_date(4, 31, 1989));
    EXPECT_TRUE(is_valid_date(12, 31, 1989));
    EXPECT_FALSE(is_valid_date(1, 0, 1989));
    EXPECT_FALSE(is_valid_date(13, 1, 1989));
}

}  // namespace
