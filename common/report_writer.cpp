#include "common/report_writer.h"

#include "common/money.h"

namespace common {

ReportFormat ReportFormat::register_printer(const CommonBlock& block) {
    return ReportFormat{140, 66, block.condensed_print, block.normal_print};
}

ReportFormat ReportFormat::check_printer(const CommonBlock& block, int lines_per_page) {
    return ReportFormat{90, lines_per_page, block.condensed_print, block.normal_print};
}

void ReportWriter::line(std::string_view text) {
    std::string statement = spare_statement();
    statement.reserve(text.size() + 2);
    statement.assign(text);
    page_.take_line(std::move(statement));
}

void ReportWriter::line_using(std::string_view mask, std::initializer_list<MaskValue> values) {
    line_using(mask, std::span<const MaskValue>(values.begin(), values.size()));
}

void ReportWriter::line_using(std::string_view mask, std::span<const MaskValue> values) {
    std::string statement = spare_statement();
    statement.reserve(mask.size() + 2);  // the line and its CR LF, unless a field overflows
    append_using(statement, mask, values);
    page_.take_line(std::move(statement));
}

void ReportWriter::line_using(const PrintMask& mask, std::initializer_list<MaskValue> values) {
    line_using(mask, std::span<const MaskValue>(values.begin(), values.size()));
}

void ReportWriter::line_using(const PrintMask& mask, std::span<const MaskValue> values) {
    std::string statement = spare_statement();
    statement.reserve(mask.mask().size() + 2);
    mask.append(statement, values);
    page_.take_line(std::move(statement));
}

std::string ReportWriter::spare_statement() {
    if (spare_.empty()) return {};
    std::string statement = std::move(spare_.back());
    spare_.pop_back();
    statement.clear();
    return statement;
}

void ReportWriter::text(std::string_view text) {
    page_.codes(text);
}

void ReportWriter::add(const platform::Page& page) {
    page_.statements.insert(page_.statements.end(), page.statements.begin(), page.statements.end());
}

void ReportWriter::form_feed(bool line_end) {
    page_.codes(line_end ? "\f\r\n" : "\f");
    flush();
    page_done();
}

bool ReportWriter::flush() {
    page_.number = page_number;
    bool all = true;
    if (sent_ < page_.statements.size())
        all = print_statements(kit_, printout_, page_, sent_) == PageSent::kWhole;
    sent_ = page_.statements.size();
    return all;
}

void ReportWriter::finish() {
    flush();
    if (!page_.statements.empty()) page_done();
    page_ = platform::Page{};
    sent_ = 0;
}

void ReportWriter::page_done() {
    printout_.page_done(page_);
    // The statements' strings and the list of them kept for the next page.
    std::vector<std::string> statements = std::move(page_.statements);
    constexpr std::size_t kMostSpare = 256;  // a page's lines and more
    for (std::string& statement : statements)
        if (spare_.size() < kMostSpare) spare_.push_back(std::move(statement));
    statements.clear();
    page_ = platform::Page{};
    page_.statements = std::move(statements);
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
