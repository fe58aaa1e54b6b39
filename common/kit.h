// The screen kit that every screen of the four programs is drawn with: colour roles, centred
// text, title boxes, the function-key line, the blinking message, the single-key reader, the
// lightbar loop, what one form hands to the next (the insert mode, the message row), the
// program-wide error trap and the hand-over. One Kit per program run; the differences between
// the programs are a KitVariant, not copies. Forms are edited by a FormEditor
// (common/form_editor.h) that each screen makes and that draws through the kit.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    bool editing_extras = true;       // Home, End, Tab and Esc in the form editor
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

class FormEditor;

class Kit {
  public:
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
    void cls() {
        screen().clear();
        covered_rows_.clear();
    }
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
    // Waits for one key (no echo); sets last_key and key_class. A key trapped by a KeyTrap
    // (as BASIC's ON KEY(n) GOSUB) runs the trap's action and the wait goes on: whatever was
    // waiting never sees that key. The action may wait for keys of its own; the trap is off
    // meanwhile. poll_key and read_hidden_line are not trapped.
    void wait_key();
    // A key within `seconds`, or nullopt (the master menu's clock loop).
    std::optional<std::string> poll_key(double seconds);
    // One line typed without showing it (passwords). Backspace takes back a character.
    std::string read_hidden_line();
    // The lightbar loop over `items` from `current` (0-based); returns the selected index.
    // `cursor_on_item` leaves the visible cursor on the first character of the highlighted
    // item (the misc reports menu); otherwise the cursor is hidden.
    int lightbar(std::span<const MenuItem> items, int current, bool cursor_on_item);

    // --- from form to form ---------------------------------------------------------------
    bool insert_mode = false;  // program-wide: carried from form to form; only Ins changes it
    // The message row of the form made last (24 before any): a screen with none of its own (the
    // employee selection) shows its messages there, as DOS kept the row from screen to screen.
    int message_row() const { return message_row_; }
    // A message shown where no form is being edited: the text centred on `row` blinking in the
    // normal colour with a beep, then the normal colour. It stands until the next form's first
    // key, which blanks that form's message row.
    //
    // A message longer than the screen's 80 columns is broken at blanks into lines of at most
    // kMessageLineWidth columns (at most kMessageLines of them), each centred. They go down from
    // `row` when the rows below are blank and above the function-key line (row 25); otherwise
    // they go up, the last line on `row`. The rows a message covers besides its own are given
    // back as they were when the message is taken away, unless something was drawn over them
    // meanwhile.
    void show_message(int row, std::string_view text);
    static constexpr std::size_t kMessageLineWidth = 76;
    static constexpr std::size_t kMessageLines = 4;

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
    friend class FormEditor;
    friend class KeyTrap;
    // The message itself: centred on `row` (over more rows when it is long, see show_message),
    // blinking with a beep, the colour normal after it.
    void draw_message(int row, std::string_view text);
    // Puts back what a long message covered on the rows besides its own, cell by cell where
    // the message still stands.
    void give_back_covered_rows();

    std::string trapped_key_;
    std::function<void()> trap_action_;
    // The cells a long message covers on a row besides its own, from `column`: as they were,
    // and as the message left them.
    struct CoveredRow {
        int row = 0;
        int column = 1;
        std::vector<platform::Cell> before, drawn;
    };
    std::vector<CoveredRow> covered_rows_;
    int message_row_ = 24;
    bool message_left_ = false;  // a message stands that no form has taken over yet
    int fatal_row_ = 2;
    platform::Console& console_;
    platform::Disk* disk_;
    CommonBlock& block_;
    KitVariant variant_;
};

// Sets a key trap on the kit for its lifetime (see Kit::wait_key); the trap it covers comes
// back when it ends.
class KeyTrap {
  public:
    KeyTrap(Kit& kit, std::string key, std::function<void()> action);
    ~KeyTrap();
    KeyTrap(const KeyTrap&) = delete;
    KeyTrap& operator=(const KeyTrap&) = delete;

  private:
    Kit& kit_;
    std::string covered_key_;
    std::function<void()> covered_action_;
};

// The text broken at blanks into lines of at most `width` characters (a word longer than a line
// is cut), at most `max_lines` of them: what does not fit is left out. A text that fits is one
// line, as it is.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width,
                                    std::size_t max_lines);

// The block this program was started with (empty when started by the operator).
CommonBlock received_block();

}  // namespace common
