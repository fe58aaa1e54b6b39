// Function 4, "Void a check": the operator names a check by its check number as printed (five
// digits) or by its voucher number (fewer), sees its register record and confirms; a check
// number that several register records carry (numbers start again in a new year) is chosen
// from a list of them; the check is marked void in .CHK, a reversal entry carrying
// all its figures is appended to .PRE, and the check is taken out of the year's figures at
// once: its posting is reversed in the employee's .YTD and .BAK records (every amount of the
// register record, and the FUTA and SUI wages and the weeks its companion record says it
// posted), in the quarter it was posted to, or, when that quarter has been reported already, in
// the quarter of the void (an adjustment of a filed quarter, whose figures stay as filed). The
// companion record keeps the quarter of the reversal and the date. Deduction balances of the
// employee master are left as they are. Once a check is voided the screen offers to reissue
// it (reissue_check.cpp). The screen repeats until F4.
//
// Writes, in this order, as one write group: the register record (void mark), the .PRE record,
// the .PRE counter, the .YTD and .BAK records, the companion record. Everything that could
// refuse the void (a figure too wide for its entry field, a .PRE count that cannot grow, a
// year-to-date total that would not fit, the employee no longer on file) is tested before the
// first write. A void taken back by a crash and done again reverses once: it is one group.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/companion.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/print_mask.h"
#include "common/quarter_reports.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "maintenance/amendrun.h"
#include "platform/keys.h"

namespace amendrun {

namespace {

constexpr int kMessageRow = 23;
constexpr char kFullBlock = static_cast<char>(219);

constexpr std::array<common::FieldDef, 1> kVoucherForm = {{
    {10, 57, 9, common::FieldKind::kNumber},
}};

constexpr std::string_view kFunctionKeys = "F7: Process Data  F4: Abandon Entry";
constexpr std::string_view kInvalidNumber = "INVALID CHECK NUMBER";
constexpr std::string_view kAlreadyVoid = "THIS CHECK HAS ALREADY BEEN VOIDED";
constexpr std::string_view kTooLarge = "AMOUNTS TOO LARGE FOR THE VOID ENTRY - CHECK NOT VOIDED";
constexpr std::string_view kPrepaidFull = "NO ROOM FOR ANOTHER VOID ENTRY - CHECK NOT VOIDED";
constexpr std::string_view kNotWritten =
    "THE CHECK REGISTER COULD NOT BE WRITTEN - CHECK NOT VOIDED";
constexpr std::string_view kNotOnFile = "THE EMPLOYEE IS NOT ON FILE - CHECK NOT VOIDED";
constexpr std::string_view kYtdTooLarge =
    "YEAR-TO-DATE TOTALS CANNOT TAKE THE CHECK BACK - CHECK NOT VOIDED";

// Screen, register count and a blank number field.
long long draw_screen(common::Kit& kit, common::FormEditor& form) {
    kit.cls();
    kit.title_box("      VOID A CHECK       ");
    kit.function_keys(kFunctionKeys);
    kit.normal();
    kit.print_at(10, 1, "Enter the check number or the voucher number to void:   ");
    kit.print_at(12, 1,
                 "     A number of 5 digits (01004) is the check number printed on the check,");
    kit.print_at(13, 1, "     a shorter one (4) the voucher number of its check register record.");
    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), common::counters::kRegister);
    const long long register_count = kit.trap(counters.status()) ? counters->count() : 0;
    form.set_value(1, {});
    return register_count;
}

}  // namespace

std::string reissue_note(common::Kit& kit, const common::companion::Companion& companion) {
    auto number_of = [&](std::int64_t voucher) {
        platform::Result<common::Record> linked = common::read_data_record(
            kit.disk(), kit.block(), common::ext::kChecks, common::chk::layout(), voucher);
        if (!kit.trap(linked.status())) return "VOUCHER " + std::to_string(voucher);
        return std::string(linked->text(common::chk::check_number));
    };
    std::string note;
    if (companion.reissue_of > 0) note = "REISSUE OF " + number_of(companion.reissue_of);
    if (companion.reissued_as > 0)
        note += (note.empty() ? "" : ", ") + std::string("REISSUED AS ") +
                number_of(companion.reissued_as);
    return note;
}

