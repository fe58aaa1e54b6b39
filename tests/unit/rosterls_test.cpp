// ROSTERLS printouts byte for byte from small fixtures of employee and check register records:
// the employee list, the anniversary and birthday lists and the three period registers, on a
// kit over a headless console with the report going to a string.
#include "lists/rosterls.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/program_frame.h"
#include "common/report_writer.h"
#include "platform/console_headless.h"
#include "platform/pdf_printout.h"
#include "platform/printer.h"
#include "platform/printout.h"
#include "tests/unit/data_drive.h"
#include "tests/unit/pdf_rig.h"

namespace {

namespace emp = common::emp;
namespace chk = common::chk;
using common::Record;

const std::string kCondensed = "\x1b\x0f";
const std::string kNormal = "\x12";

// A line of the expected printout: each text from its column (1-based), blanks between.
std::string cols(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string line;
    for (const auto& [column, text] : parts) {
        if (line.size() < static_cast<std::size_t>(column - 1))
            line.append(static_cast<std::size_t>(column - 1) - line.size(), ' ');
        line += text;
    }
    return line;
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

struct Employee {
    std::string number, last, first, initial = " ";
    std::vector<std::pair<emp::Field, std::string>> more;
};

Record employee_record(const Employee& e) {
    Record r(emp::layout());
    r.set_text(emp::employee_number, e.number);
    r.set_text(emp::last_name, e.last);
    r.set_text(emp::first_name, e.first);
    r.set_text(emp::middle_initial, e.initial);
    for (const auto& [field, value] : e.more) r.set_text(field, value);
    return r;
}

struct Check {
    Check(std::string d, std::string n, std::string e, std::string w = "8810")
        : date(std::move(d)), number(std::move(n)), employee(std::move(e)), wc(std::move(w)) {}
    std::string date, number, employee, wc;
    double gross = 0, federal = 0, fica = 0, state = 0, sdi = 0, tips = 0, meals = 0;
    std::array<double, 4> deductions{};
    double net = 0;
    bool voided = false;
    double reg = 0, ot = 0, dt = 0, bonus = 0;
    int reg_hours = 0, ot_hours = 0, dt_hours = 0;
};

Record check_record(const Check& c) {
    Record r(chk::layout());
    r.set_text(chk::check_date, c.date);
    r.set_single(chk::gross, c.gross);
    r.set_single(chk::federal_tax, c.federal);
    r.set_single(chk::fica, c.fica);
    r.set_single(chk::state_tax, c.state);
    r.set_single(chk::sdi, c.sdi);
    r.set_single(chk::tips, c.tips);
    r.set_single(chk::meals, c.meals);
    r.set_single(chk::deduction_1, c.deductions[0]);
    r.set_single(chk::deduction_2, c.deductions[1]);
    r.set_single(chk::deduction_3, c.deductions[2]);
    r.set_single(chk::deduction_4, c.deductions[3]);
    r.set_single(chk::net_pay, c.net);
    r.set_text(chk::void_flag, c.voided ? "Y" : "N");
    r.set_text(chk::employee_number, c.employee);
    r.set_text(chk::wc_code, c.wc);
    r.set_text(chk::department, "01");
    r.set_text(chk::check_number, c.number);
    r.set_single(chk::reg_earnings, c.reg);
    r.set_single(chk::ot_earnings, c.ot);
    r.set_single(chk::dt_earnings, c.dt);
    r.set_int16(chk::reg_hours, static_cast<std::int16_t>(c.reg_hours));
    r.set_int16(chk::ot_hours, static_cast<std::int16_t>(c.ot_hours));
    r.set_int16(chk::dt_hours, static_cast<std::int16_t>(c.dt_hours));
    r.set_single(chk::bonus_amount, c.bonus);
    return r;
}

// A kit of ROSTERLS over a headless console on a fixed date, drive C a temporary folder.
struct Rig {
    explicit Rig(platform::DateTime date = {1989, 12, 15, 10, 0, 0})
        : console("ROSTERLS", date, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          kit(console, d.disk, d.block, common::KitVariant::lists()) {
        d.block.owners = "JANE AND JOHN OWNER";
        d.block.company_name = "ACME WIDGETS";
        d.block.pay_frequency = "W";
        d.block.display_type = "COL";
        d.block.condensed_print = kCondensed;
        d.block.normal_print = kNormal;
        d.block.deduction_names = {"   CREDIT UNION", "           LOAN", std::string(15, ' '),
                                   "     UNION DUES"};
    }

    void employees(const std::vector<Employee>& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_TRUE(common::write_employee(d.disk, d.block, static_cast<std::int64_t>(i + 1),
                                               employee_record(list[i]), common::ext::kEmployees));
        ASSERT_TRUE(common::write_count(d.disk, d.block, common::counters::kEmployees,
                                        static_cast<long long>(list.size())));
    }
    void checks(const std::vector<Check>& list) {
        std::string bytes;
        for (const Check& c : list) bytes += check_record(c).bytes();
        d.put(common::ext::kChecks, bytes);
        ASSERT_TRUE(common::write_count(d.disk, d.block, common::counters::kRegister,
                                        static_cast<long long>(list.size()), "00000"));
    }
    common::Outcome run(int code, std::string from = "", std::string to = "") {
        d.block.function_code = code;
        d.block.period_from = std::move(from);
        d.block.period_to = std::move(to);
        return rosterls::run_on(kit, printout);
    }

    data_drive::DataDrive d;
    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    common::Kit kit;
    // What the printout printed: a test's string, and its pages.
    struct Printed {
        std::string text;
        int pages = 0;
    } sink;
    platform::Printout printout{std::make_unique<platform::StringSink>(&sink.text, &sink.pages)};
};

}  // namespace

namespace {

std::vector<std::string> employee_heading(int page) {
    return {
        "",
        "",
        cols({{1, "JANE AND JOHN OWNER"}, {111, "DATE:  12-15-1989"}}),
        cols({{1, "ACME WIDGETS"}, {111, "PAGE:  " + std::to_string(page) + " "}}),
        "",
        std::string(52, ' ') + "EMPLOYEE LISTING BY LAST NAME",
        "",
        "",
        "LASTNAME, FIRSTNAME M.I.            EMP. NO.            PAY RATE #1   1099             "
        "HIRE DATE         W/C CODE       PHONE NUMBER",
        "STREET ADDRESS                      DEPT. NO.           PAY RATE #2   JOB TITLE        "
        "BIRTH DATE        DEDUCTION #1   DEDUCTION #3",
        "CITY, STATE  ZIP CODE               SOCIAL SECURITY #   PAY FREQ.     STATUS           "
        "LAST RAISE DATE   DEDUCTION #2   DEDUCTION #4",
        std::string(132, '-')};
}

const Employee kSmith{
    "0001", "SMITH", "JOHN", "Q", {{emp::department, "01"},        {emp::street, "12 MAIN ST"},
                                   {emp::city, "LOS ANGELES"},     {emp::state, "CA"},
                                   {emp::zip_code, "90001"},       {emp::ssn, "123456789"},
                                   {emp::exemption_status, "M"},   {emp::exemptions, " 2"},
                                   {emp::pay_rate_1, "   8.50"},   {emp::pay_type_1, "H"},
                                   {emp::pay_rate_2, "  12.75"},   {emp::pay_type_2, "U"},
                                   {emp::wc_code, "8810"},         {emp::deduction_1, "  10.00"},
                                   {emp::deduction_2, "    5.5"},  {emp::deduction_4, "  20.00"},
                                   {emp::employee_frequency, "B"}, {emp::phone_area, "213"},
                                   {emp::phone_exchange, "555"},   {emp::phone_line, "1234"},
                                   {emp::job_title, "CLERK"},      {emp::form_1099, "1"},
                                   {emp::birth_month, "03"},       {emp::birth_day, "15"},
                                   {emp::birth_year, "1950"},      {emp::hire_month, "06"},
                                   {emp::hire_day, "01"},          {emp::hire_year, "1985"}}};

const std::vector<std::string> kSmithLines = {cols({{1, "SMITH, JOHN Q"},
                                                    {37, "0001"},
                                                    {57, "HR.     8.50"},
                                                    {71, "YES"},
                                                    {88, "06/01/1985"},
                                                    {108, "8810"},
                                                    {118, "(213) 555-1234"}}),
                                              cols({{1, "12 MAIN ST"},
                                                    {37, "01"},
                                                    {57, "UNION  12.75"},
                                                    {71, "CLERK"},
                                                    {88, "03/15/1950"},
                                                    {106, " 10.00              0.00"}}),
                                              cols({{1, "LOS ANGELES, CA 90001"},
                                                    {37, "123-45-6789"},
                                                    {57, "BI-WEEKLY"},
                                                    {71, "MARRIED- 2"},
                                                    {88, "  /  /"},
                                                    {106, "  5.50             20.00"}}),
                                              ""};

std::vector<std::string> kSmithLinesFull() {
    std::vector<std::string> smith = kSmithLines;
    smith[1] = cols({{1, "12 MAIN ST" + std::string(15, ' ')},
                     {37, "01"},
                     {57, "UNION  12.75"},
                     {71, "CLERK" + std::string(10, ' ')},
                     {88, "03/15/1950"},
                     {106, " 10.00              0.00"}});
    smith[2] = cols({{1, "LOS ANGELES, CA 90001     "},
                     {37, "123-45-6789"},
                     {57, "BI-WEEKLY   "},
                     {71, "MARRIED- 2"},
                     {88, "  /  /    "},
                     {106, "  5.50             20.00"}});
    return smith;
}

TEST(EmployeeList, PrintsHeadingAndThreeLinesAndAnEmptyOnePerEmployeeInNameOrder) {
    Rig rig;
    // A last name that begins with a blank sorts first; 15 + 10 characters print whole; a zero
    // first rate is "NONE "; a blank frequency is the company's; letters outside the tables print
    // as themselves.
    rig.employees({kSmith,
                   {"0002", " ADAMS", "AL", " ", {{emp::pay_type_1, "S"}}},
                   {"0003",
                    "ABCDEFGHIJKLMNO",
                    "ABCDEFGHIJ",
                    "Z",
                    {{emp::pay_rate_1, "  15.00"},
                     {emp::pay_type_1, "S"},
                     {emp::employee_frequency, "D"},
                     {emp::exemption_status, "X"},
                     {emp::exemptions, "10"}}}});
    common::Outcome outcome = rig.run(1);
    EXPECT_EQ(outcome.kind(), common::Outcome::Kind::kHandOver);
    EXPECT_EQ(outcome.program(), common::program::kMain);
    EXPECT_EQ(outcome.function_code(), 0);

    const std::string blank_date = "  /  /    ";
    std::vector<std::string> lines = employee_heading(1);
    std::vector<std::string> adams = {cols({{1, " ADAMS, AL "},
                                            {37, "0002"},
                                            {57, "NONE        "},
                                            {71, "NO "},
                                            {88, blank_date},
                                            {108, "----"},
                                            {118, "(   )    -    "}}),
                                      cols({{1, std::string(25, ' ')},
                                            {37, "  "},
                                            {57, "NONE        "},
                                            {71, std::string(15, ' ')},
                                            {88, blank_date},
                                            {106, "  0.00              0.00"}}),
                                      cols({{1, ",    " + std::string(10, ' ')},
                                            {37, "   -  -    "},
                                            {57, "WEEKLY      "},
                                            {71, " -  "},
                                            {88, blank_date},
                                            {106, "  0.00              0.00"}}),
                                      ""};
    std::vector<std::string> long_names = {cols({{1, "ABCDEFGHIJKLMNO, ABCDEFGHIJ Z"},
                                                 {37, "0003"},
                                                 {57, "SAL.   15.00"},
                                                 {71, "NO "},
                                                 {88, blank_date},
                                                 {108, "----"},
                                                 {118, "(   )    -    "}}),
                                           adams[1],
                                           cols({{1, ",    " + std::string(10, ' ')},
                                                 {37, "   -  -    "},
                                                 {57, "D           "},
                                                 {71, "X-10"},
                                                 {88, blank_date},
                                                 {106, "  0.00              0.00"}}),
                                           ""};
    std::vector<std::string> smith = kSmithLinesFull();
    for (auto* block : {&adams, &long_names, &smith})
        lines.insert(lines.end(), block->begin(), block->end());
    EXPECT_EQ(rig.sink.text, kCondensed + crlf(lines) + kNormal + "\f");
}

}  // namespace

namespace {

// Employees with only a number and a name: their three lines are the blank ones of the list.
std::vector<std::string> plain_lines(const std::string& name, const std::string& number) {
    const std::string blank_date = "  /  /    ";
    return {cols({{1, name},
                  {37, number},
                  {57, "NONE        "},
                  {71, "NO "},
                  {88, blank_date},
                  {108, "----"},
                  {118, "(   )    -    "}}),
            cols({{1, std::string(25, ' ')},
                  {37, "  "},
                  {57, "NONE        "},
                  {71, std::string(15, ' ')},
                  {88, blank_date},
                  {106, "  0.00              0.00"}}),
            cols({{1, ",    " + std::string(10, ' ')},
                  {37, "   -  -    "},
                  {57, "WEEKLY      "},
                  {71, " -  "},
                  {88, blank_date},
                  {106, "  0.00              0.00"}}),
            ""};
}

std::vector<Employee> numbered(int count) {
    std::vector<Employee> list;
    for (int i = 1; i <= count; ++i) {
        std::string n = common::employee_number_text(i);
        list.push_back({n, "NAME" + n, "A", " ", {}});
    }
    return list;
}

TEST(EmployeeList, TwelveFillOnePageAndTheThirteenthOpensPageTwo) {
    for (int count : {12, 13}) {
        Rig rig;
        rig.employees(numbered(count));
        rig.run(1);
        std::string expected = kCondensed + crlf(employee_heading(1));
        for (int i = 1; i <= count; ++i) {
            std::string n = common::employee_number_text(i);
            if (i == 13) expected += "\f\r\n" + crlf(employee_heading(2));
            expected += crlf(plain_lines("NAME" + n + ", A ", n));
        }
        expected += kNormal + "\f";
        EXPECT_EQ(rig.sink.text, expected) << count;
        EXPECT_EQ(rig.sink.pages, 2 + (count == 13 ? 1 : 0) - 1) << count;
    }
}

TEST(EmployeeList, ACompanyWithoutEmployeesSendsOnlyTheModeStringsAndAFormFeed) {
    Rig rig;
    common::Outcome outcome = rig.run(1);
    EXPECT_EQ(rig.sink.text, kCondensed + kNormal + "\f");
    EXPECT_EQ(outcome.function_code(), 0);
}

TEST(EmployeeList, EveryEmployeeIsListedBeyondFiveHundredAndNoneBeyondTheFile) {
    Rig rig;
    rig.employees(numbered(501));
    // A count above the records in the file lists the records there are.
    ASSERT_TRUE(common::write_count(rig.d.disk, rig.d.block, common::counters::kEmployees, 900));
    rig.run(1);
    std::size_t listed = 0, at = 0;
    while ((at = rig.sink.text.find("NONE        ", at)) != std::string::npos) ++listed, ++at;
    EXPECT_EQ(listed, 2u * 501u);
    EXPECT_NE(rig.sink.text.find("NAME0501, A"), std::string::npos);
}

// A printer sink that is off for its first `failures` writes.
class OffPrinter : public platform::PrinterDevice {
  public:
    OffPrinter(std::string* into, int failures) : into_(into), failures_(failures) {}
    platform::Status write(std::string_view bytes) override {
        if (failures_ > 0) {
            --failures_;
            return platform::Status(platform::dos_error::kOutOfPaper, "out of paper");
        }
        into_->append(bytes);
        return platform::Status::ok();
    }

  private:
    std::string* into_;
    int failures_;
};

TEST(EmployeeList, APrinterOffAtTheStartShowsTheOffLinePromptAndTheListStartsAgain) {
    Rig rig;
    rig.employees({kSmith});
    rig.script = "x";  // the operator's key after correcting the printer
    std::string printed;
    platform::Printout printer(
        std::make_unique<platform::TextPrinter>(std::make_unique<OffPrinter>(&printed, 1), 140));
    rig.d.block.function_code = 1;
    rosterls::run_on(rig.kit, printer);
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(printed,
              kCondensed + crlf(employee_heading(1)) + crlf(kSmithLinesFull()) + kNormal + "\f");
}

}  // namespace

namespace {

std::vector<std::string> month_heading(bool birthdays, int page) {
    std::vector<std::string> lines = {
        "", "", cols({{1, "JANE AND JOHN OWNER"}, {51, "DATE:  12-15-1989"}}),
        cols({{1, "ACME WIDGETS"}, {51, "PAGE:  " + std::to_string(page) + " "}}), ""};
    if (birthdays) {
        lines.push_back(std::string(16, ' ') + "BIRTHDAY LISTING FOR THE MONTH OF DECEMBER ");
        lines.insert(lines.end(),
                     {"", "NAME", "STREET ADDRESS",
                      "CITY, STATE, ZIP                           POSITION         BIRTH DATE",
                      std::string(74, '-'), ""});
    } else {
        lines.push_back(std::string(15, ' ') + "ANNIVERSARY LISTING FOR THE MONTH OF DECEMBER ");
        lines.insert(lines.end(),
                     {"", "NAME & [SPOUSE]",
                      "STREET ADDRESS                             JOB          ANNIVERSARY",
                      "CITY                STATE   ZIP           TITLE             DATE",
                      std::string(69, '-'), ""});
    }
    return lines;
}

std::vector<std::pair<emp::Field, std::string>> address(std::string_view city) {
    return {{emp::street, "1 ELM ST"},
            {emp::city, std::string(city)},
            {emp::state, "CA"},
            {emp::zip_code, "90001"},
            {emp::job_title, "CLERK"}};
}

Employee with(Employee e, std::vector<std::pair<emp::Field, std::string>> fields) {
    e.more.insert(e.more.end(), fields.begin(), fields.end());
    return e;
}

Employee dated(Employee e, emp::Field month, std::string_view m, std::string_view d,
               std::string_view y) {
    return with(std::move(e), {{month, std::string(m)},
                               {static_cast<emp::Field>(month + 1), std::string(d)},
                               {static_cast<emp::Field>(month + 2), std::string(y)}});
}

const std::string kStreet = "1 ELM ST" + std::string(17, ' ');

TEST(AnniversaryList, PrintsTheMonthsAnniversariesWithTheSpouseInNameOrder) {
    Rig rig;
    Employee doe = dated({"0001", "DOE", "JOHN", " ", address("LOS ANGELES")},
                         emp::anniversary_month, "12", "24", "1975");
    doe = with(doe, {{emp::spouse_first_name, "MARY"}});
    Employee ash = dated({"0002", "ASH", "BARBARA", " ", address("SAN FRANCISCO")},
                         emp::anniversary_month, "12", "01", "1980");
    // November and a month typed as a digit and a blank never match.
    Employee roe = dated({"0003", "ROE", "SUE", " ", address("FRESNO")}, emp::anniversary_month,
                         "11", "24", "1975");
    Employee poe = dated({"0004", "POE", "ED", " ", address("FRESNO")}, emp::anniversary_month,
                         "1 ", "24", "1975");
    rig.employees({doe, ash, roe, poe});
    common::Outcome outcome = rig.run(2);
    EXPECT_EQ(outcome.function_code(), 0);
    std::vector<std::string> lines = month_heading(false, 1);
    lines.insert(lines.end(),
                 {"BARBARA  & [  ]   ASH            ", kStreet,
                  "SAN FRANCISCO        CA    90001        CLERK            12/01/1980", "",
                  "JOHN  & [ MARY ]   DOE            ", kStreet,
                  "LOS ANGELES          CA    90001        CLERK            12/24/1975", ""});
    EXPECT_EQ(rig.sink.text, kNormal + crlf(lines) + "\f");
}

TEST(BirthdayList, OwnAndSpouseBirthdaysWithDotsToColumnSixty) {
    Rig rig;
    Employee doe = dated({"0001", "DOE", "JOHN", "Q", address("LOS ANGELES")}, emp::birth_month,
                         "12", "03", "1960");
    doe = dated(with(doe, {{emp::spouse_first_name, "MARY"}}), emp::spouse_birth_month, "12", "10",
                "1962");
    Employee roe =
        dated({"0002", "ROE", "SUE", " ", address("FRESNO")}, emp::birth_month, "05", "01", "1970");
    roe = dated(with(roe, {{emp::spouse_first_name, "BOB"}}), emp::spouse_birth_month, "12", "01",
                "1969");
    Employee long_names =
        dated({"0003", "ABCDEFGHIJKLMNO", "ABCDEFGHIJ", "Z", address("ABCDEFGHIJKLMNOPQRST")},
              emp::birth_month, "12", "31", "1959");
    rig.employees({doe, roe, long_names});
    rig.run(3);
    auto dots = [](std::string text, const std::string& date) {
        text.resize(60, '.');
        return text + date;
    };
    std::vector<std::string> lines = month_heading(true, 1);
    lines.insert(lines.end(),
                 {dots("ABCDEFGHIJ Z ABCDEFGHIJKLMNO", "12/31/1959"), kStreet,
                  cols({{1, "ABCDEFGHIJKLMNOPQRST, CA  90001     "}, {44, "CLERK          "}}), "",
                  dots("JOHN Q DOE ", "12/03/1960"), dots("  MARY (SPOUSE) ", "12/10/1962"),
                  kStreet, cols({{1, "LOS ANGELES , CA  90001     "}, {44, "CLERK          "}}), "",
                  "SUE ROE ", dots("  BOB (SPOUSE) ", "12/01/1969"), kStreet,
                  cols({{1, "FRESNO , CA  90001     "}, {44, "CLERK          "}}), ""});
    EXPECT_EQ(rig.sink.text, kNormal + crlf(lines) + "\f");
}

TEST(MonthLists, AMonthWithoutAnyoneIsOnePageWithItsHeading) {
    Rig rig;
    rig.employees(numbered(3));
    rig.run(2);
    EXPECT_EQ(rig.sink.text, kNormal + crlf(month_heading(false, 1)) + "\f");
    Rig empty;
    empty.run(3);
    EXPECT_EQ(empty.sink.text, kNormal + "\f");
}

TEST(MonthLists, TwelveQualifyingThenOthersLeaveALastPageOfOnlyAHeading) {
    Rig rig;
    std::vector<Employee> list = numbered(14);
    for (int i = 0; i < 12; ++i)
        list[static_cast<std::size_t>(i)] =
            dated(list[static_cast<std::size_t>(i)], emp::anniversary_month, "12", "01", "1980");
    rig.employees(list);
    rig.run(2);
    std::string expected = kNormal + crlf(month_heading(false, 1));
    for (int i = 1; i <= 12; ++i) {
        std::string n = common::employee_number_text(i);
        expected += crlf({"A  & [  ]   NAME" + n + "       ", std::string(25, ' '),
                          std::string(20, ' ') + " " + "  " + "    " + std::string(10, ' ') +
                              "   " + std::string(15, ' ') + "  12/01/1980",
                          ""});
    }
    expected += "\f\r\n" + crlf(month_heading(false, 2)) + "\f";
    EXPECT_EQ(rig.sink.text, expected);
}

}  // namespace

namespace {

// A number as a "#...#.##" field of `width` prints it: two decimals, right-aligned.
std::string num(double x, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.2f", width, x);
    return text;
}

std::string pad(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, std::min(width, text.size())));
    out.resize(width, ' ');
    return out;
}

const Employee kAsh{"0002", "ASH", "BARBARA", " ", {{emp::pay_type_2, "H"}}};

// December: two checks inside, one voided, one of an employee without a record; 01-02-90 and
// 11-30-89 outside.
std::vector<Check> december_checks() {
    Check a{"12-01-89", "00102", "0001"};
    a.gross = 500, a.federal = 50, a.fica = 37.55, a.state = 10, a.sdi = 5, a.tips = 3, a.meals = 2,
    a.deductions = {10, 0, 0, 20}, a.net = 367.45, a.reg = 400, a.ot = 100, a.reg_hours = 40,
    a.ot_hours = 5;
    Check b{"01-02-90", "00103", "0001"};
    b.gross = 999;
    Check c{"12-15-89", "00101", "0002"};
    c.gross = 100, c.federal = 10, c.fica = 7.51, c.net = 82.49, c.voided = true, c.meals = 40;
    Check d{"12-20-89", "00104", "0009", "8742"};
    d.gross = 200, d.net = 200, d.meals = 7, d.bonus = 25;
    Check e{"11-30-89", "00100", "0001"};
    e.gross = 999;
    return {a, b, c, d, e};
}

std::vector<std::string> register_heading(std::string_view title, int width,
                                          std::vector<std::string> heads, int page) {
    const std::string text = std::string(title) + "12-01-89 TO 12-31-89";
    const auto blanks =
        static_cast<std::size_t>((width - static_cast<int>(text.size())) / 2.0 + 0.5);
    return {"",
            "",
            cols({{1, "JANE AND JOHN OWNER"}, {110, "DATE:  12-15-1989"}}),
            cols({{1, "ACME WIDGETS"}, {110, "PAGE:  " + std::to_string(page) + " "}}),
            "",
            std::string(blanks, ' ') + text,
            "",
            heads[0],
            heads[1],
            std::string(static_cast<std::size_t>(width), '-'),
            ""};
}

std::vector<std::string> totals_page_top(std::string register_line) {
    return {"",
            "",
            cols({{1, "     JANE AND JOHN OWNER"}, {60, "DATE: 12-15-1989"}}),
            cols({{1, "     ACME WIDGETS"}, {60, "PAGE:   2"}}),
            "",
            "",
            register_line,
            "",
            "",
            "",
            "                         * * * GRAND TOTALS PAGE * * *",
            "",
            "",
            "",
            "",
            ""};
}

std::string line4(std::string_view name, std::string_view date, std::string_view number,
                  double gross, double federal, double fica, double state, double sdi,
                  double tips_meals, double deductions, double net, std::string_view void_text) {
    return " " + pad(name, 19) + " " + pad(date, 8) + " " + pad(number, 5) + " " + num(gross, 11) +
           " " + num(federal, 10) + " " + num(fica, 9) + " " + num(state, 9) + " " + num(sdi, 9) +
           " " + num(tips_meals, 9) + " " + num(deductions, 11) + "   " + num(net, 11) + "   " +
           pad(void_text, 4);
}

TEST(CheckRegister, DecemberPrintsByCheckNumberWithVoidShownAndNeverCounted) {
    Rig rig;
    rig.employees({kSmith, kAsh});
    rig.checks(december_checks());
    common::Outcome outcome = rig.run(4, "12-01-89", "12-31-89");
    EXPECT_EQ(outcome.program(), common::program::kMain);
    EXPECT_EQ(outcome.function_code(), 10);
    EXPECT_FALSE(rig.d.exists(common::ext::kSort));

    std::vector<std::string> lines = register_heading(
        "CHECK REGISTER FROM ", 131,
        {"                                                                                       "
         "     TIPS &       DED'S",
         " NAME                  DATE   CHK #       GROSS        FWT      FICA       SWT       SDI"
         "    MEALS         1-4            NET   VOID"},
        1);
    lines.push_back(
        line4("ASH, B  ", "12-15-89", "00101", 100, 10, 7.51, 0, 0, 40, 0, 82.49, "VOID"));
    lines.push_back(
        line4("SMITH, J Q", "12-01-89", "00102", 500, 50, 37.55, 10, 5, 5, 30, 367.45, ""));
    lines.push_back(line4("", "12-20-89", "00104", 200, 0, 0, 0, 0, 7, 0, 200, ""));
    lines.push_back(
        "                                    ----------- ---------- --------- "
        "--------- --------- --------- -----------   -----------");
    lines.push_back(std::string(22, ' ') + "SUB-TOTALS    " + num(700, 11) + " " + num(50, 10) +
                    " " + num(37.55, 9) + " " + num(10, 9) + " " + num(5, 9) + " " + num(12, 9) +
                    " " + num(30, 11) + "   " + num(567.45, 11));
    lines.push_back("");
    std::vector<std::string> totals = totals_page_top(
        std::string(18, ' ') + "CHECK REGISTER FROM 12-01-89 TO 12-31-89" + std::string(15, ' '));
    const std::string box = std::string(23, ' ') + "|-------------------------------|";
    auto money = [](std::string_view label, double x, std::string_view after = "") {
        return std::string(label) + num(x, 12) + std::string(after);
    };
    totals.insert(totals.end(), {"                        NUMBER OF CHECKS:            2",
                                 "",
                                 money("                             GROSS WAGES: ", 700),
                                 "",
                                 "                           |---------------------------|",
                                 money("                           | FEDERAL TAX: ", 50, " |"),
                                 money("                           |        FICA: ", 37.55, " |"),
                                 money("                           |   STATE TAX: ", 10, " |"),
                                 money("                           |         SDI: ", 5, " |"),
                                 "                           |---------------------------|",
                                 "",
                                 "                                 |---------------------|",
                                 money("                                 |  TIPS: ", 3, " |"),
                                 money("                                 | MEALS: ", 9, " |"),
                                 "                                 |---------------------|",
                                 "",
                                 box,
                                 money(std::string(23, ' ') + "|    CREDIT UNION: ", 10, " |"),
                                 money(std::string(23, ' ') + "|            LOAN: ", 0, " |"),
                                 money(std::string(23, ' ') + "|                : ", 0, " |"),
                                 money(std::string(23, ' ') + "|      UNION DUES: ", 20, " |"),
                                 box,
                                 "",
                                 "                                         -------------",
                                 money("                           TOTAL NET PAY: ", 567.45)});
    EXPECT_EQ(rig.sink.text,
              kCondensed + "\f" + crlf(lines) + "\f" + kNormal + crlf(totals) + "\f");
}

std::size_t count_of(const std::string& text, std::string_view what);

// The period's first and last days are in it: a register to 12-20 holds the check of 12-20 and
// counts it; one to 12-19 does not, and one from 12-02 leaves out the check of 12-01.
TEST(CheckRegister, ThePeriodHoldsItsFirstAndLastDays) {
    struct Case {
        const char* from;
        const char* to;
        bool has_first, has_last;
    };
    for (const Case& c :
         {Case{"12-01-89", "12-20-89", true, true}, Case{"12-01-89", "12-19-89", true, false},
          Case{"12-02-89", "12-20-89", false, true}}) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        Rig rig;
        rig.employees({kSmith, kAsh});
        rig.checks(december_checks());
        rig.run(4, c.from, c.to);
        EXPECT_EQ(count_of(rig.sink.text, "12-01-89 00102"), c.has_first ? 1u : 0u);
        EXPECT_EQ(count_of(rig.sink.text, "12-20-89 00104"), c.has_last ? 1u : 0u);
        const std::string checks = std::to_string((c.has_first ? 1 : 0) + (c.has_last ? 1 : 0));
        EXPECT_EQ(count_of(rig.sink.text, "NUMBER OF CHECKS:            " + checks), 1u);
    }
}

