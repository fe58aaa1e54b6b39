#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "platform/test_hooks.h"

namespace platform {

namespace {

constexpr std::int64_t kMaxTextFile = 1 << 20;

std::string errno_context(const char* what, std::string_view dos_path) {
    return std::string(what) + " " + std::string(dos_path);
}

std::string folder_of(const std::string& host_path) {
    auto slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

std::string base_of(const std::string& host_path) {
    auto slash = host_path.rfind('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads an open file to its end (or just past `limit` bytes when limit >= 0).
Status read_all(int fd, std::string& bytes, std::int64_t limit, std::string_view dos) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return status_from_errno(errno, errno_context("cannot read", dos));
        }
        if (got == 0) return Status::ok();
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (limit >= 0 && static_cast<std::int64_t>(bytes.size()) > limit) return Status::ok();
    }
}

// Data files hold pay and social security numbers: only their owner may read them. The mode
// given at creation is narrowed by the umask, never widened.
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

// What marks the temporary file of an atomic rewrite: ".<name>.new.<16 hex digits>" (an earlier
// release used ".<name>.new.<pid>").
constexpr std::string_view kTemporaryMark = ".new.";

std::string random_suffix() {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        std::random_device device;
        bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    static const char* digits = "0123456789abcdef";
    std::string out(16, '0');
    for (char& c : out) {
        c = digits[bits & 15];
        bits >>= 4;
    }
    return out;
}

Status outside_drive(std::string_view dos) {
    return Status(dos_error::kPathNotFound,
                  "path not found: " + std::string(dos) + " leads outside its drive");
}

// Replaces `host_path` by `bytes` through a temporary file in the same folder and a rename. The
// temporary file is made afresh under a name no one can foresee, never through a link, and is
// gone again when anything fails. The file keeps the permission bits of the one it replaces.
// Replaces a file through a temporary file made afresh beside it: `write` fills the temporary
// (true when every byte went), which is forced to the disk and renamed over the file, so a
// failure (a full disk) leaves the file as it was.
// `durable` false: nothing is forced to the disk (the file and the rename may be lost to a
// power cut, the old file or the new whole all the same).
Status replace_file_with(const std::string& host_path, std::string_view dos,
                         const std::string& base, const std::function<bool(int fd)>& write,
                         bool durable = true) {
    std::string folder = folder_of(host_path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temp = folder + "/." + base_of(host_path) + std::string(kTemporaryMark) + random_suffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    kPrivateFile);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return status_from_errno(errno, errno_context("cannot create", dos));
    if (!opened_under(base, fd)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return outside_drive(dos);
    }
    struct stat old {};
    if (::stat(host_path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (!write(fd) || (durable && ::fsync(fd) != 0)) {
        int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return status_from_errno(saved, errno_context("cannot write", dos));
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), host_path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        return status_from_errno(saved, errno_context("cannot replace", dos));
    }
    // The rename itself lasts only once the folder is on the disk.
    if (!durable) return Status::ok();
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::ok();
}

Status replace_file(const std::string& host_path, std::string_view bytes, std::string_view dos,
                    const std::string& base) {
    return replace_file_with(host_path, dos, base, [&](int fd) { return write_all(fd, bytes); });
}

// Byte offset of record n, or nothing when n is below 1 or the offset would not fit.
std::optional<off_t> record_offset(std::int64_t n, std::size_t record_length) {
    if (n < 1) return std::nullopt;
    auto length = static_cast<std::int64_t>(record_length);
    if (length > 0 && n - 1 > (std::numeric_limits<off_t>::max() - length) / length)
        return std::nullopt;
    return static_cast<off_t>((n - 1) * length);
}

bool pwrite_all(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += static_cast<off_t>(put);
    }
    return true;
}

}  // namespace

// --- HostFile ------------------------------------------------------------------------------

// A file of the host, open for reading and writing.
class HostFile final : public RandomFile {
  public:
    HostFile(int fd, std::string dos_path) : fd_(fd), dos_path_(std::move(dos_path)) {}
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile() override { ::close(fd_); }

