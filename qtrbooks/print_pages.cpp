#include "qtrbooks/print_pages.h"

#include "common/report_writer.h"

namespace qtr {

platform::PrinterChannel open_register_printer(common::Kit& kit) {
    return common::open_printer(kit, kit.block().register_printer, 140, 140);
}

void send_pages(common::Kit& kit, platform::PrinterChannel& channel,
                const std::vector<Page>& pages) {
    if (!channel.is_open()) return;
    const common::CommonBlock& block = kit.block();
    kit.trap(channel.print(block.condensed_print));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) kit.trap(channel.print_line("\f"));
        for (const std::string& line : pages[p].lines) kit.trap(channel.print_line(line));
    }
    kit.trap(channel.print(block.normal_print + "\f"));
}

}  // namespace qtr
