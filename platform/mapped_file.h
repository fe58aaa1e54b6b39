// A file mapped into memory, for work that would otherwise cost a system call per record: the
// sort work file is sorted in place in its mapping, and the check register is read through a
// read-only one. The mapping is the file: what is changed in it is in the file once it is
// closed (or synced), and nothing of it is copied onto the heap.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"

namespace platform {

class MappedFile {
  public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // The whole file, read only. A missing file maps as an empty one (as a random file opened
    // for reading a count of blank records); 75 for a directory.
    static Result<MappedFile> open_read(const Disk& disk, std::string_view dos_path);
    // The file made exactly `length` bytes long (created when missing, new bytes blank) and
    // mapped for reading and writing; made and checked by the disk's open_random, so a path
    // leading out of its drive is refused with 76. 61 when the disk has no room for it.
    static Result<MappedFile> open_write(const Disk& disk, std::string_view dos_path,
                                         std::int64_t length);

    std::span<char> bytes() { return {data_, size_}; }
    std::span<const char> bytes() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

    // Unmaps the file (what was written is in it) and closes it.
    Status close();

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
};

}  // namespace platform
