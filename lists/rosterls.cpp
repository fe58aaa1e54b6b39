// The program frame of ROSTERLS, the name table, the employee list and the anniversary and
// birthday lists.
#include "lists/rosterls.h"

#include <algorithm>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/print_mask.h"
#include "common/report_writer.h"
#include "common/sort_file.h"
#include "platform/files.h"

namespace rosterls {

namespace emp = common::emp;
using common::Outcome;

const std::array<std::string_view, 13> kMonthNames = {
    "",          "JANUARY  ", "FEBRUARY ", "MARCH    ", "APRIL    ", "MAY      ", "JUNE     ",
    "JULY     ", "AUGUST   ", "SEPTEMBER", "OCTOBER  ", "NOVEMBER ", "DECEMBER "};

std::string short_form(std::string_view field) {
    std::size_t at = field.find("  ");
    return std::string(at == std::string_view::npos ? field : field.substr(0, at));
}

std::string long_form(std::string_view field) {
    std::size_t at = field.find("  ");
    return std::string(at == std::string_view::npos ? field : field.substr(0, at + 1));
}

std::string date_key(std::string_view date) {
    auto mid = [&](std::size_t from, std::size_t count) {
        return from < date.size() ? std::string(date.substr(from, count)) : std::string();
    };
    std::string last =
        date.size() >= 2 ? std::string(date.substr(date.size() - 2)) : std::string(date);
    return last + mid(0, 2) + mid(3, 2);
}

namespace {

// The employee master opened for one report, read through the error trap.
class EmployeeFile {
  public:
    explicit EmployeeFile(common::Kit& kit)
        : kit_(kit),
          file_(kit.open_random(common::data_file(kit.block(), common::ext::kEmployees),
                                emp::layout().length())) {}

    // Records 1 to the count, never past the end of the file (every further one is blank).
    std::int64_t records(long long count) const {
        if (!file_.is_open() || count <= 0) return 0;
        return std::min<std::int64_t>(count, file_.record_count());
    }
    // Record n; a record the trap let pass reads blank.
    common::Record read(std::int64_t n) {
        std::string bytes;
        if (!kit_.trap(file_.read(n, bytes))) bytes.clear();
        return common::Record(emp::layout(), bytes);
    }