std::size_t count_of(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         from = at + 2, at = text.find("\r\n", from))
        lines.push_back(text.substr(from, at - from));
    return lines;
}

TEST(IndividualPayRecord, GroupsByEmployeeWithTheUnionColumnAndTheVoidedLine) {
    Rig rig;
    rig.employees({kSmith, kAsh});
    rig.checks(december_checks());
    rig.run(5, "12-01-89", "12-31-89");
    std::vector<std::string> lines = lines_of(rig.sink.text);
    ASSERT_GT(lines.size(), 30u);
    // The heading's title on a width of 132, the detail lines from line 12 of page 1.
    EXPECT_EQ(lines[5], std::string(43, ' ') + "INDIVIDUAL PAY RECORD FROM 12-01-89 TO 12-31-89");
    const std::string smith1 = "0001  " + pad("SMITH, J Q", 19) + " 12-01-89 00102   " +
                               num(40, 7) + "   " + num(5, 7) + "   " + num(0, 7) + " " +
                               num(500, 10) + " " + num(0, 11) + " " + num(20, 8) + " " +
                               num(3, 8) + " " + num(2, 8) + std::string(12, ' ');
    const std::string smith2 = std::string(6, ' ') + std::string(30, ' ') + "    " + num(400, 10) +
                               " " + num(100, 9) + " " + num(0, 9) + " " + num(50, 10) + " " +
                               num(37.55, 11) + " " + num(10, 8) + " " + num(5, 8) + " " +
                               num(30, 8) + " " + num(367.45, 11);
    EXPECT_EQ(lines[11], smith1);
    EXPECT_EQ(lines[12], smith2);
    // Employee 0001's subtotals: the rule, hours and the figures of line 1, the earnings line.
    EXPECT_EQ(lines[14], "                                           " + num(40, 7) + "   " +
                             num(5, 7) + "   " + num(0, 7) + " " + num(500, 10) + " " + num(0, 11) +
                             " " + num(20, 8) + " " + num(3, 8) + " " + num(2, 8) +
                             std::string(12, ' '));
    EXPECT_EQ(lines[15].substr(0, 40), "                 SUB-TOTALS             ");
    // ASH's check is voided: its second line says so, and its subtotals are zero.
    EXPECT_EQ(lines[17].substr(0, 40), "0002  " + pad("ASH, B", 19) + " 12-15-89 00101");
    EXPECT_EQ(lines[18].substr(0, 40), "      (THIS CHECK HAS BEEN VOIDED       ");
    EXPECT_EQ(lines[21], "                 SUB-TOTALS             " + num(0, 10) + " " + num(0, 9) +
                             " " + num(0, 9) + " " + num(0, 10) + " " + num(0, 11) + " " +
                             num(0, 8) + " " + num(0, 8) + " " + num(0, 8) + " " + num(0, 11));
    // The employee without a record: a blank name and no union dues.
    EXPECT_EQ(lines[23], "0009  " + std::string(19, ' ') + " 12-20-89 00104   " + num(0, 7) +
                             "   " + num(0, 7) + "   " + num(0, 7) + " " + num(200, 10) + " " +
                             num(25, 11) + " " + num(0, 8) + " " + num(0, 8) + " " + num(7, 8) +
                             std::string(12, ' '));
    EXPECT_EQ(count_of(rig.sink.text, "SUB-TOTALS"), 3u);
    EXPECT_NE(rig.sink.text.find(std::string(25, ' ') + "| UNION: " + num(20, 12) + " |"),
              std::string::npos);
    EXPECT_NE(rig.sink.text.find("      NUMBER OF CHECKS:            2"), std::string::npos);
}

