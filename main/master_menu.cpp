// The master menu entry: function codes 9 and 10 open their functions at once; otherwise the
// master menu is drawn, waits with its clock and help line, and dispatches the chosen item to a
// local function or hands over to another program with the item's function code.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/names.h"
#include "main/functions.h"
#include "main/main_program.h"
#include "main/menu_functions.h"
#include "main/menu_logic.h"

namespace taly {

namespace {

using menu::HelpScroller;
using menu::KeyAction;

constexpr double kTickSeconds = 0.2;
constexpr double kDaySeconds = 24.0 * 3600.0;

// What an item does: a local function, or a hand-over to `program` with `code`.
using LocalFunction = common::Outcome (*)(common::Kit&, MainState&);
struct Dispatch {
    LocalFunction local;
    std::string_view program;
    int code;
};

namespace pgm = common::program;
namespace code = common::code;

// Items 1..22 in order.
const std::array<Dispatch, menu::kItemCount> kDispatch = {{
    {add_employee, {}, 0},
    {modify_employee, {}, 0},
    {prepay_or_termination, {}, 0},
    {enter_payroll, {}, 0},
    {modify_payroll, {}, 0},
    {nullptr, pgm::kMaintenance, code::maintenance::kDisplayPayroll},
    {delete_payroll, {}, 0},
    {run_payroll, {}, 0},  // its dialogue hands over to BATCHRUN
    {nullptr, pgm::kMaintenance, code::maintenance::kTimeCardLabels},
    {nullptr, pgm::kQuarterBooks, code::quarter_books::kQuarterEnd},
    {nullptr, pgm::kQuarterBooks, code::quarter_books::kYearEnd},
    {system_shutdown, {}, 0},
    {backup_files, {}, 0},
    {nullptr, pgm::kMaintenance, code::maintenance::kVoidCheck},
    {compute_gross_from_net, {}, 0},
    {nullptr, pgm::kMaintenance, code::maintenance::kLastNets},
    {misc_reports_menu, {}, 0},
    {nullptr, pgm::kLists, code::lists::kAnniversaryList},
    {nullptr, pgm::kLists, code::lists::kBirthdayList},
    {nullptr, pgm::kLists, code::lists::kEmployeeList},
    {nullptr, pgm::kSetup, code::setup::kCompanyInfo},
    {nullptr, pgm::kSetup, code::setup::kModifyConfig},
}};

const menu::MasterItem& item_at(int item) {
    return menu::kMasterItems[static_cast<std::size_t>(item - 1)];
}

void print_item(common::Kit& kit, int item, bool lit) {
    if (lit)
        kit.highlight();
    else
        kit.normal();
    const menu::MasterItem& it = item_at(item);
    kit.print_at(it.row, it.column, it.text);
    kit.normal();
}

void draw_master_menu(common::Kit& kit) {
    kit.title();
    kit.cls();
    kit.show_cursor(false);
    kit.title_box("       MASTER MENU        ");
    kit.normal();
    kit.print_centred(4, "California - Version 1.01F");
    for (int i = 1; i <= menu::kItemCount; ++i) print_item(kit, i, false);
    kit.title();
    for (const menu::MenuGroup& g : menu::kGroups)
        kit.print_at(g.heading_row, g.heading_column, g.heading);
    print_item(kit, 1, true);
}

// Date, clock and help line in the title colour; the colour goes back to normal.
void tick(common::Kit& kit, HelpScroller& help) {
    platform::DateTime now = kit.clock().now();
    kit.title();
    kit.print_at(1, 69, now.date_text());
    kit.print_at(2, 71, menu::clock_text(now.hour, now.minute, now.seconds_since_midnight()));
    kit.print_at(24, 1, help.tick());
    kit.normal();
}

double seconds_now(common::Kit& kit) {
    return kit.clock().now().seconds_since_midnight();
}

// Seconds since `start` on the clock of the day (the clock wraps at midnight).
double elapsed_since(common::Kit& kit, double start) {
    double elapsed = seconds_now(kit) - start;
    return elapsed < 0 ? elapsed + kDaySeconds : elapsed;
}

// The waiting loop over the drawn menu; returns the item to dispatch.
int wait_on_menu(common::Kit& kit) {
    HelpScroller help;
    int current = 1;
    double timer = seconds_now(kit);
    for (;;) {
        double remaining = kTickSeconds - elapsed_since(kit, timer);
        std::optional<std::string> key;
        if (remaining > 0) key = kit.poll_key(remaining);
        if (!key) {
            tick(kit, help);
            timer = seconds_now(kit);
            continue;
        }
        menu::KeyOutcome outcome = menu::master_menu_key(current, *key);
        switch (outcome.action) {
            case KeyAction::kSelect:
            case KeyAction::kShortcut:
                return outcome.item;
            case KeyAction::kMove:
                // The tick timer runs on: moving the bar does not delay the clock.
                print_item(kit, current, false);
                current = outcome.item;
                print_item(kit, current, true);
                break;
            case KeyAction::kRefuse:
                kit.beep();
                timer = seconds_now(kit);
                break;
        }
    }
}

// The items that change what an unfinished payroll run prints: pre-pay, enter, modify and
// delete payroll data, void a check.
bool changes_the_prepared_payroll(int item) {
    return item == 3 || item == 4 || item == 5 || item == 7 || item == 14;
}

common::Outcome dispatch(common::Kit& kit, MainState& state, int item) {
    if (changes_the_prepared_payroll(item))
        if (std::optional<common::Outcome> refused = finish_run_first(kit)) return *refused;
    const Dispatch& d = kDispatch[static_cast<std::size_t>(item - 1)];
    if (d.local != nullptr) return d.local(kit, state);
    return common::Outcome::hand_over(d.program, d.code);
}

}  // namespace

common::Outcome menu_entry(common::Kit& kit, MainState& state) {
    for (;;) {
        common::Outcome next = common::Outcome::back();
        int function_code = kit.block().code();
        if (function_code == code::main::kModifyPayroll) {
            if (std::optional<common::Outcome> refused = finish_run_first(kit)) {
                kit.block().function_code = 0;
                next = *refused;
            } else {
                next = modify_payroll(kit, state);
            }
        } else if (function_code == code::main::kMiscReports) {
            next = misc_reports_menu(kit, state);
        } else {
            draw_master_menu(kit);
            next = dispatch(kit, state, wait_on_menu(kit));
        }
        if (!next.returns()) return next;
    }
}

}  // namespace taly
