// ROSTERLS printouts byte for byte from small fixtures of employee and check register records:
// the employee list, the anniversary and birthday lists and the three period registers, on a
// kit over a headless console with the report going to a string.
#include "lists/rosterls.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/report_writer.h"
#include "platform/console_headless.h"
#include "tests/unit/data_drive.h"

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
    std::string date, number, employee, wc = "8810";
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
        return rosterls::run_on(kit, sink);
    }

    data_drive::DataDrive d;
    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    common::Kit kit;
    common::StringReportSink sink;
};

}  // namespace

namespace {

std::vector<std::string> employee_heading(int page) {
    return {"",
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

const Employee kSmith{"0001",
                      "SMITH",
                      "JOHN",
                      "Q",
                      {{emp::department, "01"},
                       {emp::street, "12 MAIN ST"},
                       {emp::city, "LOS ANGELES"},
                       {emp::state, "CA"},
                       {emp::zip_code, "90001"},
                       {emp::ssn, "123456789"},
                       {emp::exemption_status, "M"},
                       {emp::exemptions, " 2"},
                       {emp::pay_rate_1, "   8.50"},
                       {emp::pay_type_1, "H"},
                       {emp::pay_rate_2, "  12.75"},
                       {emp::pay_type_2, "U"},
                       {emp::wc_code, "8810"},
                       {emp::deduction_1, "  10.00"},
                       {emp::deduction_2, "    5.5"},
                       {emp::deduction_4, "  20.00"},
                       {emp::employee_frequency, "B"},
                       {emp::phone_area, "213"},
                       {emp::phone_exchange, "555"},
                       {emp::phone_line, "1234"},
                       {emp::job_title, "CLERK"},
                       {emp::form_1099, "1"},
                       {emp::birth_month, "03"},
                       {emp::birth_day, "15"},
                       {emp::birth_year, "1950"},
                       {emp::hire_month, "06"},
                       {emp::hire_day, "01"},
                       {emp::hire_year, "1985"}}};

const std::vector<std::string> kSmithLines = {
    cols({{1, "SMITH, JOHN Q"},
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

// Pads a line of `cols` to the place where the next text starts: the fields print whole.
std::string line_of(std::initializer_list<std::pair<int, std::string>> parts) {
    return cols(parts);
}

std::vector<std::string> kSmithLinesFull() {
    std::vector<std::string> smith = kSmithLines;
    smith[1] = line_of({{1, "12 MAIN ST" + std::string(15, ' ')},
                        {37, "01"},
                        {57, "UNION  12.75"},
                        {71, "CLERK" + std::string(10, ' ')},
                        {88, "03/15/1950"},
                        {106, " 10.00              0.00"}});
    smith[2] = line_of({{1, "LOS ANGELES, CA 90001     "},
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
    std::vector<std::string> adams = {
        line_of({{1, " ADAMS, AL "},
                 {37, "0002"},
                 {57, "NONE        "},
                 {71, "NO "},
                 {88, blank_date},
                 {108, "----"},
                 {118, "(   )    -    "}}),
        line_of({{1, std::string(25, ' ')},
                 {37, "  "},
                 {57, "NONE        "},
                 {71, std::string(15, ' ')},
                 {88, blank_date},
                 {106, "  0.00              0.00"}}),
        line_of({{1, ",    " + std::string(10, ' ')},
                 {37, "   -  -    "},
                 {57, "WEEKLY      "},
                 {71, " -  "},
                 {88, blank_date},
                 {106, "  0.00              0.00"}}),
        ""};
    std::vector<std::string> long_names = {
        line_of({{1, "ABCDEFGHIJKLMNO, ABCDEFGHIJ Z"},
                 {37, "0003"},
                 {57, "SAL.   15.00"},
                 {71, "NO "},
                 {88, blank_date},
                 {108, "----"},
                 {118, "(   )    -    "}}),
        adams[1],
        line_of({{1, ",    " + std::string(10, ' ')},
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
class OffPrinter : public platform::PrinterSink {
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
    platform::PrinterChannel channel(std::make_unique<OffPrinter>(&printed, 1), 140);
    common::PrinterReportSink printer(rig.kit, channel);
    rig.d.block.function_code = 1;
    rosterls::run_on(rig.kit, printer);
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(printed, kCondensed + crlf(employee_heading(1)) + crlf(kSmithLinesFull()) + kNormal +
                           "\f");
}

}  // namespace

namespace {

std::vector<std::string> month_heading(bool birthdays, int page) {
    std::vector<std::string> lines = {
        "",
        "",
        cols({{1, "JANE AND JOHN OWNER"}, {51, "DATE:  12-15-1989"}}),
        cols({{1, "ACME WIDGETS"}, {51, "PAGE:  " + std::to_string(page) + " "}}),
        ""};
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
    doe = dated(with(doe, {{emp::spouse_first_name, "MARY"}}), emp::spouse_birth_month, "12",
                "10", "1962");
    Employee roe = dated({"0002", "ROE", "SUE", " ", address("FRESNO")}, emp::birth_month, "05",
                         "01", "1970");
    roe = dated(with(roe, {{emp::spouse_first_name, "BOB"}}), emp::spouse_birth_month, "12", "01",
                "1969");
    Employee long_names = dated({"0003", "ABCDEFGHIJKLMNO", "ABCDEFGHIJ", "Z",
                                 address("ABCDEFGHIJKLMNOPQRST")},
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
                  kStreet, cols({{1, "LOS ANGELES , CA  90001     "}, {44, "CLERK          "}}),
                  "", "SUE ROE ", dots("  BOB (SPOUSE) ", "12/01/1969"), kStreet,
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
