// The form editor (`edit_form`): one per form a screen shows. It owns the form's fields (their
// values, places and kinds), the field and the position the cursor is on, the form's message
// line and its validation state, and runs the editing loop; it draws through the kit, which
// keeps the colours, the keys, the insert mode and the error trap.
//
// The operator moves freely over the fields and ends the form with one of its ending keys (F7
// process, F4 abandon, F2 edit where the form allows it). A field is normalised when the cursor
// leaves it for another field, never on an ending key.
//
// Typing over a value. The first character typed into a field the cursor has just come to
// replaces the field's text: coming by Enter, Up, Down, a jump key, typing on from the field
// before, or at the start of an editing round (the form's first, the one after a refusal, the
// form back after F2). Once the operator moves within the field (Left, Right, Backspace, Home,
// End, Tab, Ins, Del) typing overwrites or inserts at the cursor as on DOS. A yes/no field is
// never replaced, only overwritten. A number field (number, money, month, day, year) that holds
// a blank between two characters ("0 20.00", "3 6") is no number: leaving it by a move, by F7 or
// by Enter on a form of one field is refused with "CHECK THIS NUMBER" (F4 and F2 leave it as it
// is), and the cursor comes back to it as to a field just come to.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit.h"

namespace common {

enum class FieldKind : int {
    kText = 0,
    kYesNo = 1,
    kMonth = 2,
    kDay = 3,
    kYear = 4,
    kNumber = 5,
    kMoney = 6,
};

struct FormField {
    std::string value;  // always exactly `width` characters
    int row = 0;
    int column = 0;
    int width = 0;
    FieldKind kind = FieldKind::kText;
};

// One row of a form's field table.
struct FieldDef {
    int row;
    int column;
    int width;
    FieldKind kind;
};

// One row of a form's validation table: the field, the test its value must pass, the message.
struct FieldCheck {
    int field;
    bool (*passes)(std::string_view value);
    std::string_view message;
};

enum class FormResult : int { kProcess = 0, kAbandon = 1, kEdit = 2 };

// A key that moves the cursor to a field of the form, position 1 (the payroll entry form's "*"
// to its bonus amount and "/" to its first override).
struct JumpKey {
    char key;
    int field;
};

// A function key (its scan code) that ends the form with a result.
struct EndKey {
    char scan;
    FormResult result;
};

// F7 processes, F4 abandons: the ending of most forms.
extern const std::array<EndKey, 2> kProcessOrAbandon;
// The same and F2 to edit (the payroll entry form while F2 is allowed).
extern const std::array<EndKey, 3> kProcessAbandonOrEdit;

// A form as a value: its field table, its jump keys and the function keys that end it. The
// tables must outlive the editor (namespace-scope constants in practice).
struct Form {
    std::span<const FieldDef> fields;
    std::span<const JumpKey> jump_keys = {};
    std::span<const EndKey> end_keys = kProcessOrAbandon;
};

// How a screen reacts while its form is edited, for one run of the editor.
struct FormHooks {
    // After field i has been left (normalised and shown again in the normal colour), before the
    // next field lights up: a running figure or a panel can follow what was typed.
    std::function<void(int field)> field_left;
    // Each key before the editor acts on it; true when the hook has taken the key (the editor
    // then only puts the cursor back and waits for the next key).
    std::function<bool(std::string_view key)> key_arrived;
};

// The refusal of a number field that holds a blank between two characters.
inline constexpr std::string_view kCheckThisNumber = "CHECK THIS NUMBER";

class FormEditor {
  public:
    // Loads `form`: fields 1..size, every value blank, the cursor on field 1, position 1, the
    // messages on `message_row`, which becomes the program's message row (Kit::message_row). A
    // message another screen left standing is taken over: this form's first key blanks its
    // message row, as DOS did.
    FormEditor(Kit& kit, const Form& form, int message_row);
    // A form of only these fields, ended by F7 or F4.
    FormEditor(Kit& kit, std::span<const FieldDef> fields, int message_row)
        : FormEditor(kit, Form{fields}, message_row) {}
    // A message still standing is left for the next form.
    ~FormEditor();
    FormEditor(const FormEditor&) = delete;
    FormEditor& operator=(const FormEditor&) = delete;

