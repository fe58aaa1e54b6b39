// The sort of the lists program and the sort work file it runs over.
//
// `sort_entries` is a diminishing-increment sort with halving gaps: for gap = n/2, n/4, ... 1,
// each entry j (1..n − gap) is compared with the entry a gap above it and, while the lower key
// is greater, the two are exchanged and the walk goes back a gap. Keys are compared byte by byte
// by character code; equal keys are never exchanged. The order it leaves equal keys in is part
// of every printout, so the sort is this one exactly, not any other stable or unstable sort.
//
// The sort work file .SRT (25-byte records: a 19-character key, the check register record number
// as a single, CR LF) is sorted in place in its memory mapping: no system call per comparison,
// and nothing of it is copied onto the heap.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/layout.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/status.h"

namespace common {

// Sorts entries 1..n. `greater(i, k)`: the key of entry i is greater than that of entry k;
// `exchange(i, k)` swaps the two entries, key and payload together.
template <class Greater, class Exchange>
void sort_entries(std::int64_t n, Greater&& greater, Exchange&& exchange) {
    for (std::int64_t gap = n / 2; gap > 0; gap /= 2) {
        for (std::int64_t j = 1; j <= n - gap; ++j) {
            for (std::int64_t i = j; i > 0 && greater(i, i + gap); i -= gap) exchange(i, i + gap);
        }
    }
}

// sort_entries over records of `record_length` bytes laid end to end, keyed by their first
// `key_length` bytes. A last partial record is left where it is.
void sort_records(std::span<char> bytes, std::size_t record_length, std::size_t key_length);

namespace srt {
inline constexpr std::size_t kRecordLength = 25;
inline constexpr std::size_t kKeyLength = 19;
}  // namespace srt

// The sort work file of one register: `create` sizes it for the selected count and maps it,
// `set` fills record p (1..count), `sort` orders it, `key`/`register_record` read it back.
class SortWorkFile {
  public:
    SortWorkFile() = default;
    // Opens (creating) the file, exactly `count` records long.
    static platform::Result<SortWorkFile> create(const platform::Disk& disk,
                                                 std::string_view dos_path, std::int64_t count);

    std::int64_t count() const { return count_; }
    // Record p (1-based): the key blank-filled or cut to 19 characters, the record number as
    // a single, CR LF.
    void set(std::int64_t p, std::string_view key, std::int64_t register_record);
    void sort();
    std::string_view key(std::int64_t p) const;
    std::int64_t register_record(std::int64_t p) const;
    // The bytes of record p as stored.
    std::string_view record(std::int64_t p) const;

    platform::Status close() { return map_.close(); }

  private:
    char* at(std::int64_t p) {
        return map_.bytes().data() + static_cast<std::size_t>(p - 1) * srt::kRecordLength;
    }
    const char* at(std::int64_t p) const {
        return map_.bytes().data() + static_cast<std::size_t>(p - 1) * srt::kRecordLength;
    }

    platform::MappedFile map_;
    std::int64_t count_ = 0;
};

}  // namespace common
