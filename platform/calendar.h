// The calendar of typed dates. Every year divisible by 4 is a leap year, 1900 included, as the
// forms' date check has always taken it; callers add their own year range and messages.
#pragma once

#include <cmath>

namespace platform::calendar {

// A year is read as a number from a form field; a fraction leaves a remainder and is no leap year.
inline bool is_leap_year(double year) {
    return std::fmod(year, 4.0) == 0;
}

// The length of a month of the given year, or 0 for a month outside 1-12.
inline int days_in_month(int month, double year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Month 1-12 and a day of that month; any year.
inline bool is_valid_date(int month, int day, double year) {
    return day >= 1 && day <= days_in_month(month, year);
}

}  // namespace platform::calendar
