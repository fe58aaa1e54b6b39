// The payroll entry screen, shared by "Enter payroll data", "Modify payroll data" and the
// pre-paid check: the labels and the employee information box, the panel of the employee's
// master record, the 27-field entry form, its validation and the display of a calculated
// check. None of these reads or writes anything but the screen and .EMP (the panel).
//
// Field i of the form (1..27) is common::entry field i − 1; its value is stored as typed in the
// payroll entry record.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/form_editor.h"
#include "common/kit.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "payroll/calculate_pay.h"

namespace taly {

// The fields of the entry form, 1..27: form field n is common::entry field n − 1.
enum EntryField : int {
    kRegHours1Field = 1,  // rate 1: regular, overtime and double-time hours
    kOtHours1Field,
    kDtHours1Field,
    kTempRate1Field,  // temporary and permanent rate changes
    kPermRate1Field,
    kRegHours2Field,  // the same for rate 2
    kOtHours2Field,
    kDtHours2Field,
    kTempRate2Field,
    kPermRate2Field,
    kBonusPercentField,  // commission or bonus: the percent and the amount it applies to
    kBonusBaseField,
    kTipsField,
    kMealsField,
    kAltFrequencyField,
    kWcCodeField,
    kCheckNumberField,
    kVacTermField,
    // The overrides, one per figure of the check.
    kGrossOverrideField,
    kFederalOverrideField,
    kFicaOverrideField,
    kStateOverrideField,
    kSdiOverrideField,
    kDeduction1OverrideField,
    kDeduction2OverrideField,
    kDeduction3OverrideField,
    kDeduction4OverrideField,
};
inline constexpr int kEntryFields = kDeduction4OverrideField;
static_assert(kEntryFields == static_cast<int>(common::entry::kFieldCount));
inline constexpr int kEntryMessageRow = 4;

inline constexpr std::string_view kDefaultBonusPercent = "100.00";

// The refusals after the calculation, shared by payroll entry and the pre-paid check.
inline constexpr std::string_view kNegativeNet =
    "Net is negative, please correct this entry and press F7, or F4 to abandon";
inline constexpr std::string_view kNoFrequency =
    "NO PAY FREQUENCY FOR THIS CHECK - PLEASE ENTER ONE";

enum class EntryScreen {
    kEnter,   // "ENTER PAYROLL DATA", F2 offered on the function-key line
    kModify,  // the same with " MODIFY" over it
    kPrePay,  // "PRE-PAY OR TERMINATION", F7 and F4 only
};

// Clears the screen and draws the title box, the function-key line, the label rows 5 to 16
// and the employee information box (rows 17 to 24). The colour ends normal. The screen's
// messages go on row 4 (kEntryMessageRow, the row of set_entry_fields' editor).
void draw_entry_screen(common::Kit& kit, EntryScreen screen);

// Prints the panel of an employee master record: the deduction names beside the override
// labels and in the box, the standing deductions (blinking when not 0), number, department,
// name, status and exemptions, workers' comp code, 1099 mark, both rates with their types and
// the social security number.
void show_employee_panel(common::Kit& kit, const common::Record& master);
// Reads record `employee_record` of the employee master file (.EMP, never the working copy:
// the panel shows the employee as the operator keeps him) and prints its panel. False when the
// record could not be read (the error trap let the failure pass).
bool show_employee_panel(common::Kit& kit, std::int64_t employee_record);

// Which function keys end the entry form.
enum class EntryKeys {
    kProcessAbandonOrEdit,  // payroll entry: F7, F4 and F2 (edit the employee)
    kProcessOrAbandon,      // pre-paid check: F7 and F4
};
// The editor of the 27-field entry form with every value blank, its messages on row 4; "*"
// jumps to the bonus amount (field 12) and "/" to the gross override (field 19).
common::FormEditor set_entry_fields(common::Kit& kit,
                                    EntryKeys keys = EntryKeys::kProcessAbandonOrEdit);

// The form's 27 values, and back (each value shown at its place in the normal colour).
common::entry::Texts entry_values(const common::FormEditor& form);
void show_entry_values(common::FormEditor& form, const common::entry::Texts& values);

// `validate_entry`, after F7 and before the calculation: the alternate frequency must be A, M,
// S, B, W, D or a space ("INVALID PAY FREQUENCY", field 15); the vacation/termination mark T, V
// or a space ("MUST BE EITHER VACATION OR TERMINATION CHECK", field 18). The first failure
// shows its message, sets validation_failed and moves the cursor; true when both pass.
bool validate_entry(common::FormEditor& form);

// `show_pay_result`: the figures of the check beside their override fields (label and amount
// where the override is blank, the amount used over the typed one where it was typed) and the
// blinking net pay on row 16.
void show_pay_result(common::FormEditor& form, const payroll::PayResult& pay);

}  // namespace taly
