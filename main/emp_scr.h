// EMP_SCR: the employee screen of "Add a new employee" and "Modify an existing employee": its
// 55-field form (form field i is employee record field i for i = 1..54, field 55 the employee
// number, record field 0), the labels, the defaults of a new employee, the record validation.
// The menu's entry points add_employee and modify_employee are declared in main/functions.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/form_editor.h"
#include "common/kit.h"
#include "common/layout.h"

namespace taly {

enum class EmployeeScreenMode { kAdd, kModify };

inline constexpr int kEmployeeFormFields = 55;
inline constexpr int kEmployeeNumberField = 55;
// Modify mode edits fields 1..54 only, so the employee number can be neither reached nor changed.
inline constexpr int kModifiableFields = 54;

inline constexpr std::string_view kNumberAlreadyExists =
    "EMPLOYEE NUMBER ALREADY EXISTS, PLEASE RE-ENTER";

// The employee form's field table, fields 1..55 in order.
std::span<const common::FieldDef> employee_form();

// Hides the cursor, clears the screen and draws the title box, the function-key line and every
// label line (the company's deduction names on rows 18 and 19); then the editor of the employee
// form with every value blank (55 fields), its messages on row 24.
common::FormEditor draw_employee_screen(common::Kit& kit, EmployeeScreenMode mode);

// The defaults of a new employee from the company part of the block and today's date, each
// shown: city, state, ZIP, area code, pay types, hire date, FICA/SDI/automatic-check flags, and
// `proposed_number` as a 4-digit employee number.
void fill_new_employee_defaults(common::FormEditor& form, long long proposed_number);

// The record validation of add and modify, in its fixed order. True when every test passes;
// otherwise the first failing test's message is shown, the cursor goes to its field and
// validation_failed is set.
bool validate_employee(common::FormEditor& form);

// The employee number field 55 will be stored as: 4 digits with leading zeros (blank: 0000).
std::string stored_employee_number(std::string_view field_value);

// The form's fields as an employee record (field 55 first, then 1..54), and back.
common::Record employee_record_of_form(const common::FormEditor& form);
void load_employee_form(common::FormEditor& form, const common::Record& record);

}  // namespace taly
