#include "platform/page.h"

namespace platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The control bytes of a text made dots.
void to_paper(std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte == 127) text[i] = '.';
    }
}

}  // namespace

std::string paper_text(std::string_view text) {
    std::string out(text);
    to_paper(out);
    return out;
}

void Page::line(std::string_view text) {
    std::string statement;
    statement.reserve(text.size() + kLineEnd.size());
    statement.append(text);
    to_paper(statement);
    statement.append(kLineEnd);
    statements.push_back(std::move(statement));
}

void Page::take_line(std::string text) {
    to_paper(text);
    text.append(kLineEnd);
    statements.push_back(std::move(text));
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

PrintRun PageSink::print_run(const Page& page, std::size_t first) {
    for (std::size_t i = first; i < page.statements.size(); ++i)
        if (Status status = print(page, i); !status) return {i, std::move(status)};
    return {page.statements.size(), Status::ok()};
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
    append_broken(out, bytes);
    return out;
}

void LineBreaker::append_broken(std::string& out, std::string_view bytes) {
    if (width_ <= 0) {  // nothing breaks: the column matters to nothing
        out.append(bytes);
        return;
    }
    const std::size_t width = static_cast<std::size_t>(width_);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The run of characters up to the next CR or LF, each taking a column.
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        while (i < end) {
            if (static_cast<std::size_t>(column_) >= width) {
                out += kLineEnd;
                column_ = 0;
            }
            const std::size_t room = width - static_cast<std::size_t>(column_);
            const std::size_t taken = end - i < room ? end - i : room;
            out.append(bytes.data() + i, taken);
            column_ += static_cast<int>(taken);
            i += taken;
        }
        if (end == bytes.size()) break;
        out += bytes[end];  // CR or LF: the line starts afresh
        column_ = 0;
        i = end + 1;
    }
}

}  // namespace platform
