// The form store (see form_store.h).
#include "common/form_store.h"

#include <charconv>
#include <optional>

#include "common/journal.h"
#include "common/names.h"
#include "platform/sha256.h"

namespace common::form_store {

namespace {

constexpr std::string_view kMark = "KVFORM1|";
constexpr std::string_view kPageMark = "PAGE|";
// No form of this package comes near these: a stub and a check are 42 lines of text.
constexpr std::size_t kLongestHeader = 128;
constexpr std::int64_t kLongestBody = 1024 * 1024;
constexpr std::int64_t kMostPages = 64;
constexpr std::int64_t kMostStatements = 4096;

// A whole number of digits only, at most `most`.
std::optional<std::int64_t> whole(std::string_view text, std::int64_t most) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most)
        return std::nullopt;
    return value;
}

bool is_digest(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The text up to the next "|" from `at`, and `at` past it; nothing when there is none.
std::optional<std::string_view> field(std::string_view bytes, std::size_t& at, std::size_t most) {
    const std::size_t bar = bytes.find('|', at);
    if (bar == std::string_view::npos || bar - at > most) return std::nullopt;
    std::string_view text = bytes.substr(at, bar - at);
    at = bar + 1;
    return text;
}

struct Header {
    std::int64_t voucher = 0;
    std::string check_number;
    std::int64_t pages = 0;
    std::int64_t body_length = 0;
    std::string digest;
    std::size_t length = 0;  // of the header, its CR LF included
};

std::optional<Header> header_of(std::string_view bytes) {
    const std::size_t end = bytes.substr(0, kLongestHeader).find("\r\n");
    if (end == std::string_view::npos || !bytes.starts_with(kMark)) return std::nullopt;
    const std::string_view line = bytes.substr(0, end);
    std::size_t at = kMark.size();
    Header h;
    std::optional<std::string_view> voucher = field(line, at, 6);
    std::optional<std::string_view> check = field(line, at, 5);
    std::optional<std::string_view> pages = field(line, at, 6);
    std::optional<std::string_view> length = field(line, at, 12);
    if (!voucher || !check || !pages || !length || voucher->size() != 6 || check->size() != 5)
        return std::nullopt;
    const std::string_view digest = line.substr(at);
    std::optional<std::int64_t> v = whole(*voucher, 999999);
    std::optional<std::int64_t> p = whole(*pages, kMostPages);
    std::optional<std::int64_t> n = whole(*length, kLongestBody);
    if (!v || !p || !n || !whole(*check, 99999) || !is_digest(digest)) return std::nullopt;
    h.voucher = *v;
    h.check_number = std::string(*check);
    h.pages = *p;
    h.body_length = *n;
    h.digest = std::string(digest);
    h.length = end + 2;
    return h;
}

std::string number_text(std::int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

Found damaged(std::string why) {
    Found found;
    found.kind = Found::Kind::kDamaged;
    found.why = std::move(why);
    return found;
}

// The pages of a body whose digest held.
std::optional<std::vector<platform::Page>> pages_of(std::string_view body, std::int64_t count) {
    std::vector<platform::Page> pages;
    std::size_t at = 0;
    for (std::int64_t p = 0; p < count; ++p) {
        if (body.substr(at, kPageMark.size()) != kPageMark) return std::nullopt;
        at += kPageMark.size();
        std::optional<std::string_view> statements = field(body, at, 6);
        if (!statements) return std::nullopt;
        std::optional<std::int64_t> n = whole(*statements, kMostStatements);
        if (!n || body.size() - at < 3) return std::nullopt;
        const char held = body[at];
        if ((held != '0' && held != '1') || body.substr(at + 1, 2) != "\r\n") return std::nullopt;
        at += 3;
        platform::Page page;
        page.hold_first = held == '1';
        for (std::int64_t s = 0; s < *n; ++s) {
            std::optional<std::string_view> length = field(body, at, 12);
            if (!length) return std::nullopt;
            std::optional<std::int64_t> size = whole(*length, kLongestBody);
            if (!size || body.size() - at < static_cast<std::size_t>(*size)) return std::nullopt;
            page.statements.emplace_back(body.substr(at, static_cast<std::size_t>(*size)));
            at += static_cast<std::size_t>(*size);
        }
        pages.push_back(std::move(page));
    }
    if (at != body.size()) return std::nullopt;
    return pages;
}

std::string store_file(const CommonBlock& block) {
    return data_file(block, ext::kFormStore);
}

}  // namespace

std::int64_t size_bound() {
    return journal::file_size_bound(
               std::string(kCompanyPrefix) + "." + std::string(ext::kFormStore), kCompanyPrefix)
        .value_or(0);
}

bool Form::operator==(const Form& other) const {
    if (voucher != other.voucher || check_number != other.check_number ||
        pages.size() != other.pages.size())
        return false;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].statements != other.pages[i].statements ||
            pages[i].hold_first != other.pages[i].hold_first)
            return false;
    return true;
}

