#include "common/sort_file.h"

#include <algorithm>

#include "common/mbf.h"
#include "common/money.h"

namespace common {

namespace {

void swap_any(char* a, char* b, std::size_t length) {
    std::swap_ranges(a, a + length, b);
}

std::uint64_t big_endian_64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap64(v);
}

// Compares two 19-byte keys as unsigned bytes from the left: 8 + 8 + 3 bytes as big-endian
// words, the order memcmp gives.
bool key_greater(const char* a, const char* b) {
    std::uint64_t x = big_endian_64(a), y = big_endian_64(b);
    if (x != y) return x > y;
    x = big_endian_64(a + 8), y = big_endian_64(b + 8);
    if (x != y) return x > y;
    auto tail = [](const char* p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p + 16);
        return (std::uint32_t{u[0]} << 16) | (std::uint32_t{u[1]} << 8) | u[2];
    };
    return tail(a) > tail(b);
}

// sort_entries over .SRT records, with its walk back done as a gapped insertion: the record
// that walks back is held aside and each greater one moves up a gap, where the exchanges would
// have put it. The comparisons, and so the order, are those of the exchanges.
void sort_work_records(char* base, std::int64_t n) {
    constexpr std::size_t kLength = srt::kRecordLength;
    static_assert(srt::kKeyLength == 19);
    auto entry = [&](std::int64_t i) { return base + static_cast<std::size_t>(i - 1) * kLength; };
    char held[kLength];
    for (std::int64_t gap = n / 2; gap > 0; gap /= 2) {
        for (std::int64_t j = 1; j <= n - gap; ++j) {
            std::int64_t i = j;
            if (!key_greater(entry(i), entry(i + gap))) continue;
            std::memcpy(held, entry(i + gap), kLength);
            do {
                std::memcpy(entry(i + gap), entry(i), kLength);
                i -= gap;
            } while (i > 0 && key_greater(entry(i), held));
            std::memcpy(entry(i + gap), held, kLength);
        }
    }
}

}  // namespace

void sort_records(std::span<char> bytes, std::size_t record_length, std::size_t key_length) {
    if (record_length == 0) return;
    const auto n = static_cast<std::int64_t>(bytes.size() / record_length);
    if (record_length == srt::kRecordLength && key_length == srt::kKeyLength) {
        sort_work_records(bytes.data(), n);
        return;
    }
    char* base = bytes.data() - record_length;  // entry i at base + i · length, i from 1
    auto entry = [&](std::int64_t i) { return base + static_cast<std::size_t>(i) * record_length; };
    sort_entries(
        n,
        [&](std::int64_t i, std::int64_t k) {
            return std::memcmp(entry(i), entry(k), key_length) > 0;
        },
        [&](std::int64_t i, std::int64_t k) { swap_any(entry(i), entry(k), record_length); });
}

platform::Result<SortWorkFile> SortWorkFile::create(const platform::Disk& disk,
                                                    std::string_view dos_path, std::int64_t count) {
    if (count < 0) return platform::Status(platform::dos_error::kBadRecordNumber, "negative count");
    auto map = platform::MappedFile::open_write(
        disk, dos_path, count * static_cast<std::int64_t>(srt::kRecordLength));
    if (!map) return map.status();
    SortWorkFile file;
    file.map_ = std::move(*map);
    file.count_ = count;
    return file;
}

void SortWorkFile::set(std::int64_t p, std::string_view key, std::int64_t register_record) {
    char* r = at(p);
    std::memset(r, ' ', srt::kKeyLength);
    std::memcpy(r, key.data(), std::min(key.size(), srt::kKeyLength));
    std::array<unsigned char, 4> single = mbf_encode(static_cast<double>(register_record));
    std::memcpy(r + srt::kKeyLength, single.data(), single.size());
    r[23] = '\r';
    r[24] = '\n';
}

void SortWorkFile::sort() {
    sort_records(map_.bytes(), srt::kRecordLength, srt::kKeyLength);
}

std::string_view SortWorkFile::key(std::int64_t p) const {
    return {at(p), srt::kKeyLength};
}

std::int64_t SortWorkFile::register_record(std::int64_t p) const {
    return whole_number(mbf_decode(std::string_view(at(p) + srt::kKeyLength, 4)));
}

std::string_view SortWorkFile::record(std::int64_t p) const {
    return {at(p), srt::kRecordLength};
}

}  // namespace common
