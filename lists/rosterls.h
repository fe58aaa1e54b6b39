// ROSTERLS: the employee list, the anniversary and birthday lists and the three period
// registers, printed on the register printer; the main program hands over with the function
// code of the report and gets control back when it is printed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit.h"
#include "common/layout.h"
#include "common/outcome.h"
#include "common/report_writer.h"
#include "platform/printout.h"

namespace rosterls {

// The month names, 1 to 12, nine characters each.
extern const std::array<std::string_view, 13> kMonthNames;

// One entry of the name table: last name and first name as stored (25 characters), and the
// employee's record number.
struct NameEntry {
    std::string key;
    std::int64_t record = 0;
};

// What every report of the program works with.
struct Lists {
    common::Kit& kit;
    common::ReportWriter& report;
    long long employee_count = 0;  // counters record 1
    long long register_count = 0;  // counters record 4
};

// The whole program after the frame: start, dispatch on the function code, hand-back.
common::Outcome run(common::Kit& kit);
// The same on a printout of the caller's (tests, benchmarks): no printer is opened.
common::Outcome run_on(common::Kit& kit, platform::Printout& printout);

// The name table of employee records 1 to the count (never past the end of the file), sorted.
std::vector<NameEntry> sorted_name_table(const Lists& lists);
void sort_name_table(std::vector<NameEntry>& table);

common::Outcome print_employee_list(Lists& lists);
// `birthdays` false: the anniversary list.
common::Outcome print_month_list(Lists& lists, bool birthdays);
// Codes 4 (check register), 5 (individual pay record), 6 (workers' compensation register).
common::Outcome print_register(Lists& lists, int code);

// --- texts of the lists -------------------------------------------------------------------
// A field's characters before its first double blank (the whole field when it has none).
std::string short_form(std::string_view field);
// A field's characters up to and including the first blank of its first double blank.
std::string long_form(std::string_view field);
// YYMMDD of an MM-DD-YY date: its last two characters, its first two, those at 4 and 5.
std::string date_key(std::string_view date);

}  // namespace rosterls
