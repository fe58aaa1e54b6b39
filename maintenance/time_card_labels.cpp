// Function 3, "Time card labels": the operator gives the pay period; one label is printed on
// the register printer for every employee without a termination date, the first one again and
// again until the operator says the labels are aligned. The period's last day is left in
// period_to of the block. No data file is written.
#include <array>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/printing.h"
#include "maintenance/amendrun.h"
#include "platform/page.h"
#include "platform/printout.h"

namespace amendrun {

namespace {

constexpr int kMessageRow = 23;
constexpr char kFullBlock = static_cast<char>(219);
constexpr int kParallelWidth = 140;

using common::FieldKind;
constexpr std::array<common::FieldDef, 6> kPeriodForm = {{
    {10, 28, 2, FieldKind::kMonth},
    {10, 31, 2, FieldKind::kDay},
    {10, 34, 4, FieldKind::kYear},
    {11, 28, 2, FieldKind::kMonth},
    {11, 31, 2, FieldKind::kDay},
    {11, 34, 4, FieldKind::kYear},
}};

// F7 with valid dates: true; F4: false.
bool ask_period(common::FormEditor& form) {
    common::Kit& kit = form.kit();
    kit.cls();
    kit.title_box("  PRINT TIME CARD LABELS  ");
    kit.normal();
    kit.print_at(10, 1, "    Pay period beginning:    -  -");
    kit.print_at(11, 1, "           period ending:    -  -");
    kit.print_centred(25, "F7: Process Data  F4: Abandon Entry");

    const platform::DateTime today = kit.clock().now();
    for (int first : {1, 4}) {
        form.set_value(first, common::zero_pad(today.month, 2));
        form.set_value(first + 1, common::zero_pad(today.day, 2));
        form.set_value(first + 2, common::zero_pad(today.year, 4));
    }
    form.show_fields();
    // The dates are checked after F4 too, as on DOS: a bad one shows its message on the way out.
    for (;;) {
        const common::FormResult result = form.edit();
        const bool dates_pass = form.check_dates();
        if (result == common::FormResult::kAbandon) return false;
        if (dates_pass) return true;
    }
}

std::string date_text(const common::FormEditor& form, int first) {
    return std::string(form.value(first)) + "-" + std::string(form.value(first + 1)) + "-" +
           std::string(form.value(first + 2));
}

// The register printer as its device text names it: a serial line without waiting for
// clear-to-send and with a line feed after each carriage return, a parallel port 140 wide, or a
// file. The two characters 0 test that it is ready, again after each off-line prompt.
platform::Printout open_register_printer(common::Kit& kit) {
    // A serial line has a 140-character buffer, which sets no line width.
    platform::Printout printer =
        common::open_printer(kit, kit.block().register_printer, "TIME-CARD-LABELS", kParallelWidth);
    if (!printer.is_open()) return printer;
    platform::Page ready;
    ready.codes(std::string(2, '\0'));
    ready.hold_first = true;
    common::print_page(kit, printer, ready);
    return printer;
}

void print_label(common::Kit& kit, platform::Printout& printer,
                 const std::vector<std::string>& lines) {
    // A line that fails is lost after the off-line prompt; printing goes on with the next.
    common::print_page(kit, printer, platform::Page::of_lines(lines));
}

bool labels_aligned(common::Kit& kit) {
    kit.show_cursor(false);
    kit.normal();
    kit.print_centred(15, "ARE LABELS PROPERLY ALIGNED (Y/N)?");
    kit.blinking_normal();
    kit.print(std::string(1, kFullBlock));
    kit.normal();
    kit.wait_key();
    // The key goes over the block.
    const int row = kit.screen().row();
    const int column = kit.screen().column();
    kit.locate(row, column - 1);
    const std::string& key = kit.last_key;
    const bool printable = key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
    kit.print(printable ? key : std::string(" "));
    return key == "y" || key == "Y";
}

}  // namespace

std::vector<std::string> label_lines(const common::Record& employee, std::string_view begins,
                                     std::string_view ends) {
    namespace emp = common::emp;
    const std::string_view department = employee.text(emp::department);
    std::string name = common::rtrim(employee.text(emp::first_name)) + " ";
    if (employee.text(emp::middle_initial) != " ")
        name += std::string(employee.text(emp::middle_initial)) + ". ";
    name += common::rtrim(employee.text(emp::last_name));
    return {
        "",
        "Employee: " + std::string(employee.text(emp::employee_number)) +
            "      Dept: " + (department == "  " ? std::string("N/A") : std::string(department)),
        name,
        "Pay period beginning: " + std::string(begins),
        "              ending: " + std::string(ends),
        "",
    };
}

common::Outcome time_card_labels(common::Kit& kit) {
    const int stays = kit.block().code();
    std::string begins;
    std::string ends;
    {
        common::FormEditor form(kit, kPeriodForm, kMessageRow);
        if (!ask_period(form)) return hand_back(stays);
        begins = date_text(form, 1);
        ends = date_text(form, 4);
    }
    kit.block().period_to = ends;

    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), common::counters::kEmployees);
    const long long employee_count = kit.trap(counters.status()) ? counters->count() : 0;
    platform::Printout printer = open_register_printer(kit);
    if (!printer.is_open()) return hand_back(stays);

    // A count beyond the end of .EMP stops there: a record never written is no employee.
    bool aligned = false;
    auto label = [&](const common::Record& employee) {
        if (employee.text(common::emp::termination_month) != "  ") return false;
        const std::vector<std::string> lines = label_lines(employee, begins, ends);
        print_label(kit, printer, lines);
        while (!aligned) {
            if (labels_aligned(kit)) {
                aligned = true;
            } else {
                print_label(kit, printer, lines);
            }
        }
        return false;
    };
    kit.trap(common::scan_employees(kit.disk(), kit.block(), employee_count, label,
                                    [&](const platform::Status& s) { return !kit.trap(s); })
                 .status());
    kit.trap(printer.close());
    return hand_back(stays);
}

}  // namespace amendrun
