// Copies of checks: a check of the register printed again from the form store
// (common/form_store.h), byte for byte as it first printed but for the copy words
// (pr_check.h reprint_of), and the record of every copy.
//
// The record of a copy is one write group, "REPRINT CHECK 01237", made before the copy's first
// byte goes to the printer (so that no copy is on paper without it): a line in the reprint log,
// data_path + prefix + ".RPR" (a file of this package's own),
//
//   REPRINT|MM-DD-YYYY|HH:MM:SS|voucher (6 digits)|check number (5)|employee number (4) CR LF
//
// and the group's line in the ledger (common/ledger.h), which moves nothing and names the
// employee and the check. Who asked is not known on this system; when, and which check, are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/companion.h"
#include "common/form_store.h"
#include "common/layout.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/page.h"

namespace payroll {

// The most the reprint log may hold (journal::file_size_bound); a copy that would pass it is
// refused.
std::int64_t reprint_log_bound();

// A copy of register voucher `voucher` (its record `check`, its companion record), or why
// there can be none: `refusal` a line for the screen of at most 76 columns ("CHECK 01237
// PRINTED BEFORE ITS FORMS WERE KEPT: NO COPY CAN BE MADE"). A file that cannot be read is the
// Status.
struct Copy {
    std::vector<platform::Page> pages;  // reprint_of the form kept: ready to print
    std::string refusal;                // empty when the copy can be made
    bool ok() const { return refusal.empty(); }
};
platform::Result<Copy> copy_of_check(const platform::Disk& disk, const common::CommonBlock& block,
                                     std::int64_t voucher, const common::Record& check,
                                     const common::companion::Companion& companion);

// "REPRINT CHECK 01237".
std::string reprint_group_name(std::string_view check_number);
// The record of a copy of voucher `voucher` (its register record `check`) made at `when`: the
// reprint log's line and the ledger's, one write group. Nothing is written on a failure.
platform::Status record_reprint(const platform::Disk& disk, const common::CommonBlock& block,
                                std::int64_t voucher, const common::Record& check,
                                const platform::DateTime& when);

}  // namespace payroll
