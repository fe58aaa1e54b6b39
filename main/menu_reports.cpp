// The misc reports menu and its period selection: the check register, the individual pay
// record and the workers' comp report go to ROSTERLS with a period, the ytd earnings register
// and the verification of the books to QTRBOOKS, the reprint of a check to AMENDRUN.
#include <array>

#include "common/form_editor.h"
#include "common/names.h"
#include "main/menu_functions.h"
#include "main/menu_logic.h"

namespace taly {

namespace {

using common::FieldKind;

constexpr int kReturnItem = 7;
constexpr int kYtdEarningsItem = 4;
constexpr int kVerifyBooksItem = 5;
constexpr int kReprintItem = 6;
// Items 1 to 3 are the period reports, ROSTERLS codes 4 to 6.
constexpr int kFirstPeriodCode = 3;

// The ytd earnings register names the program without its extension.
constexpr std::string_view kQuarterBooksBare = "QTRBOOKS";

constexpr std::array<common::FieldDef, 6> kPeriodFields = {{
    {11, 35, 2, FieldKind::kMonth},
    {11, 38, 2, FieldKind::kDay},
    {11, 41, 4, FieldKind::kYear},
    {12, 35, 2, FieldKind::kMonth},
    {12, 38, 2, FieldKind::kDay},
    {12, 41, 4, FieldKind::kYear},
}};
constexpr std::array<std::string_view, 6> kPeriodStart = {"01", "01", "1989", "12", "31", "1989"};
// The fields printed after a "-" (the one column before them).
constexpr std::array<int, 4> kDashedFields = {2, 3, 5, 6};

// The period selection form. True with period_from and period_to set (MM-DD-YY) on F7 with
// valid dates; false on F4.
bool select_period(common::Kit& kit) {
    kit.normal();
    kit.cls();
    kit.title_box("     PERIOD SELECTION      ");
    kit.function_keys("F7: Process Data  F4: Return to misc reports menu");
    kit.normal();
    kit.print_at(11, 5, "ENTER PERIOD BEGINNING DATE:");
    kit.print_at(12, 5, "   ENTER PERIOD ENDING DATE:");
    // The date messages need a row below the form; 23 as on most screens.
    common::FormEditor form(kit, kPeriodFields, 23);
    for (int i = 1; i <= form.field_count(); ++i) {
        form.set_value(i, kPeriodStart[static_cast<std::size_t>(i - 1)]);
        form.show_field(i);
    }
    for (int i : kDashedFields) kit.print_at(form.field(i).row, form.field(i).column - 1, "-");
    bool accepted =
        form.edit_until(1, [&] { return form.check_dates(); }) == common::FormResult::kProcess;
    if (!accepted) return false;
    kit.block().period_from = menu::period_date(form.value(1), form.value(2), form.value(3));
    kit.block().period_to = menu::period_date(form.value(4), form.value(5), form.value(6));
    return true;
}

}  // namespace

common::Outcome misc_reports_menu(common::Kit& kit, MainState&) {
    common::CommonBlock& block = kit.block();
    for (;;) {
        kit.title();
        kit.cls();
        kit.title_box(" MISCELLANEOUS REPORTS MENU ");
        int chosen = kit.lightbar(menu::kMiscItems, 0, true) + 1;
        kit.show_cursor(false);
        if (chosen == kReturnItem) {
            block.function_code = 0;
            return common::Outcome::back();
        }
        if (chosen == kYtdEarningsItem)
            return common::Outcome::hand_over(kQuarterBooksBare,
                                              common::code::quarter_books::kYtdEarnings);
        if (chosen == kVerifyBooksItem)
            return common::Outcome::hand_over(common::program::kQuarterBooks,
                                              common::code::quarter_books::kVerifyBooks);
        if (chosen == kReprintItem)
            return common::Outcome::hand_over(common::program::kMaintenance,
                                              common::code::maintenance::kReprintCheck);
        block.function_code = chosen + kFirstPeriodCode;
        if (select_period(kit)) return common::Outcome::hand_over(common::program::kLists);
    }
}

}  // namespace taly