void show_check(common::Kit& kit, std::int64_t voucher, const common::Record& check) {
    namespace chk = common::chk;
    kit.normal();
    kit.print_at(15, 1,
                 "    CHECK NUMBER: " + std::string(check.text(chk::check_number)) +
                     "       CHECK DATE: " + std::string(check.text(chk::check_date)) +
                     "        EMPLOYEE NUMBER: " + std::string(check.text(chk::employee_number)));
    kit.print_at(17, 1,
                 "    GROSS     FWT     FICA     SWT    SDI     TIPS    MEALS  DED #1-4       NET");
    const double deductions = static_cast<double>(check.single(chk::deduction_1)) +
                              check.single(chk::deduction_2) + check.single(chk::deduction_3) +
                              check.single(chk::deduction_4);
    kit.print_at(
        18, 1,
        common::print_using(
            "######.## #####.## ####.## ####.## ###.## #####.## #####.##  #####.## ######.##",
            {check.single(chk::gross), check.single(chk::federal_tax), check.single(chk::fica),
             check.single(chk::state_tax), check.single(chk::sdi), check.single(chk::tips),
             check.single(chk::meals), deductions, check.single(chk::net_pay)}));
    // Where it was paid again, or what it pays again.
    platform::Result<common::companion::Companion> companion =
        common::companion::read(kit.disk(), kit.block(), voucher);
    const std::string note = kit.trap(companion.status()) ? reissue_note(kit, *companion) : "";
    kit.print_at(20, 1, note.empty() ? std::string(79, ' ') : "    " + note);
}

// --- finding the check -----------------------------------------------------------------------