std::string encode(const Form& form) {
    std::string body;
    for (const platform::Page& page : form.pages) {
        body += std::string(kPageMark) + std::to_string(page.statements.size()) + "|" +
                (page.hold_first ? "1" : "0") + "\r\n";
        for (const std::string& statement : page.statements)
            body += std::to_string(statement.size()) + "|" + statement;
    }
    return std::string(kMark) + number_text(form.voucher, 6) + "|" +
           form.check_number.substr(0, 5) + "|" + std::to_string(form.pages.size()) + "|" +
           std::to_string(body.size()) + "|" + platform::Sha256::of(body) + "\r\n" + body;
}

Found decode(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::optional<Header> h = header_of(bytes);
    if (!h) return damaged("ITS HEADING DOES NOT READ");
    if (bytes.size() - h->length < static_cast<std::size_t>(h->body_length))
        return damaged("IT IS CUT SHORT");
    const std::string_view body = bytes.substr(h->length, static_cast<std::size_t>(h->body_length));
    if (platform::Sha256::of(body) != h->digest) return damaged("ITS TEXT FAILS ITS CHECK");
    std::optional<std::vector<platform::Page>> pages = pages_of(body, h->pages);
    if (!pages) return damaged("ITS PAGES DO NOT READ");
    Found found;
    found.kind = Found::Kind::kForm;
    found.form.voucher = h->voucher;
    found.form.check_number = h->check_number;
    found.form.pages = std::move(*pages);
    return found;
}

platform::Result<std::int64_t> append(const platform::Disk& disk, const CommonBlock& block,
                                      const Form& form) {
    const std::string path = store_file(block);
    const std::string bytes = encode(form);
    platform::Status present = disk.probe(path);
    if (!present && present.error() != platform::dos_error::kFileNotFound) return present;
    std::int64_t length = 0;
    if (present) {
        platform::Result<std::int64_t> held = disk.file_length(path);
        if (!held) return held.status();
        length = *held;
    }
    if (length + static_cast<std::int64_t>(bytes.size()) > size_bound()) return std::int64_t{-1};
    if (length == 0) {
        // Made whole in one write, as the ledger is.
        if (platform::Status made = disk.write_bytes_atomic(path, bytes); !made) return made;
        return std::int64_t{0};
    }
    platform::Result<platform::RecordFile> file = disk.open_random(path, 0);
    if (!file) return file.status();
    std::unique_ptr<platform::RandomFile> raw = file->release();
    if (platform::Status written = raw->write_at(length, bytes); !written) return written;
    return length;
}

platform::Result<Found> read(const platform::Disk& disk, const CommonBlock& block,
                             std::int64_t place, std::int64_t voucher,
                             std::string_view check_number) {
    const std::string path = store_file(block);
    platform::Status present = disk.probe(path);
    if (present.error() == platform::dos_error::kFileNotFound) return Found{};
    if (!present) return present;
    platform::Result<std::int64_t> length = disk.file_length(path);
    if (!length) return length.status();
    if (place < 0 || place >= *length) return Found{};
    platform::Result<platform::RecordFile> file = disk.open_random(path, 0);
    if (!file) return file.status();
    std::unique_ptr<platform::RandomFile> raw = file->release();
    std::string head;
    if (platform::Status status = raw->read_at(place, kLongestHeader, head); !status) return status;
    std::optional<Header> h = header_of(head);
    if (!h) return damaged("ITS HEADING DOES NOT READ");
    std::string bytes;
    if (platform::Status status =
            raw->read_at(place, h->length + static_cast<std::size_t>(h->body_length), bytes);
        !status)
        return status;
    Found found = decode(bytes);
    if (found.kind == Found::Kind::kForm &&
        (found.form.voucher != voucher || found.form.check_number != check_number))
        return damaged("IT IS THE FORM OF ANOTHER CHECK");
    return found;
}

}  // namespace common::form_store
