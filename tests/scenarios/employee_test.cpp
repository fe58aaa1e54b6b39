// Employees through the real 1989TALY, headless: "Add a new employee" and "Modify an existing
// employee" from the master menu, the employee selection, and the files they write compared
// byte by byte with records built here from the field widths of the employee record.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "platform/process.h"
#include "tests/scenarios/employee_fixture.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;
using scenario::ScreenDump;

constexpr const char* kMain = "C:\\PAY89\\1989TALY";
constexpr const char* kEmp = "C:\\PAY89\\000001.EMP";
constexpr const char* kWrk = "C:\\PAY89\\000001.WRK";
constexpr const char* kYtd = "C:\\PAY89\\000001.YTD";
constexpr const char* kBak = "C:\\PAY89\\000001.BAK";
constexpr const char* kKey = "C:\\PAY89\\000001.KEY";

using fixture::RecordField;
using fixture::Values;
constexpr const auto& kRecord = fixture::kEmployeeRecord;
constexpr int kRecordFields = fixture::kEmployeeFields;

std::string record_bytes(const Values& values) {
    return fixture::employee_bytes(values);
}

// Form field i (1..55) is record field i; 55 is the employee number, record field 0.
int width_of_form_field(int i) {
    return kRecord[i == 55 ? 0 : i].width;
}

// Keys that fill the add screen from field 2 (where editing starts) through field 55, then
// field 1, and end with F7. What is typed replaces a default (the first key in a field the
// cursor comes to replaces its text); a value shorter than its field is left with Enter (which
// normalises it), a full one runs on to the next field by itself.
std::string add_keys(const std::map<int, std::string>& typed) {
    std::string keys;
    auto field_keys = [&](int i) {
        auto it = typed.find(i);
        if (it == typed.end()) return std::string("<Enter>");
        std::string k = it->second;
        if (static_cast<int>(it->second.size()) < width_of_form_field(i)) k += "<Enter>";
        return k;
    };
    for (int i = 2; i <= 55; ++i) keys += field_keys(i);
    if (typed.count(1)) keys += typed.at(1);
    return keys + "<F7>";
}

// What every new employee gets from the company below and the date 06-15-1989.
Values defaults(const std::string& number) {
    return {{"number", number}, {"city", "SACRAMENTO"}, {"state", "CA"}, {"zip", "95814"},
            {"type1", "H"},     {"type2", "H"},         {"area", "916"}, {"hire_m", "06"},
            {"hire_d", "15"},   {"hire_y", "1989"},     {"fica", "Y"},   {"sdi", "Y"},
            {"auto", "N"}};
}

Values with(Values base, const Values& more) {
    for (const auto& [k, v] : more) base[k] = v;
    return base;
}

// A counters file: record 1 with the employee count and the highest number, 2 to 4 blank.
std::string counters(int count, int highest) {
    auto field = [](int n) {
        std::string s = " " + std::to_string(n);
        s.resize(6, ' ');
        return s;
    };
    return field(count) + field(highest) + std::string(36, ' ');
}

int centred(std::string_view text) {
    return static_cast<int>(std::floor(41.0 - static_cast<double>(text.size()) / 2.0 + 0.5));
}

// A company loaded (as SETUP leaves the block) with a city, a phone and deduction names.
class Employees : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        // The counters file as the first start of 1989TALY creates it.
        machine.write(kKey, std::string(48, ' '));
        common::CommonBlock block = scenario::loaded_block();
        block.company_name = "DEMO";
        block.company_city = "SACRAMENTO, CA 95814";
        block.company_phone = "916 555-1212";
        block.pay_frequency = "W";
        block.deduction_names = {"     UNION DUES", "      401K PLAN", "           LOAN",
                                 "        UNIFORM"};
        machine.give_block(block);
    }

    // Runs 1989TALY from the master menu; the script ends with the shutdown from the menu.
    scenario::RunResult run(const std::string& keys) {
        auto result = machine.run(kMain, keys + "<Ctrl-S>");
        EXPECT_EQ(result.exit_status, 0) << result.error_output << result.last().text_block();
        return result;
    }

    // Files holding `records` employees.
    void write_employees(const std::vector<std::string>& records, int highest) {
        std::string all;
        for (const auto& r : records) all += r;
        machine.write(kEmp, all);
        machine.write(kWrk, all);
        machine.write(kYtd, std::string(458 * records.size(), ' '));
        machine.write(kBak, std::string(458 * records.size(), ' '));
        machine.write(kKey, counters(static_cast<int>(records.size()), highest));
    }

    Machine machine;
};

