// SELECT AN EMPLOYEE: the screen, its one-field form and the two searches. A number (a text
// that reads as a number above 0) takes the first record with that employee number; a name
// offers, one after the other, every record whose last name begins with the text until the
// operator answers Y.
#include "main/select_employee.h"

#include <cstdint>
#include <string>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"

namespace taly {

namespace {

constexpr std::string_view kTitle = "    SELECT AN EMPLOYEE    ";
constexpr std::string_view kFunctionKeys = "F7: Process Data  F4: Abandon Entry";
constexpr std::string_view kPrompt = "Enter name or number of employee you wish to select: ";
constexpr std::string_view kQuestion = "IS THIS THE CORRECT EMPLOYEE (Y/N)? ";
constexpr int kPromptRow = 10;
constexpr int kQuestionRow = 14;
constexpr int kQuestionColumn = 4;
constexpr int kAnswerColumn = 68;
constexpr common::FieldDef kSearchForm[] = {{kPromptRow, 54, 15, common::FieldKind::kText}};

void draw_selection_screen(common::Kit& kit) {
    kit.title();
    kit.cls();
    kit.title_box(kTitle);
    kit.function_keys(kFunctionKeys);
    kit.normal();
    kit.print_at(kPromptRow, 1, kPrompt);
}

// Offers one matching employee; true when the operator answers Y.
bool confirmed(common::Kit& kit, const common::Record& employee) {
    using common::emp::Field;
    kit.normal();
    kit.print_at(kQuestionRow, kQuestionColumn,
                 std::string(employee.text(Field::first_name)) +
                     std::string(employee.text(Field::middle_initial)) + ". " +
                     std::string(employee.text(Field::last_name)));
    kit.print(kQuestion);
    kit.blinking_block(kit.roles.normal_bg + platform::kBlink, kit.roles.normal_fg);
    kit.wait_key();
    kit.normal();
    kit.print_at(kQuestionRow, kAnswerColumn, kit.last_key);
    return kit.last_key == "Y" || kit.last_key == "y";
}

// Offers, one after the other, every employee of records 1 to `employee_count` whose last name
// begins with `search`; the record number of the one answered Y, or 0. Blank records match no
// search (it ends in a character that is not a space).
std::int64_t offer_matching_names(common::Kit& kit, const std::string& search,
                                  long long employee_count) {
    platform::Result<std::int64_t> found = common::scan_employees(
        kit.disk(), kit.block(), employee_count,
        [&](const common::Record& employee) {
            return employee.text(common::emp::last_name).substr(0, search.size()) == search &&
                   confirmed(kit, employee);
        },
        [&](const platform::Status& status) { return !kit.trap(status); });
    if (!kit.trap(found.status())) return 0;
    return *found;
}

}  // namespace

void store_pending_message(MainState& state, std::string_view text) {
    state.pending_message = std::string(text);
}

common::FormResult select_employee(common::Kit& kit, MainState& state, int message_row) {
    state.selected_record = 0;
    state.selected_number.clear();
    draw_selection_screen(kit);

    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), common::counters::kEmployees);
    kit.trap(counters.status());
    const long long employee_count = counters->count();

    common::FormEditor form(kit, kSearchForm, message_row);
    if (!state.pending_message.empty()) form.show_message(state.pending_message);
    state.pending_message.clear();

    common::FormResult result;
    for (;;) {
        form.go_to_field(1);
        result = form.edit();
        if (result == common::FormResult::kAbandon || !form.is_blank(1)) break;
    }
    if (result == common::FormResult::kAbandon) return result;

    const std::string search = common::rtrim(form.value(1));
    const double number = common::basic_val(search);
    std::int64_t found = 0;
    if (number > 0) {
        platform::Result<std::int64_t> record =
            common::find_emp_record(kit.disk(), kit.block(), number);
        if (kit.trap(record.status())) found = *record;
    } else {
        found = offer_matching_names(kit, search, employee_count);
    }
    if (found > 0) {
        platform::Result<common::Record> employee =
            common::read_employee(kit.disk(), kit.block(), found, common::ext::kEmployees);
        if (kit.trap(employee.status())) {
            state.selected_record = static_cast<int>(found);
            state.selected_number = std::string(employee->text(common::emp::employee_number));
        }
    }
    return result;
}

bool choose_employee(common::Kit& kit, MainState& state, int message_row) {
    for (;;) {
        if (select_employee(kit, state, message_row) == common::FormResult::kAbandon) return false;
        if (state.selected_record != 0) return true;
        store_pending_message(state, kEmployeeNotFound);
    }
}

}  // namespace taly
