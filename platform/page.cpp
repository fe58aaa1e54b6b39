#include "platform/page.h"

namespace platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string paper_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '.';
    }
    return out;
}

void Page::line(std::string_view text) {
    std::string statement;
    statement.reserve(text.size() + kLineEnd.size());
    statement.append(paper_text(text));
    statement.append(kLineEnd);
    statements.push_back(std::move(statement));
}

void Page::codes(std::string_view bytes) {
    statements.emplace_back(bytes);
}

Page Page::of_lines(const std::vector<std::string>& lines) {
    Page page;
    page.statements.reserve(lines.size());
    for (const std::string& text : lines) page.line(text);
    return page;
}

std::string Page::line_text(std::size_t i) const {
    std::string_view statement = statements.at(i);
    if (statement.ends_with(kLineEnd)) statement.remove_suffix(kLineEnd.size());
    return std::string(statement);
}

std::vector<std::string> Page::lines() const {
    std::vector<std::string> all;
    all.reserve(statements.size());
    for (std::size_t i = 0; i < statements.size(); ++i) all.push_back(line_text(i));
    return all;
}

void Page::set_line(std::size_t i, std::string_view text) {
    statements.at(i) = paper_text(text) + std::string(kLineEnd);
}

std::string Page::text() const {
    std::string all;
    for (const std::string& s : statements) all += s;
    return all;
}

Status StringSink::print(const Page& page, std::size_t i) {
    text_->append(page.statements.at(i));
    return Status::ok();
}

void StringSink::page_done(const Page& /*page*/) {
    if (pages_ != nullptr) ++*pages_;
}

std::string LineBreaker::broken(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 4);
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            column_ = 0;
        } else {
            if (width_ > 0 && column_ >= width_) {
                out += kLineEnd;
                column_ = 0;
            }
            ++column_;
        }
        out += c;
    }
    return out;
}

}  // namespace platform