constexpr const char* kAdd = "<Enter>";           // master menu item 1
constexpr const char* kModify = "<Down><Enter>";  // master menu item 2

TEST_F(Employees, ThreeAddedEmployeesAreTheRecordsOfTheirFields) {
    // Hourly and single; the dates typed short are normalised as the cursor leaves them.
    std::map<int, std::string> smith = {
        {2, "SMITH"}, {3, "JOHN"}, {4, "Q"},    {5, "12 oak st"}, {9, "123456789"},
        {10, "S"},    {11, "1"},   {12, "8.5"}, {16, "8810"},     {27, "CLERK"},
        {29, "7"},    {30, "4"},   {31, "50"}};
    Values smith_record = with(defaults("0001"), {{"last", "SMITH"},
                                                  {"first", "JOHN"},
                                                  {"initial", "Q"},
                                                  {"street", "12 OAK ST"},
                                                  {"ssn", "123456789"},
                                                  {"status", "S"},
                                                  {"exemptions", " 1"},
                                                  {"rate1", "   8.50"},
                                                  {"wc", "8810"},
                                                  {"job", "CLERK"},
                                                  {"birth_m", "07"},
                                                  {"birth_d", "04"},
                                                  {"birth_y", "1950"}});
    // Salaried and married, number 41 typed, a deduction, paid biweekly.
    std::map<int, std::string> jones = {{2, "JONES"}, {3, "MARY"}, {10, "M"},    {11, "3"},
                                        {12, "1500"}, {14, "S"},   {17, "25"},   {23, "B"},
                                        {32, "2"},    {33, "29"},  {34, "1952"}, {55, "41"}};
    Values jones_record = with(defaults("0041"), {{"last", "JONES"},
                                                  {"first", "MARY"},
                                                  {"status", "M"},
                                                  {"exemptions", " 3"},
                                                  {"rate1", "1500.00"},
                                                  {"type1", "S"},
                                                  {"ded1", "  25.00"},
                                                  {"freq", "B"},
                                                  {"spouse_m", "02"},
                                                  {"spouse_d", "29"},
                                                  {"spouse_y", "1952"}});
    // A union rate 2, a form-1099 payee without FICA and SDI, a declining balance, a department.
    std::map<int, std::string> obrien = {{2, "O'BRIEN"}, {3, "PAT"},  {6, "DAVIS"},  {8, "95616"},
                                         {10, "H"},      {12, "15"},  {13, "12.75"}, {15, "U"},
                                         {19, "50"},     {21, "500"}, {28, "1"},     {48, "N"},
                                         {49, "N"},      {53, "100"}, {1, "02"}};
    Values obrien_record = with(defaults("0042"), {{"dept", "02"},
                                                   {"last", "O'BRIEN"},
                                                   {"first", "PAT"},
                                                   {"city", "DAVIS"},
                                                   {"zip", "95616"},
                                                   {"status", "H"},
                                                   {"rate1", "  15.00"},
                                                   {"rate2", "  12.75"},
                                                   {"type2", "U"},
                                                   {"ded3", "  50.00"},
                                                   {"bal3", "  500.00"},
                                                   {"f1099", "1"},
                                                   {"fica", "N"},
                                                   {"sdi", "N"},
                                                   {"fed_fixed", " 100.00"}});

    auto result = run(std::string(kAdd) + add_keys(smith) + kAdd + add_keys(jones) + kAdd +
                      "<dump>" + add_keys(obrien));
    // The third add proposes the highest number in use + 1.
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].text(5, 27, 4), "0042") << dumps[0].text_block();

    std::string expected =
        record_bytes(smith_record) + record_bytes(jones_record) + record_bytes(obrien_record);
    EXPECT_EQ(machine.read(kEmp), expected);
    EXPECT_EQ(machine.read(kWrk), expected);
    EXPECT_EQ(machine.read(kYtd), std::string(3 * 458, ' '));
    EXPECT_EQ(machine.read(kBak), std::string(3 * 458, ' '));
    EXPECT_EQ(machine.read(kKey), counters(3, 42));
}

