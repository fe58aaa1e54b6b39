#include "platform/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

void Descriptor::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

namespace beneath {

namespace {

// What the kernel was found to offer; asked once, at the first open.
enum class Kernel { kNotAsked, kHasOpenat2, kLacksOpenat2 };
Kernel kernel = Kernel::kNotAsked;
bool forced_name_by_name = false;

int call_openat2(int dir, const char* path, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<__u64>(flags);
    // openat2 refuses a mode where nothing is made.
    how.mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, dir, path, &how, sizeof how));
}

// Whether openat2 works here: a seccomp filter that refuses it answers every call with EPERM (or
// ENOSYS), the current folder included, which needs no permission to be opened as a path.
bool openat2_works() {
    const int fd = call_openat2(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) ::close(fd);
    return fd >= 0 || (errno != ENOSYS && errno != EPERM);
}

bool use_openat2() {
    if (forced_name_by_name) return false;
    if (kernel == Kernel::kNotAsked)
        kernel = openat2_works() ? Kernel::kHasOpenat2 : Kernel::kLacksOpenat2;
    return kernel == Kernel::kHasOpenat2;
}

bool is_link(int dir, const char* name) {
    struct stat st {};
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// O_DIRECTORY | O_NOFOLLOW on a link gives ENOTDIR; a link is told as openat2 tells it.
int link_or(int error, int dir, const char* name) {
    return error == ENOTDIR && is_link(dir, name) ? ELOOP : error;
}

int open_name_by_name(int dir, std::string_view path, int flags, mode_t mode) {
    std::vector<std::string> names;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) slash = path.size();
        std::string name(path.substr(from, slash - from));
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        from = slash + 1;
    }
    if (names.empty() || names.back() == "..") names.emplace_back(".");
    // The folders walked down, so that ".." goes back up them and never above `dir`.
    std::vector<Descriptor> folders;
    auto at = [&] { return folders.empty() ? dir : folders.back().get(); };
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        if (names[i] == "..") {
            if (folders.empty()) {
                errno = EXDEV;
                return -1;
            }
            folders.pop_back();
            continue;
        }
        const int next =
            ::openat(at(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            errno = link_or(errno, at(), names[i].c_str());
            return -1;
        }
        folders.emplace_back(next);
    }
    const char* last = names.back().c_str();
    const int fd = ::openat(at(), last, flags | O_NOFOLLOW, mode);
    if (fd < 0) {
        errno = (flags & O_DIRECTORY) != 0 ? link_or(errno, at(), last) : errno;
        return -1;
    }
    // O_PATH | O_NOFOLLOW opens a link itself.
    if ((flags & O_PATH) != 0 && (flags & O_DIRECTORY) == 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
            ::close(fd);
            errno = ELOOP;
            return -1;
        }
    }
    return fd;
}

bool same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int open(int dir, std::string_view path, int flags, unsigned mode) {
    if (use_openat2()) {
        const std::string text(path.empty() ? std::string_view(".") : path);
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int fd = call_openat2(dir, text.c_str(), flags, static_cast<mode_t>(mode));
            if (fd >= 0) return fd;
            // A rename elsewhere while the names were walked: walked again.
            if (errno == EAGAIN) continue;
            const int error = errno;
            // EPERM is also a file's own answer (an immutable file opened to be written): a filter
            // that refuses openat2 refuses it everywhere.
            if (error == ENOSYS || (error == EPERM && !openat2_works())) {
                kernel = Kernel::kLacksOpenat2;
                break;
            }
            errno = error;
            return -1;
        }
    }
    return open_name_by_name(dir, path, flags, static_cast<mode_t>(mode));
}

bool lies_within(int root, int folder) {
    struct stat top {
    }, at{};
    if (::fstat(root, &top) != 0 || ::fstat(folder, &at) != 0) return false;
    Descriptor up;
    int current = folder;
    // Deeper than any real tree: a loop of mounts or a folder moved while walked.
    for (int depth = 0; depth < 4096; ++depth) {
        if (same(at, top)) return true;
        const int parent = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) return false;
        struct stat above {};
        if (::fstat(parent, &above) != 0 || same(above, at)) {
            ::close(parent);
            return false;  // the top of the host's tree
        }
        up.reset(parent);
        current = parent;
        at = above;
    }
    return false;
}

Way way() {
    return use_openat2() ? Way::kOpenat2 : Way::kNameByName;
}

void force_name_by_name(bool on) {
    forced_name_by_name = on;
}

}  // namespace beneath
}  // namespace platform
