// Payroll entry: "Enter payroll data", "Modify payroll data" and "Delete a payroll entry", and
// the automatic-check entries added when entry ends. An accepted check is written as one group
// (posting.h): the working employee record, the working year-to-date record, then the entry.
// A modification takes the old entry's posting back in memory before the new calculation, so
// that the annual limits see the totals without it, and writes both in the same write.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/print_mask.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "main/entry_screen.h"
#include "main/functions.h"
#include "main/select_employee.h"
#include "main/why_tax.h"
#include "payroll/calculate_pay.h"
#include "payroll/limits89.h"
#include "payroll/posting.h"
#include "platform/drive_map.h"
#include "platform/keys.h"

namespace taly {

namespace {

namespace ytd = common::ytd;
namespace pay = common::pay;
using common::FormResult;

constexpr int kEnterMode = 0;
constexpr int kModifyMode = 1;
constexpr int kDeleteMode = 2;

constexpr std::string_view kInvalidReference = "INVALID PAYROLL REFERENCE NUMBER";
// What each answer does, on one row with the block after it.
constexpr std::string_view kAutomaticQuestion =
    "Y adds an entry for every 'AUTOMATIC-CHECK' employee, N adds none (Y/N)?...";
constexpr std::string_view kPressAnyKey =
    "                    Press any key to continue...                    ";
constexpr std::string_view kEmployeeMissing = "THE EMPLOYEE OF THIS ENTRY IS NOT ON FILE";
constexpr std::string_view kTooManyEntries = "TOO MANY PAYROLL ENTRIES - NOTHING SAVED";

// A stored entry being modified: its reference number and its .PAY record.
struct StoredEntry {
    std::int64_t reference = 0;
    common::Record record;
};

// What an accepted F7 leaves for the writes.
struct AcceptedCheck {
    common::Record ytd;
    std::optional<common::Record> working;  // only when the record changed
    common::Record pay;
};

constexpr int kReferenceMessageRow = 23;

bool refuse_file_error(common::FormEditor& form, const platform::Status& status) {
    form.show_message("CHECK NOT CALCULATED - FILE ERROR" + common::basic_str(status.error()));
    return false;
}

// An amount or a total that its field cannot hold: nothing is cut, nothing written.
std::string too_large(std::string_view what) {
    return "AMOUNT TOO LARGE TO STORE (" + platform::to_upper_ascii(what) + ") - NOTHING SAVED";
}
bool refuse_too_large(common::FormEditor& form, std::string_view what) {
    form.show_message(too_large(what));
    return false;
}

// Steps 5 to 8 after F7: validation, the calculation from the working records (with the old
// entry taken back first when one is modified), the result on the screen, and the refusals.
// True when the check may be accepted; `out` then holds what is to be written. `shown` is the
// check the screen shows once it is calculated, accepted or not (for F1).
bool accept_check(common::FormEditor& form, MainState& state, const StoredEntry* old,
                  AcceptedCheck& out, ShownCheck& shown) {
    common::Kit& kit = form.kit();
    if (!validate_entry(form)) return false;
    const platform::Disk& disk = kit.disk();
    const common::CommonBlock& block = kit.block();
    const std::int64_t n = state.selected_record;
    const int quarter = state.current_quarter;

    platform::Result<common::Record> as_read =
        common::read_employee(disk, block, n, common::ext::kWorkingEmployees);
    if (!kit.trap(as_read.status())) return refuse_file_error(form, as_read.status());
    platform::Result<common::Record> ytd_read =
        common::read_data_record(disk, block, common::ext::kWorkingYearToDate, ytd::layout(), n);
    if (!kit.trap(ytd_read.status())) return refuse_file_error(form, ytd_read.status());
    common::Record working = *as_read;
    common::Record ytd_record = *ytd_read;
    if (old != nullptr) {
        platform::Result<common::Record> master =
            common::read_employee(disk, block, n, common::ext::kEmployees);
        if (!kit.trap(master.status())) return refuse_file_error(form, master.status());
        if (ytd::PostingResult taken = payroll::reverse_posting(ytd_record, quarter, old->record);
            !taken)
            return refuse_too_large(form, "YEAR-TO-DATE " + std::string(taken.overflowing_field));
        payroll::give_back_balances(working, old->record, *master);
    }

    const common::entry::Texts values = entry_values(form);
    const payroll::CompanyPaySettings settings =
        payroll::company_pay_settings(block, kit.clock().now().date_text());
    common::Record calculated = working;
    payroll::PayTrace trace;
    const payroll::PayResult result = payroll::calculate_pay(
        values, calculated, payroll::ytd_totals(ytd_record), settings, &trace);
    show_pay_result(form, result);
    shown = ShownCheck{true, result, trace, calculated};
    if (result.pay_frequency == ' ') {
        form.fail_field(kAltFrequencyField, kNoFrequency);
        return false;
    }
    if (result.net_pay < 0) {
        form.show_message(kNegativeNet);
        return false;
    }

    common::Record posted = ytd_record;
    if (ytd::PostingResult added = payroll::post_ytd(posted, quarter, result, values); !added)
        return refuse_too_large(form, "YEAR-TO-DATE " + std::string(added.overflowing_field));
    std::string refused;
    std::optional<common::Record> pay_record =
        payroll::make_pay_record(state.selected_number, values, result,
                                 payroll::trace_of_check(result, working, quarter), &refused);
    if (!pay_record) return refuse_too_large(form, refused);
    if (old == nullptr) {
        // The new entry's number must fit its counter before anything is written.
        platform::Result<common::CounterRecord> entries =
            common::read_counters(disk, block, common::counters::kPayroll);
        if (!kit.trap(entries.status())) return refuse_file_error(form, entries.status());
        if (!common::counter_field(entries->count() + 1)) {
            form.show_message(kTooManyEntries);
            return false;
        }
    }
    common::Record updated =
        payroll::store_employee_changes(working, values, result, settings.period_to);

    out.ytd = posted;
    out.pay = *pay_record;
    out.working.reset();
    if (updated.bytes() != as_read->bytes()) out.working = updated;
    return true;
}

void press_any_key(common::Kit& kit) {
    kit.show_cursor(false);
    kit.title();
    kit.print_centred(25, kPressAnyKey);
    kit.locate(25, 56);
    kit.blinking_block(kit.roles.title_fg + platform::kBlink, kit.roles.title_bg);
    kit.normal();
    kit.wait_key();
}

// Steps 2 to 11 for the employee state.selected_record: true when a check was accepted,
// false on F4. With `old`, that stored entry is modified; its values come from saved_entry.
bool enter_one(common::Kit& kit, MainState& state, const StoredEntry* old) {
    const EntryScreen screen = old != nullptr ? EntryScreen::kModify : EntryScreen::kEnter;
    for (;;) {
        draw_entry_screen(kit, screen);
        common::FormEditor form = set_entry_fields(kit, EntryKeys::kProcessAbandonOrEdit);
        if (!show_employee_panel(kit, state.selected_record)) return false;
        int first_field = 1;
        if (state.returning_from_employee) {
            show_entry_values(form, state.saved_entry);
            first_field = state.resume_field;
            state.returning_from_employee = false;
        } else {
            form.set_value(kBonusPercentField, kDefaultBonusPercent);
            kit.normal();
            form.show_field(kBonusPercentField);
        }

        AcceptedCheck accepted;
        ShownCheck shown;
        FormResult result;
        {
            // F1 explains the check on the screen, in the form and at the prompt after it.
            const common::KeyTrap why(kit, platform::keys::kF1, [&] { show_why_tax(kit, shown); });
            result = form.edit_until(
                first_field, [&] { return accept_check(form, state, old, accepted, shown); });
            if (result == FormResult::kProcess) press_any_key(kit);
        }
        if (result == FormResult::kAbandon) return false;
        if (result == FormResult::kEdit) {
            state.saved_entry = entry_values(form);
            state.resume_field = form.current_field();
            state.returning_from_employee = true;
            modify_employee(kit, state);  // always comes back here
            continue;
        }

        platform::Result<std::int64_t> written =
            payroll::write_entry(kit.disk(), kit.block(), state.selected_record, accepted.working,
                                 accepted.ytd, accepted.pay, old != nullptr ? old->reference : 0);
        if (!kit.trap(written.status())) {
            form.show_message("ENTRY NOT SAVED - FILE ERROR" +
                              common::basic_str(written.status().error()));
            kit.wait_key();
        }
        return true;
    }
}

void ask_for_automatic_checks(common::Kit& kit) {
    kit.show_cursor(false);
    kit.normal();
    kit.print_centred(16, kAutomaticQuestion);
    kit.blinking_block(kit.roles.normal_bg + platform::kBlink, kit.roles.normal_fg);
    kit.normal();
    kit.wait_key();
    if (kit.last_key == "Y" || kit.last_key == "y") add_automatic_checks(kit);
}

// --- modify and delete -----------------------------------------------------------------

constexpr common::FieldDef kReferenceForm[] = {{12, 62, 6, common::FieldKind::kNumber}};

void draw_reference_screen(common::Kit& kit, int mode) {
    kit.show_cursor(false);
    kit.title();
    kit.cls();
    kit.title_box(mode == kModifyMode ? "   MODIFY PAYROLL DATA   " : "  REMOVE A PAYROLL ENTRY ");
    kit.function_keys("F7: Process Data  F4: Abandon Entry");
    kit.normal();
    kit.print_at(12, 1,
                 std::string("Enter reference number of payroll record you wish to ") +
                     (mode == kModifyMode ? "modify:" : "delete:"));
}

// Takes the entry's posting back from its employee's working records and removes it; the
// message for the next prompt. Nothing is taken back for an employee no longer on file. The
// writes (the pending mark, the working records, every later entry moved down, the count) are
// one write group: a deletion is never left half-way.
void delete_entry(common::Kit& kit, MainState& state, std::int64_t reference,
                  const common::Record& entry, std::int64_t employee_record) {
    const common::CommonBlock& block = kit.block();
    auto not_deleted = [&](int error) {
        kit.show_message(kReferenceMessageRow,
                         "ENTRY NOT DELETED - FILE ERROR" + common::basic_str(error));
    };
    common::WriteGroup group(kit.disk(), block,
                             "DELETE PAYROLL ENTRY #" + std::to_string(reference));
    const platform::Disk& disk = group;
    if (employee_record > 0) {
        platform::Result<common::Record> ytd_read = common::read_data_record(
            disk, block, common::ext::kWorkingYearToDate, ytd::layout(), employee_record);
        platform::Result<common::Record> working =
            common::read_employee(disk, block, employee_record, common::ext::kWorkingEmployees);
        platform::Result<common::Record> master =
            common::read_employee(disk, block, employee_record, common::ext::kEmployees);
        if (!kit.trap(ytd_read.status()) || !kit.trap(working.status()) ||
            !kit.trap(master.status()))
            return not_deleted(kit.error_code);
        common::Record ytd_record = *ytd_read;
        if (ytd::PostingResult taken =
                payroll::reverse_posting(ytd_record, state.current_quarter, entry);
            !taken) {
            kit.show_message(kReferenceMessageRow,
                             too_large("YEAR-TO-DATE " + std::string(taken.overflowing_field)));
            return;
        }
        common::Record given_back = *working;
        payroll::give_back_balances(given_back, entry, *master);
        platform::Status status = common::mark_payroll_pending(disk, block);
        if (status && given_back.bytes() != working->bytes())
            status = common::write_employee(disk, block, employee_record, given_back,
                                            common::ext::kWorkingEmployees);
        if (status)
            status = common::write_data_record(disk, block, common::ext::kWorkingYearToDate,
                                               employee_record, ytd_record);
        if (!kit.trap(status)) return not_deleted(status.error());
    }
    if (!kit.trap(common::delete_pay_entry(disk, block, reference)))
        return not_deleted(kit.error_code);
    if (!kit.trap(group.commit())) return not_deleted(kit.error_code);
    store_pending_message(state,
                          "PAYROLL ENTRY #" + common::basic_str(static_cast<double>(reference)) +
                              " FOR EMPLOYEE # " + std::string(entry.text(pay::employee_number)) +
                              " HAS BEEN DELETED.");
}

// The employee's name as the entry panel writes it: first name, middle initial, last name.
std::string employee_name(const common::Record& employee) {
    namespace emp = common::emp;
    return common::rtrim(employee.text(emp::first_name)) + " " +
           std::string(employee.text(emp::middle_initial)) + " " +
           common::rtrim(employee.text(emp::last_name));
}

// Shows the entry about to be deleted (whose it is, its gross and net as stored) and asks. True
// for Y; N, Esc and F4 keep it; any other key beeps and waits for an answer.
bool deletion_confirmed(common::Kit& kit, std::int64_t reference, long long entry_count,
                        const common::Record& entry, std::int64_t employee_record) {
    std::string name = "NOT ON FILE";
    if (employee_record > 0) {
        platform::Result<common::Record> employee = common::read_employee(
            kit.disk(), kit.block(), employee_record, common::ext::kEmployees);
        if (kit.trap(employee.status())) name = employee_name(*employee);
    }
    kit.normal();
    kit.print_at(15, 1,
                 "    REFERENCE #" + common::basic_str(static_cast<double>(reference)) +
                     "     EMPLOYEE # " + std::string(entry.text(pay::employee_number)) +
                     "     NAME: " + name.substr(0, 36));
    const std::size_t amounts_start = entry.layout().offset(pay::gross);
    if (std::string_view(entry.bytes()).substr(amounts_start).find_first_not_of(' ') ==
        std::string_view::npos) {
        kit.print_at(17, 1, "    AUTOMATIC CHECK: THE PAYROLL RUN WORKS OUT ITS PAY");
    } else {
        // The net as the payroll run pays it: each stored amount in cents.
        const common::ytd::Amounts stored = payroll::stored_amounts(entry);
        using common::round_cents;
        double net = round_cents(stored.gross) - stored.tips - stored.meals -
                     round_cents(stored.federal_tax) - round_cents(stored.fica) -
                     round_cents(stored.state_tax) - round_cents(stored.sdi);
        for (double d : stored.deductions) net -= round_cents(d);
        kit.print_at(17, 1,
                     common::print_using("    GROSS PAY: ######.##        NET PAY: ######.##",
                                         {stored.gross, round_cents(net)}));
    }
    // Reference numbers are positions: the entries after this one move down a number.
    if (reference < entry_count) {
        const auto n = [](long long v) { return common::basic_str(static_cast<double>(v)); };
        kit.print_at(19, 1,
                     reference + 1 == entry_count
                         ? "    ENTRY #" + n(entry_count) + " WILL BECOME #" + n(reference)
                         : "    ENTRIES #" + n(reference + 1) + " TO #" + n(entry_count) +
                               " WILL BECOME #" + n(reference) + " TO #" + n(entry_count - 1));
    }
    kit.print_centred(21, "DELETE THIS ENTRY (Y/N)? ");
    kit.show_cursor(false);
    kit.blinking_block(kit.roles.normal_fg + platform::kBlink, kit.roles.normal_bg);
    kit.normal();
    for (;;) {
        kit.wait_key();
        const std::string& key = kit.last_key;
        if (key == "Y" || key == "y") return true;
        if (key.empty() || key == "N" || key == "n" || key == platform::keys::kEsc ||
            key == platform::keys::kF4)
            return false;
        kit.beep();
    }
}

common::Outcome reference_prompt(common::Kit& kit, MainState& state, int mode) {
    const platform::Disk& disk = kit.disk();
    const common::CommonBlock& block = kit.block();
    state.entry_mode = mode;
    for (;;) {
        draw_reference_screen(kit, mode);
        platform::Result<common::CounterRecord> entries =
            common::read_counters(disk, block, common::counters::kPayroll);
        kit.trap(entries.status());
        const long long entry_count = entries ? entries->count() : 0;

        std::int64_t reference = 0;
        while (reference == 0) {
            common::FormEditor form(kit, kReferenceForm, kReferenceMessageRow);
            if (!state.pending_message.empty()) form.show_message(state.pending_message);
            state.pending_message.clear();
            if (form.edit() == FormResult::kAbandon) {
                kit.block().function_code = 0;
                state.entry_mode = kEnterMode;
                state.returning_from_employee = false;
                return common::Outcome::back();
            }
            const double typed = common::basic_val(form.value(1));
            if (typed < 1 || typed > static_cast<double>(entry_count) ||
                typed != std::floor(typed)) {
                form.show_message(kInvalidReference);
                continue;
            }
            reference = static_cast<std::int64_t>(typed);
        }

        platform::Result<common::Record> entry =
            common::read_data_record(disk, block, common::ext::kPayroll, pay::layout(), reference);
        if (!kit.trap(entry.status())) continue;
        const std::string number(entry->text(pay::employee_number));
        platform::Result<std::int64_t> employee =
            common::find_emp_record(disk, block, common::basic_val(number));
        if (!kit.trap(employee.status())) continue;

        if (mode == kDeleteMode) {
            if (deletion_confirmed(kit, reference, entry_count, *entry, *employee))
                delete_entry(kit, state, reference, *entry, *employee);
            continue;
        }
        if (*employee == 0) {
            store_pending_message(state, kEmployeeMissing);
            continue;
        }
        state.selected_record = static_cast<int>(*employee);
        state.selected_number = number;
        state.saved_entry = common::entry_texts(*entry);
        state.resume_field = 1;
        state.returning_from_employee = true;
        const StoredEntry old{reference, *entry};
        enter_one(kit, state, &old);
        state.returning_from_employee = false;
    }
}

}  // namespace

common::Outcome enter_payroll(common::Kit& kit, MainState& state) {
    state.entry_mode = kEnterMode;
    state.returning_from_employee = false;
    for (;;) {
        if (!choose_employee(kit, state, kit.message_row())) {
            ask_for_automatic_checks(kit);
            return common::Outcome::back();
        }
        enter_one(kit, state, nullptr);
    }
}

common::Outcome modify_payroll(common::Kit& kit, MainState& state) {
    return reference_prompt(kit, state, kModifyMode);
}

common::Outcome delete_payroll(common::Kit& kit, MainState& state) {
    return reference_prompt(kit, state, kDeleteMode);
}

void add_automatic_checks(common::Kit& kit) {
    const platform::Disk& disk = kit.disk();
    const common::CommonBlock& block = kit.block();
    platform::Result<common::CounterRecord> employees =
        common::read_counters(disk, block, common::counters::kEmployees);
    platform::Result<common::CounterRecord> entries =
        common::read_counters(disk, block, common::counters::kPayroll);
    if (!kit.trap(employees.status()) || !kit.trap(entries.status())) return;
    const long long employee_count = employees->count();
    long long count = entries->count();
    if (count < 0) count = 0;

    platform::RecordFile master = kit.open_random(common::data_file(block, common::ext::kEmployees),
                                                  common::emp::layout().length());
    if (!master.is_open()) return;
    // Records beyond the end of the file are blank: none of them is an automatic check.
    const std::int64_t last = std::min<std::int64_t>(employee_count, master.record_count());
    std::vector<std::string> numbers;
    std::string bytes;
    for (std::int64_t r = 1; r <= last; ++r) {
        if (!kit.trap(master.read(r, bytes))) continue;
        common::Record employee(common::emp::layout(), bytes);
        if (employee.text(common::emp::automatic_check) == "Y")
            numbers.emplace_back(employee.text(common::emp::employee_number));
    }
    master.close();
    if (numbers.empty()) return;
    const long long new_count = count + static_cast<long long>(numbers.size());
    if (!common::counter_field(new_count)) {
        kit.show_message(kit.message_row(), kTooManyEntries);
        kit.wait_key();
        return;
    }
    // Every entry and the count: one write group, so that the count never counts an entry
    // the file does not hold, nor the file holds entries the count leaves out.
    common::WriteGroup group(kit.disk(), block, "AUTOMATIC-CHECK ENTRIES");
    platform::Result<platform::RecordFile> opened =
        group.open_random(common::data_file(block, common::ext::kPayroll), pay::layout().length());
    if (!kit.trap(opened.status())) return;
    platform::RecordFile payroll = std::move(*opened);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The employee number and 213 spaces: no values, the nine amounts blank.
        common::Record entry(pay::layout());
        entry.set_text(pay::employee_number, numbers[i]);
        if (!kit.trap(payroll.write(count + 1 + static_cast<std::int64_t>(i), entry.bytes())))
            return;
    }
    payroll.close();
    if (!kit.trap(common::write_count(group, block, common::counters::kPayroll, new_count))) return;
    if (!kit.trap(group.commit())) {
        kit.show_message(kit.message_row(), "AUTOMATIC-CHECK ENTRIES NOT SAVED - FILE ERROR" +
                                                common::basic_str(kit.error_code));
        kit.wait_key();
    }
}

}  // namespace taly
