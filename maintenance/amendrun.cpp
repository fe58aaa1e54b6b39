// AMENDRUN's frame: start-up in its order and the dispatch on the function code.
#include "maintenance/amendrun.h"

#include <algorithm>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/names.h"
#include "common/payroll_records.h"

namespace amendrun {

namespace {

long long read_count(common::Kit& kit, int counter) {
    platform::Result<common::CounterRecord> read =
        common::read_counters(kit.disk(), kit.block(), counter);
    if (!kit.trap(read.status())) return 0;
    return std::max(0LL, read->count());
}

// The employee numbers of .EMP records 1 to the employee count. A count beyond the end of the
// file stops there: a record that was never written holds no employee.
// A record that cannot be read keeps its place as a blank number.
std::vector<std::string> build_employee_index(common::Kit& kit, long long employee_count) {
    std::vector<std::string> index;
    const std::string blank(common::emp::layout().width(common::emp::employee_number), ' ');
    kit.trap(common::scan_employees(
                 kit.disk(), kit.block(), employee_count,
                 [&](const common::Record& record) {
                     index.emplace_back(record.text(common::emp::employee_number));
                     return false;
                 },
                 [&](const platform::Status& status) {
                     if (kit.trap(status)) return false;
                     index.push_back(blank);
                     return true;
                 })
                 .status());
    return index;
}

}  // namespace

common::Outcome hand_back(int function_code) {
    return common::Outcome::hand_over(common::program::kMain, function_code);
}

common::Outcome run(common::Kit& kit) {
    // The error trap and the colours are the frame's (common/program_frame.h).
    ProgramState state;
    state.employee_count = read_count(kit, common::counters::kEmployees);
    state.entry_count = read_count(kit, common::counters::kPayroll);
    state.employee_record_length = common::emp::layout().length();
    state.entry_record_length = common::pay::layout().length();

    namespace code = common::code::maintenance;
    const int function_code = kit.block().code();
    if (function_code == code::kDisplayPayroll)
        state.employee_index = build_employee_index(kit, state.employee_count);
    switch (function_code) {
        case code::kDisplayPayroll:
            return review_payroll(kit, state);
        case code::kLastNets:
            return last_nets(kit);
        case code::kTimeCardLabels:
            return time_card_labels(kit);
        case code::kVoidCheck:
            return void_check(kit);
        case code::kReprintCheck:
            return reprint_check(kit);
        default:
            return common::Outcome::end(0);
    }
}

}  // namespace amendrun