bool is_check_number(std::string_view typed) {
    return typed.size() == 5 &&
           std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<Carrier> records_carrying(common::Kit& kit, long long register_count,
                                      std::string_view number) {
    std::vector<Carrier> found;
    platform::Result<common::RecordCursor> cursor = common::RecordCursor::open(
        kit.disk(), kit.block(), common::ext::kChecks, common::chk::layout());
    if (!kit.trap(cursor.status())) return found;
    const std::int64_t last = std::min<std::int64_t>(register_count, cursor->count());
    for (std::int64_t voucher = 1; voucher <= last; ++voucher) {
        platform::Result<common::Record> check = cursor->read(voucher);
        if (!kit.trap(check.status())) continue;
        if (check->text(common::chk::check_number) == number)
            found.push_back({voucher, std::move(*check)});
    }
    return found;
}

namespace {

// One line of the list of the records carrying a check number: voucher, date, employee, net.
std::string carrier_line(common::Kit& kit, const Carrier& carrier) {
    namespace chk = common::chk;
    const std::string number(carrier.check.text(chk::employee_number));
    std::string name;
    platform::Result<std::int64_t> record =
        common::find_emp_record(kit.disk(), kit.block(), common::basic_val(number));
    if (kit.trap(record.status()) && *record > 0) {
        platform::Result<common::Record> employee =
            common::read_employee(kit.disk(), kit.block(), *record, common::ext::kEmployees);
        if (kit.trap(employee.status()))
            name = common::rtrim(employee->text(common::emp::first_name)) + " " +
                   common::rtrim(employee->text(common::emp::last_name));
    }
    name.resize(30, ' ');
    std::string line = common::print_using("    ######", {static_cast<double>(carrier.voucher)}) +
                       "    " + std::string(carrier.check.text(chk::check_date)) + "    " + number +
                       " " + name +
                       common::print_using(" ######.##", {carrier.check.single(chk::net_pay)}) +
                       (chk::is_void(carrier.check) ? " VOID" : "     ");
    line.resize(79, ' ');
    return line;
}

constexpr int kListTop = 15;
constexpr int kListRows = 7;

}  // namespace

std::optional<std::int64_t> choose_carrier(common::Kit& kit, std::string_view number,
                                           const std::vector<Carrier>& carriers,
                                           std::string_view purpose) {
    std::vector<std::string> lines;
    lines.reserve(carriers.size());
    for (const Carrier& c : carriers) lines.push_back(carrier_line(kit, c));
    const int count = static_cast<int>(lines.size());
    kit.normal();
    for (int row = 12; row <= 22; ++row) kit.print_at(row, 1, std::string(80, ' '));
    kit.print_at(12, 1,
                 "    CHECK " + std::string(number) + " IS ON " + std::to_string(count) +
                     " REGISTER RECORDS - CHOOSE THE ONE TO " + std::string(purpose) + ":");
    kit.print_at(14, 1, "   VOUCHER    DATE        EMPLOYEE                              NET PAY");
    kit.function_keys("\x18\x19: Choose   Enter: This Check   F4: Abandon");
    kit.show_cursor(false);
    int current = 0, top = 0;
    for (;;) {
        top = std::clamp(top, std::max(0, current - kListRows + 1), current);
        for (int i = 0; i < kListRows; ++i) {
            const int shown = top + i;
            if (shown == current)
                kit.highlight();
            else
                kit.normal();
            kit.print_at(
                kListTop + i, 1,
                shown < count ? lines[static_cast<std::size_t>(shown)] : std::string(79, ' '));
        }
        kit.normal();
        kit.print_at(kListTop + kListRows, 1,
                     count > kListRows ? "    (" + std::to_string(current + 1) + " OF " +
                                             std::to_string(count) + ")      "
                                       : std::string(20, ' '));
        kit.wait_key();
        const std::string& key = kit.last_key;
        if (key == platform::keys::kEnter) break;
        if (key.empty() || key == platform::keys::kF4 || key == platform::keys::kEsc) {
            current = -1;
            break;
        }
        if (key == platform::keys::kDown || key == platform::keys::kRight)
            current = (current + 1) % count;
        else if (key == platform::keys::kUp || key == platform::keys::kLeft)
            current = (current + count - 1) % count;
        else if (key == platform::keys::kPgDn)
            current = std::min(count - 1, current + kListRows);
        else if (key == platform::keys::kPgUp)
            current = std::max(0, current - kListRows);
        else
            kit.beep();
    }
    kit.normal();
    for (int row = 12; row <= 22; ++row) kit.print_at(row, 1, std::string(80, ' '));
    kit.print_at(25, 1, std::string(79, ' '));
    kit.function_keys(kFunctionKeys);
    kit.normal();
    if (current < 0) return std::nullopt;
    return carriers[static_cast<std::size_t>(current)].voucher;
}

bool confirmed(common::Kit& kit, std::string_view question) {
    kit.normal();
    kit.print_centred(22, std::string(question) + " (Y/N)?...");
    kit.show_cursor(false);
    kit.blinking_normal();
    kit.print(std::string(1, kFullBlock));
    kit.normal();
    kit.wait_key();
    return kit.last_key == "y" || kit.last_key == "Y";
}

namespace {

// What a check put in the year-to-date records, as its register record and companion say.
common::ytd::Amounts check_amounts(const common::Record& check,
                                   const common::companion::Companion& companion) {
    namespace chk = common::chk;
    auto cents = [&](std::size_t field) { return common::round_cents(check.single(field)); };
    common::ytd::Amounts a;
    a.gross = cents(chk::gross);
    a.federal_tax = cents(chk::federal_tax);
    a.state_tax = cents(chk::state_tax);
    a.sdi = cents(chk::sdi);
    a.fica = cents(chk::fica);
    a.tips = cents(chk::tips);
    a.meals = cents(chk::meals);
    a.futa_wages = static_cast<double>(companion.futa_cents) / 100;
    a.sui_wages = static_cast<double>(companion.sui_cents) / 100;
    a.deductions = {cents(chk::deduction_1), cents(chk::deduction_2), cents(chk::deduction_3),
                    cents(chk::deduction_4)};
    return a;
}

// Marks the check void, appends its reversal and takes it out of the year's figures; nothing
// is written when any of it cannot be done whole. The message saying why, or the one saying
// it is done.
std::string void_the_check(common::Kit& kit, std::int64_t voucher, common::Record check) {
    namespace chk = common::chk;
    const common::CommonBlock& block = kit.block();
    const Reversal reversal = build_reversal(check);
    if (!reversal.record) return std::string(kTooLarge);
    platform::Result<common::CounterRecord> prepaid =
        common::read_counters(kit.disk(), block, common::counters::kPrepaid);
    if (!kit.trap(prepaid.status())) return std::string(kPrepaidFull);
    if (prepaid->count() < 0 || !common::counter_field(prepaid->count() + 1))
        return std::string(kPrepaidFull);

    // Where the check's posting is, and where its reversal goes.
    const std::string number(check.text(chk::check_number));
    platform::Result<common::companion::Companion> known =
        common::companion::read(kit.disk(), block, voucher);
    if (!kit.trap(known.status())) return std::string(kNotWritten);
    common::companion::Companion companion = *known;
    const platform::DateTime today = kit.clock().now();
    const std::string date(check.text(chk::check_date));  // MM-DD-YY
    const int month = static_cast<int>(common::basic_val(date.substr(0, 2)));
    const int year = 1900 + static_cast<int>(common::basic_val(date.substr(6, 2)));
    const bool this_year = year == today.year && month >= 1 && month <= 12;
    if (!companion.known()) {
        // Recorded before companion records were kept: the quarter of its date; no FUTA, SUI
        // or weeks are known to take back.
        companion.source = common::companion::Source::kEarlier;
        companion.quarter = this_year ? (month - 1) / 3 + 1 : 0;
    }
    int reversal_quarter = 0;
    common::Record ytd_record, bak_record;
    std::int64_t employee = 0;
    if (this_year && companion.quarter != 0) {
        platform::Result<bool> reported =
            common::quarter_reported(kit.disk(), block, companion.quarter);
        if (!kit.trap(reported.status())) return std::string(kNotWritten);
        reversal_quarter = *reported ? (today.month - 1) / 3 + 1 : companion.quarter;
        platform::Result<std::int64_t> found = common::find_emp_record(
            kit.disk(), block, common::basic_val(check.text(chk::employee_number)));
        if (!kit.trap(found.status()) || *found == 0) return std::string(kNotOnFile);
        employee = *found;
        const common::ytd::Amounts amounts = check_amounts(check, companion);
        for (auto [extension, into] : {std::pair{common::ext::kYearToDate, &ytd_record},
                                       std::pair{common::ext::kWorkingYearToDate, &bak_record}}) {
            platform::Result<common::Record> read = common::read_data_record(
                kit.disk(), block, extension, common::ytd::layout(), employee);
            if (!kit.trap(read.status())) return std::string(kNotWritten);
            *into = *read;
            if (!common::ytd::remove_amounts(*into, reversal_quarter, amounts, companion.weeks))
                return std::string(kYtdTooLarge);
        }
    }
    companion.void_quarter = reversal_quarter;
    companion.voided_on = today.date_text();

    // One write group: a check is never void without its reversal, nor reversed twice.
    common::WriteGroup group(kit.disk(), block, "VOID CHECK " + number);
    const platform::Disk& disk = group;
    chk::mark_void(check);
    platform::Status status =
        common::write_data_record(disk, block, common::ext::kChecks, voucher, check);
    if (status) status = common::append_prepaid_record(disk, block, *reversal.record).status();
    if (status && employee != 0)
        status =
            common::write_data_record(disk, block, common::ext::kYearToDate, employee, ytd_record);
    if (status && employee != 0)
        status = common::write_data_record(disk, block, common::ext::kWorkingYearToDate, employee,
                                           bak_record);
    if (status) status = common::companion::write(disk, block, voucher, companion);
    if (!kit.trap(status)) return std::string(kNotWritten);
    if (!kit.trap(group.commit())) return std::string(kNotWritten);
    return {};
}

}  // namespace

Reversal build_reversal(const common::Record& check) {
    namespace chk = common::chk;
    namespace entry = common::entry;
    const common::RecordLayout& widths = entry::layout();
    entry::Texts texts;
    for (std::size_t i = 0; i < entry::kFieldCount; ++i) texts[i].assign(widths.width(i), ' ');

    // Each value right-aligned in its field: spaces in front up to the field width.
    auto place = [&](entry::Field field, std::string_view value) {
        const std::size_t width = widths.width(field);
        if (value.size() > width) return false;
        texts[field] = std::string(width - value.size(), ' ') + std::string(value);
        return true;
    };
    auto money = [&](entry::Field field, double amount) {
        return place(field, common::money_text(amount));
    };
    struct MoneyFill {
        entry::Field field;
        chk::Field from;
    };
    // The amounts, in entry-field order.
    static constexpr std::array<MoneyFill, 12> kMoney = {{
        {entry::bonus_base, chk::bonus_amount},
        {entry::tips, chk::tips},
        {entry::meals, chk::meals},
        {entry::gross_override, chk::gross},
        {entry::federal_override, chk::federal_tax},
        {entry::fica_override, chk::fica},
        {entry::state_override, chk::state_tax},
        {entry::sdi_override, chk::sdi},
        {entry::deduction_override_1, chk::deduction_1},
        {entry::deduction_override_2, chk::deduction_2},
        {entry::deduction_override_3, chk::deduction_3},
        {entry::deduction_override_4, chk::deduction_4},
    }};
    Reversal result;
    if (!money(entry::reg_hours_1, check.int16(chk::reg_hours))) {
        result.overflowing_field = "reg_hours_1";
        return result;
    }
    if (!money(entry::ot_hours_1, check.int16(chk::ot_hours))) {
        result.overflowing_field = "ot_hours_1";
        return result;
    }
    if (!money(entry::dt_hours_1, check.int16(chk::dt_hours))) {
        result.overflowing_field = "dt_hours_1";
        return result;
    }
    // The earnings go as the register's own single bytes.
    place(entry::temp_rate_1, check.text(chk::reg_earnings));
    place(entry::perm_rate_1, check.text(chk::ot_earnings));
    place(entry::temp_rate_2, check.text(chk::dt_earnings));
    place(entry::bonus_percent, "100.00");
    place(entry::entry_wc_code, check.text(chk::wc_code));
    for (const MoneyFill& fill : kMoney) {
        if (!money(fill.field, check.single(fill.from))) {
            result.overflowing_field = widths.field(fill.field).name;
            return result;
        }
    }

    common::Record pre(common::pre::layout());
    pre.set_text(common::pre::employee_number, check.text(chk::employee_number));
    common::set_entry_texts(pre, texts);
    pre.set_text(common::pre::void_department, check.text(chk::department));
    pre.set_text(common::pre::void_wc_code, check.text(chk::wc_code));
    pre.set_text(common::pre::entry_kind, common::pre::kReversal);
    result.record = std::move(pre);
    return result;
}

common::Outcome void_check(common::Kit& kit) {
    const int stays = kit.block().code();
    common::FormEditor form(kit, kVoucherForm, kMessageRow);
    long long register_count = draw_screen(kit, form);
    std::string pending;
    for (;;) {
        if (!pending.empty()) form.show_message(pending);
        pending = {};
        form.go_to_field(1);
        if (form.edit() == common::FormResult::kAbandon) return hand_back(stays);

        const std::string typed_text(form.value(1));
        const std::string number = common::rtrim(
            typed_text.substr(std::min(typed_text.size(), typed_text.find_first_not_of(' '))));
        std::int64_t voucher = 0;
        if (is_check_number(number)) {
            const std::vector<Carrier> carriers = records_carrying(kit, register_count, number);
            if (carriers.empty()) {
                pending = "NO CHECK " + number + " IN THE CHECK REGISTER";
                continue;
            }
            if (carriers.size() == 1) {
                voucher = carriers.front().voucher;
            } else {
                std::optional<std::int64_t> chosen = choose_carrier(kit, number, carriers, "VOID");
                if (!chosen) {
                    register_count = draw_screen(kit, form);
                    continue;
                }
                voucher = *chosen;
            }
        } else {
            const double typed = common::basic_val(typed_text);
            if (typed < 1 || typed > static_cast<double>(register_count)) {
                pending = std::string(kInvalidNumber);
                continue;
            }
            voucher = common::whole_number(typed);
        }
        // A number the counter allows but the register never received is no check either.
        platform::Result<std::int64_t> held = common::data_record_count(
            kit.disk(), kit.block(), common::ext::kChecks, common::chk::layout().length());
        if (!kit.trap(held.status()) || voucher > *held) {
            pending = std::string(kInvalidNumber);
            continue;
        }
        platform::Result<common::Record> read = common::read_data_record(
            kit.disk(), kit.block(), common::ext::kChecks, common::chk::layout(), voucher);
        if (!kit.trap(read.status())) {
            pending = std::string(kInvalidNumber);
            continue;
        }
        if (common::chk::is_void(*read)) {
            pending = std::string(kAlreadyVoid);
            continue;
        }

        show_check(kit, voucher, *read);
        if (confirmed(kit, "IS THIS THE CHECK YOU WISH TO VOID")) {
            const std::string voided(read->text(common::chk::check_number));
            std::string refused = void_the_check(kit, voucher, *read);
            if (!refused.empty()) {
                register_count = draw_screen(kit, form);
                // The check stays as it was; the number typed stays for another try.
                form.set_value(1, typed_text);
                form.show_field(1);
                pending = refused;
            } else {
                pending = offer_reissue(kit, voucher, "CHECK " + voided + " VOIDED");
                register_count = draw_screen(kit, form);
            }
        } else {
            register_count = draw_screen(kit, form);
        }
    }
}

}  // namespace amendrun
