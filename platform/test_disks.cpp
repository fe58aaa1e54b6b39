#include "platform/test_disks.h"

#include <memory>
#include <utility>

namespace platform {

std::string_view disk_op_name(DiskOp op) {
    switch (op) {
        case DiskOp::kOpen:
            return "OPEN";
        case DiskOp::kRead:
            return "READ";
        case DiskOp::kWrite:
            return "WRITE";
        case DiskOp::kProbe:
            return "PROBE";
        case DiskOp::kReadLines:
            return "READLINES";
        case DiskOp::kAtomicWrite:
            return "ATOMIC";
        case DiskOp::kRemove:
            return "REMOVE";
        case DiskOp::kCopy:
            return "COPY";
        case DiskOp::kMakeDir:
            return "MKDIR";
        case DiskOp::kFlush:
            return "FLUSH";
        case DiskOp::kFlushFolder:
            return "FLUSHDIR";
        case DiskOp::kSetLength:
            return "SETLENGTH";
    }
    return "?";
}

std::string dos_file_name(std::string_view dos_path) {
    DosPath path = DosPath::parse(dos_path);
    return path.parts.empty() ? std::string() : to_upper_ascii(path.parts.back());
}

// --- ForwardingDisk ------------------------------------------------------------------------

// A file opened through a ForwardingDisk: each read and write asks the disk first.
class ForwardingDisk::File final : public RandomFile {
  public:
    File(const ForwardingDisk& disk, std::unique_ptr<RandomFile> inner, std::string name,
         std::size_t record_length)
        : disk_(disk),
          inner_(std::move(inner)),
          name_(std::move(name)),
          record_length_(record_length) {}

    Status read_at(std::int64_t offset, std::size_t size, std::string& bytes) const override {
        Status status = disk_.before_each({DiskOp::kRead, name_, {}, record_of(offset), 0});
        if (!status) return status;
        return inner_->read_at(offset, size, bytes);
    }
    Status write_at(std::int64_t offset, std::string_view bytes) override {
        Status status =
            disk_.before_each({DiskOp::kWrite, name_, {}, record_of(offset), bytes.size()});
        if (!status) return status;
        return inner_->write_at(offset, bytes);
    }
    std::int64_t size() const override { return inner_->size(); }

  private:
    std::int64_t record_of(std::int64_t offset) const {
        return record_length_ == 0 ? 0 : offset / static_cast<std::int64_t>(record_length_) + 1;
    }