TEST(WorkersCompRegister, TwoCodesGiveTwoGroupsEachWithItsOwnMeals) {
    Rig rig;
    rig.employees({kSmith, kAsh});
    rig.checks(december_checks());
    rig.run(6, "12-01-89", "12-31-89");
    std::vector<std::string> lines = lines_of(rig.sink.text);
    ASSERT_GT(lines.size(), 30u);
    // 8742 first: the check of the employee without a record, then its subtotals.
    EXPECT_EQ(lines[11], "8742  0009  " + std::string(24, ' ') + "00104  12-20-89   " +
                             num(200, 11) + " " + num(0, 11) + " " + num(0, 11) + " " + num(0, 11) +
                             " " + num(0, 10) + " " + num(25, 10) + "   " + "    ");
    EXPECT_EQ(lines[12], std::string(102, ' ') + num(7, 10) + " " + num(0, 10));
    EXPECT_EQ(lines[15], std::string(102, ' ') + num(7, 10) + " " + num(0, 10));
    // 8810: SMITH (union dues 20) and the voided check of ASH, whose 40.00 meals are not added.
    EXPECT_EQ(lines[17].substr(0, 34), "8810  0001  SMITH, J Q            ");
    EXPECT_EQ(lines[18], std::string(102, ' ') + num(2, 10) + " " + num(20, 10));
    EXPECT_EQ(lines[19].substr(0, 34), "8810  0002  ASH, B                ");
    EXPECT_EQ(lines[19].substr(lines[19].size() - 4), "VOID");
    EXPECT_EQ(lines[23], std::string(102, ' ') + num(2, 10) + " " + num(20, 10));
    EXPECT_EQ(count_of(rig.sink.text, "SUB-TOTALS"), 2u);
    EXPECT_NE(rig.sink.text.find("                                 | MEALS: " + num(9, 12) + " |"),
              std::string::npos);
}

