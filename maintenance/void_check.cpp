// Function 4, "Void a check": the operator names a check by its voucher number, sees its
// register record and confirms; the check is marked void in .CHK, a reversal entry carrying
// all its figures is appended to .PRE, and the check is taken out of the year's figures at
// once: its posting is reversed in the employee's .YTD and .BAK records (every amount of the
// register record, and the FUTA and SUI wages and the weeks its companion record says it
// posted), in the quarter it was posted to, or, when that quarter has been reported already, in
// the quarter of the void (an adjustment of a filed quarter, whose figures stay as filed). The
// companion record keeps the quarter of the reversal and the date. Deduction balances of the
// employee master are left as they are. The screen repeats until F4.
//
// Writes, in this order, as one write group: the register record (void mark), the .PRE record,
// the .PRE counter, the .YTD and .BAK records, the companion record. Everything that could
// refuse the void (a figure too wide for its entry field, a .PRE count that cannot grow, a
// year-to-date total that would not fit, the employee no longer on file) is tested before the
// first write. A void taken back by a crash and done again reverses once: it is one group.
#include <array>

#include "common/companion.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/print_mask.h"
#include "common/quarter_reports.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "maintenance/amendrun.h"

namespace amendrun {

namespace {

constexpr int kMessageRow = 23;
constexpr char kFullBlock = static_cast<char>(219);

constexpr std::array<common::FieldDef, 1> kVoucherForm = {{
    {10, 57, 9, common::FieldKind::kNumber},
}};

constexpr std::string_view kInvalidNumber = "INVALID CHECK NUMBER";
constexpr std::string_view kAlreadyVoid = "THIS CHECK HAS ALREADY BEEN VOIDED";
constexpr std::string_view kTooLarge = "AMOUNTS TOO LARGE FOR THE VOID ENTRY - CHECK NOT VOIDED";
constexpr std::string_view kPrepaidFull = "NO ROOM FOR ANOTHER VOID ENTRY - CHECK NOT VOIDED";
constexpr std::string_view kNotWritten =
    "THE CHECK REGISTER COULD NOT BE WRITTEN - CHECK NOT VOIDED";
constexpr std::string_view kNotOnFile = "THE EMPLOYEE IS NOT ON FILE - CHECK NOT VOIDED";
constexpr std::string_view kYtdTooLarge =
    "YEAR-TO-DATE TOTALS CANNOT TAKE THE CHECK BACK - CHECK NOT VOIDED";

// Screen, register count and a blank voucher field.
long long draw_screen(common::Kit& kit, common::FormEditor& form) {
    kit.cls();
    kit.title_box("      VOID A CHECK       ");
    kit.function_keys("F7: Process Data  F4: Abandon Entry");
    kit.normal();
    kit.print_at(10, 1, "Enter the voucher number of the check you wish to void: ");
    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), common::counters::kRegister);
    const long long register_count = kit.trap(counters.status()) ? counters->count() : 0;
    form.set_value(1, {});
    return register_count;
}

void show_check(common::Kit& kit, const common::Record& check) {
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
}

// The Y/N question; true for "y" or "Y".
bool confirmed(common::Kit& kit) {
    kit.normal();
    kit.print_centred(22, "IS THIS THE CHECK YOU WISH TO VOID (Y/N)?...");
    kit.show_cursor(false);
    kit.blinking_normal();
    kit.print(std::string(1, kFullBlock));
    kit.normal();
    kit.wait_key();
    return kit.last_key == "y" || kit.last_key == "Y";
}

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

        const double typed = common::basic_val(form.value(1));
        if (typed < 1 || typed > static_cast<double>(register_count)) {
            pending = std::string(kInvalidNumber);
            continue;
        }
        const std::int64_t voucher = common::whole_number(typed);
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

        show_check(kit, *read);
        if (confirmed(kit)) {
            const std::string typed_text(form.value(1));
            std::string refused = void_the_check(kit, voucher, *read);
            register_count = draw_screen(kit, form);
            if (!refused.empty()) {
                // The check stays as it was; the voucher number stays for another try.
                form.set_value(1, typed_text);
                form.show_field(1);
                pending = refused;
            }
        } else {
            register_count = draw_screen(kit, form);
        }
    }
}

}  // namespace amendrun
