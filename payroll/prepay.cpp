#include "payroll/prepay.h"

#include "common/companion.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/form_store.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "payroll/posting.h"

namespace payroll {

std::string prepaid_group_name(const PrepaidCheck& check) {
    return "PRE-PAID CHECK " + check.check_number + " EMPLOYEE " +
           std::string(check.master.text(common::emp::employee_number));
}

namespace {

platform::Status write_prepaid_check(const platform::Disk& disk, const common::CommonBlock& block,
                                     const PrepaidCheck& check) {
    namespace pre = common::pre;
    namespace emp = common::emp;
    const std::int64_t n = check.employee_record;
    platform::Status status = common::mark_payroll_pending(disk, block);
    if (!status) return status;

    common::Record prepaid(pre::layout());
    prepaid.set_text(pre::employee_number, check.master.text(emp::employee_number));
    common::set_entry_texts(prepaid, check.entry);
    prepaid.set_text(pre::entry_kind, pre::kPaidAtOnce);
    platform::Result<std::int64_t> appended = common::append_prepaid_record(disk, block, prepaid);
    if (!appended) return appended.status();

    const common::Record register_record = make_check_record(check.check_date, check.check_number,
                                                             check.pay, check.entry, check.master);
    status = common::write_data_record(disk, block, common::ext::kChecks, check.register_count,
                                       register_record);
    if (status)
        status = common::write_data_record(disk, block, common::ext::kWorkingYearToDate, n,
                                           check.posted_ytd);
    if (!status) return status;
    // Paid the day it prints: the kept year-to-date has it at once, so the quarter and year
    // reports hold it whether or not a payroll run follows.
    platform::Result<common::Record> kept =
        common::read_data_record(disk, block, common::ext::kYearToDate, common::ytd::layout(), n);
    if (!kept) return kept.status();
    if (common::ytd::PostingResult added = post_ytd(*kept, check.quarter, check.pay, check.entry);
        !added)
        return platform::Status(
            platform::dos_error::kBadRecordNumber,
            "YEAR-TO-DATE TOO LARGE (" + std::string(added.overflowing_field) + ")");
    status = common::write_data_record(disk, block, common::ext::kYearToDate, n, *kept);
    if (!status) return status;

    // The master gets the lasting changes; the working copy becomes the master record whole.
    const common::Record master =
        store_employee_changes(check.master, check.entry, check.pay, check.check_date);
    if (master.bytes() != check.master.bytes())
        status = common::write_employee(disk, block, n, master, common::ext::kEmployees);
    if (status)
        status = common::write_employee(disk, block, n, master, common::ext::kWorkingEmployees);
    if (status)
        status = common::write_count(disk, block, common::counters::kRegister, check.register_count,
                                     check.check_number);
    std::int64_t place = -1;
    if (status && !check.form.empty()) {
        platform::Result<std::int64_t> stored = common::form_store::append(
            disk, block, {check.register_count, check.check_number.substr(0, 5), check.form});
        if (stored)
            place = *stored;
        else
            status = stored.status();
    }
    if (status) {
        common::companion::Companion c;
        c.source = common::companion::Source::kPrepaid;
        c.entry = *appended;
        c.recorded_on = check.check_date;
        c.period_ending = check.check_date;
        c.frequency = check.pay.pay_frequency;
        c.quarter = check.quarter;
        c.futa_cents = common::whole_cents(check.pay.futa_wages);
        c.sui_cents = common::whole_cents(check.pay.sui_wages);
        c.weeks = weeks_of_check(check.pay.pay_frequency);
        c.form_place = place;
        status = common::companion::write(disk, block, check.register_count, c);
    }
    return status;
}

}  // namespace

platform::Status stage_prepaid_check(common::WriteGroup& group, const common::CommonBlock& block,
                                     const PrepaidCheck& check) {
    group.set_print_mark({"PRE-PAID CHECK", check.check_number,
                          std::string(check.master.text(common::emp::employee_number)),
                          check.check_date});
    return write_prepaid_check(group, block, check);
}

platform::Status record_prepaid_check(const platform::Disk& disk, const common::CommonBlock& block,
                                      const PrepaidCheck& check) {
    common::WriteGroup group(disk, block, prepaid_group_name(check));
    platform::Status status = stage_prepaid_check(group, block, check);
    if (status) status = group.prepare();
    if (status) status = group.commit();
    return status;
}

}  // namespace payroll
