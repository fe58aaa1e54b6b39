#include "qtrbooks/print_pages.h"

#include "common/report_writer.h"

namespace qtr {

platform::PrinterChannel open_register_printer(common::Kit& kit, std::string_view report) {
    return common::open_printer(kit, kit.block().register_printer, report, 140, 140);
}

void send_pages(common::Kit& kit, platform::PrinterChannel& channel,
                const std::vector<Page>& pages) {
    if (!channel.is_open()) return;
    common::ReportWriter writer(common::ReportFormat::register_printer(kit.block()));
    common::PrinterReportSink printer(kit, channel);
    writer.add_sink(printer);
    // The status line of the report shows before the printer takes its time.
    kit.refresh(true);
    writer.condensed();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        kit.refresh();
        writer.page_number = static_cast<int>(p) + 1;
        if (p > 0) writer.form_feed(true);
        for (const std::string& line : pages[p].lines) writer.line(line);
    }
    writer.normal();
    writer.form_feed(false);
    writer.finish();
}

}  // namespace qtr
