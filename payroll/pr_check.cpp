// PR_CHECK: stub, check and alignment form as pages, and the one place that sends a page to the
// check printer.
#include "payroll/pr_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "common/emp_layout.h"
#include "common/money.h"
#include "common/print_mask.h"
#include "common/printing.h"
#include "platform/keys.h"

namespace payroll {

namespace {

namespace emp = common::emp;
namespace ytd = common::ytd;
using enum common::entry::Field;
using common::print_using;

constexpr int kPageLines = 21;
// The line of the check that holds the amount in words.
constexpr std::size_t kWordsLine = 12;

constexpr std::string_view kAlignmentStubLine =
    "  *** THIS LINE SHOULD BE RIGHT BELOW THE PERFORATION ON THE CHECK STUB ***";
constexpr std::string_view kAlignmentCheckLine =
    "                               *** THIS LINE SHOULD BE PRINTED ON THE CHECK ***";
// *VOID* in letters of the number sign, over the check's date, amount, name and address lines.
constexpr std::array<std::string_view, 6> kVoidLetters = {
    "       #   #           #    #   ####      #    #####           #   #",
    "        # #            #    #  #    #     #    #    #           # #",
    "      #######          #    #  #    #     #    #    #         #######",
    "        # #            #    #  #    #     #    #    #           # #",
    "       #   #            #  #   #    #     #    #    #          #   #",
    "                         ##     ####      #    #####",
};

constexpr std::string_view kAlignPrompt =
    "Press any key to align checks, then 'P' to print checks...";
// Shown on row 25 while the off-line prompt waits: the way out of a printer that stays dead.
constexpr std::string_view kAbandonKeys = "Any Key: Continue Printing   F4: Abandon This Check";

using platform::is_printer_error;

std::string spaces(long long n) {
    return std::string(static_cast<std::size_t>(std::max(0LL, n)), ' ');
}

double entry_number(const common::entry::Texts& entry, common::entry::Field field) {
    return common::basic_val(entry[field]);
}

bool entry_blank(const common::entry::Texts& entry, common::entry::Field field) {
    return entry[field].find_first_not_of(' ') == std::string::npos;
}

std::string field_text(const common::Record& record, emp::Field field) {
    return std::string(record.text(field));
}

// A deduction description in its 15 columns, right-aligned, so the amounts stay in column 38.
std::string description(const std::string& name) {
    std::string trimmed = common::rtrim(name);
    if (trimmed.size() >= 15) return trimmed.substr(trimmed.size() - 15);
    return spaces(static_cast<long long>(15 - trimmed.size())) + trimmed;
}

std::string status_text(const common::Record& employee) {
    std::string kind;
    switch (employee.text(emp::exemption_status)[0]) {
        case 'S':
            kind = " SINGLE-";
            break;
        case 'M':
            kind = "MARRIED-";
            break;
        case 'H':
            kind = "   HEAD-";
            break;
        default:
            kind = "        ";
            break;  // keeps the check date in its column
    }
    long long exemptions = common::whole_number(employee.number(emp::exemptions));
    return kind + common::zero_pad(exemptions, 2);
}

std::string full_name(const common::Record& employee) {
    return common::rtrim(employee.text(emp::first_name)) + " " +
           field_text(employee, emp::middle_initial) + " ";
}

// The employee line: "   CHECK DATE: " starts in column 54 whenever the names leave room.
std::string employee_line(const common::CommonBlock& block, const common::Record& employee) {
    std::string last = common::rtrim(employee.text(emp::last_name));
    std::string first = common::rtrim(employee.text(emp::first_name));
    long long filler =
        25 - static_cast<long long>(last.size()) - static_cast<long long>(first.size());
    return "EMP # " + field_text(employee, emp::employee_number) + "   " + full_name(employee) +
           last + " " + status_text(employee) + " " + spaces(filler) +
           "   CHECK DATE: " + block.period_from;
}

std::string ssn_line(const common::CommonBlock& block, const CheckFigures& figures) {
    std::string ssn = field_text(figures.employee, emp::ssn);
    return " SS # " + ssn.substr(0, 3) + "-" + ssn.substr(3, 2) + "-" + ssn.substr(5, 4) +
           spaces(12) + print_using("PAY RATE 1: ####.##", {figures.rates.rate_1}) +
           "     PERIOD ENDING: " + block.period_to;
}

bool owners_blank(const std::string& owners) {
    std::string first_five = owners.substr(0, std::min<std::size_t>(5, owners.size()));
    return first_five.find_first_not_of(' ') == std::string::npos;
}

std::size_t five(std::string_view check_number) {
    return std::min<std::size_t>(5, check_number.size());
}

// A print that failed: true when the check is given up. A printer failure shows the off-line
// prompt with F4 offered on row 25, and F4 gives up. Any other error ends the program through
// the trap, except those the trap passes (no printer sink reports them): the check has not
// printed and no prompt can bring it back, so it is given up too.
bool printer_failed(common::Kit& kit, const platform::Status& status) {
    if (!is_printer_error(status.error())) {
        kit.trap(status);
        return true;
    }
    platform::Colour saved = kit.screen().colour();
    kit.title();
    kit.print_centred(25, kAbandonKeys);
    kit.trap(status);
    kit.normal();
    kit.print_centred(25, std::string(78, ' '));
    kit.screen().set_colour(saved);
    return kit.last_key == platform::keys::kF4;
}

}  // namespace

PaidRates rates_as_paid(const common::entry::Texts& entry, const common::Record& employee) {
    auto rate = [&](common::entry::Field temp, common::entry::Field perm, emp::Field stored) {
        if (!entry_blank(entry, temp)) return entry_number(entry, temp);
        if (!entry_blank(entry, perm)) return entry_number(entry, perm);
        return employee.number(stored);
    };
    return {rate(temp_rate_1, perm_rate_1, emp::pay_rate_1),
            rate(temp_rate_2, perm_rate_2, emp::pay_rate_2)};
}

platform::Page stub_page(const common::CommonBlock& block, const CheckFigures& figures) {
    const PayResult& pay = figures.pay;
    const common::entry::Texts& entry = figures.entry;
    const common::Record& y = figures.ytd;
    auto year = [&](ytd::Money group) { return ytd::money(y, group, ytd::kYear); };
    const std::array<std::string, 4>& names = block.deduction_names;
    const double tips = entry_number(entry, common::entry::tips);
    const double meals = entry_number(entry, common::entry::meals);
    const char* kind = entry[vac_term_flag].starts_with('V') ? "VAC" : "REG";

    std::vector<std::string> l;
    l.emplace_back();
    l.push_back(owners_blank(block.owners) ? block.company_name
                                           : block.owners + spaces(6) + block.company_name);
    l.push_back(block.company_address + spaces(6) + block.company_city);
    l.emplace_back();
    l.push_back(employee_line(block, figures.employee));
    l.push_back(ssn_line(block, figures));
    l.push_back(print_using("REG-HOURS  ###.##            PAY RATE 2: ####.##      CHECK NUMBER: ",
                            {entry_number(entry, reg_hours_1) + entry_number(entry, reg_hours_2),
                             figures.rates.rate_2}) +
                block.check_number.substr(0, five(block.check_number)));
    l.push_back(print_using("OT-HOURS   ###.##",
                            {entry_number(entry, ot_hours_1) + entry_number(entry, ot_hours_2)}));
    l.push_back(print_using("DT-HOURS   ###.##            ..CURRENT..                  ..Y.T.D..",
                            {entry_number(entry, dt_hours_1) + entry_number(entry, dt_hours_2)}));
    l.push_back(print_using("                      GROSS  ######.##                   ######.##",
                            {pay.gross, year(ytd::Money::gross)}));
    l.push_back(kind +
                print_using("-EARN  ######.##   FD-TAX ######.##                   ######.##",
                            {pay.reg_earnings, pay.federal_tax, year(ytd::Money::federal_tax)}));
    l.push_back(print_using("OT-EARN   ######.##   FICA   ######.##                   ######.##",
                            {pay.ot_earnings, pay.fica, year(ytd::Money::fica)}));
    l.push_back(print_using("DT-EARN   ######.##   ST-TAX ######.##                   ######.##",
                            {pay.dt_earnings, pay.state_tax, year(ytd::Money::state_tax)}));
    l.push_back(
        print_using("BONUS/COMM #####.##   SDI    ######.##                   ######.##",
                    {entry_number(entry, bonus_base) * entry_number(entry, bonus_percent) / 100,
                     pay.sdi, year(ytd::Money::sdi)}));
    // Tips and meals are earned and taken off at once: the employee already has them.
    l.push_back(print_using("TIPS      ######.##   TIPS   ######.##                   ######.##",
                            {tips, tips, year(ytd::Money::tips)}));
    l.push_back(print_using("MEALS     ######.##   MEALS  ######.##                   ######.##",
                            {meals, meals, year(ytd::Money::meals)}));
    const std::string indent = spaces(12);
    l.push_back(indent + description(names[0]) +
                print_using("  ######.##                            ", {pay.pay_deduction[0]}));
    l.push_back(indent + description(names[1]) +
                print_using("  ######.##                ", {pay.pay_deduction[1]}) +
                "*** NET PAY ***");
    l.push_back(indent + description(names[2]) +
                print_using("  ######.##    * PRE-PAID *  #######.##",
                            {pay.pay_deduction[2], pay.net_pay}));
    l.push_back(indent + description(names[3]) +
                print_using("  ######.##                NOT  NEGOTIABLE", {pay.pay_deduction[3]}));
    l.emplace_back();
    platform::Page page = platform::Page::of_lines(l);
    page.hold_first = true;
    return page;
}

platform::Page check_page(const common::CommonBlock& block, const CheckFigures& figures) {
    const common::Record& employee = figures.employee;
    const double net = figures.pay.net_pay;
    std::vector<std::string> l(10);
    l.push_back(spaces(40) + block.period_from + spaces(10) + print_using("**$#######.##", {net}));
    l.emplace_back();
    l.push_back("    " + amount_in_words(net) +
                print_using(" DOLLARS AND ##/100 CENTS", {amount_cents(net)}));
    l.emplace_back();
    l.push_back("    " + full_name(employee) + field_text(employee, emp::last_name));
    l.push_back("    " + field_text(employee, emp::street));
    l.push_back("    " + common::rtrim(employee.text(emp::city)) + ", " +
                field_text(employee, emp::state) + "  " + field_text(employee, emp::zip_code));
    l.resize(kPageLines);
    return platform::Page::of_lines(l);
}

platform::Page alignment_page(std::string_view stub_mode) {
    std::vector<std::string> l;
    l.emplace_back();
    l.emplace_back(kAlignmentStubLine);
    l.resize(kPageLines);
    if (stub_mode == "C") {
        l.resize(kPageLines + 10);
        l.insert(l.end(), kVoidLetters.begin(), kVoidLetters.end());
        l.emplace_back(kAlignmentCheckLine);
        l.resize(2 * kPageLines);
    }
    return platform::Page::of_lines(l);
}

CheckPrintOutcome CheckPrinter::send(common::Kit& kit, const platform::Page& page) {
    const common::PageSent sent = common::print_page(
        kit, printout_, page, [&](const platform::Status& s) { return printer_failed(kit, s); });
    return sent == common::PageSent::kAbandoned ? CheckPrintOutcome::kAbandoned
                                                : CheckPrintOutcome::kPrinted;
}

CheckPrintOutcome CheckPrinter::close(common::Kit& kit) {
    platform::Status status = printout_.close();
    if (!status && printer_failed(kit, status)) return CheckPrintOutcome::kAbandoned;
    return CheckPrintOutcome::kPrinted;
}

CheckPrinter open_check_printer(common::Kit& kit, std::string_view report) {
    // Files and serial ports (a 90-byte buffer sets no width): no line breaking. The PDF's
    // pages are the continuous forms: a stub above a check.
    platform::Printout printout =
        common::open_printer(kit, kit.block().check_printer, report, 90, 0, 2 * kPageLines);
    if (!printout.is_open()) return CheckPrinter{};
    return CheckPrinter(std::move(printout));
}

CheckPrinter open_check_pdf(common::Kit& kit, std::string_view report) {
    platform::PrintJob job{std::string(report), kit.block().condensed_print,
                           kit.block().normal_print, 2 * kPageLines, &kit.clock()};
    job.pdf_only = true;
    platform::Result<platform::Printout> opened =
        platform::Printout::open(kit.disk(), kit.block().check_printer, 90, job);
    if (!kit.trap(opened.status()) || opened->pdf_path().empty()) return CheckPrinter{};
    return CheckPrinter(std::move(*opened));
}

std::vector<platform::Page> check_form(const common::CommonBlock& block,
                                       const CheckFigures& figures) {
    std::vector<platform::Page> form{stub_page(block, figures)};
    if (block.stub_mode == "C") form.push_back(check_page(block, figures));
    return form;
}

std::vector<platform::Page> reprint_of(std::vector<platform::Page> form) {
    if (form.size() >= 2 && form[1].statements.size() > kWordsLine)
        form[1].set_line(kWordsLine, "    " + std::string(kCopyWords));
    else if (form.size() == 1 && !form[0].statements.empty())
        form[0].set_line(0, kCopyWords);
    return form;
}

platform::Page copy_of(platform::Page page, std::string_view check_number, bool is_check) {
    if (!page.statements.empty())
        page.set_line(0, "COPY OF CHECK " + std::string(check_number) +
                             ", PRINTED ON PAPER BEFORE - NOT NEGOTIABLE");
    if (is_check && page.statements.size() > kWordsLine)
        page.set_line(kWordsLine, "    " + std::string(kCopyWords));
    return page;
}

CheckPrintOutcome print_stub(common::Kit& kit, CheckPrinter& printer, const CheckFigures& figures,
                             std::int64_t& register_count) {
    ++register_count;
    return printer.send(kit, stub_page(kit.block(), figures));
}

CheckPrintOutcome print_check(common::Kit& kit, CheckPrinter& printer,
                              const CheckFigures& figures) {
    return printer.send(kit, check_page(kit.block(), figures));
}

CheckPrintOutcome align_and_print(common::Kit& kit, CheckPrinter& printer,
                                  const CheckFigures& figures, std::int64_t& register_count,
                                  const BeforeCheck& before_check) {
    if (!amount_fits_check(figures.pay.net_pay)) {
        printer.close(kit);
        return CheckPrintOutcome::kRefused;
    }
    if (!printer.is_open()) return CheckPrintOutcome::kAbandoned;
    common::CommonBlock& block = kit.block();
    auto abandon = [&] {
        printer.close(kit);
        return CheckPrintOutcome::kAbandoned;
    };
    for (;;) {
        kit.title();
        kit.print_centred(25, kAlignPrompt);
        kit.blinking_block(kit.roles.title_fg + platform::kBlink, kit.roles.title_bg);
        kit.wait_key();
        if (kit.last_key == "P" || kit.last_key == "p") break;
        // The test print uses up a form and its check number.
        block.check_number =
            common::zero_pad(common::whole_number(common::basic_val(block.check_number)) + 1, 5);
        if (printer.send(kit, alignment_page(block.stub_mode)) == CheckPrintOutcome::kAbandoned)
            return abandon();
    }
    kit.normal();
    kit.print_centred(25, std::string(78, ' '));
    const std::vector<platform::Page> form = check_form(block, figures);
    if (before_check && !before_check(form)) return abandon();
    ++register_count;
    for (const platform::Page& page : form)
        if (printer.send(kit, page) == CheckPrintOutcome::kAbandoned) return abandon();
    return printer.close(kit);
}

bool amount_fits_check(double net_pay) {
    long long cents = common::whole_cents(net_pay);
    return cents >= 0 && cents < 100000000;
}

int amount_cents(double amount) {
    return static_cast<int>(common::whole_cents(amount) % 100);
}

std::string amount_in_words(double amount) {
    if (!amount_fits_check(amount))
        throw std::out_of_range("amount_in_words: no words for " + common::money_text(amount));
    const auto& units = common::units_words;
    const auto& tens = common::tens_words;
    auto unit = [&](long long n) { return std::string(units[static_cast<std::size_t>(n)]); };
    auto ten = [&](long long n) { return std::string(tens[static_cast<std::size_t>(n)]); };
    long long a = common::whole_cents(amount) / 100;  // the whole dollars
    std::string words;

    long long h = a / 100000;  // hundreds of thousands
    a -= 100000 * h;
    if (h > 0) words = unit(h) + " HUNDRED ";
    long long t = a / 1000;  // the thousands, 0 to 99
    a -= a / 10000 * 10000;
    long long u = a / 1000;
    a -= 1000 * u;
    if (h > 0 && t == 0) words += "THOUSAND ";
    if (t > 0 && t < 10) words += unit(u) + " THOUSAND ";
    if (t >= 10 && t < 20) words += ten(t) + " THOUSAND ";
    if (t >= 20) words += ten(t / 10) + " " + unit(u) + " THOUSAND ";

    h = a / 100;
    a -= 100 * h;
    if (h > 0) words += unit(h) + " HUNDRED ";
    t = a;  // 0 to 99
    u = a % 10;
    if (t > 0 && t < 10) words += unit(u) + " ";
    if (t >= 10 && t < 20) words += ten(t) + " ";
    if (t >= 20) words += ten(t / 10) + " " + unit(u);  // no space after the units word
    return words;
}

}  // namespace payroll
