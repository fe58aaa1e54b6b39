// The screen kit that every screen of the four programs is drawn and edited with: colour
// roles, centred text, title boxes, the function-key line, the blinking message line, the
// single-key reader, the lightbar loop, the form editor (edit_form) with its field table, the
// date check, the program-wide error trap and the hand-over. One Kit per program run; the
// differences between the programs are a KitVariant, not copies.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/colors.h"
#include "common/common_block.h"
#include "platform/calendar.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/status.h"

namespace common {

struct KitVariant {
    int centre_base = 41;             // print_centred: column base − length ÷ 2
    int message_centre_base = 41;     // show_message
    bool editing_extras = true;       // Home, End, Tab and Esc in edit_form
    bool trap_records_only = false;   // SETUP: every error recorded, the program goes on
    bool fatal_waits_for_key = true;  // ROSTERLS ends at once after an empty line
    // ROSTERLS: the fatal message goes on the row last used for a message, its status row 12,
    // or row 4 once the printer message has been shown; the others use row 2.
    bool fatal_on_message_row = false;

    static KitVariant main_program();  // 1989TALY
    static KitVariant maintenance();   // AMENDRUN
    static KitVariant lists();         // ROSTERLS
    static KitVariant setup();         // SETUP
};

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
    std::string shown;  // the value loaded from a stored record (employee forms)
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

// A form as a value: its field table, its jump keys and the function keys that end it. Loaded
// into the kit's field table by set_form; the tables must outlive the editing (namespace-scope
// constants in practice).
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

// key_class values of wait_key.
inline constexpr int kKeyOther = 0;
inline constexpr int kKeyNext = 1;
inline constexpr int kKeyPrevious = 2;
inline constexpr int kKeySelect = 3;

// A line of a screen's fixed text, printed from column 1 of its row.
struct ScreenLabel {
    int row;
    std::string_view text;
};

struct MenuItem {
    std::string_view text;
    int row;
    int column;
};

class Kit {
  public:
    static constexpr int kMaxFields = 60;

    Kit(platform::Console& console, platform::Disk& disk, CommonBlock& block, KitVariant variant);

    platform::Console& console() { return console_; }
    platform::Screen& screen() { return console_.screen(); }
    platform::Disk& disk() { return *disk_; }
    CommonBlock& block() { return block_; }
    platform::Clock& clock() { return console_.clock(); }
    const KitVariant& variant() const { return variant_; }

    // --- colours and plain output -------------------------------------------------------
    ColourRoles roles;
    void choose_colours();  // from block().display_type
    void colour(int fg, int bg) { screen().set_colour(fg, bg); }
    void normal() { colour(roles.normal_fg, roles.normal_bg); }
    void highlight() { colour(roles.highlight_fg, roles.highlight_bg); }
    void title() { colour(roles.title_fg, roles.title_bg); }
    void blinking_normal() { colour(roles.normal_fg + platform::kBlink, roles.normal_bg); }
    void cls() { screen().clear(); }
    void locate(int row, int column) { screen().locate(row, column); }
    void print(std::string_view text) { screen().print(text); }
    void print_at(int row, int column, std::string_view text);
    void print_line(std::string_view text = {}) { screen().print_line(text); }
    void show_cursor(bool visible) { screen().set_cursor_visible(visible); }
    void beep() { console_.beep(); }
    // The screen shown during long work (platform/console.h): `now` before each form or copy,
    // otherwise at most every quarter second, so a loop may call it on every record.
    void refresh(bool now = false) { console_.refresh(now); }

    // The column print_centred uses for a text of this length (the variant's base − length ÷ 2
    // in 32-bit floating point, rounded to nearest, a half going up).
    int centred_column(std::size_t length) const;
    static int centred_column(std::size_t length, int base);
    // Prints the text centred on the row in the current colour; the cursor ends after it.
    void print_centred(int row, std::string_view text);
    // Rows 1 to 3 in the title colour: ┌──┐ / │text│ / └──┘, as wide as the text. The colour
    // stays the title colour.
    void title_box(std::string_view text);
    // Row 25, centred, in the title colour; the colour stays the title colour.
    void function_keys(std::string_view text);
    // Prints each label at column 1 of its row in the current colour.
    void print_labels(std::span<const ScreenLabel> labels);
    // A full block (character 219) in the given colours, for the waiting prompts.
    void blinking_block(int fg, int bg);

