// The reissue of a voided check: the same employee paid the same amounts again on a new check,
// numbered on from counters record 4 as a pre-paid check is and dated the day it prints. Its
// figures are those of the voided check's register record (the amounts, the hours as the register
// holds them, whole) and its posting the one the void took back: every amount, with the FUTA and
// SUI wages and the weeks the voided check's companion record says it posted, now in the quarter
// of the reissue's own date, in .YTD and .BAK alike. The employee master is left as it is, as
// the void left it.
//
// Its writes are one write group whose journal, with a print mark naming the new check, is on
// the disk before the check prints (the pre-paid check's way, prepay.h): the register record at
// the next voucher; the .YTD and .BAK records; counters record 4 (the voucher and the check
// number); its form appended to the form store; its companion record (source kReissue, naming
// the voided check's voucher in reissue_of); the voided check's companion record naming the
// reissue in reissued_as. So the two checks name each other exactly when the reissue is
// recorded, and a reissue taken back after it printed is recorded VOID as any form that printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/companion.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "common/write_group.h"
#include "payroll/calculate_pay.h"
#include "platform/files.h"
#include "platform/page.h"

namespace payroll {

struct Reissue {
    std::int64_t voided_voucher = 0;
    common::Record voided;                          // its register record, void
    common::companion::Companion voided_companion;  // as the void left it
    std::int64_t employee_record = 0;               // in .EMP, .YTD and .BAK
    common::Record ytd;                             // .YTD with the reissue posted
    common::Record bak;                             // .BAK with the reissue posted
    std::string check_date;                         // MM-DD-YYYY, the day it prints
    std::string check_number;                       // 5 digits: the number it printed as
    std::int64_t voucher = 0;                       // its register record
    int quarter = 0;                                // of check_date
    std::vector<platform::Page> form;               // the pages as they printed
};

// What the voided check put in the year-to-date records, by its register record and companion.
common::ytd::Amounts posted_amounts(const common::Record& check,
                                    const common::companion::Companion& companion);

// The pay figures and entry values of a register record, for the stub and check of its reissue:
// the amounts of the record, the hours as it holds them (whole), a bonus as a base at 100 %.
PayResult pay_of_register(const common::Record& check);
common::entry::Texts entry_of_register(const common::Record& check);

// The reissue's register record: the voided record's figures, not void, on the new number and
// date; and its companion record.
common::Record reissue_record(const Reissue& reissue);
common::companion::Companion reissue_companion(const Reissue& reissue);

// "REISSUE CHECK 01301 EMPLOYEE 0012".
std::string reissue_group_name(const Reissue& reissue);

// Makes the reissue's writes in `group` (opened over the program's disk) and sets its print
// mark; the caller prepares the group before the check prints and commits it after.
// record_reissue does all three without a printer (tests).
platform::Status stage_reissue(common::WriteGroup& group, const common::CommonBlock& block,
                               const Reissue& reissue);
platform::Status record_reissue(const platform::Disk& disk, const common::CommonBlock& block,
                                const Reissue& reissue);

}  // namespace payroll
