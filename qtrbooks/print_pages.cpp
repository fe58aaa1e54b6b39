#include "qtrbooks/print_pages.h"

#include "common/report_writer.h"

namespace qtr {

platform::Printout open_register_printer(common::Kit& kit, std::string_view report) {
    return common::open_printer(kit, kit.block().register_printer, report, 140, 140);
}

void send_pages(common::Kit& kit, platform::Printout& printout,
                const std::vector<platform::Page>& pages) {
    if (!printout.is_open()) return;
    common::ReportWriter writer(common::ReportFormat::register_printer(kit.block()), kit, printout);
    // The status line of the report shows before the printer takes its time.
    kit.refresh(true);
    writer.condensed();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        kit.refresh();
        writer.page_number = static_cast<int>(p) + 1;
        if (p > 0) writer.form_feed(true);
        writer.add(pages[p]);
    }
    writer.normal();
    writer.form_feed(false);
    writer.finish();
}

}  // namespace qtr