    // --- keys ---------------------------------------------------------------------------
    std::string last_key;
    int key_class = kKeyOther;
    // Waits for one key (no echo); sets last_key and key_class.
    void wait_key();
    // A key within `seconds`, or nullopt (the master menu's clock loop).
    std::optional<std::string> poll_key(double seconds);
    // One line typed without showing it (passwords). Backspace takes back a character.
    std::string read_hidden_line();
    // The lightbar loop over `items` from `current` (0-based); returns the selected index.
    // `cursor_on_item` leaves the visible cursor on the first character of the highlighted
    // item (the misc reports menu); otherwise the cursor is hidden.
    int lightbar(std::span<const MenuItem> items, int current, bool cursor_on_item);

    // --- forms --------------------------------------------------------------------------
    std::array<FormField, kMaxFields + 1> field{};  // 1-based
    int field_count = 0;
    int current_field = 1;
    int next_field = 1;
    int cursor_pos = 1;
    bool insert_mode = false;  // program-wide: carried from form to form
    int message_row = 24;
    bool message_showing = false;
    bool validation_failed = false;

    // Loads a form: its field table (fields 1..size, every value blank, field_count set; the
    // fields above keep what they held), its jump keys and its ending keys.
    void set_form(const Form& form);
    // A form of only these fields, ended by F7 or F4.
    void set_form(std::span<const FieldDef> defs) { set_form(Form{defs}); }
    const Form& form() const { return form_; }
    // Sets a field's value, cut or blank-filled to its width.
    void set_value(int i, std::string_view value);
    std::string_view value(int i) const { return field[i].value; }
    bool is_blank(int i) const;
    // Prints field i's value at its place in the current colour.
    void show_field(int i);
    // cursor_pos := 1; the text centred on message_row blinking with a beep; back to normal.
    void show_message(std::string_view text);
    // Blanks the message row (78 spaces from column 1), then the highlight colour and the
    // visible cursor at the current field's cursor position.
    void clear_message();
    // Edits the form from current_field until one of its ending keys (or Enter on a form of
    // one field); all fields are in the normal colour on return.
    FormResult edit_form(const FormHooks& hooks = {});
    // Edits the form from `first_field` until `accepted` (run after each kProcess; it shows its
    // own message and moves the cursor when it refuses) says yes. Returns kProcess when
    // accepted, otherwise the result of the ending key (kAbandon, kEdit). Each new round starts
    // at the field the last one left current (the refused field), cursor position 1.
    FormResult edit_until(int first_field, const std::function<bool()>& accepted,
                          const FormHooks& hooks = {});
    // Validates every month/day/year triplet; sets validation_failed.
    void check_dates();
    // Moves to field i after a validation failure: current_field = next_field = i.
    void go_to_field(int i) { current_field = next_field = i; }
    // Shows a validation message and puts the cursor on field i (validation_failed := 1).
    void fail_field(int i, std::string_view message);
    // Runs a validation table in its order: the first failing check shows its message and puts
    // the cursor on its field. True when every check passes.
    bool validate_fields(std::span<const FieldCheck> checks);

    // --- errors and hand-over ----------------------------------------------------------
    int error_code = 0;
    // The program's error trap for the outcome of one statement: true when it succeeded.
    // Main variants: 53 and 70 set error_code and go on (false); printer errors show the
    // off-line prompt, wait for a key and go on (false: the line is lost); anything else ends
    // the program with the fatal message. SETUP: every error is recorded and the program goes
    // on (false).
    bool trap(const platform::Status& status);
    // Probe for a file: error_code := 0, open for input, close; true when it exists.
    bool probe(std::string_view dos_path);
    // Opens a random-access file through the trap (a file that could not be opened comes back
    // closed after a passable error).
    platform::RecordFile open_random(std::string_view dos_path, std::size_t record_length);
    // The fatal ending for an error nothing can go on after: unwinds to the program frame
    // (common/program_frame.h), which shows the message and ends the program.
    [[noreturn]] void fatal(const platform::Status& status);
    // The fatal message: "*** FATAL ERROR n OCCURRED - CALL SUPPORT ***" on row 2 (ROSTERLS:
    // its message row), the reason two rows below, then a key unless the variant ends at once
    // (ROSTERLS: an empty line).
    void show_fatal(const platform::Status& status);

  private:
    void normalise(int i);
    void store_character(char c);
    void move_to(int target, int position);
    bool character_accepted(char& c) const;

    Form form_;
    int fatal_row_ = 2;
    platform::Console& console_;
    platform::Disk* disk_;
    CommonBlock& block_;
    KitVariant variant_;
};

// The block this program was started with (empty when started by the operator).
CommonBlock received_block();

}  // namespace common