TEST(CheckRegister, AlternatingMonthsPrintASubtotalAfterEveryCheck) {
    Rig rig;
    rig.employees({kSmith});
    rig.checks({{"11-03-89", "00201", "0001"},
                {"12-01-89", "00202", "0001"},
                {"11-10-89", "00203", "0001"}});
    rig.run(4, "11-01-89", "12-31-89");
    EXPECT_EQ(count_of(rig.sink.text, "SUB-TOTALS"), 3u);
}

TEST(CheckRegister, FortyFourChecksFillTheFirstPage) {
    Rig rig;
    rig.employees({kSmith});
    std::vector<Check> checks;
    for (int i = 1; i <= 45; ++i) checks.push_back({"12-04-89", common::zero_pad(i, 5), "0001"});
    rig.checks(checks);
    rig.run(4, "12-01-89", "12-31-89");
    const std::string& text = rig.sink.text;
    const std::size_t page2 = text.find("PAGE:  2 ");
    ASSERT_NE(page2, std::string::npos);
    EXPECT_EQ(count_of(text.substr(0, page2), "12-04-89"), 44u);
    // The form feed of page 2 follows the 44th check's line at once.
    const std::size_t feed = text.rfind('\f', page2);
    EXPECT_EQ(text.rfind("00044", feed), text.rfind("\r\n", feed - 3) + 2 + 30);
    EXPECT_NE(text.find("00045", page2), std::string::npos);
}