    Status read_at(std::int64_t at, std::size_t size, std::string& bytes) const override {
        bytes.assign(size, ' ');
        std::size_t done = 0;
        while (done < size) {
            ssize_t got = ::pread(fd_, bytes.data() + done, size - done,
                                  static_cast<off_t>(at) + static_cast<off_t>(done));
            if (got < 0) {
                if (errno == EINTR) continue;
                return status_from_errno(errno, "cannot read " + dos_path_);
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
        return Status::ok();
    }

    Status write_at(std::int64_t at, std::string_view bytes) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return status_from_errno(errno, "cannot write " + dos_path_);
        const off_t old_size = st.st_size;
        // Bytes skipped over by a write past the end are filled with blanks, not left as holes
        // of zero bytes; a small gap goes out in the same write as the bytes.
        constexpr off_t kGapChunk = 1 << 16;
        off_t start = static_cast<off_t>(at);
        std::string whole;
        bool written = true;
        if (old_size < start && start - old_size <= kGapChunk) {
            whole.assign(static_cast<std::size_t>(start - old_size), ' ');
            whole.append(bytes);
            bytes = whole;
            start = old_size;
        } else if (old_size < start) {
            const std::string blanks(static_cast<std::size_t>(kGapChunk), ' ');
            for (off_t gap = old_size; written && gap < start; gap += kGapChunk) {
                std::string_view piece(blanks.data(),
                                       static_cast<std::size_t>(std::min(kGapChunk, start - gap)));
                written = pwrite_all(fd_, piece, gap);
            }
        }
        if (written) written = pwrite_all(fd_, bytes, start);
        if (!written) {
            int saved = errno;
            // Bytes that could not be written whole leave the file as long as it was.
            int truncated = ::ftruncate(fd_, old_size);
            (void)truncated;  // nothing more can be done; the write's own error is the one to tell
            if (saved == 0) saved = ENOSPC;
            return status_from_errno(saved, "cannot write " + dos_path_);
        }
        count_disk_write();
        return Status::ok();
    }

    std::int64_t size() const override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return 0;
        return static_cast<std::int64_t>(st.st_size);
    }

  private:
    int fd_;
    std::string dos_path_;  // for messages: the operator knows the file by its DOS path
};

// --- RecordFile ----------------------------------------------------------------------------

Status RecordFile::read(std::int64_t n, std::string& record) const {
    record.assign(record_length_, ' ');
    if (!file_) return Status(dos_error::kBadFileNameOrNumber, "file not open");
    std::optional<off_t> offset = record_offset(n, record_length_);
    if (!offset) return Status(dos_error::kBadRecordNumber, "bad record number");
    std::string bytes;
    Status status = file_->read_at(*offset, record_length_, bytes);
    if (!status) return status;
    // Past the end the rest stays blank.
    record.replace(0, std::min(bytes.size(), record_length_), bytes, 0, record_length_);
    return Status::ok();
}

Status RecordFile::write(std::int64_t n, std::string_view record) {
    if (!file_) return Status(dos_error::kBadFileNameOrNumber, "file not open");
    std::optional<off_t> offset = record_offset(n, record_length_);
    if (!offset) return Status(dos_error::kBadRecordNumber, "bad record number");
    std::string whole(record.substr(0, record_length_));
    whole.resize(record_length_, ' ');
    return file_->write_at(*offset, whole);
}

std::int64_t RecordFile::length_bytes() const {
    return file_ ? file_->size() : 0;
}

std::int64_t RecordFile::record_count() const {
    if (record_length_ == 0) return 0;
    return length_bytes() / static_cast<std::int64_t>(record_length_);
}

// --- HostDisk ------------------------------------------------------------------------------

HostDisk::HostDisk(DriveMap map) : map_(std::move(map)) {
    // A write past a file-size limit (ulimit -f) must fail as a full disk (EFBIG, 61) and go
    // through the error trap, not end the program by SIGXFSZ without a word. Every program
    // makes its disk first thing, so this holds from the start of each.
    std::signal(SIGXFSZ, SIG_IGN);
    adopt_host_cwd();
}

void HostDisk::adopt_host_cwd() {
    std::optional<std::string> here = map_.to_dos(host_cwd());
    if (here) {
        DosPath path = DosPath::parse(*here);
        current_drive_ = path.drive;
        drive_dirs_[path.drive - 'A'] = path.parts;
    }
}

std::string HostDisk::host_cwd() const {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
    return buffer;
}

Result<std::string> HostDisk::host_path(std::string_view dos_path) const {
    Resolved resolved;
    Status status = resolve(dos_path, resolved);
    if (!status) return status;
    return resolved.host;
}

Status HostDisk::resolve(std::string_view dos_path, Resolved& into) const {
    DosPath path = DosPath::parse(dos_path);
    if (path.parts.empty() && !path.absolute && path.drive == 0)
        return Status(dos_error::kBadFileName, "empty file name");
    into.drive = path.drive != 0 ? path.drive : current_drive_;
    // A refusal names the path as given; once resolved, the whole DOS path is known.
    auto refused = [&](const Status& status) {
        return Status(status.error(), status.context() + ": " + std::string(dos_path));
    };
    if (into.drive == 0) {
        // The host current directory lies under no drive: only plain relative names work.
        if (path.absolute) return Status(dos_error::kPathNotFound, "path names no drive");
        into.base = host_cwd();
        Result<std::string> host = resolve_under(into.base, path.parts, into.names);
        if (!host) return refused(host.status());
        into.host = *host;
        into.dos = std::string(dos_path);
        return Status::ok();
    }
    std::vector<std::string> parts;
    if (!path.absolute) parts = drive_dirs_[into.drive - 'A'];
    parts.insert(parts.end(), path.parts.begin(), path.parts.end());
    Result<std::string> root = map_.drive_root(into.drive);
    if (!root) return root.status();
    into.base = *root;
    Result<std::string> host = resolve_under(*root, parts, into.names);
    if (!host) return refused(host.status());
    into.host = *host;
    DosPath whole;
    whole.drive = into.drive;
    whole.absolute = true;
    for (const auto& name : into.names) whole.parts.push_back(to_upper_ascii(name));
    into.dos = whole.text();
    return Status::ok();
}

Status HostDisk::resolve_for_writing(std::string_view dos_path, Resolved& into) const {
    Status status = resolve(dos_path, into);
    if (status && !reaches_under(into.base, into.host)) return outside_drive(into.dos);
    return status;
}

Result<RecordFile> HostDisk::open_random(std::string_view dos_path,
                                         std::size_t record_length) const {
    Resolved at;
    if (Status status = resolve_for_writing(dos_path, at); !status) return status;
    // A missing file is made here, never through a link; one that exists is opened as it is
    // and must still be inside the drive once open.
    int fd =
        ::open(at.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
    if (fd < 0 && errno == EEXIST) fd = ::open(at.host.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, errno_context("cannot open", at.dos));
    if (!opened_under(at.base, fd)) {
        ::close(fd);
        return outside_drive(at.dos);
    }
    return RecordFile(std::make_unique<HostFile>(fd, at.dos), record_length);
}

Status HostDisk::probe(std::string_view dos_path) const {
    Resolved at;
    if (Status status = resolve(dos_path, at); !status) return status;
    int fd = ::open(at.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, errno_context("cannot open", at.dos));
    struct stat st {};
    bool is_directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    // DOS opens no directory as a file.
    if (is_directory)
        return Status(dos_error::kPathFileAccessError, errno_context("is a directory:", at.dos));
    return Status::ok();
}

Result<std::int64_t> HostDisk::file_length(std::string_view dos_path) const {
    Resolved at;
    if (Status status = resolve(dos_path, at); !status) return status;
    struct stat st {};
    if (::stat(at.host.c_str(), &st) != 0)
        return status_from_errno(errno, errno_context("cannot open", at.dos));
    return static_cast<std::int64_t>(st.st_size);
}

Result<std::vector<std::string>> HostDisk::read_lines(std::string_view dos_path) const {
    Resolved at;
    if (Status status = resolve(dos_path, at); !status) return status;
    int fd = ::open(at.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, errno_context("cannot open", at.dos));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxTextFile) {
        ::close(fd);
        return Status(dos_error::kPathFileAccessError, errno_context("cannot read", at.dos));
    }
    std::string bytes;
    Status read = read_all(fd, bytes, kMaxTextFile, at.dos);
    ::close(fd);
    if (!read) return read;
    return split_text_lines(bytes);
}

std::vector<std::string> split_text_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\x1a' && i + 1 == bytes.size()) {
            break;  // a DOS end-of-file mark
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(line);
    return lines;
}

