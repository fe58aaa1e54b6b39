// The master menu as data and its pure rules: the 22 items with their places and groups, the
// group reading order of the Left and Right arrows, the shortcut keys, the misc reports menu,
// the key rule of the waiting loop, the clock text and the scrolling help line.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/kit.h"

namespace taly::menu {

inline constexpr int kItemCount = 22;

// One master-menu item (items are numbered 1..22; kMasterItems[0] is item 1).
struct MasterItem {
    std::string_view text;  // one leading and one trailing space
    int row;
    int column;
    int group;  // index into kGroups
};

// The six groups in the reading order of the Left and Right arrows (A B C D E F), each with
// the heading printed above it and its first item.
struct MenuGroup {
    char name;
    int first_item;
    std::string_view heading;
    int heading_row;
    int heading_column;
};

inline constexpr std::array<MenuGroup, 6> kGroups = {{
    {'A', 1, "PERSONNEL MAINTENANCE:", 6, 6},
    {'B', 12, "SYSTEM UTILITIES:", 6, 50},
    {'C', 3, "PAYROLL MAINTENANCE:", 10, 6},
    {'D', 17, "OPTIONAL REPORTS:", 13, 50},
    {'E', 8, "PAYROLL PROCESSING:", 17, 6},
    {'F', 21, "CONFIGURATION ROUTINES:", 19, 50},
}};

enum GroupIndex : int { kGroupA, kGroupB, kGroupC, kGroupD, kGroupE, kGroupF };

inline constexpr std::array<MasterItem, kItemCount> kMasterItems = {{
    {" Add a new employee ", 7, 10, kGroupA},
    {" Modify an existing employee ", 8, 10, kGroupA},
    {" Pre-pay or termination ", 11, 10, kGroupC},
    {" Enter payroll data ", 12, 10, kGroupC},
    {" Modify payroll data ", 13, 10, kGroupC},
    {" Display payroll data ", 14, 10, kGroupC},
    {" Delete a payroll entry ", 15, 10, kGroupC},
    {" Run the payroll ", 18, 10, kGroupE},
    {" Time card labels ", 19, 10, kGroupE},
    {" Print quarter end reports ", 20, 10, kGroupE},
    {" Print year end reports ", 21, 10, kGroupE},
    {" System shutdown ", 7, 54, kGroupB},
    {" Backup files ", 8, 54, kGroupB},
    {" Void a check ", 9, 54, kGroupB},
    {" Compute gross from net ", 10, 54, kGroupB},
    {" Display last nets ", 11, 54, kGroupB},
    {" Misc reports menu ", 14, 54, kGroupD},
    {" Print anniversary list ", 15, 54, kGroupD},
    {" Print birthday list ", 16, 54, kGroupD},
    {" Print employee list ", 17, 54, kGroupD},
    {" Update company info ", 20, 54, kGroupF},
    {" Update system config ", 21, 54, kGroupF},
}};

// Item numbers the dispatch and the shortcuts name.
namespace item {
inline constexpr int kAddEmployee = 1;
inline constexpr int kModifyEmployee = 2;
inline constexpr int kPrepay = 3;
inline constexpr int kEnterPayroll = 4;
inline constexpr int kModifyPayroll = 5;
inline constexpr int kDisplayPayroll = 6;
inline constexpr int kDeletePayroll = 7;
inline constexpr int kRunPayroll = 8;
inline constexpr int kTimeCardLabels = 9;
inline constexpr int kQuarterEndReports = 10;
inline constexpr int kYearEndReports = 11;
inline constexpr int kShutdown = 12;
inline constexpr int kBackup = 13;
inline constexpr int kVoidCheck = 14;
inline constexpr int kGrossFromNet = 15;
inline constexpr int kLastNets = 16;
inline constexpr int kMiscReports = 17;
inline constexpr int kAnniversaryList = 18;
inline constexpr int kBirthdayList = 19;
inline constexpr int kEmployeeList = 20;
inline constexpr int kCompanyInfo = 21;
inline constexpr int kSystemConfig = 22;
}  // namespace item

// Keys that start a function at once, whatever item is highlighted.
struct Shortcut {
    char key;  // the control character
    int item;
};

inline constexpr std::array<Shortcut, 7> kShortcuts = {{
    {4, item::kDisplayPayroll},  // Ctrl+D
    {5, item::kEnterPayroll},    // Ctrl+E
    {7, item::kGrossFromNet},    // Ctrl+G
    {14, item::kLastNets},       // Ctrl+N
    {18, item::kRunPayroll},     // Ctrl+R
    {19, item::kShutdown},       // Ctrl+S
    {22, item::kVoidCheck},      // Ctrl+V
}};

// What a key does on the waiting master menu.
enum class KeyAction {
    kMove,      // space or an extended key: `item` is the item now highlighted (maybe the same)
    kSelect,    // Enter: dispatch `item` (the highlighted one)
    kShortcut,  // dispatch `item` at once
    kRefuse,    // beep; the highlight stays
};

struct KeyOutcome {
    KeyAction action;
    int item;
};

// The next and previous item (22 wraps to 1 and back), and the first item of the next and
// previous group in the order A B C D E F (F wraps to A and back).
int next_item(int item);
int previous_item(int item);
int next_group_item(int item);
int previous_group_item(int item);

// The waiting loop's rule for one key (a DOS key text) with `current` highlighted. Space and
// extended keys act by the key's last character code: 32 or 80 next, 72 previous, 75 and 77
// the previous and next group; any other extended key keeps the item.
KeyOutcome master_menu_key(int current, std::string_view key);

// The clock of row 2: the 12-hour hour through the mask "##", a ":" on an odd whole second
// since midnight and a space on an even one, the two minute digits, " AM" or " PM" (hour 0
// shows as 0 AM, hour 12 as 12 PM). The whole second is taken as every conversion to a whole
// number is (nearest, a half going up).
std::string clock_text(int hour, int minute, double seconds_since_midnight);

// The help line of row 24: its text, filled with spaces to 80 when shorter.
std::string help_text();

// The help line's scroll position: each tick adds 1 and shows the 79 characters from there
// (wrapping to the start of the text); when the position reaches the text length it goes back
// to 1, so the positions shown run 2 .. length and again from 2.
class HelpScroller {
  public:
    explicit HelpScroller(std::string text = help_text()) : text_(std::move(text)) {}

    // One tick: the 79 characters row 24 shows now.
    std::string tick();
    int position() const { return position_; }

  private:
    std::string text_;
    int position_ = 1;
};

// The 79 characters of `text` from 1-based `position`, continuing from its start at its end.
std::string help_window(std::string_view text, int position);

// The directory System shutdown makes current: `program_path` without its last character when
// it is longer than three characters (C:\PAY89\ → C:\PAY89), else unchanged (a root, C:\).
std::string program_directory(std::string_view program_path);

// The misc reports menu (items 1..7; kMiscItems[0] is item 1).
inline constexpr std::array<common::MenuItem, 7> kMiscItems = {{
    {" Print check register ", 11, 26},
    {" Print individual pay record ", 12, 26},
    {" Print workers' comp report ", 13, 26},
    {" Print ytd earnings register ", 14, 26},
    {" Verify the books ", 15, 26},
    {" Reprint a check ", 16, 26},
    {" RETURN TO THE MAIN MENU ", 23, 28},
}};

// A report period's date as ROSTERLS takes it: "MM-DD-YY" from a month, day and four-digit year
// field (the last two characters of the year).
std::string period_date(std::string_view month, std::string_view day, std::string_view year);

}  // namespace taly::menu
