// After "Void a check": the offer to reissue the check just voided, to the same employee for
// the same amounts, on the next check number of counters record 4 and dated today
// (payroll/reissue.h). It prints through the alignment loop as a pre-paid check does, its
// recording and print mark on the disk before its first byte; a check abandoned at the printer
// after that, or whose recording fails after it printed, is recorded VOID at once (or by the
// next start).
#include <optional>
#include <string>

#include "common/companion.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "maintenance/amendrun.h"
#include "payroll/marked_print.h"
#include "payroll/pr_check.h"
#include "payroll/reissue.h"

namespace amendrun {

namespace {

namespace chk = common::chk;

// The block's fields the stub prints from, put back after the reissue: the main program reads
// them on.
struct SavedDates {
    explicit SavedDates(common::CommonBlock& block)
        : block_(block),
          from_(block.period_from),
          to_(block.period_to),
          number_(block.check_number) {}
    ~SavedDates() {
        block_.period_from = from_;
        block_.period_to = to_;
        block_.check_number = number_;
    }
    SavedDates(const SavedDates&) = delete;
    SavedDates& operator=(const SavedDates&) = delete;

  private:
    common::CommonBlock& block_;
    std::string from_, to_, number_;
};

bool pays(const common::Record& check) {
    for (std::size_t field = chk::gross; field <= chk::net_pay; ++field)
        if (common::whole_cents(check.single(field)) != 0) return true;
    return false;
}

// Everything the reissue needs but its number and form, or why there is none (`why`; empty
// when the check is simply not one to reissue).
std::optional<payroll::Reissue> prepare_reissue(common::Kit& kit, std::int64_t voucher,
                                                std::string& why) {
    const common::CommonBlock& block = kit.block();
    const platform::Disk& disk = kit.disk();
    platform::Result<common::Record> voided =
        common::read_data_record(disk, block, common::ext::kChecks, chk::layout(), voucher);
    if (!kit.trap(voided.status()) || !chk::is_void(*voided) || !pays(*voided)) return std::nullopt;
    platform::Result<common::companion::Companion> companion =
        common::companion::read(disk, block, voucher);
    if (!kit.trap(companion.status())) return std::nullopt;
    // Only a check the void took out of this year's figures: one of an earlier year was never
    // in them, and is paid again as a pre-paid check.
    if (companion->void_quarter == 0 || companion->reissued_as != 0) return std::nullopt;
    if (!payroll::amount_fits_check(voided->single(chk::net_pay))) return std::nullopt;

    payroll::Reissue r;
    r.voided_voucher = voucher;
    r.voided = *voided;
    r.voided_companion = *companion;
    const platform::DateTime today = kit.clock().now();
    r.check_date = today.date_text();
    r.quarter = (today.month - 1) / 3 + 1;
    platform::Result<std::int64_t> employee =
        common::find_emp_record(disk, block, common::basic_val(voided->text(chk::employee_number)));
    if (!kit.trap(employee.status()) || *employee == 0) {
        why = "THE EMPLOYEE IS NOT ON FILE - NOT REISSUED";
        return std::nullopt;
    }
    r.employee_record = *employee;
    const common::ytd::Amounts amounts = payroll::posted_amounts(*voided, *companion);
    for (auto [extension, into] : {std::pair{common::ext::kYearToDate, &r.ytd},
                                   std::pair{common::ext::kWorkingYearToDate, &r.bak}}) {
        platform::Result<common::Record> read =
            common::read_data_record(disk, block, extension, common::ytd::layout(), *employee);
        if (!kit.trap(read.status())) {
            why = "THE YEAR-TO-DATE FILES CANNOT BE READ - NOT REISSUED";
            return std::nullopt;
        }
        *into = *read;
        if (!common::ytd::post_amounts(*into, r.quarter, amounts, companion->weeks)) {
            why = "YEAR-TO-DATE TOTALS CANNOT TAKE THE CHECK - NOT REISSUED";
            return std::nullopt;
        }
    }
    platform::Result<common::CounterRecord> checks =
        common::read_counters(disk, block, common::counters::kRegister);
    if (!kit.trap(checks.status()) || !common::counter_field(checks->count() + 1)) {
        why = "TOO MANY CHECKS ON FILE - NOT REISSUED";
        return std::nullopt;
    }
    r.voucher = checks->count() + 1;
    r.check_number = common::zero_pad(checks->second_number() + 1, 5);
    return r;
}

}  // namespace

std::string offer_reissue(common::Kit& kit, std::int64_t voucher, std::string_view voided_message) {
    std::string why;
    std::optional<payroll::Reissue> prepared = prepare_reissue(kit, voucher, why);
    if (!prepared)
        return why.empty() ? std::string(voided_message) : std::string(voided_message) + "; " + why;
    payroll::Reissue& reissue = *prepared;
    const std::string voided_number(reissue.voided.text(chk::check_number));
    kit.normal();
    kit.print_centred(20, std::string(voided_message));
    kit.normal();
    kit.print_centred(22, std::string(78, ' '));
    if (!confirmed(kit, "REISSUE IT AS CHECK " + reissue.check_number + " DATED TODAY"))
        return std::string(voided_message);

    common::CommonBlock& block = kit.block();
    SavedDates saved(block);
    block.check_number = reissue.check_number;
    block.period_from = reissue.check_date;
    const std::string& ending = payroll::reissue_companion(reissue).period_ending;
    block.period_to = ending;
    kit.print_centred(22, std::string(78, ' '));

    platform::Result<common::Record> master =
        common::read_employee(kit.disk(), block, reissue.employee_record, common::ext::kEmployees);
    if (!kit.trap(master.status())) return std::string(voided_message) + "; NOT REISSUED";
    const payroll::PayResult pay = payroll::pay_of_register(reissue.voided);
    const common::entry::Texts entry = payroll::entry_of_register(reissue.voided);
    const payroll::CheckFigures figures{pay, entry, *master, reissue.bak,
                                        payroll::rates_as_paid(entry, *master)};
    payroll::CheckPrinter printer = payroll::open_check_printer(kit);
    std::int64_t register_count = reissue.voucher - 1;
    // Each test print of the alignment loop uses up a form and raises the number.
    const payroll::MarkedPrint printed = payroll::print_under_mark(
        kit, printer, figures, register_count,
        [&](const std::vector<platform::Page>& form) {
            reissue.check_number = block.check_number;
            reissue.form = form;
            return payroll::reissue_group_name(reissue);
        },
        [&](common::WriteGroup& group) { return payroll::stage_reissue(group, block, reissue); });
    switch (printed.end) {
        case payroll::MarkedEnd::kRecorded:
            return "CHECK " + voided_number + " VOIDED AND REISSUED AS " + printed.check_number;
        case payroll::MarkedEnd::kNotRecorded:
            kit.trap(printed.status);
            return printed.status.context();
        case payroll::MarkedEnd::kVoided:
            return "CHECK " + reissue.check_number + " RECORDED VOID - DESTROY THE FORM";
        case payroll::MarkedEnd::kNotMarked:
            return "REISSUE NOT PRINTED - FILE ERROR" + common::basic_str(printed.status.error()) +
                   ": NOTHING WAS RECORDED";
        case payroll::MarkedEnd::kAbandoned:
            break;
    }
    return std::string(voided_message) + "; REISSUE ABANDONED - NOTHING RECORDED";
}

}  // namespace amendrun