TEST_F(Employees, TheAddScreenShowsItsLabelsAndTheCompanyDefaults) {
    auto result = run(std::string(kAdd) + "<dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& s = dumps[0];
    const std::string box = "    ADD A NEW EMPLOYEE    ";
    EXPECT_EQ(s.text(1, 27, 28), "\xda" + std::string(26, '\xc4') + "\xbf");
    EXPECT_EQ(s.text(2, 27, 28), "\xb3" + box + "\xb3");
    EXPECT_EQ(s.text(3, 27, 28), "\xc0" + std::string(26, '\xc4') + "\xd9");
    EXPECT_EQ(s.fg_at(2, 30), 14);
    EXPECT_EQ(s.trimmed(25), std::string(23, ' ') + "F7: Process Data  F4: Abandon Entry");

    // Each row as the label line with the default values laid over it.
    std::map<int, std::string> rows = {
        {5, "              Employee #: 0001  Dept:"},
        {6, "  Employee Name (L,F,MI):"},
        {7, "                 Address:                             Date of Birth:   /  /"},
        {8, "                    City: SACRAMENTO              Spouses Birthdate:   /  /"},
        {9, "                   State: CA                       Anniversary date:   /  /"},
        {10, "                     Zip: 95814                  Spouses First Name:"},
        {11, "           Social Sec No:                                 Hire Date: 06/15/1989"},
        {12, "Exemption Status (M/S/H):                        Date of Last Raise:   /  /"},
        {13, "    Number of Exemptions:                          Termination Date:   /  /"},
        {14, "             Pay Rate #1:"},
        {15, "             Pay Rate #2:                       Withhold Fica (y/n): Y"},
        {16, "(S)lry (H)rly or (U)nion: #1 H #2 H             Withhold  Sdi (y/n): Y"},
        {17, "      Worker's comp code:                     Automatic-Check (y/n): N"},
        {18, "              UNION DUES:                    LOAN:          Balance:"},
        {19, "               401K PLAN:                 UNIFORM:          Balance:"},
        {20, "  Pay freq (D/W/B/S/M/A):                        Federal tax to add:"},
        {21, "        Telephone Number: (916)    -               State tax to add:"},
        {22, "               Job Title:                      Federal tax override:"},
        {23, "                1099 (1):                        State tax override:"},
    };
    for (const auto& [r, text] : rows) EXPECT_EQ(s.trimmed(r), text) << "row " << r;
    EXPECT_EQ(s.fg_at(7, 18), 11);  // labels in the normal colour
    // Editing starts on the last name, in the highlight colour.
    EXPECT_EQ(s.cursor_row, 6);
    EXPECT_EQ(s.cursor_column, 27);
    EXPECT_EQ(s.bg_at(6, 27), 11);
    EXPECT_EQ(s.bg_at(6, 41), 11);
    EXPECT_EQ(s.bg_at(8, 27), 0);

    // F4 wrote nothing.
    EXPECT_FALSE(machine.exists(kEmp));
    EXPECT_FALSE(machine.exists(kWrk));
    EXPECT_FALSE(machine.exists(kYtd));
}

// An employee 0041 on file, the highest number in use.
class AfterEmployee41 : public Employees {
  protected:
    void SetUp() override {
        Employees::SetUp();
        employee_41 = record_bytes(with(defaults("0041"), {{"last", "BAKER"}, {"status", "S"}}));
        write_employees({employee_41}, 41);
    }
    std::string employee_41;
};

TEST_F(AfterEmployee41, SevenTypedIsStoredAs0007AndKeeps41TheHighest) {
    auto result =
        run(std::string(kAdd) + "<dump>" + add_keys({{2, "ADAMS"}, {10, "M"}, {55, "7"}}));
    EXPECT_EQ(result.script_dumps().at(0).text(5, 27, 4), "0042");
    std::string adams = record_bytes(with(defaults("0007"), {{"last", "ADAMS"}, {"status", "M"}}));
    EXPECT_EQ(machine.read(kEmp), employee_41 + adams);
    EXPECT_EQ(machine.read(kWrk), employee_41 + adams);
    EXPECT_EQ(machine.read(kYtd), std::string(2 * 458, ' '));
    EXPECT_EQ(machine.read(kBak), std::string(2 * 458, ' '));
    EXPECT_EQ(machine.read(kKey), counters(2, 41));
}

// With 9999 the highest number in use, 10000 cannot be proposed (cut to four digits it would
// read "1000", which may be on file): the lowest free number is, and with none free, none.
TEST_F(Employees, PastNumber9999TheLowestFreeNumberIsProposed) {
    std::vector<std::string> records;
    for (const char* number : {"0001", "0002", "0004", "1000", "9999"})
        records.push_back(record_bytes(with(defaults(number), {{"last", "TAKEN"}})));
    write_employees(records, 9999);
    auto result = run(std::string(kAdd) + "<dump><F4><Ctrl-S>");
    ASSERT_FALSE(result.script_dumps().empty());
    EXPECT_EQ(result.script_dumps().at(0).text(5, 27, 4), "0003")
        << result.script_dumps().at(0).text_block();
}

// A count damaged after the start (NaN and 2.7 read as 0 and 3 with VAL; 2 counts a record
// .EMP does not hold) would put the new employee over one on file: the add ends in the fatal
// message saying what was found, and nothing is written.
TEST_F(AfterEmployee41, ADamagedCountEndsTheAddWithWhatWasFoundAndWritesNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"NaN   ", "C:\\PAY89\\000001.KEY record 1: damaged employee count \"NaN   \""},
        {"2.7   ", "C:\\PAY89\\000001.KEY record 1: damaged employee count \"2.7   \""},
        {" 2    ", "C:\\PAY89\\000001.KEY record 1: 2 counted, 000001.EMP holds 1"},
    };
    for (const auto& [field, reason] : cases) {
        SCOPED_TRACE(field);
        const std::string key = field + " 41   " + std::string(36, ' ');
        machine.write(kKey, key);
        auto result = machine.run(
            kMain, std::string(kAdd) + add_keys({{2, "ADAMS"}, {10, "M"}, {55, "7"}}) + "x");
        EXPECT_EQ(result.exit_status, platform::kExitFatal) << result.error_output;
        const auto& s = result.last();
        EXPECT_TRUE(s.contains("*** FATAL ERROR 63 OCCURRED - CALL SUPPORT ***")) << s.text_block();
        EXPECT_TRUE(s.contains(reason)) << s.text_block();
        EXPECT_EQ(machine.read(kEmp), employee_41);
        EXPECT_EQ(machine.read(kWrk), employee_41);
        EXPECT_EQ(machine.read(kYtd), std::string(458, ' '));
        EXPECT_EQ(machine.read(kBak), std::string(458, ' '));
        EXPECT_EQ(machine.read(kKey), key);
    }
}

