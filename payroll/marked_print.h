// One check printed under its print mark, as the pre-paid check and the reissue print: the
// check's recording is staged in a write group and prepared (its journal, naming the check, on
// the disk) before the form's first byte prints, and committed once the form printed. A form
// that may have printed and is not recorded is recorded VOID, so it is always named.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/kit.h"
#include "common/write_group.h"
#include "payroll/pr_check.h"
#include "platform/page.h"

namespace payroll {

enum class MarkedEnd {
    kRecorded,     // printed and recorded
    kNotRecorded,  // printed, its recording failed and was taken back: recorded VOID (or by
                   // the next start, when even that cannot be written)
    kVoided,       // given up at the printer after the mark: recorded VOID
    kNotMarked,    // the mark could not be written: nothing printed, nothing recorded
    kAbandoned,    // given up before the mark: nothing recorded
};

struct MarkedPrint {
    MarkedEnd end = MarkedEnd::kAbandoned;
    platform::Status status;   // kNotRecorded: the commit's failure; kNotMarked: the mark's
    std::string check_number;  // kRecorded, kNotRecorded: the number the mark names
};

// Called with the form about to print (block().check_number holds its number): takes the
// number and the form into the caller's check and names its write group.
using NameCheck = std::function<std::string(const std::vector<platform::Page>& form)>;
// Stages the check's recording in the group.
using StageCheck = std::function<platform::Status(common::WriteGroup& group)>;

// align_and_print (register_count as it takes it) with the check's recording under its mark.
MarkedPrint print_under_mark(common::Kit& kit, CheckPrinter& printer, const CheckFigures& figures,
                             std::int64_t& register_count, const NameCheck& name,
                             const StageCheck& stage);

}  // namespace payroll
