#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

namespace {

Result<MappedFile> failure(int fd, std::string_view what, std::string_view dos_path) {
    int saved = errno;
    if (fd >= 0) ::close(fd);
    return status_from_errno(saved, std::string(what) + " " + std::string(dos_path));
}

}  // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        static_cast<void>(close());
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

MappedFile::~MappedFile() {
    static_cast<void>(close());
}

Result<MappedFile> MappedFile::open_read(const Disk& disk, std::string_view dos_path) {
    Result<std::string> host = disk.host_path(dos_path);
    if (!host) return host.status();
    MappedFile file;
    int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return file;
        return failure(fd, "cannot open", dos_path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure(fd, "cannot measure", dos_path);
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Status(dos_error::kPathFileAccessError, std::string(dos_path) + " is a folder");
    }
    file.fd_ = fd;
    file.size_ = static_cast<std::size_t>(st.st_size);
    if (file.size_ > 0) {
        void* at = ::mmap(nullptr, file.size_, PROT_READ, MAP_SHARED, fd, 0);
        if (at == MAP_FAILED) {
            file.fd_ = -1;
            file.size_ = 0;
            return failure(fd, "cannot map", dos_path);
        }
        file.data_ = static_cast<char*>(at);
        ::madvise(at, file.size_, MADV_SEQUENTIAL);
    }
    return file;
}

Result<MappedFile> MappedFile::open_write(const Disk& disk, std::string_view dos_path,
                                          std::int64_t length) {
    if (length < 0) return Status(dos_error::kBadRecordNumber, "negative length");
    // Made and checked as the disk opens every file it writes: never through a link out of the
    // drive, a new file its owner's only.
    if (Result<RecordFile> made = disk.open_random(dos_path, 1); !made) return made.status();
    Result<std::string> host = disk.host_path(dos_path);
    if (!host) return host.status();
    int fd = ::open(host->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return failure(fd, "cannot open", dos_path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failure(fd, "cannot measure", dos_path);
    if (::ftruncate(fd, length) != 0) return failure(fd, "cannot size", dos_path);
    // Room on the disk now, so that a full disk is an error here and not a signal when a page
    // of the mapping is first written.
    if (length > st.st_size) {
        int rc = ::posix_fallocate(fd, st.st_size, length - st.st_size);
        if (rc != 0 && rc != EOPNOTSUPP && rc != EINVAL) {
            if (::ftruncate(fd, st.st_size) != 0) {
                // The file keeps its new length; it is a work file, made again next time.
            }
            errno = rc;
            return failure(fd, "no room for", dos_path);
        }
    }
    MappedFile file;
    file.fd_ = fd;
    file.size_ = static_cast<std::size_t>(length);
    if (file.size_ > 0) {
        void* at = ::mmap(nullptr, file.size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (at == MAP_FAILED) {
            file.fd_ = -1;
            file.size_ = 0;
            return failure(fd, "cannot map", dos_path);
        }
        file.data_ = static_cast<char*>(at);
        // Bytes beyond the old end read as zeros; a random file's unwritten records are blank.
        if (length > st.st_size)
            std::memset(file.data_ + st.st_size, ' ',
                        static_cast<std::size_t>(length - st.st_size));
    }
    return file;
}

Status MappedFile::close() {
    // A shared mapping's pages are the file's own cached pages: unmapped, they are the file
    // for every reader. No msync: the work files need no durability beyond the page cache, and
    // the room was reserved when the file was sized.
    Status status;
    if (data_ != nullptr) {
        if (::munmap(data_, size_) != 0) status = status_from_errno(errno, "cannot unmap a file");
        data_ = nullptr;
    }
    size_ = 0;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return status;
}

}  // namespace platform
