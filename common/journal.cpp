// The rollback journal's bytes (see journal.h).
#include "common/journal.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/drive_map.h"

namespace common::journal {

namespace {

constexpr std::string_view kMagic = "KVJOURNAL2\r\n";
constexpr std::string_view kOldMagic = "KVJOURNAL1\r\n";
static_assert(kMagic.size() == 12 && kOldMagic.size() == 12);
constexpr std::string_view kTrailerTag = "KVJNL2 WHOLE";
static_assert(kTrailerTag.size() + 4 == kTrailerSize);

// zlib's CRC-32 (the IEEE polynomial, as the journals of the release before).
std::uint32_t crc32(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // In pieces: zlib takes a length of 32 bits.
    for (std::size_t at = 0; at < bytes.size(); at += 1u << 30) {
        const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at),
                      static_cast<uInt>(piece));
    }
    return static_cast<std::uint32_t>(crc);
}

void put_number(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
    put_number(out, text.size(), 8);
    out += text;
}

std::uint64_t number_at(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Reads the body back; every length is checked against what is left.
class BodyReader {
  public:
    explicit BodyReader(std::string_view bytes) : bytes_(bytes) {}

    bool number(std::uint64_t& value, int size) {
        if (bytes_.size() - at_ < static_cast<std::size_t>(size)) return false;
        value = number_at(bytes_, at_, size);
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool text(std::string& out) {
        std::uint64_t size = 0;
        if (!number(size, 8) || size > bytes_.size() - at_) return false;
        out.assign(bytes_.substr(at_, static_cast<std::size_t>(size)));
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool done() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::string encode_body(const Journal& journal, bool with_mark) {
    std::string body;
    put_text(body, journal.name);
    if (with_mark) {
        body += static_cast<char>(journal.mark ? 1 : 0);
        if (journal.mark) {
            put_text(body, journal.mark->form);
            put_text(body, journal.mark->check_number);
            put_text(body, journal.mark->employee_number);
            put_text(body, journal.mark->check_date);
        }
    }
    put_number(body, journal.images.size(), 4);
    for (const Image& image : journal.images) {
        put_text(body, image.name);
        body += static_cast<char>(image.kind);
        put_number(body, static_cast<std::uint64_t>(image.length), 8);
        if (image.kind == Image::Kind::kWhole) put_text(body, image.content);
        if (image.kind == Image::Kind::kRanges) {
            put_number(body, image.ranges.size(), 4);
            for (const auto& [offset, bytes] : image.ranges) {
                put_number(body, static_cast<std::uint64_t>(offset), 8);
                put_text(body, bytes);
            }
        }
    }
    return body;
}

struct Bound {
    std::string_view extension;
    std::int64_t bytes;
};

constexpr std::int64_t kMaxRecords = 99999;  // six-character counters
constexpr std::int64_t kMiB = 1024 * 1024;

// Every file a group of this package writes, and the most its layout lets it hold.
constexpr Bound kBounds[] = {
    {"EMP", 281 * kMaxRecords},
    {"WRK", 281 * kMaxRecords},
    {"KEY", 4 * 12},
    {"SET", 308},
    {"PAY", 217 * kMaxRecords},
    {"PRE", 217 * kMaxRecords},
    {"RPY", 217 * kMaxRecords},
    {"CHK", 94 * kMaxRecords},
    {"YTD", 458 * kMaxRecords},
    {"BAK", 458 * kMaxRecords},
    {"NET", 9 * (kMaxRecords + 3)},
    {"SRT", 25 * kMaxRecords},
    {"CMP", 128 * kMaxRecords},
    {"PND", 4096},
    {"RUN", 16 * kMiB},
    {"TAX", 16 * kMiB},
    {"DPT", 16 * kMiB},
    {"LDG", 512 * kMiB},
    {"FRM", 1024 * kMiB},
    {"RPR", 16 * kMiB},
    {"QTR", 1 * kMiB},
};

constexpr std::int64_t kClosedLedgerBytes = 1024 * kMiB;

// One before-image within what its file may hold.
bool image_fits(const Image& image, std::int64_t bound) {
    if (image.length < 0 || image.length > bound) return false;
    if (static_cast<std::int64_t>(image.content.size()) > bound) return false;
    for (const auto& [offset, bytes] : image.ranges)
        if (offset < 0 || offset > bound ||
            static_cast<std::int64_t>(bytes.size()) > bound - offset)
            return false;
    return true;
}

Decoded cut() {
    return Decoded{Decoded::Kind::kCut, {}, {}};
}

Decoded damaged(std::string why) {
    return Decoded{Decoded::Kind::kDamaged, {}, std::move(why)};
}

// The body of either version; nothing when it does not read whole.
std::optional<Journal> decode_body(std::string_view body, bool with_mark) {
    BodyReader in(body);
    Journal journal;
    std::uint64_t count = 0;
    if (!in.text(journal.name)) return {};
    if (with_mark) {
        std::uint64_t has_mark = 0;
        if (!in.number(has_mark, 1) || has_mark > 1) return {};
        if (has_mark == 1) {
            PrintMark mark;
            if (!in.text(mark.form) || !in.text(mark.check_number) ||
                !in.text(mark.employee_number) || !in.text(mark.check_date))
                return {};
            journal.mark = std::move(mark);
        }
    }
    if (!in.number(count, 4)) return {};
    for (std::uint64_t i = 0; i < count; ++i) {
        Image image;
        std::uint64_t kind = 0, file_length = 0;
        if (!in.text(image.name) || !in.number(kind, 1) || !in.number(file_length, 8) || kind > 2 ||
            file_length > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return {};
        image.kind = static_cast<Image::Kind>(kind);
        image.length = static_cast<std::int64_t>(file_length);
        if (image.kind == Image::Kind::kWhole && !in.text(image.content)) return {};
        if (image.kind == Image::Kind::kRanges) {
            std::uint64_t ranges = 0;
            if (!in.number(ranges, 4)) return {};
            for (std::uint64_t r = 0; r < ranges; ++r) {
                std::uint64_t offset = 0;
                std::string old;
                if (!in.number(offset, 8) ||
                    offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
                    !in.text(old))
                    return {};
                image.ranges.emplace_back(static_cast<std::int64_t>(offset), std::move(old));
            }
        }
        journal.images.push_back(std::move(image));
    }
    if (!in.done()) return {};
    return journal;
}

// Every file the journal names is one it may write, within its bound.
Decoded checked(Journal journal, std::string_view prefix) {
    for (const Image& image : journal.images) {
        const std::optional<std::int64_t> bound = file_size_bound(image.name, prefix);
        if (!bound) return damaged("IT NAMES A FILE IT MAY NOT WRITE");
        if (!image_fits(image, *bound)) return damaged("IT WRITES PAST THE SIZE OF " + image.name);
    }
    return Decoded{Decoded::Kind::kWhole, std::move(journal), {}};
}

bool all_zero(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; });
}

// The trailer's place still zero, or only the part of the trailer on one side of a sector's
// edge there (a sector is written whole or not at all; 512 bytes, the smallest there is).
bool trailer_not_yet_written(std::string_view slot, std::string_view trailer, std::uint64_t at) {
    if (all_zero(slot)) return true;
    constexpr std::uint64_t kSector = 512;
    const std::uint64_t edge = (at / kSector + 1) * kSector - at;
    if (edge >= slot.size()) return false;
    const std::size_t split = static_cast<std::size_t>(edge);
    return (slot.substr(0, split) == trailer.substr(0, split) && all_zero(slot.substr(split))) ||
           (all_zero(slot.substr(0, split)) && slot.substr(split) == trailer.substr(split));
}

}  // namespace

std::string encode_without_trailer(const Journal& journal) {
    const std::string body = encode_body(journal, true);
    std::string out(kMagic);
    put_number(out, body.size(), 8);
    put_number(out, crc32(body), 4);
    put_number(out, crc32(out), 4);
    return out + body;
}

std::string trailer_for(std::string_view header_and_body) {
    std::string out(kTrailerTag);
    put_number(out, crc32(header_and_body), 4);
    return out;
}

std::string encode(const Journal& journal) {
    std::string bytes = encode_without_trailer(journal);
    return bytes + trailer_for(bytes);
}

std::optional<std::int64_t> file_size_bound(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 4 ||
        !platform::iequals_ascii(name.substr(0, prefix.size()), prefix) ||
        name[prefix.size()] != '.')
        return std::nullopt;
    const std::string_view extension = name.substr(prefix.size() + 1);
    for (const Bound& bound : kBounds)
        if (platform::iequals_ascii(extension, bound.extension)) return bound.bytes;
    // The closed years' ledgers, ".L89": each may hold more than one ledger of its year.
    if ((extension[0] == 'L' || extension[0] == 'l') && extension[1] >= '0' &&
        extension[1] <= '9' && extension[2] >= '0' && extension[2] <= '9')
        return kClosedLedgerBytes;
    return std::nullopt;
}

bool pending(std::string_view head) {
    head = head.substr(0, std::min(head.size(), kHeaderSize));
    return std::any_of(head.begin(), head.end(), [](char b) { return b != 0; });
}

Decoded decode(std::string_view bytes, std::string_view prefix) {
    if (!pending(bytes)) return Decoded{Decoded::Kind::kNone, {}, {}};
    // The start of a magic, or nothing: cut before the header was out.
    if (bytes.size() < kMagic.size()) {
        if (kMagic.starts_with(bytes) || kOldMagic.starts_with(bytes)) return cut();
        return damaged("IT IS NOT A JOURNAL OF THIS SYSTEM");
    }
    if (bytes.starts_with(kOldMagic)) {
        // The release before: a length and a CRC, no trailer; a failure counts as cut.
        constexpr std::size_t kOldHeader = 12 + 8 + 4;
        if (bytes.size() < kOldHeader) return cut();
        const std::uint64_t length = number_at(bytes, 12, 8);
        const std::uint64_t crc = number_at(bytes, 20, 4);
        const std::string_view body = bytes.substr(kOldHeader);
        if (length != body.size() || crc != crc32(body)) return cut();
        std::optional<Journal> journal = decode_body(body, false);
        if (!journal) return cut();
        return checked(std::move(*journal), prefix);
    }
    if (!bytes.starts_with(kMagic)) return damaged("IT IS NOT A JOURNAL OF THIS SYSTEM");
    if (bytes.size() < kHeaderSize) return cut();
    if (number_at(bytes, 24, 4) != crc32(bytes.substr(0, 24)))
        return damaged("ITS HEADER FAILS ITS CHECK");
    const std::uint64_t length = number_at(bytes, 12, 8);
    const std::uint64_t left = bytes.size() - kHeaderSize;
    if (length > std::numeric_limits<std::uint64_t>::max() - kTrailerSize ||
        left < length + kTrailerSize)
        return cut();  // the body or the trailer was still being written
    if (left > length + kTrailerSize) return damaged("IT IS LONGER THAN ITS HEADER SAYS");
    const std::string_view header_and_body = bytes.substr(0, kHeaderSize + length);
    const std::string_view body = bytes.substr(kHeaderSize, length);
    const std::string_view trailer = bytes.substr(kHeaderSize + length);
    const bool body_whole = number_at(bytes, 20, 4) == crc32(body);
    // The header and the trailer go on only once the body is flushed: a trailer still all zero,
    // or torn by the power cut at a sector's edge, stands over a whole body, or the body was
    // damaged since.
    const std::string whole_trailer = trailer_for(header_and_body);
    if (trailer_not_yet_written(trailer, whole_trailer, kHeaderSize + length))
        return body_whole ? cut() : damaged("ITS BODY FAILS ITS CHECK");
    if (trailer != whole_trailer) return damaged("ITS TRAILER FAILS ITS CHECK");
    if (!body_whole) return damaged("ITS BODY FAILS ITS CHECK");
    std::optional<Journal> journal = decode_body(body, true);
    if (!journal) return damaged("ITS BODY CANNOT BE READ");
    return checked(std::move(*journal), prefix);
}

}  // namespace common::journal
