#include "platform/backup_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/drive_map.h"

namespace platform {

namespace {

std::string join(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

// A name that reaches into another folder is no entry of this one.
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The entries of the open folder `fd` (the descriptor stays open).
Result<std::vector<FolderEntry>> read_entries(int fd, const std::string& path) {
    int listing = ::dup(fd);
    if (listing < 0) return status_from_errno(errno, "cannot list " + path);
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        const int saved = errno;
        ::close(listing);
        return status_from_errno(saved, "cannot list " + path);
    }
    ::rewinddir(dir);
    std::vector<FolderEntry> entries;
    while (dirent* found = ::readdir(dir)) {
        std::string_view name = found->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.name = std::string(name);
        struct stat st {};
        if (::fstatat(fd, found->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(st.st_mode)) entry.kind = EntryKind::kFile;
            if (S_ISDIR(st.st_mode)) entry.kind = EntryKind::kFolder;
            if (S_ISLNK(st.st_mode)) {
                entry.kind = EntryKind::kLink;
                struct stat target {};
                entry.leads_to_folder =
                    ::fstatat(fd, found->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            }
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);  // closes `listing`
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

// Why `name` in the folder `fd` could not be opened as what it had to be.
Status refusal(int fd, const std::string& path, int saved_errno) {
    struct stat st {};
    const bool is_link =
        ::fstatat(fd, path.substr(path.rfind('/') + 1).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode);
    if (is_link || saved_errno == ELOOP)
        return Status(dos_error::kPathFileAccessError, path + " is a link");
    return status_from_errno(saved_errno, "cannot open " + path);
}

bool write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

Result<std::vector<FolderEntry>> list_entries(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, "cannot list " + folder);
    Result<std::vector<FolderEntry>> entries = read_entries(fd, folder);
    ::close(fd);
    return entries;
}

std::optional<FolderEntry> find_entry(const std::vector<FolderEntry>& entries,
                                      std::string_view name) {
    const std::string upper = to_upper_ascii(name);
    const FolderEntry* first = nullptr;
    for (const FolderEntry& entry : entries) {
        if (entry.name == upper) return entry;
        if (first == nullptr && to_upper_ascii(entry.name) == upper) first = &entry;
    }
    if (first == nullptr) return std::nullopt;
    return *first;
}

std::int64_t free_bytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

Result<HeldFolder> HeldFolder::open(const std::string& parent, std::string_view name) {
    const std::string path = join(parent, name);
    if (!is_plain_name(name)) return Status(dos_error::kBadFileName, "bad folder name " + path);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int saved = errno;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return Status(dos_error::kPathFileAccessError, path + " is a link");
        if (saved == ENOTDIR || saved == ELOOP)
            return Status(dos_error::kPathFileAccessError, path + " is not a folder");
        return status_from_errno(saved, "cannot open " + path);
    }
    return HeldFolder(fd, path);
}

Result<HeldFolder> HeldFolder::make(const std::string& parent, std::string_view name) {
    const std::string path = join(parent, name);
    if (!is_plain_name(name)) return Status(dos_error::kBadFileName, "bad folder name " + path);
    if (::mkdir(path.c_str(), 0700) != 0)
        return status_from_errno(errno, "cannot make the folder " + path);
    return open(parent, name);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

HeldFolder::~HeldFolder() {
    close();
}

void HeldFolder::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result<std::vector<FolderEntry>> HeldFolder::entries() const {
    return read_entries(fd_, path_);
}

Result<int> HeldFolder::open_file(std::string_view name) const {
    const std::string path = join(path_, name);
    if (!is_plain_name(name)) return Status(dos_error::kBadFileName, "bad file name " + path);
    // Without blocking, so a named pipe planted in the folder cannot hang the program.
    int fd =
        ::openat(fd_, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refusal(fd_, path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status(dos_error::kPathFileAccessError, path + " is not a file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Result<std::string> HeldFolder::read_file(std::string_view name, std::size_t limit) const {
    Result<int> fd = open_file(name);
    if (!fd) return fd.status();
    const std::string path = join(path_, name);
    std::string text;
    char block[4096];
    Status failure;
    for (;;) {
        ssize_t n = ::read(*fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = status_from_errno(errno, "cannot read " + path);
            break;
        }
        if (n == 0) break;
        text.append(block, static_cast<std::size_t>(n));
        if (text.size() > limit) {
            failure = Status(dos_error::kPathFileAccessError, path + " is too long");
            break;
        }
    }
    ::close(*fd);
    if (!failure) return failure;
    return text;
}

Result<CopiedFile> HeldFolder::digest_file(std::string_view name) const {
    Result<int> fd = open_file(name);
    if (!fd) return fd.status();
    Result<CopiedFile> digest = digest_open_file(*fd, join(path_, name));
    ::close(*fd);
    return digest;
}

Result<CopiedFile> HeldFolder::copy_file(std::string_view name, const std::string& to) const {
    Result<int> fd = open_file(name);
    if (!fd) return fd.status();
    Result<CopiedFile> copied = copy_open_file(*fd, join(path_, name), to);
    ::close(*fd);
    return copied;
}

Status HeldFolder::write_file(std::string_view name, std::string_view bytes) const {
    const std::string path = join(path_, name);
    if (!is_plain_name(name)) return Status(dos_error::kBadFileName, "bad file name " + path);
    const std::string final_name(name);
    const std::string temporary = final_name + ".~";
    constexpr int kFresh = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(fd_, temporary.c_str(), kFresh, 0600);
    if (fd < 0 && errno == EEXIST && ::unlinkat(fd_, temporary.c_str(), 0) == 0)
        fd = ::openat(fd_, temporary.c_str(), kFresh, 0600);
    if (fd < 0) return status_from_errno(errno, "cannot create " + path);
    bool ok = write_whole(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(fd_, temporary.c_str(), fd_, final_name.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlinkat(fd_, temporary.c_str(), 0);
        return status_from_errno(saved == 0 ? ENOSPC : saved, "cannot write " + path);
    }
    ::fsync(fd_);
    return Status::ok();
}

Status HeldFolder::remove_with_files() {
    Result<std::vector<FolderEntry>> found = entries();
    if (!found) return found.status();
    for (const FolderEntry& entry : *found) {
        if (entry.kind != EntryKind::kFile) continue;
        // Should the entry have become a link since it was listed, unlinkat deletes the link
        // itself, never what it leads to.
        if (::unlinkat(fd_, entry.name.c_str(), 0) != 0)
            return status_from_errno(errno, "cannot delete " + join(path_, entry.name));
    }
    close();
    if (::rmdir(path_.c_str()) != 0) {
        const int saved = errno;
        if (saved == ENOTEMPTY || saved == EEXIST)
            return Status(dos_error::kPathFileAccessError, path_ + " holds more than files");
        return status_from_errno(saved, "cannot delete " + path_);
    }
    return Status::ok();
}

}  // namespace platform
