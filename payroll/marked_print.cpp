#include "payroll/marked_print.h"

#include <optional>

#include "common/check_register.h"

namespace payroll {

MarkedPrint print_under_mark(common::Kit& kit, CheckPrinter& printer, const CheckFigures& figures,
                             std::int64_t& register_count, const NameCheck& name,
                             const StageCheck& stage) {
    common::CommonBlock& block = kit.block();
    std::optional<common::WriteGroup> recording;
    MarkedPrint result;
    auto mark_check = [&](const std::vector<platform::Page>& form) {
        recording.emplace(kit.disk(), block, name(form));
        platform::Status status = stage(*recording);
        if (status) status = recording->prepare();
        if (kit.trap(status)) return true;
        result.end = MarkedEnd::kNotMarked;
        result.status = status;
        recording.reset();
        return false;
    };
    const CheckPrintOutcome printed =
        align_and_print(kit, printer, figures, register_count, mark_check);
    if (printed == CheckPrintOutcome::kPrinted) {
        const common::journal::PrintMark mark = *recording->print_mark();
        result.check_number = mark.check_number;
        result.status = recording->commit();
        if (result.status) {
            result.end = MarkedEnd::kRecorded;
            return result;
        }
        (void)common::record_void_form(kit.disk(), block, mark, kit.clock().now().date_text());
        result.end = MarkedEnd::kNotRecorded;
        return result;
    }
    if (recording && recording->print_mark()) {
        // The form may be half printed.
        kit.trap(common::record_void_form(kit.disk(), block, *recording->print_mark(),
                                          kit.clock().now().date_text()));
        result.end = MarkedEnd::kVoided;
    }
    return result;
}

}  // namespace payroll
