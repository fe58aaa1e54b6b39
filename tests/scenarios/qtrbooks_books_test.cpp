// QTRBOOKS and the check register: the reconciliation of a quarter, the adjustments of a prior
// quarter, the counts of employees of Form 941 line 1 and DE 3 item A, the record of the quarters
// reported and "Verify the books" (through the misc reports menu and as QTRBOOKS VERIFY), all
// from hand-made files: register records, their companions, .PAY entries and .YTD records whose
// figures were worked out by hand from the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/companion.h"
#include "common/company_file.h"
#include "common/emp_layout.h"
#include "common/payroll_records.h"
#include "payroll/posting.h"
#include "platform/clock.h"
#include "qtrbooks/books.h"
#include "qtrbooks/quarter_books.h"
#include "qtrbooks/register.h"
#include "qtrbooks/reports.h"
#include "qtrbooks/verify.h"
#include "tests/scenarios/harness.h"

namespace {

using common::ytd::Money;
namespace companion = common::companion;

// What each check of an employee pays (every check of the fixture's employee pays the same).
struct Pay {
    const char* number;
    const char* last;
    const char* first;
    const char* ssn;
    bool form_1099;
    double gross, fwt, swt, fica, sdi, tips, deduction_1, futa, sui;
    int weeks;
};
constexpr Pay kAdams{"0001", "ADAMS", "ANN", "111223333", false,  400.00, 40.00, 8.00,
                     30.04,  3.60,    0,     10.00,       400.00, 400.00, 1};
constexpr Pay kBaker{"0002", "BAKER", "BOB", "222334444", false,  800.00, 80.00, 16.00,
                     60.08,  7.20,    20.00, 0,           800.00, 800.00, 2};
constexpr Pay kCruz{"0003", "CRUZ", "CARL", "333445555", true, 1000.00, 0, 0, 0, 0, 0, 0, 0, 0, 4};
constexpr Pay kDavis{"0004", "DAVIS", "DAN", "444556666", false,  200.00, 20.00, 4.00,
                     15.02,  1.80,    0,     0,           200.00, 200.00, 1};
const Pay* const kPeople[] = {&kAdams, &kBaker, &kCruz, &kDavis};

// One register record and its companion; source ' ' writes no companion record (a check
// recorded before companions were kept).
struct CheckRow {
    const char* number;
    const Pay* pay;
    const char* date;  // MM-DD-YY
    char source;
    const char* period_ending;
    char frequency;
    int quarter;
    int void_quarter;  // 0: not void
    const char* voided_on;
};

// The register of the fixture. ADAMS is paid weekly, BAKER biweekly; CRUZ is a form-1099 payee
// paid monthly; DAVIS got a termination check. Checks 00001 and 00002 have no companion record.
// 00003 was voided in its own quarter; 00009, of the second quarter, was voided in the third
// after the second had been reported: its reversal is in the third.
const std::vector<CheckRow> kChecks = {
    {"00001", &kAdams, "01-06-89", ' ', "", ' ', 0, 0, ""},
    {"00002", &kBaker, "01-13-89", ' ', "", ' ', 0, 0, ""},
    {"00003", &kAdams, "02-10-89", 'R', "02-10-1989", 'W', 1, 1, "02-20-1989"},
    {"00004", &kBaker, "02-17-89", 'R', "02-17-1989", 'B', 1, 0, ""},
    {"00005", &kAdams, "03-17-89", 'R', "03-17-1989", 'W', 1, 0, ""},
    {"00006", &kBaker, "03-17-89", 'R', "03-17-1989", 'B', 1, 0, ""},
    {"00007", &kCruz, "03-15-89", 'P', "03-15-1989", 'M', 1, 0, ""},
    {"00008", &kDavis, "03-14-89", 'P', "03-14-1989", 'W', 1, 0, ""},
    {"00009", &kBaker, "04-14-89", 'R', "04-14-1989", 'B', 2, 3, "07-05-1989"},
    {"00010", &kAdams, "07-07-89", 'R', "07-07-1989", 'W', 3, 0, ""},
};

common::Record check_record(const CheckRow& row) {
    namespace chk = common::chk;
    common::Record r(chk::layout());
    r.set_text(chk::check_date, row.date);
    const Pay& p = *row.pay;
    r.set_single(chk::gross, p.gross);
    r.set_single(chk::federal_tax, p.fwt);
    r.set_single(chk::state_tax, p.swt);
    r.set_single(chk::fica, p.fica);
    r.set_single(chk::sdi, p.sdi);
    r.set_single(chk::tips, p.tips);
    r.set_single(chk::meals, 0);
    r.set_single(chk::deduction_1, p.deduction_1);
    for (auto d : {chk::deduction_2, chk::deduction_3, chk::deduction_4}) r.set_single(d, 0);
    r.set_single(chk::net_pay, p.gross - p.fwt - p.swt - p.fica - p.sdi - p.deduction_1);
    r.set_text(chk::void_flag, row.void_quarter != 0 ? "Y" : "N");
    r.set_text(chk::employee_number, p.number);
    r.set_text(chk::check_number, row.number);
    return r;
}

// The companion record's bytes: 128 blanks for a check without one.
std::string companion_bytes(const CheckRow& row) {
    if (row.source == ' ') return std::string(companion::kRecordLength, ' ');
    companion::Companion c;
    c.source = static_cast<companion::Source>(row.source);
    c.run_id = row.source == 'R' ? "00000000000000AB" : "";
    c.recorded_on = row.period_ending;
    c.period_ending = row.period_ending;
    c.frequency = row.frequency;
    c.quarter = row.quarter;
    // A check of before the companion records has the one its void wrote: it says nothing of
    // the FUTA and SUI wages and weeks the check posted.
    if (row.source != 'E') {
        c.futa_cents = static_cast<long long>(row.pay->futa * 100 + 0.5);
        c.sui_cents = static_cast<long long>(row.pay->sui * 100 + 0.5);
        c.weeks = row.pay->weeks;
    }
    c.void_quarter = row.void_quarter;
    c.voided_on = row.voided_on;
    return companion::encode(c);
}

qtr::Register register_of(const std::vector<CheckRow>& rows) {
    qtr::Register reg;
    for (std::size_t i = 0; i < rows.size(); ++i)
        reg.checks.push_back(qtr::read_check(static_cast<std::int64_t>(i + 1),
                                             check_record(rows[i]),
                                             companion::decode(companion_bytes(rows[i]))));
    return reg;
}

common::Record employee_record(const Pay& p) {
    namespace emp = common::emp;
    common::Record r(emp::layout());
    r.set_text(emp::employee_number, p.number);
    r.set_text(emp::last_name, p.last);
    r.set_text(emp::first_name, p.first);
    r.set_text(emp::ssn, p.ssn);
    r.set_text(emp::withhold_fica, p.form_1099 ? "N" : "Y");
    r.set_text(emp::withhold_sdi, p.form_1099 ? "N" : "Y");
    if (p.form_1099) r.set_text(emp::form_1099, "1");
    return r;
}

// A year-to-date record of `times[q - 1]` of the employee's checks in each quarter (a reversal
// counts -1), the year their sum; the weeks as the posting leaves them (2 taken from 0 is 98).
common::Record ytd_record(const Pay& p, std::array<int, 4> times) {
    common::Record r(common::ytd::layout());
    const std::pair<Money, double> groups[] = {
        {Money::gross, p.gross}, {Money::federal_tax, p.fwt}, {Money::state_tax, p.swt},
        {Money::sdi, p.sdi},     {Money::fica, p.fica},       {Money::tips, p.tips},
        {Money::meals, 0},       {Money::futa_wages, p.futa}, {Money::sui_wages, p.sui}};
    const int year = times[0] + times[1] + times[2] + times[3];
    for (const auto& [group, amount] : groups) {
        for (int q = 1; q <= 4; ++q) {
            if (times[static_cast<std::size_t>(q - 1)] != 0) {
                EXPECT_TRUE(r.set_money(common::ytd::money_field(group, q),
                                        times[static_cast<std::size_t>(q - 1)] * amount));
            }
        }
        EXPECT_TRUE(
            r.set_money(common::ytd::money_field(group, common::ytd::kYear), year * amount));
    }
    for (int q = 1; q <= 4; ++q) {
        r.set_single(common::ytd::deduction_field(1, q),
                     times[static_cast<std::size_t>(q - 1)] * p.deduction_1);
        const int weeks = (times[static_cast<std::size_t>(q - 1)] * p.weeks + 100) % 100;
        if (weeks != 0) {
            std::string text = std::to_string(weeks);
            r.set_text(common::ytd::weeks_field(q), std::string(2 - text.size(), ' ') + text);
        }
    }
    r.set_single(common::ytd::deduction_field(1, common::ytd::kYear), year * p.deduction_1);
    return r;
}

// The checks of each employee quarter by quarter, worked out by hand from kChecks: ADAMS 00001
// and 00005 in Q1 (00003 voided there), 00010 in Q3; BAKER 00002, 00004 and 00006 in Q1, 00009
// in Q2 and its reversal in Q3; CRUZ 00007 and DAVIS 00008 in Q1.
const std::array<std::array<int, 4>, 4> kTimes = {
    {{2, 0, 1, 0}, {3, 1, -1, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}};

std::vector<common::Record> ytd_records() {
    std::vector<common::Record> records;
    for (std::size_t i = 0; i < 4; ++i) records.push_back(ytd_record(*kPeople[i], kTimes[i]));
    return records;
}

qtr::Books books_of(const std::vector<common::Record>& ytd) {
    qtr::Books books;
    for (std::size_t i = 0; i < 4; ++i)
        books.employees.push_back(qtr::read_employee_books(
            static_cast<std::int64_t>(i + 1), employee_record(*kPeople[i]), ytd[i].bytes()));
    return books;
}

common::CommonBlock company_block() {
    common::CommonBlock block = scenario::loaded_block();
    block.owners = "ANNA KORV";
    block.company_name = "KORV BAKERY";
    block.federal_id = "94-1234567";
    block.state_id = "123-4567-8";
    block.sui_rate = 0.034;
    block.training_rate = 0.001;
    return block;
}

std::vector<std::string> lines_of(const qtr::Report& report) {
    std::vector<std::string> lines;
    for (const platform::Page& page : report.pages) {
        const std::vector<std::string> page_lines = page.lines();
        lines.insert(lines.end(), page_lines.begin(), page_lines.end());
    }
    return lines;
}

bool has_line(const qtr::Report& report, std::string_view line) {
    for (const std::string& l : lines_of(report))
        if (l == line) return true;
    return false;
}

bool has_row(const qtr::Report& report, std::string_view row) {
    return report.csv.find("\r\n" + std::string(row) + "\r\n") != std::string::npos;
}

std::string all_lines(const qtr::Report& report) {
    std::string out;
    for (const std::string& l : lines_of(report)) out += l + "\n";
    return out;
}

class QuarterBooks : public ::testing::Test {
  protected:
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "07-20-1989"};
};

// --- the reconciliation -------------------------------------------------------------------

TEST_F(QuarterBooks, EachQuarterOfTheRegisterReconcilesWithTheYearToDateFile) {
    const qtr::Books books = books_of(ytd_records());
    const qtr::Register reg = register_of(kChecks);
    for (int q = 1; q <= 4; ++q) {
        const qtr::Report rec = qtr::reconciliation(books, reg, q, context);
        EXPECT_EQ(rec.csv_name, "Q" + std::to_string(q) + "REC.CSV");
        EXPECT_TRUE(has_line(rec,
                             "IN BALANCE: THE CHECK REGISTER AGREES WITH THE YEAR-TO-DATE "
                             "FILE FOR QUARTER " +
                                 std::to_string(q)))
            << all_lines(rec);
        EXPECT_EQ(rec.csv.find("DIFFERENCE"), std::string::npos) << rec.csv;
    }
    // Which checks make the figures: a check voided in its own quarter is left out, one voided
    // into a later quarter stays in its own and is taken back in the later one.
    const qtr::Report q1 = qtr::reconciliation(books, reg, 1, context);
    EXPECT_TRUE(has_line(q1, "EMP 0001 ADAMS, ANN   CHECKS 00001 00005; VOIDED, LEFT OUT 00003"))
        << all_lines(q1);
    EXPECT_TRUE(has_line(q1,
                         "REGISTER                  800.00     80.00     16.00     60.08"
                         "      7.20      0.00      0.00     20.00      0.00      0.00      0.00"))
        << all_lines(q1);
    EXPECT_TRUE(has_row(q1,
                        "0002,\"BAKER, BOB\",YEAR-TO-DATE,2400.00,240.00,48.00,180.24,21.60,"
                        "60.00,0.00,0.00,0.00,0.00,0.00,"))
        << q1.csv;
    EXPECT_TRUE(has_line(qtr::reconciliation(books, reg, 2, context),
                         "EMP 0002 BAKER, BOB   NO CHECKS; STILL IN THE QUARTER CHECK 00009 VOIDED "
                         "07-05-89, TAKEN BACK IN Q3"));
    const qtr::Report q3 = qtr::reconciliation(books, reg, 3, context);
    EXPECT_TRUE(has_line(q3,
                         "EMP 0002 BAKER, BOB   NO CHECKS; ADJUSTMENT CHECK 00009 OF Q2 "
                         "VOIDED 07-05-89"))
        << all_lines(q3);
    EXPECT_TRUE(has_row(q3,
                        "TOTAL,,REGISTER,-400.00,-40.00,-8.00,-30.04,-3.60,-20.00,0.00,10.00,"
                        "0.00,0.00,0.00,"))
        << q3.csv;
}

TEST_F(QuarterBooks, EveryDifferenceIsNamedWithTheChecksBehindIt) {
    // A register record planted in the first quarter: a check .YTD never got.
    std::vector<CheckRow> planted = kChecks;
    planted.push_back({"00011", &kAdams, "03-24-89", 'R', "03-24-1989", 'W', 1, 0, ""});
    qtr::Report rec =
        qtr::reconciliation(books_of(ytd_records()), register_of(planted), 1, context);
    for (std::string_view line :
         {"*** EMP 0001 GROSS: REGISTER 1200.00, YEAR-TO-DATE 800.00, DIFFERENCE -400.00 (CHECKS "
          "00001 00005 00011)",
          "*** EMP 0001 DEDUCTION 1: REGISTER 30.00, YEAR-TO-DATE 20.00, DIFFERENCE -10.00 (CHECKS "
          "00001 00005 00011)",
          "*** TOTAL GROSS: REGISTER 4800.00, YEAR-TO-DATE 4400.00, DIFFERENCE -400.00 (EMP 0001)",
          "OUT OF BALANCE: 6 DIFFERENCE(S) NAMED ABOVE"})
        EXPECT_TRUE(has_line(rec, line)) << line << "\n" << all_lines(rec);
    EXPECT_FALSE(has_line(rec,
                          "IN BALANCE: THE CHECK REGISTER AGREES WITH THE YEAR-TO-DATE FILE "
                          "FOR QUARTER 1"));
    // TIPS and MEALS: ADAMS's checks hold none, so they agree.
    EXPECT_EQ(all_lines(rec).find("EMP 0001 TIPS"), std::string::npos);

    // A hand-edited .YTD: BAKER's first-quarter federal tax 5.00 more than his checks withheld.
    std::vector<common::Record> edited = ytd_records();
    ASSERT_TRUE(edited[1].set_money(common::ytd::money_field(Money::federal_tax, 1), 245.00));
    rec = qtr::reconciliation(books_of(edited), register_of(kChecks), 1, context);
    EXPECT_TRUE(has_line(rec,
                         "*** EMP 0002 FEDERAL TAX: REGISTER 240.00, YEAR-TO-DATE 245.00, "
                         "DIFFERENCE 5.00 (CHECKS 00002 00004 00006)"))
        << all_lines(rec);
    EXPECT_TRUE(has_row(rec,
                        "DIFFERENCE,\"EMP 0002 FEDERAL TAX: REGISTER 240.00, YEAR-TO-DATE "
                        "245.00, DIFFERENCE 5.00 (CHECKS 00002 00004 00006)\",,,,,,,,,,,,,"))
        << rec.csv;
    EXPECT_TRUE(has_line(rec, "OUT OF BALANCE: 1 DIFFERENCE(S) NAMED ABOVE")) << all_lines(rec);
    EXPECT_TRUE(has_line(rec,
                         "*** TOTAL FEDERAL TAX: REGISTER 340.00, YEAR-TO-DATE 345.00, "
                         "DIFFERENCE 5.00 (EMP 0002)"));
}

// --- adjustments of a prior quarter ---------------------------------------------------------

TEST_F(QuarterBooks, AVoidOfAReportedQuarterIsAnAdjustmentOfTheQuarterOfTheVoid) {
    const qtr::Books books = books_of(ytd_records());
    const qtr::Register reg = register_of(kChecks);
    // 00003 was voided in its own quarter: no adjustment anywhere.
    for (const qtr::Report& r : qtr::quarter_end_reports(books, reg, 1, context)) {
        EXPECT_EQ(all_lines(r).find("ADJUSTMENT:"), std::string::npos) << r.title;
        EXPECT_EQ(r.csv.find("ADJUSTMENT,"), std::string::npos) << r.title;
    }
    EXPECT_TRUE(has_row(qtr::federal_quarterly(books, reg, 1, context),
                        "LINE 4,ADJUSTMENT OF WITHHELD INCOME TAX FOR PRECEDING QUARTERS OF THE "
                        "YEAR,0.00,,,,,,"));

    const std::vector<qtr::Report> q3 = qtr::quarter_end_reports(books, reg, 3, context);
    ASSERT_EQ(q3.size(), 4u);
    // The register: BAKER's row is the reversal (the quarter's column); the adjustment under the
    // totals names it, and the quarter's own checks are the totals less it.
    const qtr::Report& reg3 = q3[0];
    EXPECT_TRUE(has_line(reg3, "ADJUSTMENT: CHECK 00009 OF Q2 VOIDED 07-05-89")) << all_lines(reg3);
    EXPECT_TRUE(has_line(reg3,
                         "222334444 BAKER, BOB              -800.00    -80.00   -16.00   "
                         "-7.20   -60.08   -20.00     0.00      0.00    -800.00    -800.00"
                         "   98"))
        << all_lines(reg3);
    EXPECT_TRUE(has_line(reg3,
                         "THIS QUARTER'S CHECKS              400.00     40.00     8.00    "
                         "3.60    30.04     0.00     0.00     10.00     400.00     400.00"
                         "    1"));
    EXPECT_TRUE(has_row(reg3,
                        "ADJUSTMENT,\"CHECK 00009 OF Q2 VOIDED 07-05-89 - EMP 0002 BAKER, "
                        "BOB\",,,,-800.00,-80.00,-16.00,-7.20,-60.08,-20.00,0.00,0.00,0.00,"
                        "0.00,0.00,0.00,-800.00,-800.00,-2"))
        << reg3.csv;
    EXPECT_TRUE(has_row(reg3,
                        "THIS QUARTER'S CHECKS,,,,,400.00,40.00,8.00,3.60,30.04,0.00,0.00,"
                        "10.00,10.00,0.00,0.00,0.00,400.00,400.00,1"))
        << reg3.csv;

    // Form 941: the table and lines 2, 3, 6a, 6b, 7 are ADAMS's check alone; lines 4 and 8 take
    // BAKER's back: 80.00 of income tax, 15.02 % of 780.00 of wages (117.16) and of 20.00 of
    // tips (3.00).
    const qtr::Report& f941 = q3[1];
    for (std::string_view row :
         {"0001,111223333,\"ADAMS, ANN\",400.00,40.00,400.00,0.00,30.04,0.00",
          "ADJUSTMENT,\"CHECK 00009 OF Q2 VOIDED 07-05-89 - EMP 0002 BAKER, BOB\",,-800.00,"
          "-80.00,-780.00,-20.00,-60.08,0.00",
          "ADJUSTED TOTALS,,,-400.00,-40.00,-380.00,-20.00,-30.04,0.00",
          "LINE 2,\"TOTAL WAGES AND TIPS SUBJECT TO WITHHOLDING, PLUS OTHER COMPENSATION\","
          "400.00,,,,,,",
          "LINE 3,TOTAL INCOME TAX WITHHELD FROM WAGES AND TIPS,40.00,,,,,,",
          "LINE 4,ADJUSTMENT OF WITHHELD INCOME TAX FOR PRECEDING QUARTERS OF THE YEAR,-80.00,,,"
          ",,,",
          "LINE 5,ADJUSTED TOTAL OF INCOME TAX WITHHELD (LINES 3 AND 4),-40.00,,,,,,",
          "LINE 7,TOTAL SOCIAL SECURITY TAXES (LINES 6a AND 6b),60.08,,,,,,",
          "LINE 8,\"ADJUSTMENT OF SOCIAL SECURITY TAXES (WAGES -780.00, TIPS -20.00 X 15.02%)\","
          "-120.16,,,,,,",
          "LINE 9,ADJUSTED TOTAL OF SOCIAL SECURITY TAXES (LINES 7 AND 8),-60.08,,,,,,",
          ",SOCIAL SECURITY TAX WITHHELD FROM EMPLOYEES (FICA),-30.04,,,,,,"})
        EXPECT_TRUE(has_row(f941, row)) << row << "\n" << f941.csv;
    EXPECT_EQ(f941.csv.find("0002,"), std::string::npos) << "BAKER paid nothing in Q3";
    EXPECT_EQ(f941.csv.find("LINE 1,"), std::string::npos) << "line 1 is the first quarter's";

    // DE 6: the same split; the adjustments stay out of items B to G.
    const qtr::Report& de6 = q3[2];
    for (std::string_view row :
         {"DE 3 ITEM B,TOTAL SUBJECT WAGES PAID THIS QUARTER,400.00,,,,",
          "DE 3 ITEM G,CALIFORNIA PERSONAL INCOME TAX (PIT) WITHHELD,8.00,,,,",
          "ADJ. ITEM B,SUBJECT WAGES TAKEN BACK,-800.00,,,,",
          "ADJ. ITEM C,UI TAXABLE WAGES TAKEN BACK,-800.00,,,,",
          "ADJ. ITEM D,SDI TAXABLE WAGES TAKEN BACK,-800.00,,,,",
          "ADJ. ITEM F,SDI WITHHELD TAKEN BACK,-7.20,,,,",
          "ADJ. ITEM G,PIT WITHHELD TAKEN BACK,-16.00,,,,"})
        EXPECT_TRUE(has_row(de6, row)) << row << "\n" << de6.csv;
}

// --- counts of employees ------------------------------------------------------------------

TEST(PayPeriods, EachFrequencyGivesItsPeriod) {
    auto day = [](int m, int d) { return platform::days_from_civil(1989, m, d); };
    struct Case {
        const char* ending;
        char frequency;
        std::int64_t first, last;
    };
    const Case cases[] = {
        {"03-17-1989", 'W', day(3, 11), day(3, 17)},
        {"03-17-1989", 'B', day(3, 4), day(3, 17)},
        {"01-06-89", 'B', platform::days_from_civil(1988, 12, 24), day(1, 6)},
        {"03-15-1989", 'S', day(3, 1), day(3, 15)},
        {"02-28-1989", 'S', day(2, 16), day(2, 28)},
        {"02-10-1989", 'M', day(2, 1), day(2, 28)},
        {"06-30-1989", 'A', day(1, 1), day(12, 31)},
        {"03-12-1989", 'D', day(3, 12), day(3, 12)},
    };
    for (const Case& c : cases) {
        std::optional<qtr::PayPeriod> period = qtr::pay_period(c.ending, c.frequency);
        ASSERT_TRUE(period) << c.ending << " " << c.frequency;
        EXPECT_EQ(period->first, c.first) << c.ending << " " << c.frequency;
        EXPECT_EQ(period->last, c.last) << c.ending << " " << c.frequency;
    }
    EXPECT_FALSE(qtr::pay_period("03-17-1989", ' '));
    EXPECT_FALSE(qtr::pay_period("02-30-1989", 'W'));
    EXPECT_FALSE(qtr::pay_period("", 'W'));
}

TEST_F(QuarterBooks, EmployeesInThePayPeriodThatIncludesTheTwelfth) {
    // January 12: only checks without companion records (00001, 00002) cover it: not known.
    // February 12: BAKER's biweekly 02-04 to 02-17 (00004); ADAMS's week of 02-10 ends before
    // it and was voided anyway. March 12: ADAMS's week 03-11 to 03-17, BAKER's biweekly 03-04
    // to 03-17 and DAVIS's termination check of 03-14 (its week 03-08 to 03-14); CRUZ is a
    // form-1099 payee.
    const qtr::Books books = books_of(ytd_records());
    const qtr::Register reg = register_of(kChecks);
    const std::vector<qtr::Report> q1 = qtr::quarter_end_reports(books, reg, 1, context);
    EXPECT_TRUE(has_row(
        q1[1], "LINE 1,NUMBER OF EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12,3,,,,,,"))
        << q1[1].csv;
    EXPECT_TRUE(has_line(q1[1],
                         "  LINE 1          NUMBER OF EMPLOYEES IN THE PAY PERIOD THAT "
                         "INCLUDES MARCH 12                                 3"))
        << all_lines(q1[1]);
    for (std::string_view row :
         {"DE 3 ITEM A 1,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES JANUARY 12,NOT KNOWN,,,,",
          "DE 3 ITEM A 2,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES FEBRUARY 12,1,,,,",
          "DE 3 ITEM A 3,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12,3,,,,"})
        EXPECT_TRUE(has_row(q1[2], row)) << row << "\n" << q1[2].csv;
    // The second quarter: BAKER's check of 04-14 covered April 12 but was voided; no check
    // covers May 12, which is after the data began: none.
    const qtr::Report de6 = qtr::california_quarterly(books, reg, 2, context);
    for (std::string_view row :
         {"DE 3 ITEM A 1,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES APRIL 12,0,,,,",
          "DE 3 ITEM A 2,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MAY 12,0,,,,"})
        EXPECT_TRUE(has_row(de6, row)) << row << "\n" << de6.csv;
}

// --- verifying the books --------------------------------------------------------------------

TEST_F(QuarterBooks, VerifyDerivesEachFileAndNamesEveryDifference) {
    const qtr::Register reg = register_of(kChecks);
    const qtr::Books ytd = books_of(ytd_records());
    qtr::Verification v = qtr::verify(ytd, ytd, reg);
    EXPECT_TRUE(v.in_balance());
    EXPECT_TRUE(v.differences.empty()) << v.differences.front().text;
    EXPECT_EQ(v.checks, 10);
    EXPECT_EQ(v.voided, 2);
    EXPECT_EQ(v.without_companion, 2);
    // The first quarter of ADAMS and BAKER holds checks without companion records.
    const std::vector<std::string> notes = {
        "CHECKS 00001 00002 WERE RECORDED BEFORE COMPANION RECORDS WERE KEPT: PLACED IN THE "
        "QUARTER OF THE CHECK DATE; THEIR FUTA AND SUI WAGES AND WEEKS CANNOT BE VERIFIED",
        "EMP 0001 Q1: FUTA WAGES, SUI WAGES AND WEEKS NOT VERIFIED, NOR THE YEAR'S FUTA AND SUI "
        "WAGES (CHECK 00001 RECORDED BEFORE COMPANION RECORDS)",
        "EMP 0002 Q1: FUTA WAGES, SUI WAGES AND WEEKS NOT VERIFIED, NOR THE YEAR'S FUTA AND SUI "
        "WAGES (CHECK 00002 RECORDED BEFORE COMPANION RECORDS)"};
    EXPECT_EQ(v.notes, notes);

    // .YTD: BAKER's Q1 federal tax edited; .BAK: ADAMS's Q3 FUTA wages and weeks, and his SUI
    // wages of the year, which hold the first quarter's check without a companion record and
    // cannot be verified. Each difference names its file, field, column, figures and checks.
    std::vector<common::Record> edited_ytd = ytd_records(), edited_bak = ytd_records();
    ASSERT_TRUE(edited_ytd[1].set_money(common::ytd::money_field(Money::federal_tax, 1), 245.00));
    ASSERT_TRUE(edited_bak[0].set_money(common::ytd::money_field(Money::futa_wages, 3), 500.00));
    edited_bak[0].set_text(common::ytd::weeks_field(3), " 3");
    ASSERT_TRUE(edited_bak[0].set_money(common::ytd::money_field(Money::sui_wages, 5), 1.00));
    v = qtr::verify(books_of(edited_ytd), books_of(edited_bak), reg);
    ASSERT_EQ(v.differences.size(), 3u);
    EXPECT_EQ(v.differences[0].text,
              "EMP 0001 .BAK Q3 FUTA WAGES: REGISTER AND .PAY 400.00, .BAK 500.00, DIFFERENCE "
              "100.00 (CHECK 00010)");
    EXPECT_EQ(v.differences[1].text,
              "EMP 0001 .BAK Q3 WEEKS: REGISTER AND .PAY 1, .BAK 3, DIFFERENCE 2 (CHECK 00010)");
    EXPECT_EQ(v.differences[2].text,
              "EMP 0002 .YTD Q1 FEDERAL TAX: REGISTER 240.00, .YTD 245.00, DIFFERENCE 5.00 "
              "(CHECKS 00002 00004 00006)");
    EXPECT_EQ(v.differences[2].employee, "0002");
    EXPECT_EQ(v.differences[2].column, 1);
    EXPECT_EQ(v.differences[2].derived, 24000);
    EXPECT_EQ(v.differences[2].held, 24500);
}

TEST_F(QuarterBooks, ACheckOfBeforeTheCompanionRecordsVoidedLeavesItsWagesUnverified) {
    // DAVIS got a check before companion records were kept; voided in its quarter, its void
    // wrote a companion record (source E) and took back its amounts but not the FUTA and SUI
    // wages and week it had posted, which .YTD still holds.
    std::vector<CheckRow> rows = kChecks;
    rows.push_back({"00011", &kDavis, "02-03-89", 'E', "", ' ', 1, 1, "02-06-1989"});
    std::vector<common::Record> ytd = ytd_records();
    ASSERT_TRUE(ytd[3].set_money(common::ytd::money_field(Money::futa_wages, 1), 400.00));
    ASSERT_TRUE(ytd[3].set_money(common::ytd::money_field(Money::sui_wages, 1), 400.00));
    ASSERT_TRUE(ytd[3].set_money(common::ytd::money_field(Money::futa_wages, 5), 400.00));
    ASSERT_TRUE(ytd[3].set_money(common::ytd::money_field(Money::sui_wages, 5), 400.00));
    ytd[3].set_text(common::ytd::weeks_field(1), " 2");
    const qtr::Books books = books_of(ytd);
    const qtr::Register reg = register_of(rows);
    const qtr::Verification v = qtr::verify(books, books, reg);
    EXPECT_TRUE(v.in_balance()) << v.differences.front().text;
    EXPECT_EQ(v.without_companion, 3);
    EXPECT_NE(std::find(v.notes.begin(), v.notes.end(),
                        "EMP 0004 Q1: FUTA WAGES, SUI WAGES AND WEEKS NOT VERIFIED, NOR THE YEAR'S "
                        "FUTA AND SUI WAGES (CHECK 00011 RECORDED BEFORE COMPANION RECORDS)"),
              v.notes.end());
    // Its money is in and out of the quarter: the reconciliation names it as left out.
    const qtr::Report rec = qtr::reconciliation(books, reg, 1, context);
    EXPECT_TRUE(has_line(rec, "EMP 0004 DAVIS, DAN   CHECK 00008; VOIDED, LEFT OUT 00011"))
        << all_lines(rec);
    EXPECT_TRUE(has_line(rec,
                         "IN BALANCE: THE CHECK REGISTER AGREES WITH THE YEAR-TO-DATE FILE "
                         "FOR QUARTER 1"));
}

// --- the programs ---------------------------------------------------------------------------

constexpr const char* kMain = "C:\\PAY89\\1989TALY";
constexpr const char* kQtrBooks = "C:\\PAY89\\QTRBOOKS";
constexpr const char* kData = "C:\\PAY89\\000001.";

std::string down_to(int item) {
    std::string keys;
    for (int i = 1; i < item; ++i) keys += "<Down>";
    return keys;
}

std::string counter(long long n, std::string_view second = "") {
    std::string field = " " + std::to_string(n);
    field.resize(6, ' ');
    std::string rest(second);
    rest.resize(6, ' ');
    return field + rest;
}

std::string bytes_of(const std::vector<common::Record>& records) {
    std::string out;
    for (const common::Record& r : records) out += r.bytes();
    return out;
}

// The printer bytes of reports sent one after the other.
std::string printed(const std::vector<qtr::Report>& reports, std::string_view condensed = "",
                    std::string_view normal = "") {
    std::string out;
    for (const qtr::Report& r : reports) {
        out += condensed;
        for (std::size_t p = 0; p < r.pages.size(); ++p) {
            if (p > 0) out += "\f\r\n";
            for (const std::string& line : r.pages[p].lines()) out += line + "\r\n";
        }
        out += std::string(normal) + "\f";
    }
    return out;
}

// The wait-entry of ADAMS in .PAY: one more check of his, posted to the third quarter.
common::Record waiting_entry() {
    namespace pay = common::pay;
    common::Record r(pay::layout());
    r.set_text(pay::employee_number, kAdams.number);
    payroll::PostingTrace trace;
    trace.futa_cents = 40000;
    trace.sui_cents = 40000;
    trace.weeks = 1;
    trace.quarter = 3;
    r.set_text(pay::filler, *payroll::encode_trace(trace));
    r.set_single(pay::gross, kAdams.gross);
    r.set_single(pay::federal_tax, kAdams.fwt);
    r.set_single(pay::state_tax, kAdams.swt);
    r.set_single(pay::fica, kAdams.fica);
    r.set_single(pay::sdi, kAdams.sdi);
    r.set_single(pay::deduction_1, kAdams.deduction_1);
    for (auto d : {pay::deduction_2, pay::deduction_3, pay::deduction_4}) r.set_single(d, 0);
    return r;
}

class QuarterBooksProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        std::string emp, chk, cmp;
        for (const Pay* p : kPeople) emp += employee_record(*p).bytes();
        for (const CheckRow& row : kChecks) {
            chk += check_record(row).bytes();
            cmp += companion_bytes(row);
        }
        machine.write(data("EMP"), emp);
        machine.write(data("CHK"), chk);
        machine.write(data("CMP"), cmp);
        write_books(ytd_records(), ytd_records(), 0);
    }

    static std::string data(std::string_view ext) { return kData + std::string(ext); }

    // .YTD, .BAK and the counters (four employees, `entries` waiting, ten checks).
    void write_books(const std::vector<common::Record>& ytd, const std::vector<common::Record>& bak,
                     int entries) {
        machine.write(data("YTD"), bytes_of(ytd));
        machine.write(data("BAK"), bytes_of(bak));
        machine.write(data("KEY"), counter(4, "4") + counter(entries) + counter(0) +
                                       counter(static_cast<long long>(kChecks.size()), "00010"));
    }

    qtr::Verification expected(const std::vector<common::Record>& ytd,
                               const std::vector<common::Record>& bak) const {
        return qtr::verify(books_of(ytd), books_of(bak), register_of(kChecks));
    }

    static bool is_master_menu(const scenario::ScreenDump& dump) {
        return dump.program == "1989TALY" && dump.contains("MASTER MENU");
    }

    scenario::Machine machine;
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "06-15-1989"};
};