    Kit& kit() const { return kit_; }
    const Form& form() const { return form_; }

    // --- fields (1-based) ----------------------------------------------------------------
    // The fields the cursor moves over: all of the form's unless limited.
    int field_count() const { return field_count_; }
    // Limits the editing to fields 1..count (at most the form's); the fields above keep their
    // values and places (the employee number of the modify screen).
    void limit_fields(int count);
    // Field i of the form (1..size of the form); out of range is a programming error and
    // throws std::out_of_range.
    const FormField& field(int i) const { return fields_.at(static_cast<std::size_t>(i - 1)); }
    std::string_view value(int i) const { return field(i).value; }
    // Sets a field's value, cut or blank-filled to its width.
    void set_value(int i, std::string_view value);
    bool is_blank(int i) const;
    // Prints field i's value at its place in the current colour.
    void show_field(int i);
    // Prints fields 1..field_count in the current colour.
    void show_fields();

    // --- where the cursor is -------------------------------------------------------------
    int current_field() const { return current_field_; }
    int cursor_pos() const { return cursor_pos_; }
    // The next editing round starts on field i, position 1.
    void go_to_field(int i);

    // --- the message line ----------------------------------------------------------------
    int message_row() const { return message_row_; }
    bool message_showing() const { return message_showing_; }
    // Cursor position 1; the text centred on the message row blinking with a beep; back to
    // normal. It stands until the next key.
    void show_message(std::string_view text);
    // Blanks the message row (78 spaces from column 1) and gives back the other rows a long
    // message covered (Kit::show_message), then the highlight colour and the visible cursor at
    // the current field's cursor position.
    void clear_message();

    // --- validation ----------------------------------------------------------------------
    // Set by fail_field; cleared when check_dates or validate_fields begins.
    bool validation_failed() const { return validation_failed_; }
    // Shows a validation message and puts the cursor on field i (validation_failed set).
    void fail_field(int i, std::string_view message);
    // Runs a validation table in its order: the first failing check shows its message and puts
    // the cursor on its field. True when every check passes.
    bool validate_fields(std::span<const FieldCheck> checks);
    // Validates every month/day/year triplet: the first bad part is failed with "INVALID MONTH
    // (DAY, YEAR) - ENTER AGAIN". True when every date passes.
    bool check_dates();

    // --- editing -------------------------------------------------------------------------
    // Edits the form from the current field until one of its ending keys (or Enter on a form
    // of one field); all fields are in the normal colour on return.
    FormResult edit(const FormHooks& hooks = {});
    // Edits the form from `first_field` until `accepted` (run after each kProcess; it shows its
    // own message and moves the cursor when it refuses) says yes. Returns kProcess when
    // accepted, otherwise the result of the ending key (kAbandon, kEdit). Each new round starts
    // at the field the last one left current (the refused field), cursor position 1.
    FormResult edit_until(int first_field, const std::function<bool()>& accepted,
                          const FormHooks& hooks = {});

  private:
    FormField& field_at(int i) { return fields_.at(static_cast<std::size_t>(i - 1)); }
    void normalise(int i);
    bool character_accepted(char& c) const;
    void store_character(char c);
    void move_to(int target, int position);
    // Moves to `target`, position 1, as to a field just come to.
    void come_to(int target);
    // True (after showing "CHECK THIS NUMBER" and keeping the cursor on it) when the current
    // field holds a number with a blank inside.
    bool refuse_broken_number();

    Kit& kit_;
    Form form_;
    std::vector<FormField> fields_;
    int field_count_ = 0;
    int current_field_ = 1;
    int next_field_ = 1;  // the field the loop is to move to; current_field_ while it stays
    int cursor_pos_ = 1;
    // The cursor has just come to the current field: the first character typed replaces it.
    bool just_come_ = true;
    int message_row_;
    bool message_showing_ = false;
    bool validation_failed_ = false;
};

}  // namespace common
