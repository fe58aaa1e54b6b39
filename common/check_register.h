// Register records that pay nothing: a form used up without a check (an alignment form, a form
// spoiled in the printer, a check that printed but whose recording was taken back) is kept in
// the register as a void record, so that the check numbers of the register have no gaps and
// every form that left the printer is accounted for.
#pragma once

#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/journal.h"
#include "common/layout.h"
#include "platform/files.h"

namespace common {

// The register record of a form that paid nothing: void, every amount zero, the check date
// (MM-DD-YYYY, written MM-DD-YY), the employee number of the check it was meant for (blank for
// an alignment form) and the check number (5 digits).
Record void_check_record(std::string_view check_date, std::string_view employee_number,
                         long long number);

// The form of a print mark recorded void, as one write group that takes the place of the
// journal naming it: the void record at the register's next voucher, counters record 4 (that
// voucher and the check number), its companion record (a form printed, not recorded) dated
// `today` (MM-DD-YYYY); then the journal is gone. A failure leaves the journal, and the next
// start does it again.
platform::Status record_void_form(const platform::Disk& disk, const CommonBlock& block,
                                  const journal::PrintMark& mark, std::string_view today);

}  // namespace common
