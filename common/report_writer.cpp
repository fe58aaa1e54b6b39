#include "common/report_writer.h"

#include "common/kit.h"
#include "common/money.h"
#include "common/read_drv.h"

namespace common {

ReportFormat ReportFormat::register_printer(const CommonBlock& block) {
    return ReportFormat{140, 66, block.condensed_print, block.normal_print};
}

ReportFormat ReportFormat::check_printer(const CommonBlock& block, int lines_per_page) {
    return ReportFormat{90, lines_per_page, block.condensed_print, block.normal_print};
}

std::string ReportPage::text() const {
    std::string all;
    for (const std::string& s : statements) all += s;
    return all;
}

platform::PrinterChannel open_printer(Kit& kit, std::string_view device_text,
                                      std::string_view report, int parallel_width, int serial_width,
                                      int form_lines, bool append_to_file) {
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
    platform::Result<platform::PrinterChannel> opened =
        platform::PrinterChannel::open(kit.disk(), text, width, job);
    if (!kit.trap(opened.status())) return {};
    return std::move(*opened);
}

bool PrinterReportSink::send(const ReportPage& page, std::size_t first) {
    bool all = true;
    for (std::size_t i = first; i < page.statements.size(); ++i)
        if (!kit_.trap(channel_.print(page.statements[i]))) all = false;
    return all;
}

bool StringReportSink::send(const ReportPage& page, std::size_t first) {
    for (std::size_t i = first; i < page.statements.size(); ++i) text += page.statements[i];
    return true;
}

void ReportWriter::line(std::string_view text) {
    std::string statement;
    statement.reserve(text.size() + 2);
    statement.append(platform::paper_text(text));
    statement += "\r\n";
    page_.statements.push_back(std::move(statement));
}

void ReportWriter::text(std::string_view text) {
    page_.statements.emplace_back(text);
}

void ReportWriter::form_feed(bool line_end) {
    page_.statements.emplace_back(line_end ? "\f\r\n" : "\f");
    flush();
    for (ReportSink* sink : sinks_) sink->page_done(page_);
    page_.statements.clear();
    sent_ = 0;
}

bool ReportWriter::flush() {
    page_.number = page_number;
    bool all = true;
    if (sent_ < page_.statements.size()) {
        for (ReportSink* sink : sinks_)
            if (!sink->send(page_, sent_)) all = false;
    }
    sent_ = page_.statements.size();
    return all;
}

void ReportWriter::restart() {
    page_.statements.clear();
    sent_ = 0;
}

void ReportWriter::finish() {
    flush();
    if (!page_.statements.empty())
        for (ReportSink* sink : sinks_) sink->page_done(page_);
    page_.statements.clear();
    sent_ = 0;
}

std::string centred_text(std::string_view text, int width) {
    double blanks = (width - static_cast<double>(text.size())) / 2.0;
    long long n = whole_number(blanks);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
    out.append(text);
    return out;
}

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

void put_at(std::string& line, int column, std::string_view text) {
    if (column > 1 && line.size() < static_cast<std::size_t>(column - 1))
        line.resize(static_cast<std::size_t>(column - 1), ' ');
    line.append(text);
}

std::string page_number_text(int page) {
    return basic_str(page) + " ";
}

void ReportWriter::company_heading(const CommonBlock& block, std::string_view date,
                                   int label_column) {
    line();
    line();
    for (const std::string& company : company_lines(block, date, page_number, label_column))
        line(company);
    line();
}

std::array<std::string, 2> company_lines(const CommonBlock& block, std::string_view date, int page,
                                         int label_column) {
    const std::size_t before = label_column > 1 ? static_cast<std::size_t>(label_column - 1) : 0;
    std::string first = padded(block.owners, before);
    first += "DATE:  ";
    first += date;
    std::string second = padded(block.company_name, before);
    second += "PAGE: ";
    second += page_number_text(page);
    return {first, second};
}

}  // namespace common
