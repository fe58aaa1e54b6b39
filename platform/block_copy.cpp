#include "platform/block_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/beneath.h"
#include "platform/sha256.h"

namespace platform {

namespace {

// Reads up to `size` bytes; 0 at the end of the file, -1 with errno on a failure.
ssize_t read_some(int fd, char* into, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, into, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool write_whole(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

Result<Descriptor*> open_regular(const std::string& path, Descriptor& into, struct stat& st) {
    into.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!into.is_open()) return status_from_errno(errno, "cannot open " + path);
    if (::fstat(into.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status(dos_error::kPathFileAccessError, path + " is not a file");
    return &into;
}

}  // namespace

Result<CopiedFile> copy_host_file(const std::string& from, const std::string& to) {
    Descriptor source;
    struct stat st {};
    if (auto opened = open_regular(from, source, st); !opened) return opened.status();
    return copy_open_file(source.get(), from, to);
}

Result<CopiedFile> copy_open_file(int fd, const std::string& from, const std::string& to) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return status_from_errno(errno, "cannot read " + from);
    const std::string temporary = to + ".~" + std::to_string(::getpid());
    // Private, as every data file is (copies hold pay); a program keeps its execute bits below.
    // Made afresh, never through a link: whatever has the name already (a copy killed half-way,
    // a planted link) is deleted itself first.
    constexpr int kFresh = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    Descriptor target(::open(temporary.c_str(), kFresh, 0600));
    if (!target.is_open() && errno == EEXIST && ::unlink(temporary.c_str()) == 0)
        target.reset(::open(temporary.c_str(), kFresh, 0600));
    if (!target.is_open()) return status_from_errno(errno, "cannot create " + temporary);
    // A file passing the size limit must fail as a full disk does, not end the program.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous);

    CopiedFile copied;
    Sha256 sha;
    std::vector<char> block(kCopyBlockBytes);
    Status failure;
    for (;;) {
        ssize_t n = read_some(fd, block.data(), block.size());
        if (n < 0) {
            failure = status_from_errno(errno, "cannot read " + from);
            break;
        }
        if (n == 0) break;
        if (!write_whole(target.get(), block.data(), static_cast<std::size_t>(n))) {
            failure = status_from_errno(errno, "cannot write " + to);
            break;
        }
        sha.update(std::string_view(block.data(), static_cast<std::size_t>(n)));
        copied.size += n;
    }
    if (failure.is_ok() && ::fsync(target.get()) != 0)
        failure = status_from_errno(errno, "cannot write " + to);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    if (failure.is_ok() && ::close(target.release()) != 0)
        failure = status_from_errno(errno, "cannot write " + to);
    if (failure.is_ok() && ::rename(temporary.c_str(), to.c_str()) != 0)
        failure = status_from_errno(errno, "cannot write " + to);
    if (!failure.is_ok()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    if ((st.st_mode & 0111) != 0) ::chmod(to.c_str(), st.st_mode & 07777);
    copied.sha256 = sha.hex_digest();
    return copied;
}

Status copy_dos_file(const Disk& disk, std::string_view from, std::string_view to) {
    Result<std::string> source = disk.host_path(from);
    if (!source) return source.status();
    Result<std::string> target = disk.host_path(to);
    if (!target) return target.status();
    return copy_host_file(*source, *target).status();
}

Result<CopiedFile> digest_host_file(const std::string& path) {
    Descriptor file;
    struct stat st {};
    if (auto opened = open_regular(path, file, st); !opened) return opened.status();
    return digest_open_file(file.get(), path);
}

Result<CopiedFile> digest_open_file(int fd, const std::string& from) {
    CopiedFile digest;
    Sha256 sha;
    std::vector<char> block(kCopyBlockBytes);
    for (;;) {
        ssize_t n = read_some(fd, block.data(), block.size());
        if (n < 0) return status_from_errno(errno, "cannot read " + from);
        if (n == 0) break;
        sha.update(std::string_view(block.data(), static_cast<std::size_t>(n)));
        digest.size += n;
    }
    digest.sha256 = sha.hex_digest();
    return digest;
}

Result<bool> same_bytes(const std::string& a, const std::string& b) {
    Descriptor first, second;
    struct stat st_a {
    }, st_b{};
    if (auto opened = open_regular(a, first, st_a); !opened) return opened.status();
    if (auto opened = open_regular(b, second, st_b); !opened) return opened.status();
    if (st_a.st_size != st_b.st_size) return false;
    std::vector<char> block_a(kCopyBlockBytes), block_b(kCopyBlockBytes);
    for (;;) {
        ssize_t n = read_some(first.get(), block_a.data(), block_a.size());
        if (n < 0) return status_from_errno(errno, "cannot read " + a);
        // Fill the same length from the second file (a read may return less).
        ssize_t got = 0;
        while (got < n) {
            ssize_t m =
                read_some(second.get(), block_b.data() + got, static_cast<std::size_t>(n - got));
            if (m < 0) return status_from_errno(errno, "cannot read " + b);
            if (m == 0) return false;
            got += m;
        }
        if (n == 0) {
            char extra;
            return read_some(second.get(), &extra, 1) == 0;
        }
        if (!std::equal(block_a.begin(), block_a.begin() + n, block_b.begin())) return false;
    }
}

}  // namespace platform
