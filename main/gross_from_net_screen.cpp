// Compute gross from net: the calculator's form, its validation, the search shown line by line
// and the final table of gross, taxes and net. It touches no file; the figures are meant to be
// typed as overrides on the payroll entry form.
#include <array>
#include <string>

#include "common/form_editor.h"
#include "common/money.h"
#include "common/print_mask.h"
#include "main/functions.h"
#include "payroll/gross_from_net.h"

namespace taly {

namespace {

using common::FieldKind;

constexpr std::array<common::FieldDef, 4> kFields = {{
    {10, 31, 8, FieldKind::kMoney},   // net to pay
    {11, 32, 1, FieldKind::kText},    // marital status
    {12, 31, 2, FieldKind::kNumber},  // exemptions
    {13, 32, 1, FieldKind::kText},    // pay frequency
}};

constexpr std::array<std::string_view, 4> kPrompts = {
    "           Enter net to pay:  ",
    "   Marital status (M/S/H/E):  ",
    "       Number of exemptions:  ",
    "Pay frequency (D/W/B/S/M/A):  ",
};

constexpr int kNetField = 1, kStatusField = 2, kExemptionsField = 3, kFrequencyField = 4;
constexpr int kMessageRow = 23;
constexpr int kCalculationsRow = 16;
constexpr int kCalculationsColumn = 14;

// "CALCULATIONS: ###) GROSS ######.## --> NET ######.##"
std::string calculations_line(int iteration, double gross, double net) {
    return common::print_using("CALCULATIONS: ###) GROSS ######.## --> NET ######.##",
                               {iteration, gross, net});
}

void draw_form(common::Kit& kit, common::FormEditor& form) {
    kit.normal();
    kit.cls();
    kit.title_box("   COMPUTE NET TO GROSS   ");
    kit.function_keys("F7: Process Data  F4: Abandon Entry");
    kit.normal();
    for (std::size_t i = 0; i < kPrompts.size(); ++i)
        kit.print_at(10 + static_cast<int>(i), 1, kPrompts[i]);
    form.set_value(kFrequencyField, kit.block().pay_frequency);
    form.show_fields();
}

// Edits the form until its values pass; false on F4.
bool edit_until_valid(common::FormEditor& form) {
    return form.edit_until(kNetField, [&] {
        std::optional<payroll::GrossFromNetError> error = payroll::validate_gross_from_net(
            form.value(kNetField), form.value(kStatusField), form.value(kExemptionsField),
            form.value(kFrequencyField));
        if (error) form.fail_field(error->field, error->message);
        return !error;
    }) == common::FormResult::kProcess;
}

void show_result(common::Kit& kit, const payroll::GrossFromNet& result) {
    kit.normal();
    kit.print_at(kCalculationsRow, kCalculationsColumn,
                 calculations_line(result.iterations, result.gross, result.net_pay));
    kit.print_line();
    kit.print_line();
    kit.print_line("           GROSS    F/W TAX    FICA     S/W TAX     SDI     NET PAY ");
    kit.print_line("         --------- --------- --------- --------- --------- ---------");
    kit.print_line(
        common::print_using("         ######.## ######.## ######.## ######.## ######.## ######.##",
                            {result.gross, result.federal_tax, result.fica, result.state_tax,
                             result.sdi, result.net_pay}));
    kit.print_line();
    kit.print_line();

    const common::ColourRoles& r = kit.roles;
    kit.print_centred(22, "STRIKE ANY KEY WHEN READY...");
    kit.blinking_block(r.normal_bg + platform::kBlink, r.normal_fg);
    kit.print_centred(23, "NOTE:  IF YOU ARE GOING TO USE THESE FIGURES, ENTER THEM AS OVERRIDES.");
    kit.normal();
    kit.wait_key();
}

}  // namespace

common::Outcome compute_gross_from_net(common::Kit& kit, MainState&) {
    common::FormEditor form(kit, kFields, kMessageRow);
    draw_form(kit, form);
    if (!edit_until_valid(form)) return common::Outcome::back();

    double target = common::basic_val(form.value(kNetField));
    char status = form.value(kStatusField)[0];
    double exemptions = common::basic_val(form.value(kExemptionsField));
    char frequency = form.value(kFrequencyField)[0];
    kit.show_cursor(false);
    kit.normal();
    payroll::GrossFromNet result = payroll::gross_from_net_search(
        target, status, exemptions, frequency, [&kit](int iteration, double gross, double net) {
            kit.print_at(kCalculationsRow, kCalculationsColumn,
                         calculations_line(iteration, gross, net));
        });
    show_result(kit, result);
    return common::Outcome::back();
}

}  // namespace taly
