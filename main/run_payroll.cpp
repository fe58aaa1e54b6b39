// Run the payroll: the run's check date, period-ending date and first check number into the
// shared block, then the hand-over to BATCHRUN, which prints the checks of the prepared
// payroll from the working files.
#include <array>
#include <string>

#include "common/counters.h"
#include "common/emp.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "main/functions.h"
#include "platform/keys.h"

namespace taly {

namespace {

using K = common::FieldKind;

constexpr std::array<common::FieldDef, 7> kRunForm = {{
    {10, 28, 2, K::kMonth},   // 1 check date
    {10, 31, 2, K::kDay},     // 2
    {10, 34, 4, K::kYear},    // 3
    {11, 28, 2, K::kMonth},   // 4 period-ending date
    {11, 31, 2, K::kDay},     // 5
    {11, 34, 4, K::kYear},    // 6
    {12, 28, 5, K::kNumber},  // 7 starting check number
}};
constexpr int kCheckYearField = 3;
constexpr int kCheckNumberField = 7;
constexpr int kMessageRow = 23;

constexpr std::array<common::ScreenLabel, 3> kLabels = {{
    {10, "        Enter check date:    -  -"},
    {11, "      Period ending date:    -  -"},
    {12, "        Starting check #:        "},
}};

std::string date_of(const common::FormEditor& form, int month_field) {
    return std::string(form.value(month_field)) + "-" + std::string(form.value(month_field + 1)) +
           "-" + std::string(form.value(month_field + 2));
}

}  // namespace

std::optional<common::Outcome> finish_run_first(common::Kit& kit) {
    if (!common::payroll_run_unfinished(kit.disk(), kit.block())) return std::nullopt;
    kit.show_cursor(false);
    kit.title();
    kit.cls();
    kit.title_box("  PAYROLL RUN UNFINISHED  ");
    kit.function_keys("F7: Finish The Payroll Run  F4: Return To The Menu");
    kit.highlight();
    kit.print_centred(9, "FINISH THE PAYROLL RUN FIRST");
    kit.normal();
    kit.print_centred(12, "A payroll run was stopped before it was finished. Until it is,");
    kit.print_centred(13, "payroll entries, pre-paid checks and voids would change what it");
    kit.print_centred(14, "prints, so they wait. Press F7 to finish the run now.");
    for (;;) {
        kit.wait_key();
        if (kit.last_key == platform::keys::kF7)
            return common::Outcome::hand_over(common::program::kBatchRun);
        if (kit.last_key == platform::keys::kF4) return common::Outcome::back();
        kit.beep();
    }
}

common::Outcome run_payroll(common::Kit& kit, MainState&) {
    common::CommonBlock& block = kit.block();
    // An interrupted run is finished with the dates and numbers it began with.
    if (common::payroll_run_unfinished(kit.disk(), block))
        return common::Outcome::hand_over(common::program::kBatchRun);
    platform::Result<common::CounterRecord> register_counters =
        common::read_counters(kit.disk(), block, common::counters::kRegister);
    kit.trap(register_counters.status());
    const long long last_check = register_counters ? register_counters->second_number() : 0;
    block.check_number = common::zero_pad(last_check, 5);

    kit.show_cursor(false);
    common::FormEditor form(kit, kRunForm, kMessageRow);
    kit.title();
    kit.cls();
    kit.title_box("   PROCESS PAYROLL DATA   ");
    kit.function_keys("F7: Process Data  F4: Abandon Entry");
    kit.normal();
    kit.print_labels(kLabels);

    const platform::DateTime today = kit.clock().now();
    for (int date : {1, 4}) {
        form.set_value(date, common::zero_pad(today.month, 2));
        form.set_value(date + 1, common::zero_pad(today.day, 2));
        form.set_value(date + 2, common::kTaxYear);
    }
    form.set_value(kCheckNumberField, common::zero_pad(last_check + 1, 5));
    form.show_fields();

    // All three checks run; the cursor ends at the last one that failed.
    const common::FormResult result = form.edit_until(1, [&] {
        bool passed = form.check_dates();
        if (form.value(kCheckYearField) != common::kTaxYear) {
            form.fail_field(kCheckYearField, "CHECK YEAR MUST BE 1989");
            passed = false;
        }
        if (common::basic_val(form.value(kCheckNumberField)) < 1) {
            form.fail_field(kCheckNumberField, "CHECK NUMBER MUST BE POSITIVE");
            passed = false;
        }
        return passed;
    });
    if (result != common::FormResult::kProcess) return common::Outcome::back();

    block.period_from = date_of(form, 1);
    block.period_to = date_of(form, 4);
    block.check_number = std::string(form.value(kCheckNumberField));
    return common::Outcome::hand_over(common::program::kBatchRun);
}

}  // namespace taly
