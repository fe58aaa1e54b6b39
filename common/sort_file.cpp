#include "common/sort_file.h"

#include <algorithm>

#include "common/mbf.h"
#include "common/money.h"

namespace common {

namespace {

// Swaps two records of a fixed length without a heap buffer.
template <std::size_t Length>
void swap_fixed(char* a, char* b) {
    char held[Length];
    std::memcpy(held, a, Length);
    std::memcpy(a, b, Length);
    std::memcpy(b, held, Length);
}

void swap_any(char* a, char* b, std::size_t length) {
    std::swap_ranges(a, a + length, b);
}

}  // namespace

void sort_records(std::span<char> bytes, std::size_t record_length, std::size_t key_length) {
    if (record_length == 0) return;
    const auto n = static_cast<std::int64_t>(bytes.size() / record_length);
    char* base = bytes.data() - record_length;  // entry i at base + i · length, i from 1
    auto entry = [&](std::int64_t i) { return base + static_cast<std::size_t>(i) * record_length; };
    auto greater = [&](std::int64_t i, std::int64_t k) {
        return std::memcmp(entry(i), entry(k), key_length) > 0;
    };
    if (record_length == srt::kRecordLength) {
        sort_entries(n, greater, [&](std::int64_t i, std::int64_t k) {
            swap_fixed<srt::kRecordLength>(entry(i), entry(k));
        });
    } else {
        sort_entries(n, greater, [&](std::int64_t i, std::int64_t k) {
            swap_any(entry(i), entry(k), record_length);
        });
    }
}

platform::Result<SortWorkFile> SortWorkFile::create(const platform::Disk& disk,
                                                    std::string_view dos_path,
                                                    std::int64_t count) {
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

void SortWorkFile::sort() { sort_records(map_.bytes(), srt::kRecordLength, srt::kKeyLength); }

std::string_view SortWorkFile::key(std::int64_t p) const { return {at(p), srt::kKeyLength}; }

std::int64_t SortWorkFile::register_record(std::int64_t p) const {
    return whole_number(mbf_decode(std::string_view(at(p) + srt::kKeyLength, 4)));
}

std::string_view SortWorkFile::record(std::int64_t p) const { return {at(p), srt::kRecordLength}; }

}  // namespace common
