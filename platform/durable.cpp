// The file operations the write groups need beyond DOS (see Disk in files.h), on host files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/test_hooks.h"

namespace platform {

namespace {

// A file's bytes (and its length, which fdatasync carries too) need no other metadata to be read
// back after a power cut; a folder's names need fsync.
Status fsync_path(const std::string& host, int flags, std::string_view dos, bool data_only) {
    int fd = ::open(host.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, "cannot open " + std::string(dos));
    int synced = data_only ? ::fdatasync(fd) : ::fsync(fd);
    int saved = errno;
    ::close(fd);
    if (synced != 0) return status_from_errno(saved, "cannot flush " + std::string(dos));
    return Status::ok();
}

}  // namespace

Status Disk::set_length(std::string_view dos_path, std::int64_t length) const {
    Result<std::string> host = host_path(dos_path);
    if (!host) return host.status();
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0)
        return status_from_errno(errno, "cannot open " + std::string(dos_path));
    if (!S_ISREG(st.st_mode))
        return Status(dos_error::kPathFileAccessError, "not a file: " + std::string(dos_path));
    if (::truncate(host->c_str(), static_cast<off_t>(length)) != 0)
        return status_from_errno(errno, "cannot cut " + std::string(dos_path));
    count_disk_write(dos_path);
    return Status::ok();
}

Status Disk::flush(std::string_view dos_path) const {
    Result<std::string> host = host_path(dos_path);
    if (!host) return host.status();
    return fsync_path(*host, O_RDONLY, dos_path, true);
}

Status Disk::flush_folder(std::string_view dos_path) const {
    Result<std::string> host = host_path(dos_path);
    if (!host) return host.status();
    auto slash = host->rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : host->substr(0, slash);
    return fsync_path(folder, O_RDONLY | O_DIRECTORY, dos_path, false);
}

}  // namespace platform
