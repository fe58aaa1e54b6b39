// Function 1, "Display payroll data": every payroll entry waiting for the payroll run, sorted by
// employee number, three to a page under "REVIEW PAYROLL INPUT". Read-only; the lightbar at the
// foot pages on, goes back to the master menu or on to "Modify payroll data" (code 9).
#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>

#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/print_mask.h"
#include "maintenance/amendrun.h"

namespace amendrun {

namespace {

constexpr char kRule = static_cast<char>(196);        // ─
constexpr char kCornerUp = static_cast<char>(191);    // ┐
constexpr char kCornerDown = static_cast<char>(217);  // ┘

constexpr int kFirstListRow = 10;
constexpr int kPageLines = 15;  // the line counter grows by 5 an entry: three entries a page

struct LightbarItem {
    std::string_view text;
    int column;  // on row 25
};

// A full page that is not the last.
constexpr std::array<LightbarItem, 3> kPageItems = {{
    {" VIEW NEXT PAGE ", 10},
    {" RETURN TO MAIN MENU ", 31},
    {" MODIFY PAYROLL ", 55},
}};
constexpr std::string_view kPageLine =
    "VIEW NEXT PAGE      RETURN TO MAIN MENU      MODIFY PAYROLL";
// After the last entry.
constexpr std::array<LightbarItem, 2> kFinalItems = {{
    {" RETURN TO MAIN MENU ", 20},
    {" MODIFY PAYROLL ", 45},
}};
constexpr std::string_view kFinalLine = "RETURN TO MAIN MENU      MODIFY PAYROLL";

// An amount column: the entry field (No. 1..27) and its mask.
struct AmountColumn {
    int field;
    std::string_view mask;
};
constexpr std::array<AmountColumn, 5> kLine1 = {{
    {1, "###.## "},
    {2, " ###.## "},
    {3, " ###.## "},
    {4, "####.## "},
    {5, " ####.## "},
}};
constexpr std::array<AmountColumn, 9> kLine2 = {{
    {11, "####.## "},
    {12, "#####.##"},
    {13, "#####.## "},
    {14, "#####.## "},
    {6, "###.## "},
    {7, " ###.## "},
    {8, " ###.## "},
    {9, "####.## "},
    {10, " ####.## "},
}};
constexpr std::array<AmountColumn, 5> kLine3Amounts = {{
    {24, "####.## "},
    {25, "####.## "},
    {26, "####.## "},
    {27, "####.## "},
    {19, "#####.## "},
}};
constexpr std::array<AmountColumn, 4> kLine4 = {{
    {20, "#####.## "},
    {21, "#####.## "},
    {22, "####.## "},
    {23, "#####.## "},
}};

const std::string& entry_text(const common::entry::Texts& texts, int field_no) {
    return texts[static_cast<std::size_t>(field_no - 1)];
}

// The amounts through their masks; a field never entered prints as blanks of the mask's width.
std::string amounts(const common::entry::Texts& texts, std::span<const AmountColumn> columns) {
    std::string out;
    for (const AmountColumn& column : columns) {
        const std::string& text = entry_text(texts, column.field);
        if (text.find_first_not_of(' ') == std::string::npos)
            out.append(column.mask.size(), ' ');
        else
            out += common::print_using(column.mask, {common::basic_val(text)});
    }
    return out;
}

void draw_header(common::Kit& kit) {
    kit.cls();
    kit.title_box("   REVIEW PAYROLL INPUT   ");
    kit.normal();
    kit.print_at(
        5, 1, "REF #  EMP #  DEPT FIRST     LAST       REG #1    OT      DT  TEMP RTE  PERM RTE");
    kit.print_at(
        6, 1, "       %COMM  COMM AMT    TIPS    MEALS REG #2    OT      DT  TEMP RTE  PERM RTE");
    kit.print_at(7, 1,
                 std::string("       FREQ    JOB    CHECK#     V/T      DED1    DED2    DED3    "
                             "DED4  GROSS ") +
                     kRule + kCornerUp);
    kit.print_at(8, 1,
                 "       FD-TAX     FICA  ST-TAX      SDI          <" + std::string(12, kRule) +
                     " OVERRIDES " + std::string(6, kRule) + kCornerDown);
    kit.print_at(9, 1, std::string(80, kRule));
}

// The lightbar at the foot of the page: the plain line, the first item lit with the cursor on
// it; arrows and space move with wrap-around, other keys beep. Returns the chosen index.
std::size_t choose(common::Kit& kit, std::string_view plain_line,
                   std::span<const LightbarItem> items) {
    auto draw = [&](std::size_t i, bool lit) {
        if (lit)
            kit.highlight();
        else
            kit.normal();
        kit.print_at(25, items[i].column, items[i].text);
        kit.locate(25, items[i].column);
    };
    kit.normal();
    kit.print_centred(25, plain_line);
    std::size_t current = 0;
    draw(current, true);
    kit.show_cursor(true);
    for (;;) {
        kit.wait_key();
        if (kit.key_class == common::kKeyOther) {
            kit.beep();
            continue;
        }
        draw(current, false);
        if (kit.key_class == common::kKeySelect) {
            kit.show_cursor(false);
            return current;
        }
        current = kit.key_class == common::kKeyNext ? (current + 1) % items.size()
                                                    : (current + items.size() - 1) % items.size();
        draw(current, true);
    }
}

// Reads the entries counted in .KEY record 2 (as far as .PAY holds records) as (key, record).
std::vector<EntryRef> load_entries(common::Kit& kit, const ProgramState& state,
                                   platform::RecordFile& pay_file) {
    std::vector<EntryRef> entries;
    if (!pay_file.is_open()) return entries;
    const std::int64_t count = std::min<std::int64_t>(state.entry_count, pay_file.record_count());
    entries.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    std::string bytes;
    for (std::int64_t i = 1; i <= count; ++i) {
        if (!kit.trap(pay_file.read(i, bytes))) bytes.assign(state.entry_record_length, ' ');
        entries.push_back({bytes.substr(0, 4), i});
    }
    return entries;
}

}  // namespace

void sort_entries(std::vector<EntryRef>& entries) {
    // The exchange sort of the original swaps neighbours only when the first key is greater:
    // its result is the stable order by value, which this gives without its n² passes.
    std::stable_sort(entries.begin(), entries.end(), [](const EntryRef& a, const EntryRef& b) {
        return common::basic_val(a.key) < common::basic_val(b.key);
    });
}

bool paid_by_salary(const common::Record& employee) {
    return employee.text(common::emp::pay_type_1) == "S" ||
           employee.text(common::emp::pay_type_2) == "S";
}

std::vector<std::string> entry_lines(std::int64_t record_number, const common::Record& pay,
                                     const common::Record* employee) {
    namespace emp = common::emp;
    const common::entry::Texts texts = common::entry_texts(pay);
    std::string who;
    if (employee != nullptr) {
        who = std::string(employee->text(emp::employee_number)) + "    " +
              std::string(employee->text(emp::department)) + "  " +
              std::string(employee->text(emp::first_name).substr(0, 9)) + " " +
              std::string(employee->text(emp::last_name).substr(0, 10));
    } else {
        // The entry's own number, no department, and the mark where the name would stand.
        who = std::string(pay.text(common::pay::employee_number)) + "    " + "  " + "  " +
              std::string(kNoEmployeeMark);
    }
    std::vector<std::string> lines(4);
    lines[0] =
        common::print_using("####", {record_number}) + "   " + who + " " + amounts(texts, kLine1);
    lines[1] = std::string(6, ' ') + amounts(texts, kLine2);
    lines[2] = std::string(9, ' ') + entry_text(texts, 15) + std::string(4, ' ') +
               entry_text(texts, 16) + std::string(5, ' ') + entry_text(texts, 17) +
               std::string(6, ' ') + entry_text(texts, 18) + std::string(4, ' ') +
               amounts(texts, kLine3Amounts);
    lines[3] = std::string(5, ' ') + amounts(texts, kLine4);
    return lines;
}

common::Outcome review_payroll(common::Kit& kit, const ProgramState& state) {
    const int stays = kit.block().code();
    const common::CommonBlock& block = kit.block();
    platform::RecordFile pay_file =
        kit.open_random(common::data_file(block, common::ext::kPayroll), state.entry_record_length);
    std::vector<EntryRef> entries = load_entries(kit, state, pay_file);
    sort_entries(entries);

    // The first employee record of each employee number, by value.
    std::unordered_map<double, std::size_t> first_record;
    for (std::size_t p = 0; p < state.employee_index.size(); ++p)
        first_record.try_emplace(common::basic_val(state.employee_index[p]), p + 1);
    platform::RecordFile emp_file = kit.open_random(
        common::data_file(block, common::ext::kEmployees), state.employee_record_length);

    draw_header(kit);
    int line_counter = 0;
    std::string bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (line_counter == 0) kit.locate(kFirstListRow, 1);
        if (!kit.trap(pay_file.read(entries[i].record, bytes)))
            bytes.assign(state.entry_record_length, ' ');
        const common::Record pay(common::pay::layout(), bytes);
        std::optional<common::Record> employee;
        if (auto found = first_record.find(common::basic_val(entries[i].key));
            found != first_record.end() && emp_file.is_open()) {
            if (!kit.trap(emp_file.read(static_cast<std::int64_t>(found->second), bytes)))
                bytes.assign(state.employee_record_length, ' ');
            employee.emplace(common::emp::layout(), bytes);
        }
        const std::vector<std::string> lines =
            entry_lines(entries[i].record, pay, employee ? &*employee : nullptr);

        if (employee && paid_by_salary(*employee))
            kit.colour(kit.roles.highlight_fg + platform::kBlink, kit.roles.highlight_bg);
        else
            kit.highlight();
        kit.print_line(lines[0]);
        kit.normal();
        kit.print_line(lines[1]);
        kit.print_line(lines[2]);
        kit.print_line(lines[3]);
        line_counter += 3;
        if (line_counter < 12) kit.print_line();
        line_counter += 2;

        if (i + 1 < entries.size() && line_counter >= kPageLines) {
            switch (choose(kit, kPageLine, kPageItems)) {
                case 0:
                    draw_header(kit);
                    line_counter = 0;
                    break;
                case 1:
                    return hand_back(stays);
                default:
                    return hand_back(common::code::main::kModifyPayroll);
            }
        }
    }
    if (choose(kit, kFinalLine, kFinalItems) == 0) return hand_back(stays);
    return hand_back(common::code::main::kModifyPayroll);
}

}  // namespace amendrun
