#include "platform/clock.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/calendar.h"

namespace platform {

namespace {

DateTime host_now() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    std::tm local{};
    time_t secs = tv.tv_sec;
    ::localtime_r(&secs, &local);
    DateTime now;
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec + static_cast<double>(tv.tv_usec) / 1e6;
    return now;
}

double to_seconds(const DateTime& t) {
    return static_cast<double>(days_from_civil(t.year, t.month, t.day)) * 86400.0 +
           t.seconds_since_midnight();
}

}  // namespace

std::string DateTime::date_text() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month % 100, day % 100, year % 10000);
    return buffer;
}

std::string DateTime::time_text() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour % 100, minute % 100,
                  static_cast<int>(second) % 100);
    return buffer;
}

std::int64_t days_from_civil(int year, int month, int day) {
    // Howard Hinnant's algorithm, proleptic Gregorian calendar: the host clock is Gregorian and
    // may stand outside the years of typed dates.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (static_cast<unsigned>(month) + (month > 2 ? -3 : 9)) + 2) / 5 +
                         static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateTime add_seconds(const DateTime& start, double seconds) {
    // Days and the time of day apart: seconds since 1970 as one double would lose the tenths
    // that the clock shows (10:00:00 + 1 s must read 10:00:01, not 10:00:00.9999999).
    double in_day = start.seconds_since_midnight() + seconds;
    double day_shift = std::floor(in_day / 86400.0);
    double rest = in_day - day_shift * 86400.0;
    if (rest >= 86400.0) {  // rounding just below a midnight
        day_shift += 1;
        rest = 0;
    }
    std::int64_t days =
        days_from_civil(start.year, start.month, start.day) + static_cast<std::int64_t>(day_shift);
    // civil_from_days
    std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    DateTime out;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (out.month <= 2));
    out.hour = static_cast<int>(rest / 3600.0);
    rest -= out.hour * 3600.0;
    out.minute = static_cast<int>(rest / 60.0);
    out.second = rest - out.minute * 60.0;
    if (out.second < 0) out.second = 0;
    return out;
}

bool parse_date(const std::string& text, DateTime& into) {
    int m = 0, d = 0, y = 0;
    char s1 = 0, s2 = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c%d", &m, &s1, &d, &s2, &y) != 5) return false;
    if ((s1 != '-' && s1 != '/') || (s2 != '-' && s2 != '/')) return false;
    if (y < 100) y += 1900;
    // A typed date follows the system's calendar; the years DOS took (1980-2099) are those in
    // which it agrees with the Gregorian arithmetic the running clock uses (2000 is a leap year
    // in both), so a date accepted here is always one the clock can run on from.
    if (y < 1980 || y > 2099 || !calendar::is_valid_date(m, d, y)) return false;
    into.month = m;
    into.day = d;
    into.year = y;
    return true;
}

bool parse_time(const std::string& text, DateTime& into) {
    int h = 0, m = 0;
    double s = 0;
    int n = std::sscanf(text.c_str(), "%d:%d:%lf", &h, &m, &s);
    if (n < 2) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s >= 60) return false;
    into.hour = h;
    into.minute = m;
    into.second = s;
    return true;
}

SystemClock::SystemClock() {
    const char* date = std::getenv("KORVALDEN_DATE");
    const char* time = std::getenv("KORVALDEN_TIME");
    if ((date == nullptr || !*date) && (time == nullptr || !*time)) return;
    DateTime real = host_now();
    DateTime wanted = real;
    if (date != nullptr && *date) parse_date(date, wanted);
    if (time != nullptr && *time) parse_time(time, wanted);
    offset_ = to_seconds(wanted) - to_seconds(real);
}

DateTime SystemClock::now() const {
    DateTime real = host_now();
    if (offset_ == 0) return real;
    return add_seconds(real, offset_);
}

DateTime VirtualClock::now() const {
    return add_seconds(start_, elapsed_);
}

double Clock::seconds() const {
    const DateTime t = now();
    return static_cast<double>(days_from_civil(t.year, t.month, t.day)) * 86400.0 +
           t.seconds_since_midnight();
}

double SystemClock::seconds() const {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6 + offset_;
}

double VirtualClock::seconds() const {
    if (seconds_at_ != elapsed_) {
        seconds_ = Clock::seconds();
        seconds_at_ = elapsed_;
    }
    return seconds_;
}

void export_clock(const Clock& clock) {
    const char* date = std::getenv("KORVALDEN_DATE");
    const char* time = std::getenv("KORVALDEN_TIME");
    bool is_virtual = dynamic_cast<const VirtualClock*>(&clock) != nullptr;
    if (!is_virtual && (date == nullptr || !*date) && (time == nullptr || !*time)) return;
    DateTime now = clock.now();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%09.6f", now.hour, now.minute, now.second);
    ::setenv("KORVALDEN_DATE", now.date_text().c_str(), 1);
    ::setenv("KORVALDEN_TIME", buffer, 1);
}

}  // namespace platform
