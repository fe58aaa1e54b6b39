// The DOS file operations the programs use, over the drive map: random-access files of fixed
// length records, sequential text files with CR LF lines, probe, delete, copy, directories.
// Every failure comes back as a Status with the DOS error number (53, 70, 76, 61, ...).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/beneath.h"
#include "platform/drive_map.h"
#include "platform/status.h"

namespace platform {

// One open random-access file of a Disk, as bytes at offsets. RecordFile cuts it into records;
// a disk that wraps another wraps its files too, so that every byte read or written goes
// through the disk that opened the file.
class RandomFile {
  public:
    virtual ~RandomFile() = default;

    // Up to `size` bytes from `offset` into `bytes` (fewer, possibly none, past the end).
    virtual Status read_at(std::int64_t offset, std::size_t size, std::string& bytes) const = 0;
    // Writes `bytes` at `offset` in one go. A file shorter than `offset` is first extended with
    // spaces, not left with a hole of zero bytes. A write that fails leaves the file as long as
    // it was.
    virtual Status write_at(std::int64_t offset, std::string_view bytes) = 0;
    // Length of the file in bytes (0 when it cannot be told).
    virtual std::int64_t size() const = 0;
};

// The lines of a text file's bytes: CR LF, LF or a lone CR end a line; a last line without an
// end counts; a DOS end-of-file mark as the last byte is dropped.
std::vector<std::string> split_text_lines(std::string_view bytes);

// A random-access file of fixed-length records, numbered from 1. Move-only; closes itself.
class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(std::unique_ptr<RandomFile> file, std::size_t record_length)
        : file_(std::move(file)), record_length_(record_length) {}

    bool is_open() const { return file_ != nullptr; }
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
    void close() { file_.reset(); }

    // The open file itself, for a disk that wraps the files of another; empty afterwards.
    std::unique_ptr<RandomFile> release() { return std::move(file_); }

  private:
    std::unique_ptr<RandomFile> file_;
    std::size_t record_length_ = 0;
};

// The DOS file system of one program run: the drive map plus the current directory of each
// drive and the current drive. The programs reach every file through this interface; HostDisk
// is the real one, and tests wrap it (platform/test_disks.h) to fail or watch operations.
class Disk {
  public:
    virtual ~Disk() = default;

    virtual const DriveMap& drives() const = 0;

    // Host path of a DOS path, relative to the current directory.
    virtual Result<std::string> host_path(std::string_view dos_path) const = 0;

    // Opens (creating a missing file, readable by its owner only) for random access. Like every
    // write, refused with 76 when the path, links followed, leads outside its drive.
    virtual Result<RecordFile> open_random(std::string_view dos_path,
                                           std::size_t record_length) const = 0;
    // The BASIC probe: open for input and close. 0 when the file exists, 53 when it does not,
    // 75 when the name is a directory.
    virtual Status probe(std::string_view dos_path) const = 0;
    // Length in bytes of an existing file; 53 when missing.
    virtual Result<std::int64_t> file_length(std::string_view dos_path) const = 0;
    // probe, and the length of the file when it is there: one open where the disk can.
    virtual Result<std::int64_t> probe_length(std::string_view dos_path) const;

    // Whole text file as lines (CR LF, LF or a lone CR end a line; a last line without an end
    // counts; a DOS end-of-file mark as the last byte is dropped). 53 when missing; files over
    // 1 MiB and directories are refused with 75, so a damaged file cannot exhaust memory.
    virtual Result<std::vector<std::string>> read_lines(std::string_view dos_path) const = 0;
    // Replaces the file with `lines`, each ended by CR LF, through write_bytes_atomic.
    Status write_lines_atomic(std::string_view dos_path,
                              const std::vector<std::string>& lines) const;
    // Writes raw bytes, replacing the file through a temporary file and a rename: a failure
    // leaves the old file as it was.
    virtual Status write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const = 0;
    // The file made anew and empty as write_bytes_atomic(dos_path, "") makes it, for output
    // written next and never forced to the disk (a printer file): the empty file is not forced
    // either, where write_bytes_atomic forces it and its folder.
    virtual Status make_empty(std::string_view dos_path) const {
        return write_bytes_atomic(dos_path, "");
    }

    virtual Status remove(std::string_view dos_path) const = 0;  // KILL; 53 when missing
    // COPY a b > NUL: replaces b (through a temporary file) by a copy of a; when b is a
    // directory the copy goes into it under a's name. 53 when a is missing.
    virtual Status copy(std::string_view from, std::string_view to) const = 0;
    // MKDIR (a folder its owner alone may enter); 75 when it exists.
    virtual Status make_dir(std::string_view dos_path) const = 0;
    // CHDIR: makes the directory current on its drive; the host process follows when the
    // drive is the current drive. The current drive never changes ("CHDIR C:\" on A: sets
    // C's directory only). 76 when the directory does not exist.
    virtual Status change_dir(std::string_view dos_path) = 0;
    // The current drive and directory as DOS text ("A:\", "C:\PAY89"); empty when the host
    // current directory lies under no drive.
    virtual std::string current_dir() const = 0;
    // Regular files of a DOS directory (host names), sorted.
    virtual Result<std::vector<std::string>> list_files(std::string_view dos_dir) const = 0;
    // Deletes what a rewrite killed half-way left behind in a DOS directory: its temporary
    // files (a link among them is deleted itself, never what it points to). Gives how many
    // were deleted. A disk that leaves none behind has nothing to do.
    virtual Result<int> remove_leftovers(std::string_view dos_dir) const;

