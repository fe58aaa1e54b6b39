// AMENDRUN through the real programs, headless: the master menu of 1989TALY hands over with the
// function code, AMENDRUN does its work and hands back. Payroll review, last nets, voiding a
// check and time card labels, with the records of the data files built here byte by byte from
// the field widths of each layout, and the printout and the written records compared whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/companion.h"
#include "common/form_store.h"
#include "common/mbf.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "tests/scenarios/employee_fixture.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;
using scenario::RunResult;
using scenario::ScreenDump;

constexpr const char* kMain = "C:\\PAY89\\1989TALY";
constexpr const char* kEmp = "C:\\PAY89\\000001.EMP";
constexpr const char* kPay = "C:\\PAY89\\000001.PAY";
constexpr const char* kPre = "C:\\PAY89\\000001.PRE";
constexpr const char* kChk = "C:\\PAY89\\000001.CHK";
constexpr const char* kKey = "C:\\PAY89\\000001.KEY";
constexpr const char* kNet = "C:\\PAY89\\000001.NET";
constexpr const char* kYtd = "C:\\PAY89\\000001.YTD";
constexpr const char* kBak = "C:\\PAY89\\000001.BAK";

const std::string kRule(1, '\xc4');

std::string rules(int n) {
    return std::string(static_cast<std::size_t>(n), '\xc4');
}

std::string spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string repeat(std::string_view token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += token;
    return s;
}

std::string padded(std::string text, int width) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

std::string right(const std::string& text, int width) {
    return spaces(width - static_cast<int>(text.size())) + text;
}

// --- records -------------------------------------------------------------------------------

using fixture::Values;

std::string employee(const Values& values) {
    return fixture::employee_bytes(values, true);
}

// The widths of the 27 payroll entry fields.
constexpr int kEntryWidths[27] = {6, 6, 6, 7, 7, 6, 6, 6, 7, 7, 6, 8, 8, 8,
                                  1, 4, 5, 1, 8, 8, 7, 8, 6, 7, 7, 7, 7};

// A .PAY record: the employee number, the entry fields given by number (1..27) right-aligned
// as the form leaves them, then 7 spaces and nine blank amounts.
std::string pay_record(const std::string& number, const std::map<int, std::string>& fields) {
    std::string bytes = padded(number, 4);
    for (int i = 1; i <= 27; ++i) {
        auto it = fields.find(i);
        bytes += it == fields.end() ? spaces(kEntryWidths[i - 1])
                                    : right(it->second, kEntryWidths[i - 1]);
    }
    bytes += spaces(7 + 36);
    EXPECT_EQ(bytes.size(), 217u);
    return bytes;
}

// A counters record: the count as BASIC prints it, left-aligned in 6, and a second field.
std::string counter(long long n, const std::string& second = "") {
    return padded(" " + std::to_string(n), 6) + padded(second, 6);
}

std::string counters(long long employees, long long entries, long long prepaid, long long checks,
                     const std::string& last_check = "") {
    return counter(employees) + counter(entries) + counter(prepaid) + counter(checks, last_check);
}

std::string single(double value) {
    return common::mbf_bytes(value);
}

std::string int16(int value) {
    auto v = static_cast<unsigned>(value) & 0xffffu;
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

struct Check {
    std::string date = "06-09-89";
    double gross = 0, federal = 0, fica = 0, state = 0, sdi = 0, tips = 0, meals = 0;
    double deductions[4] = {0, 0, 0, 0};
    double net = 0;
    std::string void_flag = "N";
    std::string number = "0012", wc = "8810", dept = "10", check_number = "01001";
    double reg_earnings = 0, ot_earnings = 0, dt_earnings = 0;
    int reg_hours = 0, ot_hours = 0, dt_hours = 0;
    double bonus = 0;

    std::string bytes() const {
        std::string b = date + single(gross) + single(federal) + single(fica) + single(state) +
                        single(sdi) + single(tips) + single(meals);
        for (double d : deductions) b += single(d);
        b += single(net) + void_flag + number + wc + dept + check_number + single(reg_earnings) +
             single(ot_earnings) + single(dt_earnings) + int16(reg_hours) + int16(ot_hours) +
             int16(dt_hours) + single(bonus);
        EXPECT_EQ(b.size(), 94u);
        return b;
    }
};

// A .NET amount record and a date record.
std::string net_amount(const std::string& number, double net, char mark = ' ') {
    return number + single(net) + mark;
}
std::string net_date(const std::string& mmdd_yyyy) {
    return mmdd_yyyy + " ";
}

bool highlighted(const ScreenDump& d, int row, int column) {
    return d.fg_at(row, column) == 0 && d.bg_at(row, column) == 11;
}

bool is_master_menu(const ScreenDump& d) {
    return d.program == "1989TALY" && d.text(2, 27, 28) == "\xb3       MASTER MENU        \xb3";
}

class Amendrun : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        machine.give_block(scenario::loaded_block());
    }
    // The real 1989TALY from its master menu; the script ends with the shutdown.
    RunResult run(const std::string& keys) {
        RunResult result = machine.run(kMain, keys + "<Ctrl-S>");
        EXPECT_EQ(result.exit_status, 0) << result.error_output;
        return result;
    }
    // The real 1989TALY (from the build) hands over to the real AMENDRUN, which hands back to
    // a recorder standing in for 1989TALY.
    RunResult run_to_recorder(const std::string& keys) {
        machine.install_recorder("C:\\PAY89", "1989TALY");
        RunResult result = machine.run("1989TALY", keys);
        EXPECT_EQ(result.exit_status, 0) << result.error_output;
        EXPECT_EQ(result.last().label, "hand-over 1989TALY") << result.last().text_block();
        return result;
    }
    Machine machine;
};

// --- Display payroll data ------------------------------------------------------------------

constexpr const char* kToReview = "<Ctrl-D>";

// The review's header, rows 1 to 9, as expected.
void expect_review_header(const ScreenDump& d) {
    EXPECT_EQ(d.text(1, 26, 28), "\xda" + rules(26) + "\xbf") << d.text_block();
    EXPECT_EQ(d.text(2, 26, 28), "\xb3   REVIEW PAYROLL INPUT   \xb3");
    EXPECT_EQ(d.text(3, 26, 28), "\xc0" + rules(26) + "\xd9");
    EXPECT_EQ(d.fg_at(2, 27), 14);
    EXPECT_EQ(d.rows[4],
              "REF #  EMP #  DEPT FIRST     LAST       REG #1    OT      DT  TEMP RTE  PERM RTE");
    EXPECT_EQ(d.rows[5],
              "       %COMM  COMM AMT    TIPS    MEALS REG #2    OT      DT  TEMP RTE  PERM RTE");
    EXPECT_EQ(d.rows[6],
              "       FREQ    JOB    CHECK#     V/T      DED1    DED2    DED3    DED4  GROSS " +
                  kRule + "\xbf");
    EXPECT_EQ(d.rows[7], "       FD-TAX     FICA  ST-TAX      SDI          <" + rules(12) +
                             " OVERRIDES " + rules(6) + "\xd9");
    EXPECT_EQ(d.rows[8], rules(80));
    EXPECT_EQ(d.fg_at(5, 1), 11);
}

