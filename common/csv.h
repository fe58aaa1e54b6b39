// The CSV exports' fields and rows (RFC 4180): the quarter and year reports of QTRBOOKS, the
// reissues of the check register.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// One CSV field: quoted (inner quotes doubled) when it holds a comma, a quote or a line end. A
// text that begins with "=", "+", "-", "@", a tab or a carriage return, which a spreadsheet would
// take as a formula, is quoted with a single quote "'" before it, so that it shows as the text
// it is; an amount or a count ("-1234.56", "-3") stays a number.
std::string csv_field(std::string_view text);
// The fields split by commas, CR LF ended.
std::string csv_row(const std::vector<std::string>& fields);
// Whole cents as exact dollars and cents: -123456 is "-1234.56".
std::string csv_amount(long long cents);

}  // namespace common
