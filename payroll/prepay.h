// The pre-paid or termination check: one employee paid at once, outside the payroll run. The
// check is calculated from the employee master (.EMP) and the working year-to-date record
// (.BAK) and posted in memory; its writes are made one write group whose journal, with a print
// mark naming the check, is on the disk before the check prints, and which is committed once
// it has printed. So every interruption from the first byte printed on names the check at the
// next start, which records its number VOID; a check that cannot be marked does not print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "common/write_group.h"
#include "payroll/calculate_pay.h"
#include "platform/files.h"
#include "platform/page.h"

namespace payroll {

// A printed pre-paid check, as the writes need it.
struct PrepaidCheck {
    std::int64_t employee_record = 0;  // the record number in .EMP, .WRK and .BAK
    common::entry::Texts entry;        // the 27 values as typed
    PayResult pay;
    common::Record master;        // the .EMP record as read before the calculation
    common::Record posted_ytd;    // the .BAK record with this check posted
    std::string check_date;       // the system date, MM-DD-YYYY (also period_to)
    std::string check_number;     // 5 digits: the number the check printed as
    std::int64_t register_count;  // .CHK records, this check included
    int quarter = 0;              // the quarter the check is posted to
    // The pages of the check as they print (pr_check.h check_form), kept in the form store so
    // that a copy can be printed later; none: nothing is kept.
    std::vector<platform::Page> form;
};

// `record_prepaid_check`, the writes of a printed pre-paid check, in this order: the
// pending-payroll mark; counters record 3 raised and the pre-paid entry (.PRE, the employee
// number, the 27 values, the rest spaces) at that number; the register record (.CHK) at
// register_count; the posted year-to-date record (.BAK), and the check posted to the kept
// year-to-date record (.YTD) too, in the same quarter; the lasting changes of the check in
// the master record (.EMP, store_employee_changes with check_date as period_to), and that
// whole record copied over the working record (.WRK); counters record 4 (register_count and
// check_number); its companion record. They are one write group (common/write_group.h), named
// by prepaid_group_name: all made or, after a failure or an interruption, none.
//
// stage_prepaid_check makes those writes in `group` (opened over the program's disk) and sets
// its print mark; the caller prepares the group before the check prints and commits it after.
// record_prepaid_check does all three without a printer (tests).
platform::Status stage_prepaid_check(common::WriteGroup& group, const common::CommonBlock& block,
                                     const PrepaidCheck& check);
platform::Status record_prepaid_check(const platform::Disk& disk, const common::CommonBlock& block,
                                      const PrepaidCheck& check);

// "PRE-PAID CHECK 01237 EMPLOYEE 0012": the check number is what the operator must know when the
// group is taken back, since the check printed but is not recorded.
std::string prepaid_group_name(const PrepaidCheck& check);

}  // namespace payroll
