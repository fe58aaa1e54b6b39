// Disks for tests, each wrapping another disk (usually a HostDisk over a temporary machine):
// one that fails a chosen operation on a chosen file, one that logs the writes in order. The
// files they open are wrapped too, so record reads and writes are seen one by one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

// The kinds of operation a test disk tells apart.
enum class DiskOp {
    kOpen,   // open_random
    kRead,   // one read of an open file (a record)
    kWrite,  // one write of an open file (a record)
    kProbe,
    kReadLines,
    kAtomicWrite,  // write_bytes_atomic and write_lines_atomic: the temporary file and rename
    kRemove,
    kCopy,  // matched on the file copied from and on the one copied to
    kMakeDir,
    kSetLength,    // a file cut to a length
    kFlush,        // a file's bytes made to last (fsync)
    kFlushFolder,  // the names of a file's folder made to last; matched on that file
};
std::string_view disk_op_name(DiskOp op);

// The DOS file name of a path, in capitals: "c:\pay\000001.ytd" → "000001.YTD".
std::string dos_file_name(std::string_view dos_path);

// Forwards every operation to `target`, which must outlive it. The base of the test disks:
// override a hook to watch or fail operations.
class ForwardingDisk : public Disk {
  public:
    explicit ForwardingDisk(Disk& target) : target_(target) {}

    const DriveMap& drives() const override { return target_.drives(); }
    Result<std::string> host_path(std::string_view dos_path) const override;
    Result<RecordFile> open_random(std::string_view dos_path,
                                   std::size_t record_length) const override;
    Status probe(std::string_view dos_path) const override;
    Result<std::int64_t> file_length(std::string_view dos_path) const override;
    Result<std::vector<std::string>> read_lines(std::string_view dos_path) const override;
    Status write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const override;
    Status remove(std::string_view dos_path) const override;
    Status copy(std::string_view from, std::string_view to) const override;
    Status make_dir(std::string_view dos_path) const override;
    Status change_dir(std::string_view dos_path) override;
    std::string current_dir() const override;
    Result<std::vector<std::string>> list_files(std::string_view dos_dir) const override;
    Result<int> remove_leftovers(std::string_view dos_dir) const override;
    Status set_length(std::string_view dos_path, std::int64_t length) const override;
    Status flush(std::string_view dos_path) const override;
    Status flush_folder(std::string_view dos_path) const override;

    // One operation about to be forwarded.
    struct Operation {
        DiskOp op;
        std::string file;         // DOS file name in capitals ("000001.YTD")
        std::string to;           // the file copied to, of a copy
        std::int64_t record = 0;  // record number of a read or write of an open file, else 0
        std::size_t bytes = 0;    // bytes of a write
    };

  protected:
    // Called before each operation; a Status that is not ok is returned in its place and the
    // operation is not done. The default lets everything through.
    virtual Status before(const Operation& operation) const;

  private:
    class File;
    Status before_each(Operation operation) const;
    Disk& target_;
};

// Fails the Nth operation of one kind on one file (the name matched as DOS does, ignoring
// case) with a DOS error, 61 (disk full) unless told otherwise; every other operation goes
// through. Operations that do not match are not counted.
class FaultyDisk : public ForwardingDisk {
  public:
    FaultyDisk(Disk& target, DiskOp op, std::string_view file_name, int nth = 1,
               int dos_error = dos_error::kDiskFull);

    // How many matching operations were seen so far, and whether the fault has struck.
    int seen() const { return seen_; }
    bool failed() const { return failed_; }

  protected:
    Status before(const Operation& operation) const override;

  private:
    DiskOp op_;
    std::string file_;
    int nth_;
    int error_;
    mutable int seen_ = 0;
    mutable bool failed_ = false;
};

// Logs every write attempted, in order: record writes (file, record number, bytes) and whole-file
// writes, removes, copies, lengths cut (the length as bytes) and directories made (record 0),
// and when asked the flushes. Reads, opens and probes are not logged.
class WriteLogDisk : public ForwardingDisk {
  public:
    // `with_flushes`: flushes are logged too ("FLUSH 000001.JNL", "FLUSHDIR 000001.JNL").
    explicit WriteLogDisk(Disk& target, bool with_flushes = false)
        : ForwardingDisk(target), with_flushes_(with_flushes) {}

    const std::vector<Operation>& writes() const { return writes_; }
    // The log as lines, one a write: "WRITE 000001.EMP #3 281", "ATOMIC DRIVE.FL 40",
    // "REMOVE 000001.TAX", "COPY A.EXE B.EXE", "SETLENGTH 000001.EMP 562".
    std::vector<std::string> lines() const;
    void clear() { writes_.clear(); }

  protected:
    Status before(const Operation& operation) const override;

  private:
    bool with_flushes_;
    mutable std::vector<Operation> writes_;
};

}  // namespace platform