TEST(Registers, APeriodWithoutChecksShowsTheTwoLinesAndPrintsNothing) {
    Rig rig;
    rig.employees({kSmith});
    rig.checks(december_checks());
    rig.script = "x";
    common::Outcome outcome = rig.run(5, "06-01-89", "06-30-89");
    EXPECT_EQ(rig.sink.text, "");
    EXPECT_EQ(outcome.function_code(), 10);
    EXPECT_FALSE(rig.d.exists(common::ext::kSort));
    EXPECT_EQ(rig.pos, 1u);  // the key was awaited
    const platform::Screen& screen = rig.kit.screen();
    std::string row12, row13;
    for (int c = 1; c <= 80; ++c) {
        row12 += static_cast<char>(screen.at(12, c).ch);
        row13 += static_cast<char>(screen.at(13, c).ch);
    }
    EXPECT_EQ(row12, pad(std::string(24, ' ') + "THERE IS NO DATA FOR THIS PERIOD", 80));
    EXPECT_EQ(row13, pad(std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE...", 80));
}

}  // namespace

namespace {

std::string row_text(common::Kit& kit, int row) {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(kit.screen().at(row, c).ch);
    return common::rtrim(text);
}

TEST(ListsErrorTrap, TheFatalMessageGoesOnTheStatusRowOrOnRowFourAfterAPrinterMessage) {
    const std::string message = "*** FATAL ERROR 61 OCCURRED - CALL SUPPORT ***";
    const std::string centred = std::string(41 - message.size() / 2 - 1, ' ') + message;
    Rig quiet;
    common::run_body(quiet.kit, [](common::Kit& kit) -> common::Outcome {
        kit.fatal(platform::Status(platform::dos_error::kDiskFull, ""));
    });
    EXPECT_EQ(row_text(quiet.kit, 12), centred);
    EXPECT_EQ(quiet.pos, 0u);  // no key awaited

    Rig after_printer;
    after_printer.script = "x";
    common::run_body(after_printer.kit, [](common::Kit& kit) -> common::Outcome {
        kit.trap(platform::Status(platform::dos_error::kOutOfPaper, "printer"));
        kit.fatal(platform::Status(platform::dos_error::kDiskFull, ""));
    });
    EXPECT_EQ(row_text(after_printer.kit, 4), centred);
    EXPECT_EQ(row_text(after_printer.kit, 12), "");
}

}  // namespace

namespace {

// A report printed on a printout with its PDF beside the text: the text as the
// string sink of the other tests has it, and the PDF's file.
struct PdfRun {
    PdfRun(Rig& rig, int code, std::string from = "", std::string to = "")
        : pdf(rig.d.machine.root() + "/report.pdf") {
        rig.d.block.function_code = code;
        rig.d.block.period_from = std::move(from);
        rig.d.block.period_to = std::move(to);
        platform::Printout printer(
            std::make_unique<platform::TextPrinter>(platform::make_string_device(&text), 140),
            std::make_unique<platform::PdfPrintout>(
                pdf,
                platform::PdfLayout{kCondensed, kNormal, 0, platform::PaperSize::kLetter, 140}));
        rosterls::run_on(rig.kit, printer);
        EXPECT_TRUE(printer.close().is_ok());
        // KORVALDEN_KEEP_RENDER=/folder keeps the PDF for a person to read.
        if (const char* keep = std::getenv("KORVALDEN_KEEP_RENDER"))
            platform_rig::write_host(std::string(keep) + "/report-" + std::to_string(code) + ".pdf",
                                     platform_rig::read_host(pdf));
    }
    std::string text;
    std::string pdf;
};

TEST(ReportPdf, TheEmployeeListIsTwoCondensedPagesOf132ColumnsLineForLine) {
    Rig rig;
    rig.employees(numbered(13));
    Rig plain;
    plain.employees(numbered(13));
    plain.run(1);
    PdfRun run(rig, 1);
    EXPECT_EQ(run.text, plain.sink.text);  // the printer's bytes are those of the list
    const auto pages = pdf_rig::printed_pages(run.text, {kCondensed, kNormal});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][11], std::string(132, '-'));  // the heading's rule, on one line
    pdf_rig::expect_pages(run.pdf, pages, {pdf_rig::kCondensedPitch, pdf_rig::kCondensedPitch});
    const std::string all = pdf_rig::all_text(run.pdf);
    EXPECT_NE(all.find("NAME0013, A"), std::string::npos);
    for (char mode : {'\x1b', '\x0f', '\x12'}) EXPECT_EQ(all.find(mode), std::string::npos);
}

TEST(ReportPdf, ACheckRegisterIsItsCondensedPagesAndANormalTotalsPage) {
    Rig rig;
    rig.employees({kSmith});
    std::vector<Check> checks;
    for (int i = 1; i <= 45; ++i) checks.push_back({"12-04-89", common::zero_pad(i, 5), "0001"});
    rig.checks(checks);
    PdfRun run(rig, 4, "12-01-89", "12-31-89");
    // A form feed before every page, the first one included: three pages, not four.
    ASSERT_EQ(count_of(run.text, "\f"), 4u);
    const auto pages = pdf_rig::printed_pages(run.text, {kCondensed, kNormal});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[2][10].find("GRAND TOTALS PAGE"), std::string::npos);
    pdf_rig::expect_pages(
        run.pdf, pages,
        {pdf_rig::kCondensedPitch, pdf_rig::kCondensedPitch, pdf_rig::kNormalPitch});
}

}  // namespace