  private:
    common::Kit& kit_;
    platform::RecordFile file_;
};

std::string system_date(common::Kit& kit) {
    return kit.clock().now().date_text();
}

// A letter outside a table prints as itself, blank-filled to the table's width.
std::string table_text(std::string_view letter,
                       std::initializer_list<std::pair<char, std::string_view>> table,
                       std::size_t width) {
    for (const auto& [key, text] : table)
        if (letter.size() == 1 && letter[0] == key) return std::string(text);
    return common::padded(letter, width);
}

std::string rate_label(const common::Record& r, std::size_t type, std::size_t rate) {
    if (r.number(rate) == 0) return "NONE ";
    return table_text(r.text(type), {{'S', "SAL. "}, {'H', "HR.  "}, {'U', "UNION"}}, 5);
}

std::string date_text(const common::Record& r, std::size_t month) {
    return std::string(r.text(month)) + "/" + std::string(r.text(month + 1)) + "/" +
           std::string(r.text(month + 2));
}

void employee_heading(Lists& lists) {
    common::ReportWriter& out = lists.report;
    out.company_heading(lists.kit.block(), system_date(lists.kit), 111);
    out.line(common::centred_text("EMPLOYEE LISTING BY LAST NAME", 132));
    out.line();
    out.line();
    out.line(
        "LASTNAME, FIRSTNAME M.I.            EMP. NO.            PAY RATE #1   1099     "
        "        HIRE DATE         W/C CODE       PHONE NUMBER");
    out.line(
        "STREET ADDRESS                      DEPT. NO.           PAY RATE #2   JOB TITLE"
        "        BIRTH DATE        DEDUCTION #1   DEDUCTION #3");
    out.line(
        "CITY, STATE  ZIP CODE               SOCIAL SECURITY #   PAY FREQ.     STATUS   "
        "        LAST RAISE DATE   DEDUCTION #2   DEDUCTION #4");
    out.line(std::string(132, '-'));
}

void employee_lines(Lists& lists, const common::Record& r) {
    const common::CommonBlock& block = lists.kit.block();
    std::string frequency_letter(r.text(emp::employee_frequency));
    if (frequency_letter == " ") frequency_letter = block.pay_frequency;
    std::string frequency = table_text(frequency_letter,
                                       {{'W', "WEEKLY      "},
                                        {'B', "BI-WEEKLY   "},
                                        {'S', "SEMI-MONTHLY"},
                                        {'M', "MONTHLY     "},
                                        {'A', "ANNUAL      "}},
                                       12);
    std::string status_letter(r.text(emp::exemption_status));
    std::string status = table_text(
        status_letter, {{'S', "SINGLE-"}, {'M', "MARRIED-"}, {'H', "HEAD-"}, {'E', "EXEMPT-"}}, 1);
    if (status == status_letter) status += "-";
    status += r.text(emp::exemptions);
    std::string initial(r.text(emp::middle_initial));
    std::string name = short_form(r.text(emp::last_name)) + ", " +
                       short_form(r.text(emp::first_name)) + " " + (initial == " " ? "" : initial);
    std::string wc(r.text(emp::wc_code));
    if (r.is_blank(emp::wc_code)) wc = "----";
    std::string_view ssn = r.text(emp::ssn);
    std::string ssn_text = std::string(ssn.substr(0, 3)) + "-" + std::string(ssn.substr(3, 2)) +
                           "-" + std::string(ssn.substr(5, 4));
    std::string phone = "(" + std::string(r.text(emp::phone_area)) + ") " +
                        std::string(r.text(emp::phone_exchange)) + "-" +
                        std::string(r.text(emp::phone_line));
    const std::string_view deductions = "###.##            ###.##";

    std::string line1 = name;
    common::put_at(line1, 37, r.text(emp::employee_number));
    common::put_at(line1, 57, rate_label(r, emp::pay_type_1, emp::pay_rate_1));
    line1 += r.text(emp::pay_rate_1);
    common::put_at(line1, 71, r.text(emp::form_1099) == "1" ? "YES" : "NO ");
    common::put_at(line1, 88, date_text(r, emp::hire_month));
    common::put_at(line1, 108, wc);
    common::put_at(line1, 118, phone);

    std::string line2(r.text(emp::street));
    common::put_at(line2, 37, r.text(emp::department));
    common::put_at(line2, 57, rate_label(r, emp::pay_type_2, emp::pay_rate_2));
    line2 += r.text(emp::pay_rate_2);
    common::put_at(line2, 71, r.text(emp::job_title));
    common::put_at(line2, 88, date_text(r, emp::birth_month));
    common::put_at(
        line2, 106,
        common::print_using(deductions, {r.number(emp::deduction_1), r.number(emp::deduction_3)}));

    std::string line3 = short_form(r.text(emp::city)) + ", " + std::string(r.text(emp::state)) +
                        " " + std::string(r.text(emp::zip_code));
    common::put_at(line3, 37, ssn_text);
    common::put_at(line3, 57, frequency);
    common::put_at(line3, 71, status);
    common::put_at(line3, 88, date_text(r, emp::last_raise_month));
    common::put_at(
        line3, 106,
        common::print_using(deductions, {r.number(emp::deduction_2), r.number(emp::deduction_4)}));

    lists.report.line(line1);
    lists.report.line(line2);
    lists.report.line(line3);
    lists.report.line();
}

// The status message, then the mode string the list starts with, sent until the printer takes
// it: the list waits for a printer that is off at its start.
void start_list(Lists& lists, std::string_view status_message, bool condensed) {
    lists.kit.print_centred(12, status_message);
    lists.kit.refresh(true);
    lists.report.hold_first();
    if (condensed)
        lists.report.condensed();
    else
        lists.report.normal();
    lists.report.flush();
}

Outcome list_done(Lists& lists) {
    lists.report.finish();
    return Outcome::hand_over(common::program::kMain, 0);
}

}  // namespace

void sort_name_table(std::vector<NameEntry>& table) {
    auto n = static_cast<std::int64_t>(table.size());
    auto at = [&](std::int64_t i) -> NameEntry& { return table[static_cast<std::size_t>(i - 1)]; };
    common::sort_entries(
        n, [&](std::int64_t i, std::int64_t k) { return at(i).key > at(k).key; },
        [&](std::int64_t i, std::int64_t k) { std::swap(at(i), at(k)); });
}

std::vector<NameEntry> sorted_name_table(const Lists& lists) {
    EmployeeFile file(lists.kit);
    std::vector<NameEntry> table;
    const std::int64_t n = file.records(lists.employee_count);
    table.reserve(static_cast<std::size_t>(n));
    for (std::int64_t r = 1; r <= n; ++r) {
        common::Record record = file.read(r);
        table.push_back(NameEntry{
            std::string(record.text(emp::last_name)) + std::string(record.text(emp::first_name)),
            r});
    }
    sort_name_table(table);
    return table;
}

Outcome print_employee_list(Lists& lists) {
    std::vector<NameEntry> table = sorted_name_table(lists);
    EmployeeFile file(lists.kit);
    start_list(lists, "PRINTING EMPLOYEE LIST BY LAST NAME, PLEASE WAIT...", true);
    common::ReportWriter& out = lists.report;
    out.page_number = 1;
    out.line_count = 0;
    for (std::size_t e = 0; e < table.size(); ++e) {
        lists.kit.refresh();
        common::Record record = file.read(table[e].record);
        if (out.line_count == 0) {
            employee_heading(lists);
            out.line_count += 12;
        }
        employee_lines(lists, record);
        out.line_count += 4;
        if (out.line_count > 57 && e + 1 < table.size()) {
            out.form_feed(true);
            out.line_count = 0;
            ++out.page_number;
        }
    }
    out.normal();
    out.form_feed(false);
    return list_done(lists);
}

namespace {

void month_heading(Lists& lists, bool birthdays, std::string_view month_name) {
    common::ReportWriter& out = lists.report;
    out.company_heading(lists.kit.block(), system_date(lists.kit), 51);
    if (birthdays) {
        out.line(common::centred_text(
            "BIRTHDAY LISTING FOR THE MONTH OF " + std::string(month_name), 74));
        out.line();
        out.line("NAME");
        out.line("STREET ADDRESS");
        out.line("CITY, STATE, ZIP                           POSITION         BIRTH DATE");
        out.line(std::string(74, '-'));
    } else {
        out.line(common::centred_text(
            "ANNIVERSARY LISTING FOR THE MONTH OF " + std::string(month_name), 75));
        out.line();
        out.line("NAME & [SPOUSE]");
        out.line("STREET ADDRESS                             JOB          ANNIVERSARY");
        out.line("CITY                STATE   ZIP           TITLE             DATE");
        out.line(std::string(69, '-'));
    }
    out.line();
}

// The text, dots to column 60, the date from column 61.
std::string dotted(std::string text, const std::string& date) {
    if (text.size() < 60) text.resize(60, '.');
    return text + date;
}

// The block of one employee when the employee qualifies; the lines it adds to the count.
int anniversary_block(Lists& lists, const common::Record& r, std::string_view month) {
    if (r.text(emp::anniversary_month) != month) return 0;
    common::ReportWriter& out = lists.report;
    out.line(long_form(r.text(emp::first_name)) + " & [ " +
             short_form(r.text(emp::spouse_first_name)) + " ]   " +
             std::string(r.text(emp::last_name)));
    out.line(r.text(emp::street));
    out.line(std::string(r.text(emp::city)) + " " + std::string(r.text(emp::state)) + "    " +
             std::string(r.text(emp::zip_code)) + "   " + std::string(r.text(emp::job_title)) +
             "  " + date_text(r, emp::anniversary_month));
    out.line();
    return 4;
}

int birthday_block(Lists& lists, const common::Record& r, std::string_view month) {
    const bool own = r.text(emp::birth_month) == month;
    const bool spouse = r.text(emp::spouse_birth_month) == month;
    if (!own && !spouse) return 0;
    common::ReportWriter& out = lists.report;
    std::string name = short_form(r.text(emp::first_name));
    if (r.is_blank(emp::middle_initial))
        name += " ";
    else
        name += " " + std::string(r.text(emp::middle_initial)) + " ";
    name = long_form(name + std::string(r.text(emp::last_name)));
    out.line(own ? dotted(name, date_text(r, emp::birth_month)) : name);
    int lines = 4;
    if (spouse) {
        out.line(dotted("  " + short_form(r.text(emp::spouse_first_name)) + " (SPOUSE) ",
                        date_text(r, emp::spouse_birth_month)));
        ++lines;
    }
    out.line(r.text(emp::street));
    std::string city = long_form(r.text(emp::city)) + ", " + std::string(r.text(emp::state)) +
                       "  " + std::string(r.text(emp::zip_code));
    common::put_at(city, 44, r.text(emp::job_title));
    out.line(city);
    out.line();
    return lines;
}

}  // namespace

Outcome print_month_list(Lists& lists, bool birthdays) {
    std::vector<NameEntry> table = sorted_name_table(lists);
    EmployeeFile file(lists.kit);
    start_list(lists,
               birthdays ? "PRINTING BIRTHDAY LIST, PLEASE WAIT..."
                         : "PRINTING ANNIVERSARY LIST, PLEASE WAIT...",
               false);
    const std::string month = system_date(lists.kit).substr(0, 2);
    const auto month_number = static_cast<std::size_t>(std::clamp(std::stoi(month), 1, 12));
    common::ReportWriter& out = lists.report;
    out.line_count = 0;
    out.page_number = 1;
    for (const NameEntry& entry : table) {
        lists.kit.refresh();
        if (out.line_count == 0) {
            month_heading(lists, birthdays, kMonthNames[month_number]);
            out.line_count += 12;
        }
        common::Record record = file.read(entry.record);
        out.line_count += birthdays ? birthday_block(lists, record, month)
                                    : anniversary_block(lists, record, month);
        if (out.line_count > 57) {
            out.form_feed(true);
            out.line_count = 0;
            ++out.page_number;
        }
    }
    out.form_feed(false);
    return list_done(lists);
}

Outcome run_on(common::Kit& kit, platform::Printout& printout) {
    kit.choose_colours();
    kit.normal();
    kit.show_cursor(false);
    kit.cls();
    const int code = kit.block().code();
    if (code < common::code::lists::kEmployeeList ||
        code > common::code::lists::kWorkersCompRegister)
        return Outcome::hand_over(common::program::kMain, 0);

    common::ReportWriter report(common::ReportFormat::register_printer(kit.block()), kit, printout);
    Lists lists{kit, report};
    auto employees = common::read_counters(kit.disk(), kit.block(), common::counters::kEmployees);
    if (kit.trap(employees.status())) lists.employee_count = employees->count();
    auto checks = common::read_counters(kit.disk(), kit.block(), common::counters::kRegister);
    if (kit.trap(checks.status())) lists.register_count = checks->count();
    kit.print_centred(12, "SORTING, PLEASE WAIT...");
    kit.refresh(true);

    switch (code) {
        case common::code::lists::kEmployeeList:
            return print_employee_list(lists);
        case common::code::lists::kAnniversaryList:
            return print_month_list(lists, false);
        case common::code::lists::kBirthdayList:
            return print_month_list(lists, true);
        default:
            return print_register(lists, code);
    }
}

// Registers and lists are 140 columns on a parallel or a serial printer.
constexpr int kRegisterWidth = 140;

Outcome run(common::Kit& kit) {
    // Started without a report to print (from the command line): back to the main program.
    const int code = kit.block().code();
    if (code < common::code::lists::kEmployeeList ||
        code > common::code::lists::kWorkersCompRegister)
        return Outcome::hand_over(common::program::kMain, 0);
    // The report printed on the register printer: a serial port without handshake and with a
    // line feed after each carriage return, a parallel port at 140 columns, or a file.
    static constexpr const char* kReports[] = {"EMPLOYEE-LIST", "ANNIVERSARY-LIST",
                                               "BIRTHDAY-LIST", "CHECK-REGISTER",
                                               "PAY-RECORD",    "WORKERS-COMP"};
    platform::Printout printer = common::open_printer(
        kit, kit.block().register_printer, kReports[code - common::code::lists::kEmployeeList],
        kRegisterWidth, kRegisterWidth);
    Outcome outcome = run_on(kit, printer);
    kit.trap(printer.close());
    return outcome;
}

}  // namespace rosterls
