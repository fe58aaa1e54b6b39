#include "platform/page.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

// The control bytes of a text made dots. A line rarely has one: eight bytes at a time are
// tested at once (a byte below 32, or one equal to 127) and only a group with one is made over.
void to_paper(std::string& text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    char* p = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        const std::uint64_t below_32 = (word - 32 * kOnes) & ~word & kHighs;
        const std::uint64_t del = word ^ (127 * kOnes);
        const std::uint64_t is_del = (del - kOnes) & ~del & kHighs;
        if ((below_32 | is_del) == 0) continue;
        for (std::size_t j = i; j < i + 8; ++j)
            if (is_control(p[j])) p[j] = '.';
    }
    for (; i < size; ++i)
        if (is_control(p[i])) p[i] = '.';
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
    // A statement that ends before the width breaks nothing, whatever it holds: the column is
    // where it leaves it, after its last CR or LF.
    if (bytes.size() <= width - static_cast<std::size_t>(column_)) {
        out.append(bytes);
        std::size_t after = bytes.size();
        while (after > 0 && bytes[after - 1] != '\r' && bytes[after - 1] != '\n') --after;
        column_ = static_cast<int>(after == 0 ? static_cast<std::size_t>(column_) + bytes.size()
                                              : bytes.size() - after);
        return;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The run of characters up to the next CR or LF, each taking a column.
        const char* from = bytes.data() + i;
        const std::size_t left = bytes.size() - i;
        const void* cr = std::memchr(from, '\r', left);
        const std::size_t to_cr =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : left;
        const void* lf = std::memchr(from, '\n', to_cr);
        const std::size_t end =
            i + (lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : to_cr);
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
