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

// Replaces the file `name` of the folder open as `folder` through a temporary file made afresh
// beside it, under a name no one can foresee and never through a link: `write` fills it (true
// when every byte went), it is forced to the disk and renamed over the file, so that a failure (a
// full disk) leaves the file as it was and no temporary file behind. The file keeps the permission
// bits of the one it replaces, `add_bits` added. `durable` false: nothing is forced to the disk
// (the file and the rename may be lost to a power cut, the old file or the new whole all the same).
Status replace_in(int folder, const std::string& name, std::string_view dos,
                  const std::function<bool(int fd)>& write, mode_t add_bits = 0,
                  bool durable = true) {
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temp = "." + name + std::string(kTemporaryMark) + random_suffix();
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      kPrivateFile);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return status_from_errno(errno, errno_context("cannot create", dos));
    struct stat old {};
    if (::fstatat(folder, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    if (!write(fd) || (durable && ::fsync(fd) != 0)) {
        int saved = errno;
        ::close(fd);
        ::unlinkat(folder, temp.c_str(), 0);
        return status_from_errno(saved, errno_context("cannot write", dos));
    }
    if (struct stat made{}; add_bits != 0 && ::fstat(fd, &made) == 0)
        ::fchmod(fd, (made.st_mode | add_bits) & 07777);
    if (::close(fd) != 0 || ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        int saved = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        return status_from_errno(saved, errno_context("cannot replace", dos));
    }
    // The rename itself lasts only once the folder is on the disk.
    if (!durable) return Status::ok();
    if (int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::ok();
}

// The entry of the folder open as `folder` whose name equals `name` ignoring ASCII case, chosen
// as match_name chooses: the one in capitals, else the first in name order.
std::optional<std::string> match_in(int folder, std::string_view name) {
    std::string upper = to_upper_ascii(name);
    struct stat st {};
    if (::fstatat(folder, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return upper;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir))
        if (iequals_ascii(entry->d_name, name)) matches.emplace_back(entry->d_name);
    ::closedir(dir);
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

// Where a link leads when it stays inside the drive: the folder its last name lies in, open and
// checked to lie inside the drive, and that name, which is no link. Followed a link at a time;
// nothing when a folder on the way lies outside, or it leads nowhere.
struct LinkEnd {
    Descriptor folder;
    std::string name;
};
std::optional<LinkEnd> follow_within(int root, int folder, std::string name) {
    Descriptor held;
    int at = folder;
    for (int hop = 0; hop < 40; ++hop) {
        char buffer[4096];
        const ssize_t got = ::readlinkat(at, name.c_str(), buffer, sizeof buffer);
        if (got <= 0 || got == static_cast<ssize_t>(sizeof buffer)) return std::nullopt;
        std::string target(buffer, static_cast<std::size_t>(got));
        while (target.size() > 1 && target.back() == '/') target.pop_back();
        const auto slash = target.rfind('/');
        std::string in = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : target.substr(0, slash);
        std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
        if (last.empty() || last == "." || last == "..") {
            // A link to a folder by a name of its own ("/", "x/.."): the folder itself.
            in = target;
            last = ".";
        }
        Descriptor next(::openat(at, in.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.is_open() || !beneath::lies_within(root, next.get())) return std::nullopt;
        struct stat st {};
        if (::fstatat(next.get(), last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        if (!S_ISLNK(st.st_mode)) return LinkEnd{std::move(next), last};
        held = std::move(next);
        at = held.get();
        name = last;
    }
    return std::nullopt;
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
        count_disk_write(dos_path_);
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

// --- where a DOS path lies ----------------------------------------------------------------

struct HostDisk::Place {
    char drive = 0;     // 0 below a host folder under no drive
    std::string given;  // the DOS path as given
    std::string base;   // host folder the path may not leave: its drive root, resolved
    int root = -1;      // that folder open: the disk's, or own_root
    Descriptor own_root;
    std::vector<std::string> parts;  // DOS names below base, the current directory's first
    // No ".", ".." or bad name among the parts: the names may be opened as they stand.
    bool plain = false;
    std::vector<std::string> names;  // host names below base (the DOS names until walked)
    std::string dos;                 // the whole DOS path, as messages name the file
    // Once walked: the folder the last name is in (root when there is one name or none), the
    // error that opening it met (a file where a folder should be), and whether it lies outside
    // the drive, reached through a link (Links::kWithinDrive).
    Descriptor folder;
    int in = -1;
    int dead = 0;
    bool outside = false;
    bool last_found = true;  // the last name matched an entry of its folder

    bool at_root() const { return names.empty(); }
    const char* last() const { return names.empty() ? "." : names.back().c_str(); }
    std::string relative() const {
        std::string out;
        for (const auto& name : names) out += (out.empty() ? "" : "/") + name;
        return out.empty() ? "." : out;
    }
    // The folders of the last name, below base ("" when it lies in base).
    std::string folders() const {
        std::string out;
        for (std::size_t i = 0; i + 1 < names.size(); ++i)
            out += (out.empty() ? "" : "/") + names[i];
        return out;
    }
    std::string host() const {
        std::string out = base;
        for (const auto& name : names) out += (out.empty() || out.back() == '/' ? "" : "/") + name;
        return out;
    }
    void set_dos() {
        if (drive == 0) {
            dos = given;
            return;
        }
        DosPath whole;
        whole.drive = drive;
        whole.absolute = true;
        for (const auto& name : names) whole.parts.push_back(to_upper_ascii(name));
        dos = whole.text();
    }
    // A plain path's last name found in its folder without a link anywhere: the folder opened
    // below base in one call, the name there in capitals and no link. False when it is not so,
    // for the walk to tell.
    bool found_plainly(struct stat& st) {
        if (!plain || names.empty()) return false;
        const std::string above = folders();
        if (!above.empty()) {
            folder.reset(beneath::open(root, above, O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder.is_open()) return false;
        }
        in = above.empty() ? root : folder.get();
        return ::fstatat(in, last(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode);
    }
};

Result<int> HostDisk::root_of(char letter, bool recheck) const {
    Root& root = roots_[letter - 'A'];
    if (struct stat st{}; recheck && root.folder.is_open() &&
                          ::fstat(root.folder.get(), &st) == 0 && st.st_nlink == 0)
        root.folder.reset();
    if (root.folder.is_open()) return root.folder.get();
    Result<std::string> path = map_.drive_root(letter);
    if (!path) return path.status();
    root.folder.reset(::open(path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.folder.is_open())
        return status_from_errno(errno, std::string("cannot open drive ") + letter + ":");
    root.path = *path;
    return root.folder.get();
}

Status HostDisk::place(std::string_view dos_path, Place& at) const {
    DosPath path = DosPath::parse(dos_path);
    if (path.parts.empty() && !path.absolute && path.drive == 0)
        return Status(dos_error::kBadFileName, "empty file name");
    at.given = std::string(dos_path);
    at.drive = path.drive != 0 ? path.drive : current_drive_;
    if (at.drive == 0) {
        // The host current directory lies under no drive: only plain relative names work.
        if (path.absolute) return Status(dos_error::kPathNotFound, "path names no drive");
        at.base = host_cwd();
        at.own_root.reset(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        at.root = at.own_root.get();
        at.parts = std::move(path.parts);
    } else {
        if (!path.absolute) at.parts = drive_dirs_[at.drive - 'A'];
        at.parts.insert(at.parts.end(), path.parts.begin(), path.parts.end());
        Result<int> root = root_of(at.drive);
        if (!root) return root.status();
        at.root = *root;
        at.base = roots_[at.drive - 'A'].path;
    }
    at.plain = std::none_of(at.parts.begin(), at.parts.end(), [](const std::string& part) {
        return part == "." || part == ".." || part.find('/') != std::string::npos ||
               part.find('\0') != std::string::npos;
    });
    if (at.plain)
        for (const auto& part : at.parts) at.names.push_back(to_upper_ascii(part));
    at.set_dos();
    return Status::ok();
}

Status HostDisk::walk(Place& at, Links links) const {
    if (at.drive != 0) {
        Result<int> root = root_of(at.drive, true);
        if (!root) return root.status();
        at.root = *root;
        at.base = roots_[at.drive - 'A'].path;
    }
    // A refusal names the path as given.
    auto refused = [&](int error, const char* why) {
        return Status(error, std::string(why) + ": " + at.given);
    };
    // One folder opened per name on the way, with what opening it met.
    struct Level {
        Descriptor folder;
        int error = 0;
        bool linked = false;  // reached through a link
    };
    std::vector<std::string> names;
    std::vector<Level> levels;  // levels[i] for names[i] when a name follows it
    bool last_found = true;
    for (std::size_t i = 0; i < at.parts.size(); ++i) {
        const std::string& part = at.parts[i];
        if (part == ".") continue;
        if (part == "..") {
            if (names.empty())
                return refused(dos_error::kPathNotFound, "path leaves its drive root");
            names.pop_back();
            levels.pop_back();
            last_found = true;
            continue;
        }
        if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos)
            return refused(dos_error::kBadFileName, "bad file name");
        const int in = names.empty() ? at.root : levels.back().folder.get();
        const bool in_dead = !names.empty() && levels.back().error != 0;
        const bool linked = !names.empty() && levels.back().linked;
        std::optional<std::string> found = in_dead ? std::nullopt : match_in(in, part);
        const bool last = i + 1 == at.parts.size();
        if (!found && !last) return refused(dos_error::kPathNotFound, "path not found");
        names.push_back(found ? *found : to_upper_ascii(part));
        last_found = found.has_value();
        if (last) break;
        Level level;
        level.linked = linked;
        const char* name = names.back().c_str();
        int fd = -1;
        if (links == Links::kWithinDrive) {
            fd = beneath::open(in, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 && errno == ELOOP) level.linked = true;
        }
        if (fd < 0 && (links == Links::kFollowed || errno == ELOOP))
            fd = ::openat(in, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            level.error = errno;
        else
            level.folder.reset(fd);
        levels.push_back(std::move(level));
    }
    at.names = std::move(names);
    at.last_found = last_found;
    at.folder.reset();
    at.in = at.root;
    if (at.names.size() >= 2) {
        Level& above = levels[at.names.size() - 2];
        at.folder = std::move(above.folder);
        at.in = at.folder.get();
        at.dead = above.error;
        at.outside = above.linked && above.error == 0 && !beneath::lies_within(at.root, at.in);
    }
    at.set_dos();
    return Status::ok();
}

Status HostDisk::check_for_writing(Place& at) const {
    struct stat st {};
    if (at.found_plainly(st)) return Status::ok();
    if (Status walked = walk(at, Links::kWithinDrive); !walked) return walked;
    if (at.at_root()) return Status::ok();
    if (at.outside || at.dead != 0) return outside_drive(at.dos);
    // What is there already, a link followed to its end; a name not there yet is made in its
    // folder, checked above.
    if (!at.last_found) return Status::ok();
    if (::fstatat(at.in, at.last(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Status::ok() : outside_drive(at.dos);
    if (S_ISLNK(st.st_mode) && !follow_within(at.root, at.in, at.last()))
        return outside_drive(at.dos);
    return Status::ok();
}

Status HostDisk::open_to_read(std::string_view dos_path, int flags, Place& at, Descriptor& file,
                              int& error) const {
    if (Status placed = place(dos_path, at); !placed) return placed;
    if (at.plain) {
        file.reset(beneath::open(at.root, at.relative(), flags));
        if (file.is_open()) return Status::ok();
    }
    if (Status walked = walk(at, Links::kFollowed); !walked) return walked;
    // A name the folder does not hold is not there to open.
    if (at.dead == 0 && at.last_found) file.reset(::openat(at.in, at.last(), flags));
    error = at.dead != 0 ? at.dead : !at.last_found ? ENOENT : file.is_open() ? 0 : errno;
    return Status::ok();
}

Result<std::string> HostDisk::host_path(std::string_view dos_path) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    // Every name there as it stands: the names in capitals are the host's.
    if (struct stat st{};
        at.plain && ::fstatat(at.root, at.relative().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return at.host();
    if (Status walked = walk(at, Links::kFollowed); !walked) return walked;
    return at.host();
}

Result<RecordFile> HostDisk::open_random(std::string_view dos_path,
                                         std::size_t record_length) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    if (at.plain) {
        const int fd = beneath::open(at.root, at.relative(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) return RecordFile(std::make_unique<HostFile>(fd, at.dos), record_length);
    }
    if (Status checked = check_for_writing(at); !checked) return checked;
    // A missing file is made here, in a folder inside the drive, never through a link; one that
    // exists is opened as it is, a link to it followed only inside the drive.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A name its folder was seen not to hold is made at once.
        int fd = -1;
        errno = ENOENT;
        if (attempt > 0 || at.last_found)
            fd = ::openat(at.in, at.last(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = ::openat(at.in, at.last(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kPrivateFile);
        if (fd < 0 && errno == ELOOP) {
            std::optional<LinkEnd> end = follow_within(at.root, at.in, at.last());
            if (!end) return outside_drive(at.dos);
            fd = ::openat(end->folder.get(), end->name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd >= 0) return RecordFile(std::make_unique<HostFile>(fd, at.dos), record_length);
        // Made or changed into a link meanwhile: looked at again.
        if (errno == EEXIST || errno == ELOOP) continue;
        return status_from_errno(errno, errno_context("cannot open", at.dos));
    }
    return outside_drive(at.dos);
}

Status HostDisk::probe(std::string_view dos_path) const {
    return probe_length(dos_path).status();
}

Result<std::int64_t> HostDisk::probe_length(std::string_view dos_path) const {
    Place at;
    Descriptor file;
    int error = 0;
    if (Status path = open_to_read(dos_path, O_RDONLY | O_CLOEXEC, at, file, error); !path)
        return path;
    if (!file.is_open()) return status_from_errno(error, errno_context("cannot open", at.dos));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return status_from_errno(errno, errno_context("cannot open", at.dos));
    // DOS opens no directory as a file.
    if (S_ISDIR(st.st_mode))
        return Status(dos_error::kPathFileAccessError, errno_context("is a directory:", at.dos));
    return static_cast<std::int64_t>(st.st_size);
}

Result<std::int64_t> HostDisk::file_length(std::string_view dos_path) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    struct stat st {};
    if (at.plain && ::fstatat(at.root, at.relative().c_str(), &st, 0) == 0)
        return static_cast<std::int64_t>(st.st_size);
    if (Status walked = walk(at, Links::kFollowed); !walked) return walked;
    if (at.dead != 0) return status_from_errno(at.dead, errno_context("cannot open", at.dos));
    if (::fstatat(at.in, at.last(), &st, 0) != 0)
        return status_from_errno(errno, errno_context("cannot open", at.dos));
    return static_cast<std::int64_t>(st.st_size);
}

Result<std::vector<std::string>> HostDisk::read_lines(std::string_view dos_path) const {
    Place at;
    Descriptor file;
    int error = 0;
    if (Status path = open_to_read(dos_path, O_RDONLY | O_CLOEXEC, at, file, error); !path)
        return path;
    if (!file.is_open()) return status_from_errno(error, errno_context("cannot open", at.dos));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxTextFile)
        return Status(dos_error::kPathFileAccessError, errno_context("cannot read", at.dos));
    std::string bytes;
    Status read = read_all(file.get(), bytes, kMaxTextFile, at.dos);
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

Result<std::int64_t> Disk::probe_length(std::string_view dos_path) const {
    if (Status present = probe(dos_path); !present) return present;
    return file_length(dos_path);
}

Status HostDisk::replace_whole(std::string_view dos_path, const std::function<bool(int fd)>& write,
                               bool durable) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    if (Status checked = check_for_writing(at); !checked) return checked;
    // The drive root is no file, and its temporary file would lie outside the drive.
    if (at.at_root()) return outside_drive(at.dos);
    Status status = replace_in(at.in, at.last(), at.dos, write, 0, durable);
    if (status) count_disk_write(at.dos);
    return status;
}

Status HostDisk::write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const {
    return replace_whole(
        dos_path, [&](int fd) { return write_all(fd, bytes); }, true);
}

Status HostDisk::make_empty(std::string_view dos_path) const {
    return replace_whole(
        dos_path, [](int /*fd*/) { return true; }, false);
}

Status HostDisk::remove(std::string_view dos_path) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    // A link is deleted itself, but only from a folder of the drive.
    struct stat st {};
    if (!at.found_plainly(st)) {
        if (Status walked = walk(at, Links::kWithinDrive); !walked) return walked;
        if (at.at_root() || at.outside) return outside_drive(at.dos);
        if (at.dead != 0)
            return reaches_under(at.base, folder_of(at.host()))
                       ? status_from_errno(at.dead, errno_context("cannot delete", at.dos))
                       : outside_drive(at.dos);
        if (::fstatat(at.in, at.last(), &st, AT_SYMLINK_NOFOLLOW) != 0) st = {};
    }
    if (S_ISDIR(st.st_mode))
        return Status(dos_error::kPathFileAccessError, errno_context("is a directory:", at.dos));
    if (::unlinkat(at.in, at.last(), 0) != 0)
        return status_from_errno(errno, errno_context("cannot delete", at.dos));
    count_disk_write(at.dos);
    return Status::ok();
}

Status HostDisk::copy(std::string_view from, std::string_view to) const {
    Place source;
    Descriptor file;
    int open_error = 0;
    if (Status path = open_to_read(from, O_RDONLY | O_CLOEXEC, source, file, open_error); !path)
        return path;
    Place target;
    if (Status placed = place(to, target); !placed) return placed;
    if (Status checked = check_for_writing(target); !checked) return checked;
    if (!file.is_open())
        return status_from_errno(open_error, errno_context("cannot open", source.dos));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status(dos_error::kPathFileAccessError, errno_context("cannot copy", source.dos));
    // COPY into a directory keeps the file's name.
    if (struct stat dir{};
        ::fstatat(target.in, target.last(), &dir, 0) == 0 && S_ISDIR(dir.st_mode)) {
        Place inside;
        const std::string named = std::string(to) + "\\" + source.names.back();
        if (Status placed = place(named, inside); !placed) return placed;
        if (Status checked = check_for_writing(inside); !checked) return checked;
        target = std::move(inside);
    }
    // A block at a time: a large master never has to fit in memory.
    int read_error = 0;
    auto copy_blocks = [&](int out) {
        std::vector<char> block(64 * 1024);
        for (;;) {
            const ssize_t n = ::read(file.get(), block.data(), block.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                read_error = errno;
                return false;
            }
            if (n == 0) return true;
            if (!write_all(out, std::string_view(block.data(), static_cast<std::size_t>(n))))
                return false;
        }
    };
    // A copied program stays runnable.
    Status status =
        replace_in(target.in, target.last(), target.dos, copy_blocks, st.st_mode & 0111);
    if (read_error != 0)
        return status_from_errno(read_error, errno_context("cannot read", source.dos));
    if (status) count_disk_write(target.dos);
    return status;
}

Status HostDisk::make_dir(std::string_view dos_path) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    if (Status checked = check_for_writing(at); !checked) return checked;
    if (::mkdirat(at.in, at.last(), kPrivateFolder) != 0)
        return status_from_errno(errno, errno_context("cannot make directory", at.dos));
    return Status::ok();
}

Status HostDisk::change_dir(std::string_view dos_path) {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    if (Status walked = walk(at, Links::kFollowed); !walked) return walked;
    struct stat st {};
    if (at.dead != 0 || ::fstatat(at.in, at.last(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return Status(dos_error::kPathNotFound, errno_context("path not found:", dos_path));
    const std::string host = at.host();
    if (current_drive_ == 0 && at.drive == 0) {
        // A plain relative CHDIR below a host folder that lies under no drive: the host
        // follows, and the drive of where it lands (if any) becomes current.
        if (::chdir(host.c_str()) != 0)
            return status_from_errno(errno, errno_context("cannot change to", dos_path));
        adopt_host_cwd();
        return Status::ok();
    }
    // As in DOS, CHDIR never changes the current drive: "CHDIR C:\" while on A: only sets
    // the current directory of C:.
    if (at.drive == current_drive_ && ::chdir(host.c_str()) != 0)
        return status_from_errno(errno, errno_context("cannot change to", dos_path));
    std::vector<std::string>& dir = drive_dirs_[at.drive - 'A'];
    dir.clear();
    for (const auto& name : at.names) dir.push_back(to_upper_ascii(name));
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
    Place at;
    Descriptor folder;
    int error = 0;
    if (Status path = open_to_read(dos_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, at, folder, error);
        !path)
        return path;
    if (!folder.is_open()) return status_from_errno(error, errno_context("cannot list", dos_dir));
    DIR* dir = ::fdopendir(folder.get());
    if (dir == nullptr) return status_from_errno(errno, errno_context("cannot list", dos_dir));
    folder.release();  // the listing owns it now
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.front() == '.') continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

Result<int> HostDisk::remove_leftovers(std::string_view dos_dir) const {
    Place at;
    if (Status placed = place(dos_dir, at); !placed) return placed;
    if (Status checked = check_for_writing(at); !checked) return checked;
    int folder = ::openat(at.in, at.last(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

// --- what the write groups need ------------------------------------------------------------

Status HostDisk::set_length(std::string_view dos_path, std::int64_t length) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    struct stat st {};
    if (!at.found_plainly(st)) {
        if (Status walked = walk(at, Links::kWithinDrive); !walked) return walked;
        if (at.dead != 0) return status_from_errno(at.dead, errno_context("cannot open", dos_path));
        if (::fstatat(at.in, at.last(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return status_from_errno(errno, errno_context("cannot open", dos_path));
    }
    if (!S_ISREG(st.st_mode))
        return Status(dos_error::kPathFileAccessError, errno_context("not a file:", dos_path));
    if (at.outside) return outside_drive(at.dos);
    Descriptor file(::openat(at.in, at.last(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open() || ::ftruncate(file.get(), static_cast<off_t>(length)) != 0)
        return status_from_errno(errno, errno_context("cannot cut", dos_path));
    count_disk_write(at.dos);
    return Status::ok();
}

Status HostDisk::flush(std::string_view dos_path) const {
    Place at;
    Descriptor file;
    int error = 0;
    if (Status path = open_to_read(dos_path, O_RDONLY | O_CLOEXEC, at, file, error); !path)
        return path;
    if (!file.is_open()) return status_from_errno(error, errno_context("cannot open", dos_path));
    // A file's bytes (and its length, which fdatasync carries too) need no other metadata to
    // be read back after a power cut.
    if (::fdatasync(file.get()) != 0)
        return status_from_errno(errno, errno_context("cannot flush", dos_path));
    return Status::ok();
}

Status HostDisk::flush_folder(std::string_view dos_path) const {
    Place at;
    if (Status placed = place(dos_path, at); !placed) return placed;
    constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    Descriptor folder;
    if (at.plain && !at.at_root()) {
        const std::string above = at.folders();
        folder.reset(beneath::open(at.root, above.empty() ? "." : above, kFolder));
    }
    if (!folder.is_open()) {
        if (Status walked = walk(at, Links::kFollowed); !walked) return walked;
        // The drive root's names lie in the folder above it.
        if (at.dead == 0) folder.reset(::openat(at.in, at.at_root() ? ".." : ".", kFolder));
        if (!folder.is_open())
            return status_from_errno(at.dead != 0 ? at.dead : errno,
                                     errno_context("cannot open", dos_path));
    }
    if (::fsync(folder.get()) != 0)
        return status_from_errno(errno, errno_context("cannot flush", dos_path));
    return Status::ok();
}

}  // namespace platform
