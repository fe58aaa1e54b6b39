// Copying host files a block at a time, so that a large data file never has to fit in memory:
// the copy is written to a temporary file beside the target, forced to the disk and renamed
// over the target, so a failure (a full disk) leaves the target as it was. The SHA-256 of the
// bytes copied comes back for a manifest.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/status.h"

namespace platform {

inline constexpr std::size_t kCopyBlockBytes = 64 * 1024;

struct CopiedFile {
    std::int64_t size = 0;
    std::string sha256;  // 64 lowercase hex digits
};

// Copies the regular file `from` to `to` (host paths). 53 when `from` is missing, 61 when the
// target's disk is full (or the file would pass the size limit), 76 when the target folder is
// missing. The copy is its owner's only, unless `from` is a program: its bits are kept.
Result<CopiedFile> copy_host_file(const std::string& from, const std::string& to);

// COPY a b > NUL between DOS paths, a block at a time: as Disk::copy for a file target.
Status copy_dos_file(const Disk& disk, std::string_view from, std::string_view to);

// The size and SHA-256 of a host file, read a block at a time.
Result<CopiedFile> digest_host_file(const std::string& path);

// copy_host_file and digest_host_file from a regular file the caller has opened for reading
// (`fd`, read from where it stands and left open; `from` names it in messages), for a caller
// that opened it its own way (platform/backup_folder.h, never through a link).
Result<CopiedFile> copy_open_file(int fd, const std::string& from, const std::string& to);
Result<CopiedFile> digest_open_file(int fd, const std::string& from);

// True when the two host files hold the same bytes (compared a block at a time); a Status
// when one cannot be read.
Result<bool> same_bytes(const std::string& a, const std::string& b);

}  // namespace platform
