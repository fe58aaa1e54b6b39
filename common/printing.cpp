#include "common/printing.h"

#include "common/kit.h"
#include "common/read_drv.h"
#include "platform/printer.h"

namespace common {

platform::Printout open_printer(Kit& kit, std::string_view device_text, std::string_view report,
                                int parallel_width, int serial_width, int form_lines,
                                bool append_to_file) {
    std::string text(device_text);
    const std::string device = platform::printer_device_name(device_text);
    int width = 0;
    if (device.starts_with("COM")) {
        text += "CS,LF";
        width = serial_width;
    } else if (device.starts_with("LPT")) {
        width = parallel_width;
    }
    // A printer file that is a file of the system is refused before anything is written to it.
    if (!kit.trap(printer_file_status(kit.disk(), kit.block(), device_text))) return {};
    const platform::PrintJob job{std::string(report),
                                 kit.block().condensed_print,
                                 kit.block().normal_print,
                                 form_lines,
                                 &kit.clock(),
                                 append_to_file};
    platform::Result<platform::Printout> opened =
        platform::Printout::open(kit.disk(), text, width, job);
    if (!kit.trap(opened.status())) return {};
    return std::move(*opened);
}

PageSent print_statements(Kit& kit, platform::Printout& printout, const platform::Page& page,
                          std::size_t first, const PrintFailure& failed) {
    bool lost = false;
    auto give_up = [&](const platform::Status& status) {
        return failed ? failed(status) : (kit.trap(status), false);
    };
    std::size_t next = first;
    if (next == 0 && page.hold_first && !page.statements.empty()) {
        for (bool again = false;; again = true) {
            kit.error_code = 0;
            const platform::Status status = printout.print(page, 0, again);
            if (status) break;
            if (give_up(status)) return PageSent::kAbandoned;
            if (!platform::is_printer_error(status.error())) {
                lost = true;
                break;
            }
        }
        next = 1;
    }
    // The rest in runs: each goes out at once, up to a statement the printer fails, which is
    // lost after the failure's answer; the run after it starts with the next.
    while (next < page.statements.size()) {
        const platform::PrintRun run = printout.print_run(page, next);
        if (run.status) break;
        if (give_up(run.status)) return PageSent::kAbandoned;
        lost = true;
        next = run.stopped_at + 1;
    }
    return lost ? PageSent::kLinesLost : PageSent::kWhole;
}

PageSent print_page(Kit& kit, platform::Printout& printout, const platform::Page& page,
                    const PrintFailure& failed) {
    const PageSent sent = print_statements(kit, printout, page, 0, failed);
    if (sent != PageSent::kAbandoned) printout.page_done(page);
    return sent;
}

}  // namespace common
