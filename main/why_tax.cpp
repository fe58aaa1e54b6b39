#include "main/why_tax.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "common/emp_layout.h"
#include "common/money.h"
#include "common/print_mask.h"
#include "platform/cp437.h"

namespace taly {

namespace {

namespace emp = common::emp;
using payroll::LimitTrace;
using payroll::TaxSource;

// The two tables side by side: a label and two figures of 10 columns each.
constexpr int kLeftColumn = 1;
constexpr int kLeftLabelWidth = 19;
constexpr int kRuleColumn = 40;
constexpr int kRightColumn = 41;
constexpr int kRightLabelWidth = 20;
constexpr int kFigureWidth = 10;
constexpr int kFirstRow = 5;
constexpr int kNoteRow = 23;

// A figure's 10 columns: an amount, a rate in per cent, a word, or nothing.
std::string amount(double value) {
    return " " + common::print_using("######.##", {value});
}
std::string percent(double rate) {
    return amount(rate * 100);
}
std::string word(std::string_view text) {
    std::string cell(static_cast<std::size_t>(kFigureWidth) - text.size(), ' ');
    return cell + std::string(text);
}
const std::string kNone(static_cast<std::size_t>(kFigureWidth), ' ');
std::string up_to(double limit) {
    return std::isinf(limit) ? word("NO LIMIT") : amount(limit);
}

enum class Style { kPlain, kHead, kTotal };

struct Row {
    std::string label;
    std::string first;
    std::string second;
    Style style = Style::kPlain;
};

void draw_rows(common::Kit& kit, const std::vector<Row>& rows, int column, int label_width) {
    int row = kFirstRow;
    for (const Row& r : rows) {
        if (r.style == Style::kHead)
            kit.title();
        else if (r.style == Style::kTotal)
            kit.highlight();
        else
            kit.normal();
        std::string label = r.label;
        label.resize(static_cast<std::size_t>(label_width), ' ');
        kit.print_at(row++, column, label + r.first + r.second);
    }
    kit.normal();
}

std::string count_of(double n, std::string_view one, std::string_view many) {
    const long long whole = common::whole_number(n);
    return std::to_string(whole) + " " + std::string(whole == 1 ? one : many);
}

// Federal and state: the wages, the table, the employee's own amounts, the check's figure.
std::vector<Row> income_tax_rows(const ShownCheck& check) {
    const payroll::PayTrace& t = check.trace;
    const payroll::FederalTrace& f = t.federal;
    const payroll::StateTrace& s = t.state;
    // The figures of a table that was not looked at (a fixed amount) stay empty.
    const bool f_table = !f.fixed_used && f.table_found;
    const bool f_over = f_table && f.bracket > 0;  // over the threshold: in a bracket
    const bool s_table = !s.fixed_used && s.worked && s.table_found;
    const bool s_credit = !s.fixed_used && s.worked;
    const bool s_year = s_table && s.bracket > 1;  // bracket 1 is worked per period at once
    auto shown = [](bool when, double value) { return when ? amount(value) : kNone; };
    auto typed = [](const auto& tax) {
        return tax.source == TaxSource::kOverride ? amount(tax.override_amount) : kNone;
    };
    const double pretax = t.pretax_401k[0] + t.pretax_401k[1];
    const double exemptions = check.employee.number(emp::exemptions);

    std::vector<Row> rows;
    rows.push_back({"INCOME TAXES", word("FEDERAL"), word("STATE"), Style::kHead});
    rows.push_back({"Gross pay", amount(t.gross), amount(t.gross)});
    rows.push_back({"Less 401(k)", amount(pretax), amount(pretax)});
    rows.push_back({"Wages subject", amount(t.taxable_gross), amount(t.taxable_gross)});
    rows.push_back({"Less " + count_of(exemptions, "allowance", "allowances"),
                    shown(f_table, f.allowances), kNone});
    rows.push_back(
        {"Annualised x " + std::to_string(t.periods), kNone, shown(s_table, s.annual_wages)});
    rows.push_back({"Less std deduction", kNone, shown(s_table, s.standard_deduction)});
    rows.push_back({"Wages for the table", shown(f_table, f.wages), shown(s_table, s.income)});
    // Federal wages at or under the threshold withhold nothing: up to it at 0 %.
    rows.push_back({"Bracket over", shown(f_over, f.bracket_over), shown(s_year, s.bracket_over)});
    rows.push_back({"Bracket up to",
                    f_over    ? up_to(f.bracket_to)
                    : f_table ? amount(f.threshold)
                              : kNone,
                    s_table ? up_to(s.bracket_to) : kNone});
    rows.push_back({"Rate %",
                    f_over    ? percent(f.rate)
                    : f_table ? percent(0)
                              : kNone,
                    s_table ? percent(s.rate) : kNone});
    rows.push_back({"Plus constant", shown(f_over, f.constant), shown(s_year, s.constant)});
    rows.push_back({"Tax for the year", kNone, shown(s_year, s.annual_amount)});
    rows.push_back(
        {"Tax for the period", shown(f_table, f.table_amount), shown(s_table, s.period_amount)});
    rows.push_back(
        {"Less " + count_of(exemptions, "credit", "credits"), kNone, shown(s_credit, s.credit)});
    rows.push_back({"Tax by the table", shown(!f.fixed_used, f.table_amount),
                    shown(!s.fixed_used, s.table_amount)});
    rows.push_back(
        {"Added by employee", shown(!f.fixed_used, f.added), shown(!s.fixed_used, s.added)});
    rows.push_back({"Fixed amount", shown(f.fixed_used, f.fixed), shown(s.fixed_used, s.fixed)});
    rows.push_back({"Typed on the entry", typed(f), typed(s)});
    rows.push_back(
        {"THIS CHECK", amount(check.pay.federal_tax), amount(check.pay.state_tax), Style::kTotal});
    return rows;
}

// FICA and SDI: the wages, the rate, the annual maximum; then the FUTA and SUI wage bases.
std::vector<Row> limited_tax_rows(const ShownCheck& check) {
    const payroll::PayTrace& t = check.trace;
    const LimitTrace& fica = t.limits.fica;
    const LimitTrace& sdi = t.limits.sdi;
    const LimitTrace& futa = t.limits.futa;
    const LimitTrace& sui = t.limits.sui;
    auto rate = [](const LimitTrace& l) {
        if (l.overridden) return kNone;
        return l.subject ? percent(l.rate) : word("EXEMPT");
    };
    auto at_rate = [](const LimitTrace& l) {
        return l.overridden ? kNone : amount(l.before_limit);
    };
    auto typed = [](const LimitTrace& l) { return l.overridden ? amount(l.before_limit) : kNone; };
    auto counted = [](const LimitTrace& l, double value) {
        return l.subject ? amount(value) : word("NOT DUE");
    };

    std::vector<Row> rows;
    rows.push_back({"LIMITED TAXES", word("FICA"), word("SDI"), Style::kHead});
    rows.push_back({"Gross pay", amount(t.gross), amount(t.gross)});
    rows.push_back({"Less meals", amount(t.meals), kNone});
    rows.push_back({"Wages subject", amount(fica.wages), amount(sdi.wages)});
    rows.push_back({"Rate %", rate(fica), rate(sdi)});
    rows.push_back({"Tax at the rate", at_rate(fica), at_rate(sdi)});
    rows.push_back({"Typed on the entry", typed(fica), typed(sdi)});
    rows.push_back({"Wage limit", amount(fica.wage_base), amount(sdi.wage_base)});
    rows.push_back({"Most withheld a year", amount(fica.limit), amount(sdi.limit)});
    rows.push_back({"Withheld this year", amount(fica.year_to_date), amount(sdi.year_to_date)});
    rows.push_back({"Left under the limit", amount(fica.left), amount(sdi.left)});
    rows.push_back({"THIS CHECK", amount(check.pay.fica), amount(check.pay.sdi), Style::kTotal});
    rows.push_back({"WAGE BASES", word("FUTA"), word("SUI"), Style::kHead});
    rows.push_back({"Wages subject", counted(futa, futa.wages), counted(sui, sui.wages)});
    rows.push_back({"Wage base", amount(futa.wage_base), amount(sui.wage_base)});
    rows.push_back(
        {"Counted this year", counted(futa, futa.year_to_date), counted(sui, sui.year_to_date)});
    rows.push_back({"Left under the base", counted(futa, futa.left), counted(sui, sui.left)});
    rows.push_back({"TAXABLE THIS CHECK", amount(check.pay.futa_wages), amount(check.pay.sui_wages),
                    Style::kTotal});
    return rows;
}

// The two lines under the limited taxes: why a figure is not what its rate gives.
std::array<std::string, 2> notes(const payroll::PayTrace& t) {
    if (t.form_1099)
        return {"FORM-1099 PAYEE: NOTHING IS WITHHELD", "AND NO FUTA OR SUI WAGES COUNT"};
    std::string reached;
    const std::pair<const LimitTrace*, std::string_view> limits[] = {{&t.limits.fica, "FICA"},
                                                                     {&t.limits.sdi, "SDI"},
                                                                     {&t.limits.futa, "FUTA"},
                                                                     {&t.limits.sui, "SUI"}};
    for (const auto& [limit, name] : limits)
        if (limit->limit_reached) reached += " " + std::string(name);
    if (reached.empty()) return {};
    return {"ANNUAL LIMIT REACHED:" + reached, "THE CHECK TAKES ONLY WHAT WAS LEFT"};
}

std::string frequency_name(char frequency) {
    switch (frequency) {
        case 'D':
            return "DAILY";
        case 'W':
            return "WEEKLY";
        case 'B':
            return "BIWEEKLY";
        case 'S':
            return "TWICE A MONTH";
        case 'M':
            return "MONTHLY";
        case 'A':
            return "ANNUAL";
        default:
            return "NO FREQUENCY";
    }
}

std::string employee_line(const ShownCheck& check) {
    const common::Record& e = check.employee;
    std::string status;
    switch (e.text(emp::exemption_status)[0]) {
        case 'M':
            status = "MARRIED";
            break;
        case 'H':
            status = "HEAD";
            break;
        default:
            status = "SINGLE";
            break;
    }
    std::string line = "EMP # " + std::string(e.text(emp::employee_number)) + "  " +
                       common::rtrim(e.text(emp::first_name)) + " " +
                       std::string(e.text(emp::middle_initial)) + " " +
                       common::rtrim(e.text(emp::last_name)) + "  " + status + "-" +
                       common::zero_pad(common::whole_number(e.number(emp::exemptions)), 2) + "  " +
                       frequency_name(check.trace.frequency) + ", " +
                       std::to_string(check.trace.periods) + " PAY PERIODS A YEAR";
    line.resize(80, ' ');
    return line;
}

}  // namespace

void draw_why_tax(common::Kit& kit, const ShownCheck& check) {
    kit.show_cursor(false);
    kit.normal();
    kit.cls();
    kit.title_box("  WHY IS THE TAX THIS MUCH?  ");
    kit.normal();
    kit.print_at(4, 1, employee_line(check));
    draw_rows(kit, income_tax_rows(check), kLeftColumn, kLeftLabelWidth);
    for (int row = kFirstRow; row <= 24; ++row)
        kit.print_at(row, kRuleColumn, std::string(1, platform::cp437::kBoxVertical));
    draw_rows(kit, limited_tax_rows(check), kRightColumn, kRightLabelWidth);
    const std::array<std::string, 2> lines = notes(check.trace);
    kit.highlight();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            kit.print_at(kNoteRow + static_cast<int>(i), kRightColumn + 1, lines[i]);
    kit.function_keys("Press any key to return to the form");
    kit.normal();
}

void show_why_tax(common::Kit& kit, const ShownCheck& check) {
    if (!check.calculated) {
        kit.beep();
        return;
    }
    const platform::Screen before = kit.screen();
    draw_why_tax(kit, check);
    kit.wait_key();
    kit.screen() = before;
}

}  // namespace taly
