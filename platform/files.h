// The DOS file operations the programs use, over the drive map: random-access files of fixed
// length records, sequential text files with CR LF lines, probe, delete, copy, directories.
// Every failure comes back as a Status with the DOS error number (53, 70, 76, 61, ...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/status.h"

namespace platform {

// A random-access file of fixed-length records, numbered from 1. Move-only; closes itself.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    bool is_open() const { return fd_ >= 0; }
    std::size_t record_length() const { return record_length_; }

    // Record n (n >= 1). A record past the end, or the missing tail of a short one, reads as
    // spaces, so a damaged file gives blank fields rather than stale bytes. 63 for n < 1.
    Status read(std::int64_t n, std::string& record) const;
    // Writes the record whole (padded with spaces or cut to the record length) in one write.
    // Writing past the end leaves a file of n records, the skipped ones blank. 61 when the disk
    // is full; a write that fails leaves the file as long as it was.
    Status write(std::int64_t n, std::string_view record);
    // Length of the file in bytes (LOF).
    std::int64_t length_bytes() const;
    // Number of whole records the file holds.
    std::int64_t record_count() const;
    void close();

private:
    friend class Disk;
    int fd_ = -1;
    std::size_t record_length_ = 0;
    std::string host_path_;
};

// The DOS file system of one program run: the drive map plus the current directory of each
// drive and the current drive (taken from the host current directory at start).
class Disk {
public:
    explicit Disk(DriveMap map);

    const DriveMap& drives() const { return map_; }

    // Host path of a DOS path, relative to the current directory.
    Result<std::string> host_path(std::string_view dos_path) const;

    // Opens (creating a missing file) for random access.
    Result<RecordFile> open_random(std::string_view dos_path, std::size_t record_length) const;
    // The BASIC probe: open for input and close. 0 when the file exists, 53 when it does not,
    // 75 when the name is a directory.
    Status probe(std::string_view dos_path) const;
    // Length in bytes of an existing file; 53 when missing.
    Result<std::int64_t> file_length(std::string_view dos_path) const;

    // Whole text file as lines (CR LF, LF or a lone CR end a line; a last line without an end
    // counts; a DOS end-of-file mark as the last byte is dropped). 53 when missing; files over
    // 1 MiB and directories are refused with 75, so a damaged file cannot exhaust memory.
    Result<std::vector<std::string>> read_lines(std::string_view dos_path) const;
    // Replaces the file with `lines`, each ended by CR LF, through a temporary file and a
    // rename: a failure leaves the old file as it was.
    Status write_lines_atomic(std::string_view dos_path, const std::vector<std::string>& lines) const;
    // Writes raw bytes, replacing the file (through a temporary file and a rename).
    Status write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const;

    Status remove(std::string_view dos_path) const;     // KILL; 53 when missing
    // COPY a b > NUL: replaces b (through a temporary file) by a copy of a; when b is a
    // directory the copy goes into it under a's name. 53 when a is missing.
    Status copy(std::string_view from, std::string_view to) const;
    Status make_dir(std::string_view dos_path) const;   // MKDIR; 75 when it exists
    // CHDIR: makes the directory current on its drive; the host process follows when the
    // drive is the current drive. The current drive never changes ("CHDIR C:\" on A: sets
    // C's directory only). 76 when the directory does not exist.
    Status change_dir(std::string_view dos_path);
    // The current drive and directory as DOS text ("A:\", "C:\PAY89"); empty when the host
    // current directory lies under no drive.
    std::string current_dir() const;
    // Regular files of a DOS directory (host names), sorted.
    Result<std::vector<std::string>> list_files(std::string_view dos_dir) const;

private:
    // A DOS path resolved: its drive (0 below a host folder under no drive), the host names of
    // its parts below the drive root, and its host path.
    struct Resolved {
        char drive = 0;
        std::vector<std::string> names;
        std::string host;
    };
    Status resolve(std::string_view dos_path, Resolved& into) const;
    std::string host_cwd() const;
    void adopt_host_cwd();

    DriveMap map_;
    char current_drive_ = 0;
    std::array<std::vector<std::string>, 26> drive_dirs_{};  // current dir of each drive
};

}  // namespace platform
