// PRE: "Pre-pay or termination". One employee at a time: the entry form in its pre-pay form,
// the check calculated from the employee master and the working year-to-date record, posted in
// memory, printed through the alignment loop, and recorded only once it has printed. A check
// abandoned at the printer writes nothing; the form comes back with its values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/counters.h"
#include "common/emp.h"
#include "common/money.h"
#include "common/names.h"
#include "common/record_io.h"
#include "main/entry_screen.h"
#include "main/functions.h"
#include "main/select_employee.h"
#include "main/why_tax.h"
#include "payroll/calculate_pay.h"
#include "payroll/limits89.h"
#include "payroll/marked_print.h"
#include "payroll/posting.h"
#include "payroll/pr_check.h"
#include "payroll/prepay.h"
#include "platform/drive_map.h"
#include "platform/keys.h"

namespace taly {

namespace {

namespace ytd = common::ytd;

constexpr std::string_view kCheckNumberNotPositive = "CHECK NUMBER MUST BE POSITIVE";
constexpr std::string_view kCountersFull = "TOO MANY CHECKS ON FILE - NOTHING PRINTED";

bool refuse(common::FormEditor& form, std::string_view message) {
    form.show_message(message);
    return false;
}

bool refuse_file_error(common::FormEditor& form, const platform::Status& status) {
    return refuse(form, "CHECK NOT CALCULATED - FILE ERROR" + common::basic_str(status.error()));
}

// Steps 5 to 9 after F7: the check number, validation, the calculation from the master record
// and the working year-to-date record, the result on the screen, the refusals, and the posting
// in memory. True when the check may print; `check` then holds everything but the number it
// prints as. Nothing is written here. `shown` is the check the screen shows once it is
// calculated, accepted or not (for F1).
bool accept_prepaid(common::FormEditor& form, MainState& state, payroll::PrepaidCheck& check,
                    ShownCheck& shown) {
    common::Kit& kit = form.kit();
    common::CommonBlock& block = kit.block();
    const platform::Disk& disk = kit.disk();
    const std::int64_t n = state.selected_record;
    kit.show_cursor(false);
    if (!validate_entry(form)) return false;
    // The register holds 5 digits with leading zeros, whatever was typed.
    const long long number = common::whole_number(common::basic_val(form.value(kCheckNumberField)));
    if (number < 1 || number > 99999) {
        form.fail_field(kCheckNumberField, kCheckNumberNotPositive);
        return false;
    }
    block.check_number = common::zero_pad(number, 5);

    platform::Result<common::Record> master =
        common::read_employee(disk, block, n, common::ext::kEmployees);
    if (!kit.trap(master.status())) return refuse_file_error(form, master.status());
    const std::string today = kit.clock().now().date_text();
    block.period_from = today;
    block.period_to = today;

    platform::Result<common::Record> ytd_read =
        common::read_data_record(disk, block, common::ext::kWorkingYearToDate, ytd::layout(), n);
    if (!kit.trap(ytd_read.status())) return refuse_file_error(form, ytd_read.status());
    const common::entry::Texts values = entry_values(form);
    common::Record calculated = *master;
    payroll::PayTrace trace;
    const payroll::PayResult pay =
        payroll::calculate_pay(values, calculated, payroll::ytd_totals(*ytd_read),
                               payroll::company_pay_settings(block, today), &trace);
    show_pay_result(form, pay);
    shown = ShownCheck{true, pay, trace, calculated};
    if (pay.pay_frequency == ' ') {
        form.fail_field(kAltFrequencyField, kNoFrequency);
        return false;
    }
    if (pay.net_pay < 0) {
        // Edited again from field 1, whichever field F7 was pressed in.
        form.fail_field(1, kNegativeNet);
        return false;
    }
    // Words cover hundreds of thousands only: such a check must not print.
    if (!payroll::amount_fits_check(pay.net_pay))
        return refuse(form, payroll::kAmountTooLargeMessage);

    common::Record posted = *ytd_read;
    if (ytd::PostingResult added = payroll::post_ytd(posted, state.current_quarter, pay, values);
        !added)
        return refuse(form, "AMOUNT TOO LARGE TO STORE (YEAR-TO-DATE " +
                                platform::to_upper_ascii(added.overflowing_field) +
                                ") - NOTHING SAVED");
    // The check goes to the kept year-to-date record too: it must fit there as well.
    platform::Result<common::Record> kept =
        common::read_data_record(disk, block, common::ext::kYearToDate, ytd::layout(), n);
    if (!kit.trap(kept.status())) return refuse_file_error(form, kept.status());
    if (ytd::PostingResult added = payroll::post_ytd(*kept, state.current_quarter, pay, values);
        !added)
        return refuse(form, "AMOUNT TOO LARGE TO STORE (YEAR-TO-DATE " +
                                platform::to_upper_ascii(added.overflowing_field) +
                                ") - NOTHING SAVED");
    // A check that prints must be recordable: both counts must fit their counters first.
    platform::Result<common::CounterRecord> prepaid =
        common::read_counters(disk, block, common::counters::kPrepaid);
    platform::Result<common::CounterRecord> checks =
        common::read_counters(disk, block, common::counters::kRegister);
    if (!kit.trap(prepaid.status())) return refuse_file_error(form, prepaid.status());
    if (!kit.trap(checks.status())) return refuse_file_error(form, checks.status());
    if (!common::counter_field(prepaid->count() + 1) || !common::counter_field(checks->count() + 1))
        return refuse(form, kCountersFull);

    check.employee_record = n;
    check.entry = values;
    check.pay = pay;
    check.master = *master;
    check.posted_ytd = posted;
    check.check_date = today;
    check.register_count = checks->count();
    check.quarter = state.current_quarter;
    return true;
}

// Step 2: the last check number of counters record 4 becomes check_number; returns it.
long long take_last_check_number(common::Kit& kit) {
    platform::Result<common::CounterRecord> checks =
        common::read_counters(kit.disk(), kit.block(), common::counters::kRegister);
    kit.trap(checks.status());
    const long long last = checks ? checks->second_number() : 0;
    kit.block().check_number = common::zero_pad(last, 5);
    return last;
}

// Steps 2 to 11 for the chosen employee, until the check is recorded or F4 ends the form.
void prepay_one(common::Kit& kit, MainState& state) {
    common::CommonBlock& block = kit.block();
    std::optional<common::entry::Texts> abandoned;  // the values of a check abandoned
    std::string abandoned_message;
    for (;;) {
        draw_entry_screen(kit, EntryScreen::kPrePay);
        common::FormEditor form = set_entry_fields(kit, EntryKeys::kProcessOrAbandon);
        if (!show_employee_panel(kit, state.selected_record)) return;
        const long long last_check = take_last_check_number(kit);
        if (abandoned) {
            show_entry_values(form, *abandoned);
            form.show_message(abandoned_message);
        } else {
            form.set_value(kBonusPercentField, kDefaultBonusPercent);
            form.set_value(kCheckNumberField, common::zero_pad(last_check + 1, 5));
            kit.normal();
            form.show_field(kBonusPercentField);
            form.show_field(kCheckNumberField);
        }

        payroll::PrepaidCheck check;
        ShownCheck shown;
        // F1 explains the check on the screen, in the form and at the alignment prompt; the
        // printing's own prompts are left alone.
        std::optional<common::KeyTrap> why(std::in_place, kit, platform::keys::kF1,
                                           [&] { show_why_tax(kit, shown); });
        if (form.edit_until(1, [&] { return accept_prepaid(form, state, check, shown); }) ==
            common::FormResult::kAbandon)
            return;

        payroll::CheckPrinter printer = payroll::open_check_printer(kit);
        const payroll::CheckFigures figures{check.pay, check.entry, check.master, check.posted_ytd,
                                            payroll::rates_as_paid(check.entry, check.master)};
        std::int64_t register_count = check.register_count;
        const payroll::MarkedPrint printed = payroll::print_under_mark(
            kit, printer, figures, register_count,
            [&](const std::vector<platform::Page>& pages) {
                why.reset();
                check.check_number = block.check_number;
                check.register_count = register_count + 1;
                check.form = pages;
                return payroll::prepaid_group_name(check);
            },
            [&](common::WriteGroup& group) {
                return payroll::stage_prepaid_check(group, block, check);
            });
        switch (printed.end) {
            case payroll::MarkedEnd::kRecorded:
                return;
            case payroll::MarkedEnd::kNotRecorded:
                if (!kit.trap(printed.status)) {
                    form.show_message(printed.status.context());
                    kit.wait_key();
                }
                return;
            case payroll::MarkedEnd::kVoided:
                abandoned_message =
                    "CHECK " + check.check_number + " RECORDED VOID - DESTROY THE FORM";
                break;
            case payroll::MarkedEnd::kNotMarked:
                abandoned_message = "CHECK NOT PRINTED - FILE ERROR" +
                                    common::basic_str(printed.status.error()) +
                                    ": NOTHING WAS RECORDED";
                break;
            case payroll::MarkedEnd::kAbandoned:
                abandoned_message = std::string(payroll::kCheckAbandonedMessage);
                break;
        }
        abandoned = check.entry;
    }
}

}  // namespace

common::Outcome prepay_or_termination(common::Kit& kit, MainState& state) {
    while (choose_employee(kit, state, kit.message_row())) prepay_one(kit, state);
    return common::Outcome::back();
}

}  // namespace taly
