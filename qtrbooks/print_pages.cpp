#include "qtrbooks/print_pages.h"

namespace qtr {

platform::PrinterChannel open_register_printer(common::Kit& kit) {
    const std::string& device = kit.block().register_printer;
    std::string text = device;
    int width = 0;
    if (device.starts_with("COM")) {
        text += "CS,LF";
        width = 140;
    } else if (device.starts_with("LPT")) {
        width = 140;
    }
    auto channel = platform::PrinterChannel::open(kit.disk(), text, width);
    if (!kit.trap(channel.status())) return {};
    return std::move(*channel);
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
