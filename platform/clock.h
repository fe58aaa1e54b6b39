// The system date and time. KORVALDEN_DATE=MM-DD-YYYY and KORVALDEN_TIME=HH:MM:SS[.fff] set
// them, as the DOS DATE and TIME commands did, and the time runs on from there. A headless run
// keeps a virtual clock that moves only when the key script waits, so clock tests repeat.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace platform {

struct DateTime {
    int year = 1989, month = 1, day = 1;
    int hour = 0, minute = 0;
    double second = 0;  // with its fraction

    // DATE$: "MM-DD-YYYY".
    std::string date_text() const;
    // TIME$: "HH:MM:SS".
    std::string time_text() const;
    // TIMER: seconds since midnight, with the fraction.
    double seconds_since_midnight() const { return hour * 3600.0 + minute * 60.0 + second; }
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    // A count of seconds on this clock, for measuring intervals (a loop that looks at the clock
    // on every turn): the days of now() since 1970 × 86400 plus its time of day.
    virtual double seconds() const;
};

// The host clock, shifted to KORVALDEN_DATE / KORVALDEN_TIME when they are set.
class SystemClock : public Clock {
  public:
    SystemClock();  // reads the environment
    DateTime now() const override;
    // Seconds since 1970 of the host clock, shifted: no local time is made (a change of summer
    // time moves it an hour from now()'s count, once).
    double seconds() const override;
    // The shift from the host clock in seconds (0 when nothing is set).
    double offset_seconds() const { return offset_; }

  private:
    double offset_ = 0;
};

// A clock that stands still until advanced: the headless console moves it on `<wait>`.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(DateTime start) : start_(start) {}
    DateTime now() const override;
    // The count of now(), made again only when the clock has been advanced.
    double seconds() const override;
    void advance(double seconds) { elapsed_ += seconds; }

  private:
    DateTime start_;
    double elapsed_ = 0;
    mutable double seconds_at_ = std::numeric_limits<double>::quiet_NaN();  // `seconds_` made at
    mutable double seconds_ = 0;
};

// Parses "MM-DD-YYYY" (also "/" as separator) and "HH:MM:SS[.fff]" into `into`.
bool parse_date(const std::string& text, DateTime& into);
bool parse_time(const std::string& text, DateTime& into);

// Days since 1970-01-01 of a date, and back; seconds since the epoch of a local date-time.
std::int64_t days_from_civil(int year, int month, int day);
DateTime add_seconds(const DateTime& start, double seconds);

// Writes the clock's present value to KORVALDEN_DATE / KORVALDEN_TIME so that the next program
// of a hand-over goes on from it. Only when they were set (or the clock is virtual).
void export_clock(const Clock& clock);

}  // namespace platform