    const ForwardingDisk& disk_;
    std::unique_ptr<RandomFile> inner_;
    std::string name_;
    std::size_t record_length_;
};

Status ForwardingDisk::before(const Operation&) const {
    return Status::ok();
}

Status ForwardingDisk::before_each(Operation operation) const {
    return before(operation);
}

Result<std::string> ForwardingDisk::host_path(std::string_view dos_path) const {
    return target_.host_path(dos_path);
}

Result<RecordFile> ForwardingDisk::open_random(std::string_view dos_path,
                                               std::size_t record_length) const {
    std::string name = dos_file_name(dos_path);
    Status status = before_each({DiskOp::kOpen, name, {}, 0, 0});
    if (!status) return status;
    Result<RecordFile> opened = target_.open_random(dos_path, record_length);
    if (!opened) return opened.status();
    return RecordFile(std::make_unique<File>(*this, opened->release(), name, record_length),
                      record_length);
}

Status ForwardingDisk::probe(std::string_view dos_path) const {
    Status status = before_each({DiskOp::kProbe, dos_file_name(dos_path), {}, 0, 0});
    return status ? target_.probe(dos_path) : status;
}

Result<std::int64_t> ForwardingDisk::file_length(std::string_view dos_path) const {
    return target_.file_length(dos_path);
}

Result<std::vector<std::string>> ForwardingDisk::read_lines(std::string_view dos_path) const {
    Status status = before_each({DiskOp::kReadLines, dos_file_name(dos_path), {}, 0, 0});
    if (!status) return status;
    return target_.read_lines(dos_path);
}

Status ForwardingDisk::write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const {
    Status status =
        before_each({DiskOp::kAtomicWrite, dos_file_name(dos_path), {}, 0, bytes.size()});
    return status ? target_.write_bytes_atomic(dos_path, bytes) : status;
}

Status ForwardingDisk::remove(std::string_view dos_path) const {
    Status status = before_each({DiskOp::kRemove, dos_file_name(dos_path), {}, 0, 0});
    return status ? target_.remove(dos_path) : status;
}

Status ForwardingDisk::copy(std::string_view from, std::string_view to) const {
    Status status = before_each({DiskOp::kCopy, dos_file_name(from), dos_file_name(to), 0, 0});
    return status ? target_.copy(from, to) : status;
}

Status ForwardingDisk::make_dir(std::string_view dos_path) const {
    Status status = before_each({DiskOp::kMakeDir, dos_file_name(dos_path), {}, 0, 0});
    return status ? target_.make_dir(dos_path) : status;
}

Status ForwardingDisk::change_dir(std::string_view dos_path) {
    return target_.change_dir(dos_path);
}

std::string ForwardingDisk::current_dir() const {
    return target_.current_dir();
}

Result<std::vector<std::string>> ForwardingDisk::list_files(std::string_view dos_dir) const {
    return target_.list_files(dos_dir);
}

Result<int> ForwardingDisk::remove_leftovers(std::string_view dos_dir) const {
    return target_.remove_leftovers(dos_dir);
}

Status ForwardingDisk::flush(std::string_view dos_path) const {
    Status status = before_each({DiskOp::kFlush, dos_file_name(dos_path), {}, 0, 0});
    return status ? target_.flush(dos_path) : status;
}

Status ForwardingDisk::flush_folder(std::string_view dos_path) const {
    Status status = before_each({DiskOp::kFlushFolder, dos_file_name(dos_path), {}, 0, 0});
    return status ? target_.flush_folder(dos_path) : status;
}

Status ForwardingDisk::set_length(std::string_view dos_path, std::int64_t length) const {
    Status status = before_each({DiskOp::kSetLength,
                                 dos_file_name(dos_path),
                                 {},
                                 0,
                                 static_cast<std::size_t>(length < 0 ? 0 : length)});
    return status ? target_.set_length(dos_path, length) : status;
}

// --- FaultyDisk ----------------------------------------------------------------------------

FaultyDisk::FaultyDisk(Disk& target, DiskOp op, std::string_view file_name, int nth, int dos_error)
    : ForwardingDisk(target),
      op_(op),
      file_(to_upper_ascii(file_name)),
      nth_(nth),
      error_(dos_error) {}

Status FaultyDisk::before(const Operation& operation) const {
    if (operation.op != op_ || (operation.file != file_ && operation.to != file_))
        return Status::ok();
    if (++seen_ != nth_) return Status::ok();
    failed_ = true;
    return Status(error_, "test fault: " + std::string(disk_op_name(op_)) + " " + file_ + " #" +
                              std::to_string(nth_));
}

// --- WriteLogDisk --------------------------------------------------------------------------

Status WriteLogDisk::before(const Operation& operation) const {
    switch (operation.op) {
        case DiskOp::kWrite:
        case DiskOp::kAtomicWrite:
        case DiskOp::kRemove:
        case DiskOp::kCopy:
        case DiskOp::kMakeDir:
        case DiskOp::kSetLength:
            writes_.push_back(operation);
            break;
        case DiskOp::kFlush:
        case DiskOp::kFlushFolder:
            if (with_flushes_) writes_.push_back(operation);
            break;
        default:
            break;
    }
    return Status::ok();
}

std::vector<std::string> WriteLogDisk::lines() const {
    std::vector<std::string> lines;
    for (const Operation& write : writes_) {
        std::string line = std::string(disk_op_name(write.op)) + " " + write.file;
        if (!write.to.empty()) line += " " + write.to;
        if (write.op == DiskOp::kWrite) line += " #" + std::to_string(write.record);
        if (write.op == DiskOp::kWrite || write.op == DiskOp::kAtomicWrite ||
            write.op == DiskOp::kSetLength)
            line += " " + std::to_string(write.bytes);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace platform
