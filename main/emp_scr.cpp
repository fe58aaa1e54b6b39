// EMP_SCR: "Add a new employee" and "Modify an existing employee" on the employee screen.
// An add writes .EMP, .WRK, blank .YTD and .BAK records and counters record 1, in that order,
// only after every test has passed; a modify writes the whole record back into .EMP and carries
// only the fields the operator changed into .WRK, so that what payroll entry wrote there (a
// newer rate, balances) survives.
#include "main/emp_scr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/write_group.h"
#include "main/functions.h"
#include "main/select_employee.h"

namespace taly {

namespace {

using common::FieldDef;
using K = common::FieldKind;

// Form field i is element i − 1; the widths add up to the 281-byte employee record.
constexpr std::array<FieldDef, kEmployeeFormFields> kEmployeeForm = {{
    {5, 39, 2, K::kText},     // 1 department
    {6, 27, 15, K::kText},    // 2 last name
    {6, 43, 10, K::kText},    // 3 first name
    {6, 54, 1, K::kText},     // 4 middle initial
    {7, 27, 25, K::kText},    // 5 street
    {8, 27, 20, K::kText},    // 6 city
    {9, 27, 2, K::kText},     // 7 state
    {10, 27, 10, K::kText},   // 8 ZIP
    {11, 27, 9, K::kText},    // 9 social security number
    {12, 27, 1, K::kText},    // 10 exemption status
    {13, 27, 2, K::kNumber},  // 11 exemptions
    {14, 27, 7, K::kMoney},   // 12 pay rate 1
    {15, 27, 7, K::kMoney},   // 13 pay rate 2
    {16, 30, 1, K::kText},    // 14 pay type 1
    {16, 35, 1, K::kText},    // 15 pay type 2
    {17, 27, 4, K::kText},    // 16 workers' comp code
    {18, 27, 7, K::kMoney},   // 17 deduction 1
    {19, 27, 7, K::kMoney},   // 18 deduction 2
    {18, 52, 7, K::kMoney},   // 19 deduction 3
    {19, 52, 7, K::kMoney},   // 20 deduction 4
    {18, 70, 8, K::kMoney},   // 21 balance of deduction 3
    {19, 70, 8, K::kMoney},   // 22 balance of deduction 4
    {20, 27, 1, K::kText},    // 23 pay frequency
    {21, 28, 3, K::kNumber},  // 24 area code
    {21, 33, 3, K::kNumber},  // 25 exchange
    {21, 37, 4, K::kNumber},  // 26 line number
    {22, 27, 15, K::kText},   // 27 job title
    {23, 27, 1, K::kText},    // 28 form 1099
    {7, 70, 2, K::kMonth},    // 29 date of birth: month
    {7, 73, 2, K::kDay},      // 30 day
    {7, 76, 4, K::kYear},     // 31 year
    {8, 70, 2, K::kMonth},    // 32 spouse's birthdate: month
    {8, 73, 2, K::kDay},      // 33 day
    {8, 76, 4, K::kYear},     // 34 year
    {9, 70, 2, K::kMonth},    // 35 anniversary date: month
    {9, 73, 2, K::kDay},      // 36 day
    {9, 76, 4, K::kYear},     // 37 year
    {10, 70, 10, K::kText},   // 38 spouse's first name
    {11, 70, 2, K::kMonth},   // 39 hire date: month
    {11, 73, 2, K::kDay},     // 40 day
    {11, 76, 4, K::kYear},    // 41 year
    {12, 70, 2, K::kMonth},   // 42 date of last raise: month
    {12, 73, 2, K::kDay},     // 43 day
    {12, 76, 4, K::kYear},    // 44 year
    {13, 70, 2, K::kMonth},   // 45 termination date: month
    {13, 73, 2, K::kDay},     // 46 day
    {13, 76, 4, K::kYear},    // 47 year
    {15, 70, 1, K::kYesNo},   // 48 withhold FICA
    {16, 70, 1, K::kYesNo},   // 49 withhold SDI
    {17, 70, 1, K::kYesNo},   // 50 automatic check
    {20, 71, 7, K::kMoney},   // 51 federal tax to add
    {21, 71, 7, K::kMoney},   // 52 state tax to add
    {22, 71, 7, K::kMoney},   // 53 federal tax override
    {23, 71, 7, K::kMoney},   // 54 state tax override
    {5, 27, 4, K::kNumber},   // 55 employee number
}};

// The label lines from row 5; rows 18 and 19 carry the deduction names and are built apart.
constexpr int kFirstLabelRow = 5;
constexpr std::array<std::string_view, 19> kLabelLines = {
    "              Employee #:       Dept:",
    "  Employee Name (L,F,MI):",
    "                 Address:                             Date of Birth:   /  /",
    "                    City:                         Spouses Birthdate:   /  /",
    "                   State:                          Anniversary date:   /  /",
    "                     Zip:                        Spouses First Name:",
    "           Social Sec No:                                 Hire Date:   /  /",
    "Exemption Status (M/S/H):                        Date of Last Raise:   /  /",
    "    Number of Exemptions:                          Termination Date:   /  /",
    "             Pay Rate #1:",
    "             Pay Rate #2:                       Withhold Fica (y/n):",
    "(S)lry (H)rly or (U)nion: #1   #2               Withhold  Sdi (y/n):",
    "      Worker's comp code:                     Automatic-Check (y/n):",
    {},  // row 18: deductions 1 and 3
    {},  // row 19: deductions 2 and 4
    "  Pay freq (D/W/B/S/M/A):                        Federal tax to add:",
    "        Telephone Number: (   )    -               State tax to add:",
    "               Job Title:                      Federal tax override:",
    "                1099 (1):                        State tax override:",
};
constexpr int kFirstDeductionRow = 18;

constexpr int kMessageRow = 24;
constexpr std::string_view kAddTitle = "    ADD A NEW EMPLOYEE    ";
constexpr std::string_view kModifyTitle = "    MODIFY AN EMPLOYEE    ";
constexpr std::string_view kFunctionKeys = "F7: Process Data  F4: Abandon Entry";
// Employee numbers are four digits.
constexpr long long kHighestEmployeeNumber = 9999;
constexpr std::string_view kNoNumberLeft = "EVERY EMPLOYEE NUMBER 0001 TO 9999 IS IN USE";

// A deduction name as the screen shows it: exactly 15 characters.
std::string deduction_label(const std::string& name) {
    std::string label = name.substr(0, 15);
    label.resize(15, ' ');
    return label;
}

// One row of the record validation: the field must hold one of `allowed` (a blank field is
// the text " "); the last-name test is the one row of a different kind, so it stands apart.
struct ChoiceTest {
    int field;
    std::string_view allowed;
    std::string_view message;
};

constexpr int kLastNameField = 2;
constexpr std::string_view kInvalidLastName = "INVALID LAST NAME";
// In the order the tests run, after the last-name test.
constexpr std::array<ChoiceTest, 5> kChoiceTests = {{
    {10, "HSM", "EXEMPTION STATUS MUST BE MARRRIED, SINGLE, OR HEAD OF HOUSEHOLD"},
    {14, "HS", "MUST BE SALARY OR HOURLY"},
    {15, "UHS", "MUST BE SALARY, HOURLY OR UNION"},
    // The prompt lists D (daily), but only W, B, S, M, A or blank (the company's frequency)
    // are stored for an employee.
    {23, "AMSBW ", "INVALID PAY FREQUENCY"},
    {28, "1 ", "MUST BE 1099 OR EMPLOYEE"},
}};

// Fields of a new employee that take a fixed default.
struct FixedDefault {
    int field;
    std::string_view value;
};
constexpr std::array<FixedDefault, 6> kFixedDefaults = {{
    {7, "CA"},  // state
    {14, "H"},  // pay types
    {15, "H"},
    {48, "Y"},  // withhold FICA and SDI
    {49, "Y"},
    {50, "N"},  // automatic check
}};

constexpr int kCityField = 6;
constexpr int kZipField = 8;
constexpr int kAreaCodeField = 24;
constexpr int kHireMonthField = 39;

// City default: the company city text before its first comma, or without a comma before its
// first "CA"; nothing when it holds neither.
std::string default_city(const std::string& company_city) {
    std::size_t end = company_city.find(',');
    if (end == std::string::npos) end = company_city.find("CA");
    if (end == std::string::npos) return {};
    return company_city.substr(0, end);
}

}  // namespace

std::span<const common::FieldDef> employee_form() {
    return kEmployeeForm;
}

common::FormEditor draw_employee_screen(common::Kit& kit, EmployeeScreenMode mode) {
    kit.show_cursor(false);
    kit.title();
    kit.cls();
    kit.title_box(mode == EmployeeScreenMode::kAdd ? kAddTitle : kModifyTitle);
    kit.function_keys(kFunctionKeys);
    kit.normal();
    const auto& names = kit.block().deduction_names;
    for (std::size_t i = 0; i < kLabelLines.size(); ++i) {
        int row = kFirstLabelRow + static_cast<int>(i);
        std::string line(kLabelLines[i]);
        if (row == kFirstDeductionRow || row == kFirstDeductionRow + 1) {
            std::size_t first = row == kFirstDeductionRow ? 0 : 1;  // deductions 1/3, 2/4
            line = std::string(9, ' ') + deduction_label(names[first]) + ":" + std::string(9, ' ') +
                   deduction_label(names[first + 2]) + ":          Balance:";
        }
        kit.print_at(row, 1, line);
    }
    return common::FormEditor(kit, kEmployeeForm, kMessageRow);
}

void fill_new_employee_defaults(common::FormEditor& form, long long proposed_number) {
    common::Kit& kit = form.kit();
    const common::CommonBlock& block = kit.block();
    std::string city = default_city(block.company_city);
    if (!city.empty()) form.set_value(kCityField, city);
    for (const FixedDefault& d : kFixedDefaults) form.set_value(d.field, d.value);
    // The last five characters, or the whole text when it is shorter (as RIGHT$ takes them).
    std::string place = common::rtrim(block.company_city);
    std::string zip = place.size() >= 5 ? place.substr(place.size() - 5) : place;
    if (common::basic_val(zip) > 0) form.set_value(kZipField, zip + "     ");
    std::string area = block.company_phone.substr(0, 3);
    if (common::basic_val(area) > 0) form.set_value(kAreaCodeField, area);
    platform::DateTime today = kit.clock().now();
    form.set_value(kHireMonthField, common::zero_pad(today.month, 2));
    form.set_value(kHireMonthField + 1, common::zero_pad(today.day, 2));
    form.set_value(kHireMonthField + 2, common::zero_pad(today.year, 4));
    // A number of more than four digits would be cut ("1000" for 10000) and may be in use:
    // none is proposed then.
    if (proposed_number >= 1 && proposed_number <= kHighestEmployeeNumber)
        form.set_value(kEmployeeNumberField, common::zero_pad(proposed_number, 4));
    form.show_fields();
}

bool validate_employee(common::FormEditor& form) {
    if (form.is_blank(kLastNameField)) {
        form.fail_field(kLastNameField, kInvalidLastName);
        return false;
    }
    for (const ChoiceTest& test : kChoiceTests) {
        std::string_view value = form.value(test.field);
        if (test.allowed.find(value.front()) == std::string_view::npos) {
            form.fail_field(test.field, test.message);
            return false;
        }
    }
    return true;
}

std::string stored_employee_number(std::string_view field_value) {
    return common::employee_number_text(common::whole_number(common::basic_val(field_value)));
}

common::Record employee_record_of_form(const common::FormEditor& form) {
    common::Record record(common::emp::layout());
    for (int i = 1; i <= kEmployeeFormFields; ++i)
        record.set_text(common::emp::field_of_form(i), form.value(i));
    return record;
}

void load_employee_form(common::FormEditor& form, const common::Record& record) {
    for (int i = 1; i <= kEmployeeFormFields; ++i)
        form.set_value(i, record.text(common::emp::field_of_form(i)));
}

// --- the menu's entry points ------------------------------------------------------------

namespace {

// Edits the employee form until F4 (false) or until F7 passes `accepted` (true). `accepted`
// shows its own message and moves the cursor when it refuses.
template <class Test>
bool edit_until_accepted(common::FormEditor& form, int first_field, Test accepted) {
    common::FormResult result = form.edit_until(first_field, [&] {
        if (!accepted()) return false;
        return form.check_dates();
    });
    return result == common::FormResult::kProcess;
}

constexpr int kFirstEditedField = 2;  // last name
// "Modify an existing employee" shows the selection screen's messages on row 23.
constexpr int kSelectionMessageRow = 23;

// A write that the error trap let pass (file not found, permission denied) has not saved the
// employee: the operator is told so before the screen is left, rather than finding out later.
void report_not_saved(common::FormEditor& form) {
    common::Kit& kit = form.kit();
    form.show_message("EMPLOYEE NOT SAVED - FILE ERROR" + common::basic_str(kit.error_code));
    kit.wait_key();
}

// The modify flow for the employee of .EMP record `record_number`: the screen, the form loaded
// from .EMP, the record written back, the changed fields carried into .WRK: both writes one
// write group, so that .EMP and .WRK never disagree on the fields the operator changed.
void edit_employee(common::Kit& kit, std::int64_t record_number) {
    const platform::Disk& program_disk = kit.disk();
    const common::CommonBlock& block = kit.block();
    common::FormEditor form = draw_employee_screen(kit, EmployeeScreenMode::kModify);
    platform::Result<common::Record> employee =
        common::read_employee(program_disk, block, record_number, common::ext::kEmployees);
    if (!kit.trap(employee.status())) return;
    load_employee_form(form, *employee);
    form.show_fields();
    form.limit_fields(kModifiableFields);

    if (!edit_until_accepted(form, kFirstEditedField, [&] { return validate_employee(form); }))
        return;
    common::WriteGroup group(
        program_disk, block,
        "MODIFY EMPLOYEE " + std::string(employee->text(common::emp::employee_number)));
    const platform::Disk& disk = group;
    if (!kit.trap(common::write_employee(disk, block, record_number, employee_record_of_form(form),
                                         common::ext::kEmployees)))
        return report_not_saved(form);
    platform::Result<common::Record> working =
        common::read_employee(disk, block, record_number, common::ext::kWorkingEmployees);
    if (!kit.trap(working.status())) return report_not_saved(form);
    // The fields the operator changed: what the form holds against the record it was loaded
    // from.
    for (int i = 1; i <= kModifiableFields; ++i) {
        const common::emp::Field field = common::emp::field_of_form(i);
        if (form.value(i) != employee->text(field)) working->set_text(field, form.value(i));
    }
    if (!kit.trap(common::write_employee(disk, block, record_number, *working,
                                         common::ext::kWorkingEmployees)))
        return report_not_saved(form);
    if (!kit.trap(group.commit())) report_not_saved(form);
}

// Past number 9999: the lowest number no record of .EMP holds, 0 when all are taken.
long long lowest_free_employee_number(common::Kit& kit) {
    std::vector<bool> used(kHighestEmployeeNumber + 1, false);
    kit.trap(common::scan_employees(
                 kit.disk(), kit.block(), std::numeric_limits<std::int64_t>::max(),
                 [&](const common::Record& record) {
                     double number = common::basic_val(record.text(common::emp::employee_number));
                     if (number >= 1 && number <= kHighestEmployeeNumber)
                         used[static_cast<std::size_t>(number)] = true;
                     return false;
                 },
                 [&](const platform::Status& status) { return !kit.trap(status); })
                 .status());
    for (long long n = 1; n <= kHighestEmployeeNumber; ++n)
        if (!used[static_cast<std::size_t>(n)]) return n;
    return 0;
}

}  // namespace

common::Outcome add_employee(common::Kit& kit, MainState&) {
    const platform::Disk& disk = kit.disk();
    const common::CommonBlock& block = kit.block();
    platform::Result<common::CounterRecord> counters =
        common::read_counters(disk, block, common::counters::kEmployees);
    kit.trap(counters.status());
    common::FormEditor form = draw_employee_screen(kit, EmployeeScreenMode::kAdd);
    // A damaged highest number (1E38 reads as the largest whole number) must not overflow.
    long long proposed = std::min(counters->second_number(), 999999LL) + 1;
    if (proposed > kHighestEmployeeNumber) proposed = lowest_free_employee_number(kit);
    fill_new_employee_defaults(form, proposed);
    if (proposed == 0) form.show_message(kNoNumberLeft);

    auto accepted = [&] {
        // The test is made on the number as it will be stored, so that no two records can
        // end up with the same employee number.
        double number = common::basic_val(stored_employee_number(form.value(kEmployeeNumberField)));
        platform::Result<bool> exists = common::emp_number_exists(disk, block, number);
        kit.trap(exists.status());
        if (*exists) {
            form.fail_field(kEmployeeNumberField, kNumberAlreadyExists);
            return false;
        }
        return validate_employee(form);
    };
    if (!edit_until_accepted(form, kFirstEditedField, accepted)) return common::Outcome::back();
    form.set_value(kEmployeeNumberField, stored_employee_number(form.value(kEmployeeNumberField)));
    if (!kit.trap(common::add_employee_record(disk, block, employee_record_of_form(form)).status()))
        report_not_saved(form);
    return common::Outcome::back();
}

common::Outcome modify_employee(common::Kit& kit, MainState& state) {
    kit.show_cursor(false);
    if (!state.returning_from_employee && !choose_employee(kit, state, kSelectionMessageRow))
        return common::Outcome::back();
    edit_employee(kit, state.selected_record);
    return common::Outcome::back();
}

}  // namespace taly