// A damaged highest number only proposes a poor default; the add itself goes on (under the
// sanitizers, 1E38 + 1 was an overflow).
TEST_F(AfterEmployee41, AHugeHighestNumberStillAddsTheEmployeeTyped) {
    machine.write(kKey, " 1    1E38  " + std::string(36, ' '));
    run(std::string(kAdd) + add_keys({{2, "ADAMS"}, {10, "M"}, {55, "7"}}));
    EXPECT_EQ(machine.read(kEmp).substr(281, 4), "0007");
    EXPECT_EQ(machine.read(kKey).substr(0, 6), " 2    ");
}

struct RefusalCase {
    const char* name;
    std::map<int, std::string> typed;
    const char* message;
    int cursor_row, cursor_column;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class AddRefusals : public AfterEmployee41, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AddRefusals, ShowTheMessageOnRow24WithTheCursorOnTheFieldAndWriteNothing) {
    const RefusalCase& c = GetParam();
    auto result = run(std::string(kAdd) + add_keys(c.typed) + "<dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& s = dumps[0];
    std::string message = c.message;
    EXPECT_EQ(s.text(24, centred(message), static_cast<int>(message.size())), message)
        << s.text_block();
    EXPECT_EQ(s.fg_at(24, centred(message)), 11 + 16);  // blinking
    EXPECT_EQ(s.cursor_row, c.cursor_row);
    EXPECT_EQ(s.cursor_column, c.cursor_column);
    EXPECT_EQ(machine.read(kEmp), employee_41);
    EXPECT_EQ(machine.read(kWrk), employee_41);
    EXPECT_EQ(machine.read(kYtd), std::string(458, ' '));
    EXPECT_EQ(machine.read(kKey), counters(1, 41));
}

INSTANTIATE_TEST_SUITE_P(Employees, AddRefusals,
                         ::testing::Values(
                             // Compared as numbers: 41 is 0041.
                             RefusalCase{"duplicateNumber",
                                         {{2, "ADAMS"}, {10, "M"}, {55, "41"}},
                                         "EMPLOYEE NUMBER ALREADY EXISTS, PLEASE RE-ENTER",
                                         5,
                                         27},
                             RefusalCase{"dailyFrequency",
                                         {{2, "ADAMS"}, {10, "M"}, {23, "D"}},
                                         "INVALID PAY FREQUENCY",
                                         20,
                                         27},
                             RefusalCase{"blankLastName", {{10, "M"}}, "INVALID LAST NAME", 6, 27},
                             RefusalCase{
                                 "badDate",
                                 {{2, "ADAMS"}, {10, "M"}, {29, "2"}, {30, "30"}, {31, "1989"}},
                                 "INVALID DAY - ENTER AGAIN",
                                 7,
                                 73}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(AfterEmployee41, ARefusedNumberCanBeCorrectedAndTheAddGoesOn) {
    // 41 refused; the cursor is on the number, and 43 typed replaces it.
    run(std::string(kAdd) + add_keys({{2, "ADAMS"}, {10, "M"}, {55, "41"}}) + "43<F7>");
    std::string adams = record_bytes(with(defaults("0043"), {{"last", "ADAMS"}, {"status", "M"}}));
    EXPECT_EQ(machine.read(kEmp), employee_41 + adams);
    EXPECT_EQ(machine.read(kKey), counters(2, 43));
}

// Three employees on file for the modify and selection scenarios.
class OnFile : public Employees {
  protected:
    void SetUp() override {
        Employees::SetUp();
        smith = with(defaults("0007"), {{"last", "SMITH"},
                                        {"first", "JOHN"},
                                        {"initial", "Q"},
                                        {"status", "S"},
                                        {"rate1", "  12.00"},
                                        {"street", "12 OAK ST"}});
        jones = with(defaults("0012"), {{"last", "JONES"}, {"first", "MARY"}, {"status", "M"}});
        smythe = with(defaults("0020"), {{"last", "SMYTHE"}, {"first", "ANN"}, {"status", "S"}});
        write_employees({record_bytes(smith), record_bytes(jones), record_bytes(smythe)}, 20);
    }
    Values smith, jones, smythe;
};

TEST_F(OnFile, ModifyingOnlyTheStreetKeepsTheNewerRateOfTheWorkingCopy) {
    // Payroll entry has given SMITH a permanent rate of 14.00 in the working copy.
    Values working_smith = with(
        smith, {{"rate1", "  14.00"}, {"raise_m", "06"}, {"raise_d", "01"}, {"raise_y", "1989"}});
    std::string working = machine.read(kWrk);
    working.replace(0, 281, record_bytes(working_smith));
    machine.write(kWrk, working);
    const std::string jones_bytes = record_bytes(jones), smythe_bytes = record_bytes(smythe);

    // Field 2 → Down ×3 → field 5, the street.
    run(std::string(kModify) + "7<Enter><Down><Down><Down>99 ELM ST<F7>");
    EXPECT_EQ(machine.read(kEmp),
              record_bytes(with(smith, {{"street", "99 ELM ST"}})) + jones_bytes + smythe_bytes);
    EXPECT_EQ(machine.read(kWrk), record_bytes(with(working_smith, {{"street", "99 ELM ST"}})) +
                                      jones_bytes + smythe_bytes);
    EXPECT_EQ(machine.read(kKey), counters(3, 20));
    EXPECT_EQ(machine.read(kYtd), std::string(3 * 458, ' '));
}

TEST_F(OnFile, ModifyShowsTheRecordAndUpFromField1GoesToField54) {
    auto result = run(std::string(kModify) + "12<Enter><dump><Up><Up><dump><Down><dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const ScreenDump& loaded = dumps[0];
    EXPECT_EQ(loaded.text(2, 27, 28), "\xb3    MODIFY AN EMPLOYEE    \xb3");
    EXPECT_EQ(loaded.trimmed(5), "              Employee #: 0012  Dept:");
    EXPECT_EQ(loaded.text(6, 27, 15), "JONES          ");
    EXPECT_EQ(loaded.text(6, 43, 10), "MARY      ");
    EXPECT_EQ(loaded.text(11, 70, 10), "06/15/1989");
    EXPECT_EQ(loaded.cursor_row, 6);
    EXPECT_EQ(loaded.cursor_column, 27);
    // Up from the last name to the department, Up again to the state tax override (54),
    // never the employee number.
    EXPECT_EQ(dumps[1].cursor_row, 23);
    EXPECT_EQ(dumps[1].cursor_column, 71);
    EXPECT_EQ(dumps[1].bg_at(23, 71), 11);
    EXPECT_EQ(dumps[1].bg_at(5, 27), 0);
    // Down from 54 wraps to field 1.
    EXPECT_EQ(dumps[2].cursor_row, 5);
    EXPECT_EQ(dumps[2].cursor_column, 39);
    // F4 wrote nothing.
    EXPECT_EQ(machine.read(kEmp), record_bytes(smith) + record_bytes(jones) + record_bytes(smythe));
}

TEST_F(OnFile, ModifyRefusesAnInvalidRecordAndWritesNothing) {
    const std::string before = machine.read(kEmp), working_before = machine.read(kWrk);
    // Field 23 is 21 Downs from field 2.
    std::string downs;
    for (int i = 0; i < 21; ++i) downs += "<Down>";
    auto result = run(std::string(kModify) + "20<Enter>" + downs + "D<F7><dump><F4>");
    const ScreenDump s = result.script_dumps().at(0);
    EXPECT_EQ(s.text(24, centred("INVALID PAY FREQUENCY"), 21), "INVALID PAY FREQUENCY")
        << s.text_block();
    EXPECT_EQ(s.cursor_row, 20);
    EXPECT_EQ(s.cursor_column, 27);
    EXPECT_EQ(machine.read(kEmp), before);
    EXPECT_EQ(machine.read(kWrk), working_before);
}

struct NumberSearchCase {
    const char* typed;
    const char* last_name;  // shown on the modify screen
};

class NumberSearch : public OnFile, public ::testing::WithParamInterface<NumberSearchCase> {};

TEST_P(NumberSearch, FindsTheEmployeeWhateverTheLeadingZeros) {
    auto result = run(std::string(kModify) + GetParam().typed + "<Enter><dump><F4>");
    const ScreenDump s = result.script_dumps().at(0);
    EXPECT_EQ(s.text(2, 27, 28), "\xb3    MODIFY AN EMPLOYEE    \xb3") << s.text_block();
    std::string last_name = GetParam().last_name;
    last_name.resize(15, ' ');
    EXPECT_EQ(s.text(6, 27, 15), last_name);
}

INSTANTIATE_TEST_SUITE_P(Employees, NumberSearch,
                         ::testing::Values(NumberSearchCase{"7", "SMITH"},
                                           NumberSearchCase{"07", "SMITH"},
                                           NumberSearchCase{"0007", "SMITH"},
                                           NumberSearchCase{"12", "JONES"},
                                           NumberSearchCase{"0020", "SMYTHE"}));

constexpr const char* kNotFound = "EMPLOYEE NAME / NUMBER NOT FOUND";

void expect_selection_screen(const ScreenDump& s) {
    EXPECT_EQ(s.text(2, 27, 28), "\xb3    SELECT AN EMPLOYEE    \xb3") << s.text_block();
    EXPECT_EQ(s.trimmed(10), "Enter name or number of employee you wish to select:");
    EXPECT_EQ(s.trimmed(25), std::string(23, ' ') + "F7: Process Data  F4: Abandon Entry");
}

TEST_F(OnFile, NameSearchOffersEveryMatchAndNToAllEndsInNotFound) {
    auto result = run(std::string(kModify) + "<dump>sm<Enter><dump>n<dump>N<dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 4u);
    expect_selection_screen(dumps[0]);
    EXPECT_EQ(dumps[0].cursor_row, 10);
    EXPECT_EQ(dumps[0].cursor_column, 54);

    const std::string question = "IS THIS THE CORRECT EMPLOYEE (Y/N)? ";
    EXPECT_EQ(dumps[1].text(14, 4, 65), "JOHN      Q. SMITH          " + question + "\xdb");
    EXPECT_EQ(dumps[1].fg_at(14, 68), 0 + 16);  // the block blinks in reversed normal colours
    EXPECT_EQ(dumps[1].bg_at(14, 68), 11);
    EXPECT_EQ(dumps[2].text(14, 4, 65), "ANN        . SMYTHE         " + question + "\xdb");
    // JONES is not offered: after SMYTHE the selection screen comes back with the message on
    // row 23, the row "Modify an existing employee" set.
    expect_selection_screen(dumps[3]);
    EXPECT_EQ(dumps[3].text(23, centred(kNotFound), 32), kNotFound);
    EXPECT_EQ(dumps[3].fg_at(23, centred(kNotFound)), 11 + 16);
    EXPECT_EQ(dumps[3].trimmed(14), "");
    EXPECT_EQ(dumps[3].cursor_row, 10);
    EXPECT_EQ(dumps[3].cursor_column, 54);
}

TEST_F(OnFile, YToTheSecondMatchChoosesIt) {
    auto result = run(std::string(kModify) + "SM<Enter>Ny<dump><F4>");
    const ScreenDump s = result.script_dumps().at(0);
    EXPECT_EQ(s.text(2, 27, 28), "\xb3    MODIFY AN EMPLOYEE    \xb3") << s.text_block();
    EXPECT_EQ(s.trimmed(5), "              Employee #: 0020  Dept:");
}

TEST_F(OnFile, NothingFoundShowsTheMessageAndTheNextKeyClearsIt) {
    auto result = run(std::string(kModify) + "99<Enter><dump>X<dump>" + "<F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(23, centred(kNotFound), 32), kNotFound) << dumps[0].text_block();
    EXPECT_EQ(dumps[1].trimmed(23), "");
    EXPECT_EQ(dumps[1].text(10, 54, 1), "X");
}

TEST_F(OnFile, BlankSearchIsEditedAgainAndF4ReturnsToTheMenu) {
    auto result = run(std::string(kModify) + "<Enter><dump><F4><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    expect_selection_screen(dumps[0]);
    EXPECT_EQ(dumps[1].text(2, 27, 28), "\xb3       MASTER MENU        \xb3")
        << dumps[1].text_block();
}

}  // namespace
