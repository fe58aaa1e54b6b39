// The CSV exports of QTRBOOKS: a text a spreadsheet would run as a formula is written so that it
// shows as text, amounts stay numbers, and the quoting of RFC 4180 holds as before.
#include <gtest/gtest.h>

#include <string>

#include "common/common_block.h"
#include "qtrbooks/books.h"
#include "qtrbooks/reports.h"

namespace {

TEST(CsvExport, AFieldThatWouldBeAFormulaIsQuotedTextAndAnAmountStaysANumber) {
    const struct {
        const char* field;
        const char* written;
    } cases[] = {
        {"SMITH, JOHN", "\"SMITH, JOHN\""},
        {"SAID \"HI\"", "\"SAID \"\"HI\"\"\""},
        {"PLAIN", "PLAIN"},
        {"", ""},
        {"A=B", "A=B"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1 ROAD", "\"'+1 ROAD\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTAB", "\"'\tTAB\""},
        {"\rCR", "\"'\rCR\""},
        {"-", "\"'-\""},
        {"-.5", "\"'-.5\""},
        {"-1.", "\"'-1.\""},
        // Amounts and counts as the reports write them.
        {"-1.00", "-1.00"},
        {"-1234.56", "-1234.56"},
        {"0.00", "0.00"},
        {"-3", "-3"},
        {"12", "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(qtr::csv_field(c.field), c.written) << c.field;
}

// A whole report: the employee's name, street and city from the files as text, a negative
// amount as the number it is.
TEST(CsvExport, AWageStatementOfHostileNamesKeepsThemTextAndItsAmountsNumbers) {
    common::CommonBlock block;
    block.company_name = "ACME";
    const qtr::ReportContext context{block, "01-15-1990"};
    qtr::EmployeeBooks e;
    e.record = 1;
    e.number = "0001";
    e.ssn = "111223333";
    e.name = "=CMD|' /C CALC'!A0";
    e.street = "+1 OAK ST";
    e.city_line = "@FRESNO, CA 93701";
    // A correcting entry that left the tax withheld below zero.
    e.cents[qtr::kFederalTax][0] = -100;
    e.cents[qtr::kFederalTax][qtr::kYear] = -100;
    qtr::Books books;
    books.employees.push_back(e);
    const std::string csv = qtr::wage_statements(books, context).csv;
    EXPECT_NE(csv.find("\"'=CMD|' /C CALC'!A0\",\"'+1 OAK ST\",\"'@FRESNO, CA 93701\""),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",-1.00,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("'-1.00"), std::string::npos) << csv;
}

}  // namespace
