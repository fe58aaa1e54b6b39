// Opening a host file by its names below a folder held open, so that a symbolic link met on the
// way, or a ".." that would climb out, refuses the open itself, before anything is made or cut.
// Where the kernel has openat2 this is one call (RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS); where it
// has not (ENOSYS) or a seccomp filter refuses it (EPERM), each name is opened in turn with
// O_NOFOLLOW, the folders with O_DIRECTORY.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A file descriptor owned: closed with it. Move-only.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

namespace beneath {

// Opens `path`, host names joined by '/', below the folder open as `dir`, with the flags and mode
// of openat (O_CLOEXEC is the caller's to give). The descriptor, or -1 with errno: ELOOP when a
// name on the way or the last one is a symbolic link (a link at the end is never followed, made
// through or cut; with O_CREAT | O_EXCL it is EEXIST, as any name that is there), EXDEV when a
// ".." would climb above `dir` (one that stays below it goes back up), else what openat sets.
int open(int dir, std::string_view path, int flags, unsigned mode = 0);

// Whether the folder open as `folder` is the folder open as `root` or lies below it, told by
// walking up its ".." entries: it holds for the folder itself, whatever links led to it.
bool lies_within(int root, int folder);

// The way opens go in this process.
enum class Way { kOpenat2, kNameByName };
Way way();
// For tests: every open goes name by name, as on a kernel without openat2 (false: the kernel's
// way again).
void force_name_by_name(bool on);

}  // namespace beneath
}  // namespace platform