Status Disk::write_lines_atomic(std::string_view dos_path,
                                const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return write_bytes_atomic(dos_path, bytes);
}

Result<int> Disk::remove_leftovers(std::string_view) const {
    return 0;
}

Status HostDisk::write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const {
    Resolved at;
    if (Status status = resolve_for_writing(dos_path, at); !status) return status;
    Status status = replace_file(at.host, bytes, at.dos, at.base);
    if (status) count_disk_write();
    return status;
}

Status HostDisk::make_empty(std::string_view dos_path) const {
    Resolved at;
    if (Status status = resolve_for_writing(dos_path, at); !status) return status;
    Status status = replace_file_with(
        at.host, at.dos, at.base, [](int /*fd*/) { return true; }, false);
    if (status) count_disk_write();
    return status;
}

Status HostDisk::remove(std::string_view dos_path) const {
    Resolved at;
    if (Status status = resolve(dos_path, at); !status) return status;
    // A link is deleted itself, but only from a folder of the drive.
    if (!reaches_under(at.base, folder_of(at.host))) return outside_drive(at.dos);
    struct stat st {};
    if (::lstat(at.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Status(dos_error::kPathFileAccessError, errno_context("is a directory:", at.dos));
    if (::unlink(at.host.c_str()) != 0)
        return status_from_errno(errno, errno_context("cannot delete", at.dos));
    count_disk_write();
    return Status::ok();
}

Status HostDisk::copy(std::string_view from, std::string_view to) const {
    Resolved source;
    if (Status status = resolve(from, source); !status) return status;
    Resolved target;
    if (Status status = resolve_for_writing(to, target); !status) return status;
    int fd = ::open(source.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, errno_context("cannot open", source.dos));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status(dos_error::kPathFileAccessError, errno_context("cannot copy", source.dos));
    }
    // COPY into a directory keeps the file's name.
    if (struct stat dir{}; ::stat(target.host.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode)) {
        Resolved inside;
        Status status = resolve_for_writing(std::string(to) + "\\" + base_of(source.host), inside);
        if (!status) {
            ::close(fd);
            return status;
        }
        target = inside;
    }
    // A block at a time: a large master never has to fit in memory.
    int read_error = 0;
    Status status = replace_file_with(target.host, target.dos, target.base, [&](int out) {
        std::vector<char> block(64 * 1024);
        for (;;) {
            const ssize_t n = ::read(fd, block.data(), block.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                read_error = errno;
                return false;
            }
            if (n == 0) return true;
            if (!write_all(out, std::string_view(block.data(), static_cast<std::size_t>(n))))
                return false;
        }
    });
    ::close(fd);
    if (read_error != 0)
        return status_from_errno(read_error, errno_context("cannot read", source.dos));
    // A copied program stays runnable.
    if (struct stat copied{};
        status.is_ok() && (st.st_mode & 0111) != 0 && ::stat(target.host.c_str(), &copied) == 0)
        ::chmod(target.host.c_str(), (copied.st_mode | (st.st_mode & 0111)) & 07777);
    if (status) count_disk_write();
    return status;
}

Status HostDisk::make_dir(std::string_view dos_path) const {
    Resolved at;
    if (Status status = resolve_for_writing(dos_path, at); !status) return status;
    if (::mkdir(at.host.c_str(), kPrivateFolder) != 0)
        return status_from_errno(errno, errno_context("cannot make directory", at.dos));
    return Status::ok();
}

Status HostDisk::change_dir(std::string_view dos_path) {
    Resolved resolved;
    Status status = resolve(dos_path, resolved);
    if (!status) return status;
    struct stat st {};
    if (::stat(resolved.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Status(dos_error::kPathNotFound, errno_context("path not found:", dos_path));
    if (current_drive_ == 0 && resolved.drive == 0) {
        // A plain relative CHDIR below a host folder that lies under no drive: the host
        // follows, and the drive of where it lands (if any) becomes current.
        if (::chdir(resolved.host.c_str()) != 0)
            return status_from_errno(errno, errno_context("cannot change to", dos_path));
        adopt_host_cwd();
        return Status::ok();
    }
    // As in DOS, CHDIR never changes the current drive: "CHDIR C:\" while on A: only sets
    // the current directory of C:.
    if (resolved.drive == current_drive_ && ::chdir(resolved.host.c_str()) != 0)
        return status_from_errno(errno, errno_context("cannot change to", dos_path));
    std::vector<std::string>& dir = drive_dirs_[resolved.drive - 'A'];
    dir.clear();
    for (const auto& name : resolved.names) dir.push_back(to_upper_ascii(name));
    return Status::ok();
}

std::string HostDisk::current_dir() const {
    if (current_drive_ == 0) return {};
    DosPath path;
    path.drive = current_drive_;
    path.absolute = true;
    path.parts = drive_dirs_[current_drive_ - 'A'];
    return path.text();
}

Result<std::vector<std::string>> HostDisk::list_files(std::string_view dos_dir) const {
    Result<std::string> host = host_path(dos_dir);
    if (!host) return host.status();
    DIR* dir = ::opendir(host->c_str());
    if (dir == nullptr) return status_from_errno(errno, errno_context("cannot list", dos_dir));
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name.front() == '.') continue;
        struct stat st {};
        if (::stat((*host + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

Result<int> HostDisk::remove_leftovers(std::string_view dos_dir) const {
    Resolved at;
    if (Status status = resolve_for_writing(dos_dir, at); !status) return status;
    int folder = ::open(at.host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return status_from_errno(errno, errno_context("cannot list", at.dos));
    DIR* dir = ::fdopendir(folder);
    if (dir == nullptr) {
        ::close(folder);
        return status_from_errno(errno, errno_context("cannot list", at.dos));
    }
    std::vector<std::string> leftovers;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // No DOS name starts with a dot; the mark is matched ignoring case, as DOS names are.
        std::string lower(name);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        const auto mark = lower.find(kTemporaryMark);
        if (lower.size() < 2 || lower.front() != '.' || mark == 0 || mark == std::string::npos)
            continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            leftovers.emplace_back(name);
    }
    int removed = 0;
    for (const auto& name : leftovers)
        if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
    ::closedir(dir);  // closes `folder` too
    return removed;
}

}  // namespace platform