const std::string kFinalBar = spaces(19) + " RETURN TO MAIN MENU      MODIFY PAYROLL " + spaces(20);
const std::string kPageBar =
    spaces(9) + " VIEW NEXT PAGE      RETURN TO MAIN MENU      MODIFY PAYROLL " + spaces(10);

TEST_F(Amendrun, ReviewWithoutEntriesShowsTheHeaderAndTheFinalLightbarAtOnce) {
    machine.write(kKey, counters(0, 0, 0, 0));
    RunResult result = run(std::string(kToReview) + "<dump><Enter><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& review = dumps[0];
    EXPECT_EQ(review.program, "AMENDRUN");
    expect_review_header(review);
    for (int r = 10; r <= 24; ++r) EXPECT_EQ(review.trimmed(r), "") << r;
    EXPECT_EQ(review.rows[24], kFinalBar);
    for (int c = 20; c < 41; ++c) EXPECT_TRUE(highlighted(review, 25, c)) << c;
    EXPECT_EQ(review.fg_at(25, 46), 11);
    EXPECT_TRUE(review.cursor_visible);
    EXPECT_EQ(review.cursor_row, 25);
    EXPECT_EQ(review.cursor_column, 20);
    // RETURN TO MAIN MENU: the master menu of the main program.
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
}

class Review : public Amendrun {
  protected:
    void SetUp() override {
        Amendrun::SetUp();
        // 0012 is paid by salary at rate 2; 0100 by the hour. The file holds 0100 first.
        machine.write(kEmp, employee({{"number", "0100"},
                                      {"dept", "20"},
                                      {"last", "WASHINGTONIAN"},
                                      {"first", "BARTHOLOMEW"},
                                      {"type1", "H"},
                                      {"type2", "H"}}) +
                                employee({{"number", "0012"},
                                          {"dept", "10"},
                                          {"last", "SMITH"},
                                          {"first", "JOHN"},
                                          {"type1", "H"},
                                          {"type2", "S"}}));
    }
    void write_entries(const std::vector<std::string>& records) {
        std::string bytes;
        for (const auto& r : records) bytes += r;
        machine.write(kPay, bytes);
        machine.write(kKey, counters(2, static_cast<long long>(records.size()), 0, 0));
    }
};

// Line 1 of an entry with only its regular hours at rate 1.
std::string hours_only_line(const std::string& ref, const std::string& who,
                            const std::string& hours) {
    return right(ref, 4) + "   " + who + " " + hours + " " + spaces(8 + 8 + 8 + 9);
}
const std::string kSmith = "0012    10  JOHN      SMITH     ";
const std::string kWashington = "0100    20  BARTHOLOM WASHINGTON";

TEST_F(Review, FourEntriesSortByNumberPageAfterThreeAndShowTheFourthFromRow10) {
    // References 1..4 for employees 100, 12, 100 and " 12": sorted 2, 4, 1, 3.
    write_entries({pay_record("0100", {{1, "40.00"}}), pay_record("0012", {{1, "8.00"}}),
                   pay_record("0100", {{1, "1.50"}}), pay_record(" 12 ", {{1, "7.25"}})});
    RunResult result = run(std::string(kToReview) + "<dump><Enter><dump><Enter><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const ScreenDump& first = dumps[0];
    expect_review_header(first);
    EXPECT_EQ(first.rows[9], hours_only_line("2", kSmith, "  8.00")) << first.text_block();
    // An entry's number as the entry holds it; the employee's own record supplies the rest.
    EXPECT_EQ(first.rows[14], hours_only_line("4", kSmith, "  7.25"));
    EXPECT_EQ(first.rows[19], hours_only_line("1", kWashington, " 40.00"));
    // Lines 2 to 4 of an hours-only entry are blank; the rows between entries too.
    for (int r : {11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24})
        EXPECT_EQ(first.trimmed(r), "") << r;
    // Line 1 of the salaried employee's entries blinks in the highlight colour; not the rest.
    EXPECT_EQ(first.fg_at(10, 1), 0 + 16);
    EXPECT_EQ(first.bg_at(10, 1), 11);
    EXPECT_EQ(first.fg_at(15, 40), 0 + 16);
    EXPECT_EQ(first.fg_at(20, 1), 0);
    EXPECT_EQ(first.bg_at(20, 1), 11);
    // The page lightbar: VIEW NEXT PAGE lit, the cursor on its first character.
    EXPECT_EQ(first.rows[24], kPageBar);
    for (int c = 10; c < 26; ++c) EXPECT_TRUE(highlighted(first, 25, c)) << c;
    EXPECT_EQ(first.fg_at(25, 31), 11);
    EXPECT_EQ(first.cursor_row, 25);
    EXPECT_EQ(first.cursor_column, 10);
    EXPECT_TRUE(first.cursor_visible);

    // VIEW NEXT PAGE: the header again and the fourth entry from row 10, then the final bar.
    const ScreenDump& second = dumps[1];
    expect_review_header(second);
    EXPECT_EQ(second.rows[9], hours_only_line("3", kWashington, "  1.50"));
    for (int r = 11; r <= 24; ++r) EXPECT_EQ(second.trimmed(r), "") << r;
    EXPECT_EQ(second.rows[24], kFinalBar);
    EXPECT_TRUE(highlighted(second, 25, 20));
    EXPECT_TRUE(is_master_menu(dumps[2])) << dumps[2].text_block();
}

TEST_F(Review, ThreeEntriesMakeOnePageWithTheFinalLightbarBelowTheThird) {
    write_entries({pay_record("0100", {{1, "40.00"}}), pay_record("0012", {{1, "8.00"}}),
                   pay_record("0012", {{1, "2.00"}})});
    RunResult result = run(std::string(kToReview) + "<dump><Enter>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].rows[9], hours_only_line("2", kSmith, "  8.00")) << dumps[0].text_block();
    EXPECT_EQ(dumps[0].rows[14], hours_only_line("3", kSmith, "  2.00"));
    EXPECT_EQ(dumps[0].rows[19], hours_only_line("1", kWashington, " 40.00"));
    EXPECT_EQ(dumps[0].rows[24], kFinalBar);
}

TEST_F(Review, EveryFieldPrintsThroughItsMaskAndAnUnknownEmployeeIsMarked) {
    std::map<int, std::string> all;
    const char* values[27] = {"40.00", "2.50", "1.00",  "12.50", "13.75",   "3.00",  "4.00",
                              "5.00",  "9.99", "10.01", "5.00",  "1234.56", "45.00", "12.00",
                              "B",     "8810", "1234",  "V",     "512.34",  "51.20", "39.19",
                              "10.25", "4.61", "10.00", "20.00", "30.00",   "40.00"};
    for (int i = 1; i <= 27; ++i) all[i] = values[i - 1];
    write_entries({pay_record("0012", all), pay_record("0077", {{2, "1.25"}})});
    RunResult result = run(std::string(kToReview) + "<dump><Enter>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& d = dumps[0];
    EXPECT_EQ(d.rows[9], "   1   " + kSmith + " " + " 40.00 " + "   2.50 " + "   1.00 " +
                             "  12.50 " + "   13.75 ")
        << d.text_block();
    EXPECT_EQ(d.rows[10], spaces(6) + "   5.00 " + " 1234.56" + "   45.00 " + "   12.00 " +
                              "  3.00 " + "   4.00 " + "   5.00 " + "   9.99 " + "   10.01 ");
    EXPECT_EQ(d.rows[11], spaces(9) + "B" + spaces(4) + "8810" + spaces(5) + " 1234" + spaces(6) +
                              "V" + spaces(4) + "  10.00 " + "  20.00 " + "  30.00 " + "  40.00 " +
                              "  512.34 ");
    EXPECT_EQ(d.rows[12],
              spaces(5) + "   51.20 " + "   39.19 " + "  10.25 " + "    4.61 " + spaces(40));
    // Employee 77 has no record: its own number and a mark, not another employee's name.
    EXPECT_EQ(d.rows[14], "   2   0077" + spaces(8) + "*NO EMPLOYEE RECORD* " + spaces(7) +
                              "   1.25 " + spaces(8 + 8 + 9));
    EXPECT_EQ(d.fg_at(15, 1), 0);  // not blinking: no pay type is known
}

TEST_F(Review, LightbarKeysMoveWithWrapAroundAndLettersBeep) {
    write_entries({pay_record("0012", {{1, "1.00"}}), pay_record("0012", {{1, "2.00"}}),
                   pay_record("0012", {{1, "3.00"}}), pay_record("0012", {{1, "4.00"}})});
    RunResult result = run(std::string(kToReview) +
                           "<dump><Right><dump><Down><dump><Right><dump>a<dump><Left><dump>"
                           "<Space><dump><Up><Up><Enter><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 8u);
    auto lit = [](const ScreenDump& d) {
        std::vector<int> on;
        for (int c : {10, 31, 55})
            if (highlighted(d, 25, c + 1)) on.push_back(c);
        return on;
    };
    EXPECT_EQ(lit(dumps[0]), std::vector<int>{10});
    EXPECT_EQ(lit(dumps[1]), std::vector<int>{31});
    // Item 2 stands one column right of the plain line's words once it has been drawn.
    EXPECT_EQ(dumps[1].text(25, 31, 21), " RETURN TO MAIN MENU ");
    EXPECT_EQ(dumps[1].cursor_column, 31);
    EXPECT_EQ(lit(dumps[2]), std::vector<int>{55});
    EXPECT_EQ(lit(dumps[3]), std::vector<int>{10});  // from the last to the first
    EXPECT_EQ(dumps[3].beeps, 0);
    EXPECT_EQ(dumps[4].beeps, 1);
    EXPECT_EQ(lit(dumps[4]), std::vector<int>{10});
    EXPECT_EQ(lit(dumps[5]), std::vector<int>{55});  // from the first to the last
    EXPECT_EQ(dumps[5].beeps, 1);
    EXPECT_EQ(lit(dumps[6]), std::vector<int>{10});  // the space bar: next
    // Up twice from item 1: item 2, RETURN TO MAIN MENU.
    EXPECT_TRUE(is_master_menu(dumps[7])) << dumps[7].text_block();
}

TEST_F(Amendrun, ReviewListsEveryEntryBeyondThe500And150OfTheOriginalLists) {
    // 151 employees and 502 entries, entry i for employee (i − 1) mod 151 + 1. The counter
    // claims 510 entries: the eight that .PAY never received are not listed.
    std::string employees;
    for (int e = 1; e <= 151; ++e) {
        std::string number = std::to_string(e);
        number = std::string(4 - number.size(), '0') + number;
        employees += employee({{"number", number},
                               {"dept", "10"},
                               {"first", "NO" + number},
                               {"last", "EMPLOYEE" + number},
                               {"type1", "H"}});
    }
    machine.write(kEmp, employees);
    std::string entries;
    for (int i = 1; i <= 502; ++i)
        entries += pay_record(std::to_string((i - 1) % 151 + 1), {{1, std::to_string(i) + ".00"}});
    machine.write(kPay, entries);
    machine.write(kKey, counters(151, 510, 0, 0));
    // 167 full pages, then the last page: the last of employee 151's entries, 453, alone.
    RunResult result = run(std::string(kToReview) + repeat("<Enter>", 167) + "<dump><Enter>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& last = dumps[0];
    EXPECT_EQ(last.trimmed(10), " 453   0151    10  NO0151    EMPLOYEE01 453.00")
        << last.text_block();
    for (int r = 11; r <= 24; ++r) EXPECT_EQ(last.trimmed(r), "") << r;
    EXPECT_EQ(last.rows[24], kFinalBar);
}

struct ModifyCase {
    const char* name;
    int entries;
    std::string keys;  // on the review
};

class ReviewToModify : public Review, public ::testing::WithParamInterface<ModifyCase> {};

TEST_P(ReviewToModify, HandsBackWithCode9) {
    const ModifyCase& c = GetParam();
    std::vector<std::string> records;
    for (int i = 0; i < c.entries; ++i) records.push_back(pay_record("0012", {{1, "1.00"}}));
    write_entries(records);
    RunResult result = run_to_recorder(std::string(kToReview) + c.keys);
    common::CommonBlock received = machine.received_block("1989TALY");
    EXPECT_EQ(received.function_code, 9);
    common::CommonBlock expected = scenario::loaded_block();
    expected.function_code = 9;
    EXPECT_EQ(received, expected);
}

INSTANTIATE_TEST_SUITE_P(Amendrun, ReviewToModify,
                         ::testing::Values(ModifyCase{"FromTheFinalLightbar", 0, "<Right><Enter>"},
                                           ModifyCase{"FromThePageLightbar", 4, "<Left><Enter>"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Review, ReturnToMainMenuFromAPageHandsBackWithCode1) {
    write_entries({pay_record("0012", {{1, "1.00"}}), pay_record("0012", {{1, "2.00"}}),
                   pay_record("0012", {{1, "3.00"}}), pay_record("0012", {{1, "4.00"}})});
    run_to_recorder(std::string(kToReview) + "<Right><Enter>");
    EXPECT_EQ(machine.received("1989TALY")["function_code"], "1");
}

// --- Display last nets ---------------------------------------------------------------------

class LastNets : public Amendrun {
  protected:
    // n amounts: employee i (1-based) nets i + 0.25; number 3 is negative and marked 2, number
    // 4 marked 1.
    void write_nets(int n) {
        std::string bytes;
        for (int i = 1; i <= n; ++i) {
            std::string number = std::to_string(i);
            number = std::string(4 - number.size(), '0') + number;
            if (i == 3)
                bytes += net_amount(number, -45.5, '2');
            else
                bytes += net_amount(number, i + 0.25, i == 4 ? '1' : ' ');
        }
        bytes += net_date("06101989") + net_date("06161989") + net_date("06151989");
        machine.write(kNet, bytes);
    }
    static std::string entry(int i) {
        std::string number = std::to_string(i);
        number = std::string(4 - number.size(), '0') + number;
        if (i == 3) return number + "   -45.50   ";
        std::string amount = std::to_string(i) + ".25";
        return number + " " + right(amount, 8) + "   ";
    }
    static void expect_header(const ScreenDump& d) {
        EXPECT_EQ(d.text(2, 26, 28), "\xb3 DISPLAY LAST NET AMOUNTS \xb3") << d.text_block();
        EXPECT_EQ(d.text(1, 58, 22), "  RUN DATE: 06-10-1989");
        EXPECT_EQ(d.text(2, 58, 22), "CHECK DATE: 06-16-1989");
        EXPECT_EQ(d.text(3, 58, 22), "PER ENDING: 06-15-1989");
        EXPECT_EQ(d.trimmed(5),
                  " EMP#      AMT   EMP#      AMT   EMP#      AMT   EMP#      AMT   EMP#      AMT");
        EXPECT_EQ(d.trimmed(6), " " + rules(77));
    }
};

TEST_F(LastNets, EightySixAmountsMakeAFullPageAndOneMore) {
    machine.write(kKey, counters(0, 0, 0, 0));
    write_nets(86);
    RunResult result = run("<Ctrl-N><dump>x<dump>x<dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const ScreenDump& first = dumps[0];
    expect_header(first);
    // Five entries of 16 to a row from column 2; the last character of the fifth runs into
    // column 1 of the next row.
    EXPECT_EQ(first.text(7, 1, 80),
              " " + entry(1) + entry(2) + entry(3) + entry(4) + entry(5).substr(0, 15))
        << first.text_block();
    EXPECT_EQ(first.text(8, 1, 1), " ");
    EXPECT_EQ(first.text(8, 2, 16), entry(6));
    EXPECT_EQ(first.text(23, 66, 15), entry(85).substr(0, 15));
    // The mark 2 blinks, the mark 1 does not.
    EXPECT_EQ(first.fg_at(7, 34), 11 + 16);
    EXPECT_EQ(first.fg_at(7, 44), 11 + 16);
    EXPECT_EQ(first.fg_at(7, 50), 11);
    EXPECT_EQ(first.fg_at(7, 18), 11);
    EXPECT_EQ(first.text(25, 23, 35), "Press any key to view next page...\xdb");
    EXPECT_EQ(first.fg_at(25, 57), 11 + 16);

    const ScreenDump& second = dumps[1];
    expect_header(second);
    EXPECT_EQ(second.text(7, 1, 17), " " + entry(86));
    EXPECT_EQ(second.trimmed(8), "");
    EXPECT_EQ(second.text(25, 19, 44), "Press any key to return to the main menu...\xdb");
    EXPECT_TRUE(is_master_menu(dumps[2])) << dumps[2].text_block();
}

TEST_F(LastNets, EightyFiveAmountsAreOnePageAndTheReturnPrompt) {
    write_nets(85);
    RunResult result = run("<Ctrl-N><dump>x<dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(23, 66, 15), entry(85).substr(0, 15)) << dumps[0].text_block();
    EXPECT_EQ(dumps[0].text(25, 19, 44), "Press any key to return to the main menu...\xdb");
    EXPECT_TRUE(is_master_menu(dumps[1]));
}

TEST_F(LastNets, WithoutANetFileTheDatesAreTheFirstOfTheYearAndNothingIsListed) {
    for (const std::string& bytes :
         {std::string("none"),
          net_date("06101989") + net_date("06161989") + net_date("06151989")}) {
        if (bytes != "none") machine.write(kNet, bytes);
        RunResult result = run("<Ctrl-N><dump>x");
        auto dumps = result.script_dumps();
        ASSERT_EQ(dumps.size(), 1u);
        const ScreenDump& d = dumps[0];
        EXPECT_EQ(d.text(1, 58, 22), "  RUN DATE: 01-01-1989") << d.text_block();
        EXPECT_EQ(d.text(2, 58, 22), "CHECK DATE: 01-01-1989");
        EXPECT_EQ(d.text(3, 58, 22), "PER ENDING: 01-01-1989");
        EXPECT_EQ(d.trimmed(7), "");
        EXPECT_EQ(d.text(25, 19, 44), "Press any key to return to the main menu...\xdb");
    }
}

// --- Void a check --------------------------------------------------------------------------

class VoidACheck : public Amendrun {
  protected:
    void SetUp() override {
        Amendrun::SetUp();
        first.gross = 400;
        first.federal = 40.5;
        first.fica = 30.04;
        first.state = 8.25;
        first.sdi = 3.6;
        first.deductions[0] = 10;
        first.deductions[3] = 5.5;
        first.net = 302.11;
        first.reg_earnings = 300;
        first.ot_earnings = 100;
        first.reg_hours = 8;  // 7.5 hours recorded whole
        first.ot_hours = 5;

        second.check_number = "01002";
        second.date = "06-16-89";
        second.gross = 1234.56;
        second.federal = 210.1;
        second.fica = 92.72;
        second.state = 45;
        second.sdi = 12.35;
        second.tips = 12.75;
        second.meals = 4.5;
        second.deductions[1] = 25.25;
        second.net = 849.14;
        second.reg_earnings = 1000;
        second.ot_earnings = 150.06;
        second.dt_earnings = 59.5;
        second.reg_hours = 40;
        second.ot_hours = 6;
        second.dt_hours = 1;
        second.bonus = 25;
        second.wc = "    ";  // as the register holds it
        write_register();
        // Employee 0012, both checks posted in the second quarter, FUTA wages with them.
        machine.write(kEmp, employee({{"number", "0012"}, {"last", "SMITH"}}));
        common::Record ytd(common::ytd::layout());
        for (const Check* c : {&first, &second}) {
            common::ytd::Amounts a;
            a.gross = c->gross;
            a.federal_tax = c->federal;
            a.fica = c->fica;
            a.state_tax = c->state;
            a.sdi = c->sdi;
            a.tips = c->tips;
            a.meals = c->meals;
            a.futa_wages = c->gross;
            for (std::size_t k = 0; k < 4; ++k) a.deductions[k] = c->deductions[k];
            EXPECT_TRUE(common::ytd::post_amounts(ytd, 2, a, 1));
        }
        ytd_before = ytd.bytes();
        machine.write(kYtd, ytd_before);
        machine.write(kBak, ytd_before);
    }
    void write_register() {
        machine.write(kChk, first.bytes() + second.bytes());
        machine.write(kKey, counters(1, 0, 1, 2, "01002"));
        machine.write(kPre, old_prepaid);
    }
    std::string ytd_before;
    Check first, second;
    const std::string old_prepaid = std::string(181, 'P') + spaces(36);
};

constexpr const char* kToVoid = "<Ctrl-V>";

// The reversal of `first`, voided first: field by field from the register.
std::string reversal_of_first(const std::string& register_bytes) {
    const std::string reg_earnings = register_bytes.substr(72, 4);
    const std::string ot_earnings = register_bytes.substr(76, 4);
    const std::string dt_earnings = register_bytes.substr(80, 4);
    return "0012" + spaces(5) + "8" + spaces(5) + "5" + spaces(5) + "0" + spaces(3) + reg_earnings +
           spaces(3) + ot_earnings + spaces(18) + spaces(3) + dt_earnings + spaces(7) + "100.00" +
           spaces(7) + "0" + spaces(7) + "0" + spaces(7) + "0" + " " + "8810" + spaces(5) + " " +
           spaces(5) + "400" + spaces(4) + "40.5" + spaces(2) + "30.04" + spaces(4) + "8.25" +
           spaces(3) + "3.6" + spaces(5) + "10" + spaces(6) + "0" + spaces(6) + "0" + spaces(4) +
           "5.5" + "10" + "8810" + "1" + spaces(36);
}

TEST_F(VoidACheck, ScreenRefusalsDeclinesAndTwoVoidsInARow) {
    const std::string register_before = machine.read(kChk);
    RunResult result = run(std::string(kToVoid) +
                           "<dump>3<Enter><dump>0<Enter><dump>2<Enter><dump>n"
                           "2<Enter><Enter>2<Enter><Esc><dump>"
                           "2<Enter>N1<Enter>yN<dump>1<Enter><dump>2<Enter>YN<dump><F4><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 9u);
    const ScreenDump& screen = dumps[0];
    EXPECT_EQ(screen.program, "AMENDRUN");
    EXPECT_EQ(screen.text(1, 27, 27), "\xda" + rules(25) + "\xbf") << screen.text_block();
    EXPECT_EQ(screen.text(2, 27, 27), "\xb3      VOID A CHECK       \xb3");
    EXPECT_EQ(screen.text(25, 23, 35), "F7: Process Data  F4: Abandon Entry");
    EXPECT_EQ(screen.fg_at(25, 23), 14);
    EXPECT_EQ(screen.text(10, 1, 65),
              "Enter the check number or the voucher number to void:   " + spaces(9));
    EXPECT_EQ(screen.trimmed(12),
              "     A number of 5 digits (01004) is the check number printed on the check,");
    EXPECT_EQ(screen.trimmed(13),
              "     a shorter one (4) the voucher number of its check register record.");
    EXPECT_TRUE(highlighted(screen, 10, 57));
    EXPECT_EQ(screen.cursor_row, 10);
    EXPECT_EQ(screen.cursor_column, 57);

    // register_count + 1 and 0 are refused on row 23; the typed number stays.
    for (const ScreenDump* d : {&dumps[1], &dumps[2]}) {
        EXPECT_EQ(d->text(23, 31, 20), "INVALID CHECK NUMBER") << d->text_block();
        EXPECT_EQ(d->fg_at(23, 31), 11 + 16);
        EXPECT_EQ(d->cursor_column, 57);
    }
    EXPECT_EQ(dumps[1].text(10, 57, 9), "3        ");
    EXPECT_GE(dumps[1].beeps, 1);

    // register_count itself is accepted: the check and the question.
    const ScreenDump& shown = dumps[3];
    EXPECT_EQ(shown.trimmed(15),
              "    CHECK NUMBER: 01002       CHECK DATE: 06-16-89        "
              "EMPLOYEE NUMBER: 0012")
        << shown.text_block();
    EXPECT_EQ(shown.trimmed(17),
              "    GROSS     FWT     FICA     SWT    SDI     TIPS    MEALS  DED #1-4       NET");
    EXPECT_EQ(shown.trimmed(18),
              "  1234.56   210.10   92.72   45.00  12.35    12.75     4.50     25.25    849.14");
    EXPECT_EQ(shown.text(22, 18, 45), "IS THIS THE CHECK YOU WISH TO VOID (Y/N)?...\xdb");
    EXPECT_EQ(shown.fg_at(22, 62), 11 + 16);
    EXPECT_FALSE(shown.cursor_visible);

    // "n", Enter and Esc decline: the screen again with the field blank, nothing written.
    const ScreenDump& declined = dumps[4];
    EXPECT_EQ(declined.text(10, 57, 9), spaces(9)) << declined.text_block();
    EXPECT_EQ(declined.trimmed(15), "");
    EXPECT_EQ(declined.trimmed(23), "");

    // "N" for check 2, then "y" for check 1: its void mark and reversal.
    std::string register_after = register_before;
    register_after[56] = 'Y';
    const ScreenDump& after_first = dumps[5];
    EXPECT_EQ(after_first.text(10, 57, 9), spaces(9)) << after_first.text_block();
    EXPECT_EQ(after_first.trimmed(15), "");

    // The same check again: already voided.
    EXPECT_EQ(dumps[6].text(23, 24, 34), "THIS CHECK HAS ALREADY BEEN VOIDED")
        << dumps[6].text_block();
    EXPECT_TRUE(is_master_menu(dumps[8])) << dumps[8].text_block();

    // Both checks void, every figure kept; two consecutive reversals after the old record.
    register_after[94 + 56] = 'Y';
    EXPECT_EQ(machine.read(kChk), register_after);
    const std::string prepaid = machine.read(kPre);
    ASSERT_EQ(prepaid.size(), 3u * 217u);
    EXPECT_EQ(prepaid.substr(0, 217), old_prepaid);
    EXPECT_EQ(prepaid.substr(217, 217), reversal_of_first(register_before));
    const std::string second_bytes = register_before.substr(94);
    const std::string expected_second =
        "0012" + spaces(4) + "40" + spaces(5) + "6" + spaces(5) + "1" + spaces(3) +
        second_bytes.substr(72, 4) + spaces(3) + second_bytes.substr(76, 4) + spaces(18) +
        spaces(3) + second_bytes.substr(80, 4) + spaces(7) + "100.00" + spaces(6) + "25" +
        spaces(3) + "12.75" + spaces(5) + "4.5" + " " + spaces(4) + spaces(5) + " " + " 1234.56" +
        "   210.1" + "  92.72" + spaces(6) + "45" + " 12.35" + spaces(6) + "0" + "  25.25" +
        spaces(6) + "0" + spaces(6) + "0" + "10" + spaces(4) + "1" + spaces(36);
    EXPECT_EQ(prepaid.substr(434, 217), expected_second);
    EXPECT_EQ(machine.read(kKey), counters(1, 0, 3, 2, "01002"));

    // Both checks are out of the year's figures: every amount of quarter 2 and the year back to
    // zero in .YTD and .BAK alike. Checks recorded before companion records were kept take
    // back no FUTA wages and no weeks: nothing says what they posted.
    const common::Record ytd(common::ytd::layout(), machine.read(kYtd));
    using common::ytd::Money;
    for (Money group : {Money::gross, Money::federal_tax, Money::state_tax, Money::sdi, Money::fica,
                        Money::tips, Money::meals})
        for (int column : {2, common::ytd::kYear})
            EXPECT_EQ(common::whole_cents(common::ytd::money(ytd, group, column)), 0)
                << static_cast<int>(group) << " " << column;
    EXPECT_EQ(common::whole_cents(common::ytd::deduction(ytd, 4, 2)), 0);
    EXPECT_EQ(common::whole_cents(common::ytd::money(ytd, Money::futa_wages, 2)), 163456);
    EXPECT_EQ(common::ytd::weeks(ytd, 2), 2);
    EXPECT_EQ(machine.read(kBak), machine.read(kYtd));
}

// A five-digit number is a check number as printed; a shorter one a voucher number. Either way
// the check is shown, and after Y the message row says it is void.
TEST_F(VoidACheck, ByCheckNumberOrByVoucherNumberAndSaidWhenDone) {
    const std::string register_before = machine.read(kChk);
    RunResult result = run(std::string(kToVoid) +
                           "01002<Enter><dump>YN<dump>1<Enter><dump>YN<dump>01003<Enter><dump>"
                           "02<Enter><dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_EQ(dumps[0].trimmed(15),
              "    CHECK NUMBER: 01002       CHECK DATE: 06-16-89        "
              "EMPLOYEE NUMBER: 0012")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[2].trimmed(15),
              "    CHECK NUMBER: 01001       CHECK DATE: 06-09-89        "
              "EMPLOYEE NUMBER: 0012")
        << dumps[2].text_block();
    // On the message row, blinking as the screen's refusals, over a blank field.
    for (const auto& [d, message] : {std::pair{&dumps[1], std::string("CHECK 01002 VOIDED")},
                                     std::pair{&dumps[3], std::string("CHECK 01001 VOIDED")}}) {
        const int column = 41 - static_cast<int>(message.size()) / 2;
        EXPECT_EQ(d->trimmed(23), spaces(column - 1) + message) << d->text_block();
        EXPECT_EQ(d->fg_at(23, column), 11 + 16);
        EXPECT_EQ(d->text(10, 57, 9), spaces(9));
        EXPECT_EQ(d->trimmed(15), "");
    }
    // A check number no register record carries; "02" is voucher 2, already void.
    EXPECT_TRUE(dumps[4].contains("NO CHECK 01003 IN THE CHECK REGISTER")) << dumps[4].text_block();
    EXPECT_TRUE(dumps[5].contains("THIS CHECK HAS ALREADY BEEN VOIDED")) << dumps[5].text_block();

    std::string register_after = register_before;
    register_after[56] = 'Y';
    register_after[94 + 56] = 'Y';
    EXPECT_EQ(machine.read(kChk), register_after);
    EXPECT_EQ(machine.read(kPre).size(), 3u * 217u);
}

// Check numbers start again (a new year, a new check stock): a number that several register
// records carry is chosen from a list of them.
TEST_F(VoidACheck, ACheckNumberOnTwoRegisterRecordsIsChosenFromAList) {
    Check third = second;
    third.check_number = "01001";
    third.date = "06-23-89";
    third.net = 77.25;
    machine.write(kChk, first.bytes() + second.bytes() + third.bytes());
    machine.write(kKey, counters(1, 0, 1, 3, "01001"));
    machine.write(kEmp, employee({{"number", "0012"}, {"first", "JOHN"}, {"last", "SMITH"}}));
    const std::string register_before = machine.read(kChk);

    RunResult result = run(std::string(kToVoid) +
                           "01001<Enter><dump>x<Down><dump><Enter><dump>YN"
                           "01001<Enter><F4><dump>01001<Enter><Up><dump><Enter><dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 6u);
    const ScreenDump& list = dumps[0];
    EXPECT_EQ(list.trimmed(12),
              "    CHECK 01001 IS ON 2 REGISTER RECORDS - CHOOSE THE ONE TO VOID:")
        << list.text_block();
    EXPECT_EQ(list.trimmed(14),
              "   VOUCHER    DATE        EMPLOYEE                              NET PAY");
    const std::string line_1 =
        "         1    06-09-89    0012 " + padded("JOHN SMITH", 30) + "    302.11";
    const std::string line_3 =
        "         3    06-23-89    0012 " + padded("JOHN SMITH", 30) + "     77.25";
    EXPECT_EQ(list.trimmed(15), line_1);
    EXPECT_EQ(list.trimmed(16), line_3);
    EXPECT_EQ(list.trimmed(17), "");
    EXPECT_TRUE(highlighted(list, 15, 5));
    EXPECT_FALSE(highlighted(list, 16, 5));
    EXPECT_TRUE(list.contains("Enter: This Check   F4: Abandon"));

    // A letter beeps; Down lights the second.
    EXPECT_GT(dumps[1].beeps, list.beeps);
    EXPECT_FALSE(highlighted(dumps[1], 15, 5));
    EXPECT_TRUE(highlighted(dumps[1], 16, 5));

    // Enter: the chosen record and the question, as for a voucher number.
    EXPECT_EQ(dumps[2].trimmed(15),
              "    CHECK NUMBER: 01001       CHECK DATE: 06-23-89        "
              "EMPLOYEE NUMBER: 0012")
        << dumps[2].text_block();
    EXPECT_EQ(dumps[2].trimmed(18),
              "  1234.56   210.10   92.72   45.00  12.35    12.75     4.50     25.25     77.25");
    EXPECT_EQ(dumps[2].trimmed(12), "");
    EXPECT_TRUE(dumps[2].contains("IS THIS THE CHECK YOU WISH TO VOID (Y/N)?..."));
    EXPECT_EQ(dumps[2].trimmed(25), spaces(22) + "F7: Process Data  F4: Abandon Entry");

    // F4 on the list goes back to the blank screen with nothing done.
    EXPECT_EQ(dumps[3].text(10, 57, 9), spaces(9)) << dumps[3].text_block();
    EXPECT_EQ(dumps[3].trimmed(15), "");
    EXPECT_TRUE(dumps[3].contains("F7: Process Data  F4: Abandon Entry"));

    // The list again (Up wraps to the last): voucher 3 is marked void now, and choosing it
    // says so.
    EXPECT_EQ(dumps[4].trimmed(16), line_3 + " VOID") << dumps[4].text_block();
    EXPECT_TRUE(highlighted(dumps[4], 16, 5));
    EXPECT_TRUE(dumps[5].contains("THIS CHECK HAS ALREADY BEEN VOIDED")) << dumps[5].text_block();

    // Only voucher 3 was voided.
    std::string register_after = register_before;
    register_after[2 * 94 + 56] = 'Y';
    EXPECT_EQ(machine.read(kChk), register_after);
    EXPECT_EQ(machine.read(kPre).size(), 2u * 217u);
}

// More records than the list's seven rows: the list scrolls with the bar and counts.
TEST_F(VoidACheck, ALongListScrollsWithTheBar) {
    std::string bytes;
    for (int n = 1; n <= 9; ++n) {
        Check c = first;
        c.net = n;
        bytes += c.bytes();
    }
    machine.write(kChk, bytes);
    machine.write(kKey, counters(1, 0, 1, 9, "01001"));
    RunResult result = run(std::string(kToVoid) +
                           "01001<Enter><dump><Up><dump><PgUp><dump>"
                           "<Enter><dump>N<F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 4u);
    auto voucher_at = [](const ScreenDump& d, int row) { return d.text(row, 5, 6); };
    EXPECT_EQ(voucher_at(dumps[0], 15), "     1") << dumps[0].text_block();
    EXPECT_EQ(voucher_at(dumps[0], 21), "     7");
    EXPECT_EQ(dumps[0].trimmed(22), "    (1 OF 9)");
    // Up from the first: the last, at the foot of the window.
    EXPECT_EQ(voucher_at(dumps[1], 15), "     3") << dumps[1].text_block();
    EXPECT_EQ(voucher_at(dumps[1], 21), "     9");
    EXPECT_TRUE(highlighted(dumps[1], 21, 5));
    EXPECT_EQ(dumps[1].trimmed(22), "    (9 OF 9)");
    // A page up: seven back, the window follows.
    EXPECT_EQ(voucher_at(dumps[2], 15), "     2") << dumps[2].text_block();
    EXPECT_TRUE(highlighted(dumps[2], 15, 5));
    EXPECT_EQ(dumps[2].trimmed(22), "    (2 OF 9)");
    EXPECT_EQ(dumps[3].text(18, 73, 7), "   2.00") << dumps[3].text_block();
}

TEST_F(VoidACheck, AVoidThatCouldNotBeRecordedWholeIsRefusedBeforeAnyWrite) {
    // SDI of 123.45 is " 123.45", one character too wide for its 6-character field.
    const std::string keys = counters(1, 0, 1, 2, "01002");
    // A .PRE count at the counter's limit cannot take another record.
    const std::string full = counters(1, 0, 99999, 2, "01002");
    struct Refusal {
        std::string key_file;
        double sdi;
        const char* message;
    };
    for (const Refusal& c :
         {Refusal{keys, 123.45, "AMOUNTS TOO LARGE FOR THE VOID ENTRY - CHECK NOT VOIDED"},
          Refusal{full, 3.6, "NO ROOM FOR ANOTHER VOID ENTRY - CHECK NOT VOIDED"}}) {
        first.sdi = c.sdi;
        write_register();
        machine.write(kKey, c.key_file);
        const std::string register_before = machine.read(kChk);
        RunResult result = run(std::string(kToVoid) + "1<Enter>Y<dump><F4>");
        auto dumps = result.script_dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(dumps[0].contains(c.message)) << dumps[0].text_block();
        EXPECT_EQ(dumps[0].text(10, 57, 9), "1        ");
        EXPECT_EQ(machine.read(kChk), register_before);
        EXPECT_EQ(machine.read(kPre), old_prepaid);
        EXPECT_EQ(machine.read(kKey), c.key_file);
    }
}

// A check without a good kept form is shown with the reason and nothing prints or is recorded:
// one printed before the form store was kept, a form recorded void, a kept form damaged, the
// form of another check at its place, a store that is gone; vouchers of such checks alone.
TEST_F(VoidACheck, ACheckWithoutAGoodKeptFormIsNotCopiedAndTheReasonSaid) {
    namespace fs = common::form_store;
    const fs::Form kept{2, "01002", {platform::Page::of_lines({"", "THE STUB OF 01002"})}};
    fs::Form other = kept;
    other.voucher = 1;
    other.check_number = "01001";
    std::string damaged = fs::encode(kept);
    damaged[damaged.size() - 5] = 'X';
    struct Case {
        const char* name;
        char source;        // of voucher 2's companion record; ' ' none
        std::string store;  // "" none
        std::string typed;
        std::string message;
    };
    const Case cases[] = {
        {"BeforeTheFormStore", ' ', "", "01002",
         "CHECK 01002 PRINTED BEFORE ITS FORMS WERE KEPT: NO COPY CAN BE MADE"},
        {"AFormRecordedVoid", 'S', "", "2",
         "CHECK 01002 IS A FORM RECORDED VOID: THERE IS NO CHECK TO COPY"},
        {"TheKeptFormDamaged", 'R', damaged, "01002",
         "CHECK 01002 NOT COPIED: KEPT FORM DAMAGED (ITS TEXT FAILS ITS CHECK)"},
        {"TheFormOfAnotherCheck", 'R', fs::encode(other), "01002",
         "CHECK 01002 NOT COPIED: KEPT FORM DAMAGED (IT IS THE FORM OF ANOTHER CHECK)"},
        {"TheStoreGone", 'R', "", "01002",
         "CHECK 01002 NOT COPIED: THE FORM STORE DOES NOT HOLD ITS FORM"},
        {"VouchersWithoutForms", ' ', "", "1-2", "NO CHECK OF THOSE VOUCHERS CAN BE COPIED"},
    };
    common::CommonBlock misc = scenario::loaded_block();
    misc.function_code = common::code::main::kMiscReports;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(machine.host("C:\\PAY89\\000001.CMP"));
        std::filesystem::remove(machine.host("C:\\PAY89\\000001.FRM"));
        if (c.source != ' ') {
            common::companion::Companion companion;
            companion.source = static_cast<common::companion::Source>(c.source);
            companion.form_place = c.source == 'R' ? 0 : -1;
            machine.write("C:\\PAY89\\000001.CMP",
                          std::string(128, ' ') + common::companion::encode(companion));
        }
        if (!c.store.empty()) machine.write("C:\\PAY89\\000001.FRM", c.store);
        machine.give_block(misc);
        RunResult result =
            run("<Down><Down><Down><Down><Down><Enter>" + c.typed + "<Enter><dump><F4><Up><Enter>");
        auto dumps = result.script_dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(dumps[0].contains(c.message)) << dumps[0].text_block();
        EXPECT_EQ(machine.printer("LPT2"), "");
        EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.RPR"));
        EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.LDG"));
    }
}

TEST_F(VoidACheck, NumbersWithoutARegisterRecordAreRefusedAndF4HandsBackUnchanged) {
    const std::string register_before = machine.read(kChk);
    // An empty register refuses every number.
    machine.write(kKey, counters(1, 0, 1, 0));
    RunResult result = run_to_recorder(std::string(kToVoid) + "1<Enter><dump><F4>");
    ASSERT_EQ(result.script_dumps().size(), 1u);
    EXPECT_TRUE(result.script_dumps()[0].contains("INVALID CHECK NUMBER"));
    EXPECT_EQ(machine.received("1989TALY")["function_code"], "4");
    // A counter beyond the register's records: the missing check is not voided.
    machine.write(kKey, counters(1, 0, 1, 3));
    result = run_to_recorder(std::string(kToVoid) + "3<Enter><dump>Y<F4>");
    ASSERT_EQ(result.script_dumps().size(), 1u);
    EXPECT_TRUE(result.script_dumps()[0].contains("INVALID CHECK NUMBER"))
        << result.script_dumps()[0].text_block();
    EXPECT_EQ(machine.read(kChk), register_before);
    EXPECT_EQ(machine.read(kPre), old_prepaid);
}

// --- Time card labels ----------------------------------------------------------------------

class Labels : public Amendrun {
  protected:
    void SetUp() override {
        Amendrun::SetUp();
        machine.write(kEmp,
                      employee({{"number", "0012"},
                                {"dept", "10"},
                                {"first", "JOHN"},
                                {"initial", "Q"},
                                {"last", "SMITH"}}) +
                          employee({{"number", "0020"}, {"first", "MARY"}, {"last", "JONES"}}) +
                          employee({{"number", "0030"},
                                    {"dept", "10"},
                                    {"first", "GONE"},
                                    {"last", "AWAY"},
                                    {"term_m", "05"}}) +
                          employee({{"number", "0040"},
                                    {"dept", "20"},
                                    {"first", "ANN"},
                                    {"initial", "B"},
                                    {"last", "LEE"}}));
        machine.write(kKey, counters(4, 0, 0, 0));
    }
};

constexpr const char* kToLabels = "<Down><Down><Down><Down><Down><Down><Down><Down><Enter>";

std::string label(const std::string& number, const std::string& dept, const std::string& name) {
    return "\r\nEmployee: " + number + "      Dept: " + dept + "\r\n" + name +
           "\r\nPay period beginning: 06-01-1989\r\n              ending: 06-30-1989\r\n\r\n";
}

TEST_F(Labels, FirstLabelRepeatsUntilAlignedThenEveryActiveEmployee) {
    RunResult result =
        run_to_recorder(std::string(kToLabels) + "<dump>0601<Down>0630<F7><dump>nN<dump>Y");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const ScreenDump& form = dumps[0];
    EXPECT_EQ(form.program, "AMENDRUN");
    EXPECT_EQ(form.text(2, 26, 28), "\xb3  PRINT TIME CARD LABELS  \xb3") << form.text_block();
    EXPECT_EQ(form.trimmed(10), "    Pay period beginning:  06-15-1989");
    EXPECT_EQ(form.trimmed(11), "           period ending:  06-15-1989");
    EXPECT_EQ(form.text(25, 23, 35), "F7: Process Data  F4: Abandon Entry");
    EXPECT_EQ(form.fg_at(25, 23), 11);
    EXPECT_TRUE(highlighted(form, 10, 28));
    EXPECT_EQ(form.fg_at(11, 28), 11);
    EXPECT_EQ(form.cursor_row, 10);
    EXPECT_EQ(form.cursor_column, 28);

    EXPECT_EQ(dumps[1].text(15, 23, 35), "ARE LABELS PROPERLY ALIGNED (Y/N)?\xdb")
        << dumps[1].text_block();
    EXPECT_EQ(dumps[1].fg_at(15, 57), 11 + 16);
    EXPECT_FALSE(dumps[1].cursor_visible);

    const std::string first = label("0012", "10", "JOHN Q. SMITH");
    EXPECT_EQ(machine.printer("LPT1"), std::string(2, '\0') + first + first + first +
                                           label("0020", "N/A", "MARY JONES") +
                                           label("0040", "20", "ANN B. LEE"));
    auto received = machine.received("1989TALY");
    EXPECT_EQ(received["function_code"], "3");
    EXPECT_EQ(received["period_to"], "06-30-1989");
}

TEST_F(Labels, AnInvalidDateIsRefusedAndF4HandsBackWithoutPrinting) {
    RunResult result = run(std::string(kToLabels) + "13<F7><dump><F4><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(23, 28, 27), "INVALID MONTH - ENTER AGAIN") << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_column, 28);
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
    EXPECT_EQ(machine.printer("LPT1"), "");
}

TEST_F(Labels, APrinterThatIsNotReadyIsAskedForAgainAfterEachPrompt) {
    machine.env["KORVALDEN_LPT1"] = machine.root() + "/no-such-folder/lpt1";
    RunResult result = machine.run(kMain, std::string(kToLabels) + "<F7><dump>x<dump>x<dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u) << result.error_output;
    for (const ScreenDump& d : dumps) {
        EXPECT_EQ(d.program, "AMENDRUN");
        EXPECT_EQ(d.text(4, 7, 66),
                  "Printer is off-line, please correct and press any key to continue.")
            << d.text_block();
        EXPECT_EQ(d.fg_at(4, 7), 14 + 16);
    }
    EXPECT_EQ(dumps[2].beeps, dumps[0].beeps + 2);
    EXPECT_EQ(machine.printer("LPT1"), "");
}

TEST_F(Labels, YAtTheFirstQuestionPrintsItOnce) {
    machine.write(kKey, counters(1, 0, 0, 0));
    run(std::string(kToLabels) + "<F7>y");
    EXPECT_EQ(machine.printer("LPT1"), std::string(2, '\0') +
                                           "\r\nEmployee: 0012      Dept: 10\r\nJOHN Q. SMITH\r\n"
                                           "Pay period beginning: 06-15-1989\r\n"
                                           "              ending: 06-15-1989\r\n\r\n");
}

}  // namespace

namespace {

// A check with its companion record, voided: its FUTA and SUI wages and its weeks go back too,
// in the quarter it was posted to; once that quarter has been reported, in the quarter of the
// void instead, and the reported quarter stays as filed.
TEST_F(VoidACheck, AVoidTakesTheCheckOutOfItsQuarterOrOfTheQuarterOfTheVoid) {
    struct Case {
        const char* name;
        bool reported;
        const char* today;
        int reversed_in;
    };
    const Case cases[] = {
        {"its own quarter", false, "06-20-1989", 2},
        {"a reported quarter", true, "08-03-1989", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        common::companion::Companion posted;
        posted.source = common::companion::Source::kRun;
        posted.quarter = 2;
        posted.futa_cents = 123456;
        posted.sui_cents = 123456;
        posted.weeks = 1;
        machine.write("C:\\PAY89\\000001.CMP",
                      std::string(128, ' ') + common::companion::encode(posted));
        if (c.reported) machine.write("C:\\PAY89\\000001.QTR", "REPORTED|2|07-05-1989\r\n");
        machine.env["KORVALDEN_DATE"] = c.today;
        run(std::string(kToVoid) + "2<Enter>YN<F4>");

        const common::Record ytd(common::ytd::layout(), machine.read(kYtd));
        const common::Record before(common::ytd::layout(), ytd_before);
        using common::ytd::Money;
        auto cents = [](const common::Record& r, Money g, int column) {
            return common::whole_cents(common::ytd::money(r, g, column));
        };
        // The year loses the check; the quarter of the reversal loses it; quarter 2 keeps it
        // when it was reported.
        EXPECT_EQ(cents(ytd, Money::gross, 5), 40000);
        EXPECT_EQ(cents(ytd, Money::futa_wages, 5), cents(before, Money::futa_wages, 5) - 123456);
        EXPECT_EQ(cents(ytd, Money::sui_wages, 5), cents(before, Money::sui_wages, 5) - 123456);
        EXPECT_EQ(cents(ytd, Money::gross, 2), c.reversed_in == 2 ? 40000 : 163456);
        EXPECT_EQ(cents(ytd, Money::gross, 3), c.reversed_in == 3 ? -123456 : 0);
        EXPECT_EQ(common::ytd::weeks(ytd, c.reversed_in),
                  c.reversed_in == 2 ? 1 : 99);  // 0 - 1 wraps as the counts do
        EXPECT_EQ(machine.read(kBak), machine.read(kYtd));
        const common::companion::Companion after =
            common::companion::decode(machine.read("C:\\PAY89\\000001.CMP").substr(128));
        EXPECT_EQ(after.void_quarter, c.reversed_in);
        EXPECT_EQ(after.voided_on, c.today);
        EXPECT_EQ(after.quarter, 2);
    }
}

}  // namespace
