#include "main/entry_screen.h"

#include <array>
#include <string>

#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/print_mask.h"

namespace taly {

namespace {

using common::FieldDef;
using K = common::FieldKind;
namespace emp = common::emp;

// Field i is element i − 1, in common::entry order; the widths add up to 170.
constexpr std::array<FieldDef, kEntryFields> kEntryForm = {{
    {6, 29, 6, K::kMoney},    // 1 regular hours, rate 1
    {7, 29, 6, K::kMoney},    // 2 overtime hours
    {8, 29, 6, K::kMoney},    // 3 double-time hours
    {9, 28, 7, K::kMoney},    // 4 temporary rate
    {10, 28, 7, K::kMoney},   // 5 permanent rate
    {6, 37, 6, K::kMoney},    // 6 regular hours, rate 2
    {7, 37, 6, K::kMoney},    // 7
    {8, 37, 6, K::kMoney},    // 8
    {9, 36, 7, K::kMoney},    // 9
    {10, 36, 7, K::kMoney},   // 10
    {11, 28, 6, K::kMoney},   // 11 commission/bonus percent
    {11, 39, 8, K::kMoney},   // 12 amount it applies to
    {12, 28, 8, K::kMoney},   // 13 tips
    {13, 28, 8, K::kMoney},   // 14 meals
    {14, 28, 1, K::kText},    // 15 alternate pay frequency
    {15, 28, 4, K::kText},    // 16 workers' comp code
    {16, 28, 5, K::kNumber},  // 17 check number
    {6, 71, 1, K::kText},     // 18 vacation or termination
    {7, 71, 8, K::kMoney},    // 19 gross override
    {8, 71, 8, K::kMoney},    // 20 federal tax
    {9, 72, 7, K::kMoney},    // 21 FICA
    {10, 71, 8, K::kMoney},   // 22 state tax
    {11, 73, 6, K::kMoney},   // 23 SDI
    {12, 72, 7, K::kMoney},   // 24 deduction 1
    {13, 72, 7, K::kMoney},   // 25 deduction 2
    {14, 72, 7, K::kMoney},   // 26 deduction 3
    {15, 72, 7, K::kMoney},   // 27 deduction 4
}};

constexpr std::array<common::JumpKey, 2> kEntryJumps = {
    {{'*', kBonusBaseField}, {'/', kGrossOverrideField}}};

constexpr std::array<std::string_view, 12> kLabelRows = {
    "                 Pay Rate:    #1      #2",
    "                Reg Hours:                     (Vac=V Termination=T):",
    "                 OT Hours:                      Gross Pay (OVERRIDE):",
    "                 DT Hours:                    Federal Tax (OVERRIDE):",
    "    Temporary Rate Change:                           FICA (OVERRIDE):",
    "    Permanent Rate Change:                      State Tax (OVERRIDE):",
    "      Commision/Bonus Pay:       % of                 SDI (OVERRIDE):",
    "                     Tips:                                (OVERRIDE):",
    "                    Meals:                                (OVERRIDE):",
    "  Alternate Pay Frequency:                                (OVERRIDE):",
    "       Workers' comp code:                                (OVERRIDE):",
    "             Check Number:",
};
constexpr int kFirstLabelRow = 5;

constexpr char kVertical = static_cast<char>(179);
constexpr char kHorizontal = static_cast<char>(196);

// Box rows 19 to 23 between the frame characters (columns 2 to 79).
std::string box_row(std::string_view left, int colon_1, int colon_2, std::string_view right = {},
                    int right_ends = 0) {
    std::string row(78, ' ');
    auto put = [&](int column, std::string_view text) {
        row.replace(static_cast<std::size_t>(column - 2), text.size(), text);
    };
    put(2, left);
    if (colon_1) put(colon_1, ":");
    if (colon_2) put(colon_2, ":");
    if (!right.empty()) put(right_ends - static_cast<int>(right.size()) + 1, right);
    return std::string(1, kVertical) + row + kVertical;
}

std::string deduction_name(common::Kit& kit, std::size_t k) {
    std::string name = kit.block().deduction_names[k].substr(0, 15);
    name.resize(15, ' ');
    return name;
}

// Where show_pay_result puts each figure of the check: on the row of its override field. Over
// an override that was typed goes the amount alone, from kTypedFigureColumn; beside a blank one
// the label and the amount, from kTaxFigureColumn for the taxes and from kDeductionFigureColumn
// for the deductions, whose label is their name after 12 blanks and before a colon.
struct PayFigure {
    EntryField override_field;
    std::string_view label;  // a tax's label; empty for a deduction
    int deduction;           // the deduction (0..3) of an unlabelled figure, otherwise -1
    double (*amount)(const payroll::PayResult& pay);
};
constexpr int kTypedFigureColumn = 70;
constexpr int kTaxFigureColumn = 47;
constexpr int kDeductionFigureColumn = 42;
constexpr std::string_view kFigureMask = "######.##";
constexpr int kNetPayRow = 16;
constexpr int kNetPayColumn = 62;

using Pay = payroll::PayResult;
constexpr std::array<PayFigure, 9> kPayFigures = {{
    {kGrossOverrideField, "             Gross Pay:", -1, [](const Pay& p) { return p.gross; }},
    {kFederalOverrideField, "           Federal Tax:", -1,
     [](const Pay& p) { return p.federal_tax; }},
    {kFicaOverrideField, "                  Fica:", -1, [](const Pay& p) { return p.fica; }},
    {kStateOverrideField, "             State Tax:", -1, [](const Pay& p) { return p.state_tax; }},
    {kSdiOverrideField, "            Disability:", -1, [](const Pay& p) { return p.sdi; }},
    {kDeduction1OverrideField, {}, 0, [](const Pay& p) { return p.pay_deduction[0]; }},
    {kDeduction2OverrideField, {}, 1, [](const Pay& p) { return p.pay_deduction[1]; }},
    {kDeduction3OverrideField, {}, 2, [](const Pay& p) { return p.pay_deduction[2]; }},
    {kDeduction4OverrideField, {}, 3, [](const Pay& p) { return p.pay_deduction[3]; }},
}};

const std::string_view kTitles[] = {"    ENTER PAYROLL DATA    ", "    ENTER PAYROLL DATA    ",
                                    "  PRE-PAY OR TERMINATION  "};

}  // namespace

void draw_entry_screen(common::Kit& kit, EntryScreen screen) {
    kit.show_cursor(false);
    kit.title();
    kit.cls();
    kit.title_box(kTitles[static_cast<int>(screen)]);
    kit.function_keys(screen == EntryScreen::kPrePay
                          ? "F7: Process Data   F4: Abandon Entry"
                          : "F7: Process Data   F2: Edit Employee Info   F4: Abandon Entry");
    if (screen == EntryScreen::kModify) {
        kit.title();
        kit.print_at(2, 30, " MODIFY");
    }
    kit.normal();
    for (std::size_t i = 0; i < kLabelRows.size(); ++i)
        kit.print_at(kFirstLabelRow + static_cast<int>(i), 1, kLabelRows[i]);

    kit.print_at(17, 1,
                 std::string(1, static_cast<char>(218)) + std::string(26, kHorizontal) +
                     static_cast<char>(194) + std::string(22, kHorizontal) +
                     static_cast<char>(194) + std::string(28, kHorizontal) +
                     static_cast<char>(191));
    kit.print_at(18, 1,
                 std::string(1, kVertical) + std::string(26, ' ') + static_cast<char>(192) +
                     " EMPLOYEE INFORMATION " + static_cast<char>(217) + std::string(28, ' ') +
                     kVertical);
    kit.print_at(19, 1, box_row("  Employee's NO.:", 41, 66));
    kit.print_at(20, 1, box_row("      Department:", 41, 66));
    kit.print_at(21, 1, box_row("            Name:", 0, 0, "Exemption Status:", 66));
    kit.print_at(22, 1, box_row("        W/C Code:", 0, 0, "1099:", 66));
    kit.print_at(23, 1, box_row(" Pay Rates (1-2):", 0, 0, "SSN:", 66));
    kit.print_at(24, 1,
                 std::string(1, static_cast<char>(192)) + std::string(78, kHorizontal) +
                     static_cast<char>(217));
}

void show_employee_panel(common::Kit& kit, const common::Record& master) {
    kit.normal();
    for (std::size_t k = 0; k < 4; ++k)
        kit.print_at(12 + static_cast<int>(k), 43, deduction_name(kit, k));
    kit.print_at(19, 26, deduction_name(kit, 0));
    kit.print_at(20, 26, deduction_name(kit, 1));
    kit.print_at(19, 51, deduction_name(kit, 2));
    kit.print_at(20, 51, deduction_name(kit, 3));

    struct Standing {
        emp::Field field;
        int row;
        int column;
    };
    const Standing standing[] = {{emp::deduction_1, 19, 43},
                                 {emp::deduction_2, 20, 43},
                                 {emp::deduction_3, 19, 68},
                                 {emp::deduction_4, 20, 68}};
    for (const Standing& s : standing) {
        const double amount = master.number(s.field);
        platform::Colour colour = common::amount_colour(amount, kit.roles);
        kit.colour(colour.fg, colour.bg);
        kit.print_at(s.row, s.column, common::print_using("####.##", {amount}));
    }

    kit.title();
    kit.print_at(21, 68,
                 std::string(master.text(emp::exemption_status)) +
                     common::zero_pad(common::whole_number(master.number(emp::exemptions)), 2));
    kit.print_at(22, 68, master.text(emp::form_1099) == "1" ? "YES" : "NO");
    kit.print_at(19, 20, master.text(emp::employee_number));
    kit.print_at(20, 20, master.text(emp::department));
    kit.print_at(21, 20,
                 common::rtrim(master.text(emp::first_name)) + " " +
                     std::string(master.text(emp::middle_initial)) + " " +
                     common::rtrim(master.text(emp::last_name)));
    kit.print_at(22, 20, master.text(emp::wc_code));
    struct Rate {
        emp::Field rate;
        emp::Field type;
        int column;
    };
    for (const Rate& r :
         {Rate{emp::pay_rate_1, emp::pay_type_1, 20}, Rate{emp::pay_rate_2, emp::pay_type_2, 37}}) {
        std::string_view type = master.text(r.type);
        std::string kind = type == "S" ? "(SALARY)" : type == "H" ? "(HOURLY)" : "(UNION RATE)";
        kit.print_at(23, r.column, common::print_using("####.## ", {master.number(r.rate)}) + kind);
    }
    std::string_view ssn = master.text(emp::ssn);
    kit.print_at(23, 68,
                 std::string(ssn.substr(0, 3)) + "-" + std::string(ssn.substr(3, 2)) + "-" +
                     std::string(ssn.substr(5, 4)));
    kit.normal();
}

bool show_employee_panel(common::Kit& kit, std::int64_t employee_record) {
    platform::Result<common::Record> master =
        common::read_employee(kit.disk(), kit.block(), employee_record, common::ext::kEmployees);
    if (!kit.trap(master.status())) return false;
    show_employee_panel(kit, *master);
    return true;
}

common::FormEditor set_entry_fields(common::Kit& kit, EntryKeys keys) {
    common::Form form{kEntryForm, kEntryJumps};
    form.end_keys = keys == EntryKeys::kProcessAbandonOrEdit
                        ? std::span<const common::EndKey>(common::kProcessAbandonOrEdit)
                        : std::span<const common::EndKey>(common::kProcessOrAbandon);
    return common::FormEditor(kit, form, kEntryMessageRow);
}

common::entry::Texts entry_values(const common::FormEditor& form) {
    common::entry::Texts values;
    for (int i = 1; i <= kEntryFields; ++i)
        values[static_cast<std::size_t>(i - 1)] = std::string(form.value(i));
    return values;
}

void show_entry_values(common::FormEditor& form, const common::entry::Texts& values) {
    form.kit().normal();
    for (int i = 1; i <= kEntryFields; ++i) {
        form.set_value(i, values[static_cast<std::size_t>(i - 1)]);
        form.show_field(i);
    }
}

bool validate_entry(common::FormEditor& form) {
    static constexpr std::string_view kFrequencies = "AMSBWD ";
    static constexpr std::string_view kVacTerm = " TV";
    if (kFrequencies.find(form.value(kAltFrequencyField)[0]) == std::string_view::npos) {
        form.fail_field(kAltFrequencyField, "INVALID PAY FREQUENCY");
        return false;
    }
    if (kVacTerm.find(form.value(kVacTermField)[0]) == std::string_view::npos) {
        form.fail_field(kVacTermField, "MUST BE EITHER VACATION OR TERMINATION CHECK");
        return false;
    }
    return true;
}

void show_pay_result(common::FormEditor& form, const payroll::PayResult& pay) {
    common::Kit& kit = form.kit();
    kit.normal();
    for (const PayFigure& figure : kPayFigures) {
        const int row = form.field(figure.override_field).row;
        const std::string amount = common::print_using(kFigureMask, {figure.amount(pay)});
        if (!form.is_blank(figure.override_field)) {
            kit.print_at(row, kTypedFigureColumn, amount);
        } else if (figure.deduction < 0) {
            kit.print_at(row, kTaxFigureColumn, std::string(figure.label) + amount);
        } else {
            kit.print_at(row, kDeductionFigureColumn,
                         std::string(12, ' ') +
                             deduction_name(kit, static_cast<std::size_t>(figure.deduction)) + ":" +
                             amount);
        }
    }
    kit.blinking_normal();
    kit.print_at(kNetPayRow, kNetPayColumn,
                 common::print_using("Net Pay:######.##", {pay.net_pay}));
    kit.normal();
}

}  // namespace taly