TEST_F(QuarterBooksProgram, AQuarterIsRecordedAsReportedOnceItsReportsPrintedWhole) {
    machine.give_block(block);
    auto run = machine.run(kMain, down_to(10) + "<Enter><F7><dump><Enter><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    ASSERT_EQ(run.script_dumps().size(), 1u);
    EXPECT_TRUE(
        run.script_dumps()[0].contains("REPORTS PRINTED. CSV FILES WRITTEN TO C:\\EXPORT\\"))
        << run.script_dumps()[0].text_block();
    EXPECT_EQ(machine.read(data("QTR")), "REPORTED|1|06-15-1989\r\n");
    // The reports of the register's first quarter, the reconciliation the fourth.
    const std::vector<qtr::Report> reports =
        qtr::quarter_end_reports(books_of(ytd_records()), register_of(kChecks), 1, context);
    EXPECT_EQ(machine.printer("LPT1"), printed(reports));
    EXPECT_EQ(machine.read("C:\\EXPORT\\Q1REC.CSV"), reports[3].csv);
    EXPECT_NE(reports[3].csv.find("IN BALANCE"), std::string::npos) << reports[3].csv;

    // A printer that loses lines: the second quarter is not recorded.
    machine.env["KORVALDEN_LPT1"] = "/dev/full";
    std::string keys = down_to(10) + "<Enter>2<F7>";
    for (int i = 0; i < 400; ++i) keys += "x";
    run = machine.run(kMain, keys + "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(machine.read(data("QTR")), "REPORTED|1|06-15-1989\r\n");
}

TEST_F(QuarterBooksProgram, VerifyTheBooksFromTheMiscReportsMenu) {
    const std::string to_verify = down_to(17) + "<Enter>" + down_to(5) + "<Enter>";
    machine.give_block(block);
    auto run = machine.run(kMain, to_verify + "<dump><F7><dump><Enter><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].program, "QTRBOOKS");
    EXPECT_TRUE(dumps[0].contains("VERIFY THE BOOKS")) << dumps[0].text_block();
    EXPECT_EQ(dumps[1].trimmed(9), " IN BALANCE: .YTD AND .BAK AGREE WITH THE CHECK REGISTER")
        << dumps[1].text_block();
    EXPECT_EQ(dumps[1].trimmed(10),
              " CHECKS READ: 10 (2 VOID, 2 BEFORE COMPANION RECORDS), ENTRIES IN .PAY: 0");
    // The three of the register, and the ledger these hand-made files never had.
    EXPECT_TRUE(dumps[1].contains("4 NOTE(S) OF WHAT COULD NOT BE VERIFIED: SEE THE PRINTOUT"))
        << dumps[1].text_block();
    EXPECT_TRUE(is_master_menu(dumps[2])) << dumps[2].text_block();
    qtr::Verification verified = expected(ytd_records(), ytd_records());
    verified.notes.push_back(
        "NO LEDGER YET (A COMPANY FROM BEFORE IT): NO LEDGER 000001.LDG: THE FIGURES AND CHECKS "
        "ON FILE ARE NOT PROVED");
    const qtr::Report report = qtr::verification_report(verified, context);
    EXPECT_EQ(machine.printer("LPT1"), printed({report}));
    EXPECT_EQ(machine.read("C:\\EXPORT\\VERIFY.CSV"), report.csv);
    EXPECT_NE(report.csv.find("IN BALANCE: .YTD AND .BAK AGREE WITH THE CHECK REGISTER"),
              std::string::npos);

    // A hand-edited .YTD: named on the screen and on the printout.
    std::vector<common::Record> edited = ytd_records();
    ASSERT_TRUE(edited[1].set_money(common::ytd::money_field(Money::federal_tax, 1), 245.00));
    write_books(edited, ytd_records(), 0);
    const std::string before = machine.printer("LPT1");
    machine.give_block(block);
    run = machine.run(kMain, to_verify + "<F7><dump><Enter><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].trimmed(9), " OUT OF BALANCE: 1 DIFFERENCE(S), ALL ON THE PRINTOUT")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].trimmed(12),
              " EMP 0002 .YTD Q1 FEDERAL TAX: REGISTER 240.00, .YTD 245.00, DIFFERENCE 5.00 (C")
        << dumps[0].text_block();
    qtr::Verification out = expected(edited, ytd_records());
    out.notes.push_back(verified.notes.back());
    const qtr::Report out_of_balance = qtr::verification_report(out, context);
    EXPECT_EQ(machine.printer("LPT1"), before + printed({out_of_balance}));
    EXPECT_NE(out_of_balance.csv.find("\r\n\"EMP 0002 .YTD Q1 FEDERAL TAX: REGISTER 240.00, .YTD "
                                      "245.00, DIFFERENCE 5.00 (CHECKS 00002 00004 00006)\",0002,"
                                      ".YTD,FEDERAL TAX,Q1,240.00,245.00,5.00,00002 00004 00006,"
                                      "\r\n"),
              std::string::npos)
        << out_of_balance.csv;
}

TEST_F(QuarterBooksProgram, QtrbooksVerifyFromTheCommandLine) {
    // No block: the paths and printer from DRIVE.FL, the headings from the company file.
    common::Record company(common::company::layout());
    company.set_text(common::company::owners, "ANNA KORV");
    company.set_text(common::company::company_name, "KORV BAKERY");
    machine.write(data("SET"), company.bytes());
    // ADAMS has an entry waiting in .PAY, posted to the third quarter of .BAK.
    machine.write(data("PAY"), waiting_entry().bytes());
    std::vector<common::Record> bak = ytd_records();
    bak[0] = ytd_record(kAdams, {2, 0, 2, 0});
    write_books(ytd_records(), bak, 1);

    auto run = machine.run(kQtrBooks, "", "C:\\PAY89", {"verify"});
    EXPECT_EQ(run.exit_status, 0) << run.error_output << run.last().text_block();
    EXPECT_EQ(run.last().trimmed(1), "IN BALANCE: .YTD AND .BAK AGREE WITH THE CHECK REGISTER")
        << run.last().text_block();
    EXPECT_EQ(run.last().trimmed(2),
              "CHECKS READ: 10 (2 VOID, 2 BEFORE COMPANION RECORDS), ENTRIES IN .PAY: 1");
    std::string printout = machine.printer("LPT1");
    EXPECT_NE(printout.find("KORV BAKERY"), std::string::npos) << printout;
    EXPECT_NE(printout.find("IN BALANCE: .YTD AND .BAK AGREE WITH THE CHECK REGISTER"),
              std::string::npos);
    EXPECT_TRUE(machine.exists("C:\\EXPORT\\VERIFY.CSV"));

    // .BAK without the waiting entry: named with the check and the entry behind it, every
    // group of the third quarter that holds an amount, its weeks, and the year's groups but the
    // FUTA and SUI wages, which hold the first quarter's check without a companion record.
    write_books(ytd_records(), ytd_records(), 1);
    run = machine.run(kQtrBooks, "", "C:\\PAY89", {"VERIFY"});
    EXPECT_EQ(run.exit_status, qtr::kExitOutOfBalance) << run.error_output;
    EXPECT_EQ(run.last().trimmed(1), "OUT OF BALANCE: 15 DIFFERENCE(S), ALL ON THE PRINTOUT")
        << run.last().text_block();
    printout = machine.printer("LPT1").substr(printout.size());
    for (std::string_view line :
         {"EMP 0001 .BAK Q3 GROSS: REGISTER AND .PAY 800.00, .BAK 400.00, DIFFERENCE -400.00 "
          "(CHECK 00010, ENTRY 1)",
          "EMP 0001 .BAK Q3 WEEKS: REGISTER AND .PAY 2, .BAK 1, DIFFERENCE -1 (CHECK 00010, ENTRY "
          "1)",
          "EMP 0001 .BAK YEAR GROSS: REGISTER AND .PAY 1600.00, .BAK 1200.00, DIFFERENCE -400.00 "
          "(CHECKS 00001 00005 00010, ENTRY 1)"})
        EXPECT_NE(printout.find(std::string(line) + "\r\n"), std::string::npos) << line << "\n"
                                                                                << printout;

    // A payroll run under way: its checks are not in .YTD yet; nothing is verified.
    machine.write(data("RUN"), "RUN LOG\r\n");
    run = machine.run(kQtrBooks, "", "C:\\PAY89", {"VERIFY"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.last().trimmed(1),
              "NOT VERIFIED: A PAYROLL RUN IS UNFINISHED: ITS CHECKS ARE IN THE REGISTER, NOT")
        << run.last().text_block();

    // Any other command word is refused.
    run = machine.run(kQtrBooks, "", "C:\\PAY89", {"VERIFY", "ALL"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.last().trimmed(1),
              "QTRBOOKS KNOWS ONE COMMAND WORD: QTRBOOKS VERIFY VERIFIES THE BOOKS");
}

}  // namespace