    // What the write groups (common/write_group.h) need beyond DOS. The defaults work on the
    // host file of host_path(), so a disk that forwards host_path has them too
    // (platform/durable.cpp).
    // Cuts an existing file to `length` bytes; 53 when missing.
    virtual Status set_length(std::string_view dos_path, std::int64_t length) const;
    // Makes the bytes written to an existing file last through a power cut; 53 when missing.
    virtual Status flush(std::string_view dos_path) const;
    // Makes the names in the folder of `dos_path` (files made, replaced or deleted there) last
    // through a power cut.
    virtual Status flush_folder(std::string_view dos_path) const;
};

// The host's own files under the drive map; the current drive and directory are taken from
// the host current directory at start. Making one ignores SIGXFSZ for the process, so that a
// write past a file-size limit is error 61 (disk full) rather than the end of the program.
//
// Each drive root is held open from its first use, and every name is opened below it
// (platform/beneath.h): a file is opened in one call that refuses a link anywhere on its way, and
// renames, deletions, folders made and lists work in the folder of the name, opened the same way.
// Only a path that holds a link takes the longer way: reads follow it anywhere; a write follows
// it only to where it stays inside the drive (a folder reached is checked by its own ".." entries,
// a link at the end is followed a link at a time), and a file is made only in a folder so checked,
// never through a link.
class HostDisk final : public Disk {
  public:
    explicit HostDisk(DriveMap map);
    HostDisk(HostDisk&&) = default;
    HostDisk& operator=(HostDisk&&) = default;

    const DriveMap& drives() const override { return map_; }
    Result<std::string> host_path(std::string_view dos_path) const override;
    Result<RecordFile> open_random(std::string_view dos_path,
                                   std::size_t record_length) const override;
    Status probe(std::string_view dos_path) const override;
    Result<std::int64_t> file_length(std::string_view dos_path) const override;
    Result<std::int64_t> probe_length(std::string_view dos_path) const override;
    Result<std::vector<std::string>> read_lines(std::string_view dos_path) const override;
    Status write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const override;
    Status make_empty(std::string_view dos_path) const override;
    Status remove(std::string_view dos_path) const override;
    Status copy(std::string_view from, std::string_view to) const override;
    Status make_dir(std::string_view dos_path) const override;
    Status change_dir(std::string_view dos_path) override;
    std::string current_dir() const override;
    Result<std::vector<std::string>> list_files(std::string_view dos_dir) const override;
    Result<int> remove_leftovers(std::string_view dos_dir) const override;
    // A file is cut as every write is made: never through a link that leads out of the drive.
    Status set_length(std::string_view dos_path, std::int64_t length) const override;
    Status flush(std::string_view dos_path) const override;
    Status flush_folder(std::string_view dos_path) const override;

  private:
    struct Place;  // a DOS path found below the folder it may not leave (files.cpp)
    // How a walk takes a link to a folder: followed anywhere (reads), or followed and the folder
    // reached checked to lie inside the drive (writes).
    enum class Links { kFollowed, kWithinDrive };
    // The path taken apart, its drive root open; its names are the DOS names in capitals until
    // walk() matches them.
    Status place(std::string_view dos_path, Place& at) const;
    // Matches every name as the host spells it and opens the folder of the last one.
    Status walk(Place& at, Links links) const;
    // For a write, after place(): the names walked (or found without a link) and 76 when the
    // path, links followed, leads outside its drive or nowhere.
    Status check_for_writing(Place& at) const;
    // The file of a DOS path replaced whole through a temporary file that `write` fills, forced
    // to the disk with its folder when `durable`.
    Status replace_whole(std::string_view dos_path, const std::function<bool(int fd)>& write,
                         bool durable) const;
    // The file of a DOS path opened for reading with `flags`: in one call below its root when
    // the path is plain and holds no link, else by its walked names, links followed anywhere.
    // The Status tells a failure of the path itself; `error` one of the open.
    Status open_to_read(std::string_view dos_path, int flags, Place& at, Descriptor& file,
                        int& error) const;
    // The descriptor of a drive root, opened at its first use; `recheck`: looked for again
    // when its folder was removed since.
    Result<int> root_of(char letter, bool recheck = false) const;
    std::string host_cwd() const;
    void adopt_host_cwd();

    DriveMap map_;
    char current_drive_ = 0;
    std::array<std::vector<std::string>, 26> drive_dirs_{};  // current dir of each drive
    struct Root {
        Descriptor folder;
        std::string path;  // its real path
    };
    mutable std::array<Root, 26> roots_{};
};

}  // namespace platform
