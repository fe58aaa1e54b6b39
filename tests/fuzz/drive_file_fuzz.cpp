// Fuzz target: DRIVE.FL as read at start, with the path mapping. Any file reads to seven
// values; a configuration the start accepts maps its program and data paths, and every file
// named under them, to host paths under a drive root, never above it; the block it fills
// survives a hand-over.
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/read_drv.h"
#include "platform/drive_map.h"
#include "platform/files.h"

namespace {

using platform::DriveMap;
using platform::HostDisk;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

DriveMap machine_map(const std::string& root) {
    DriveMap map;
    map.set_machine(root);
    return map;
}

// A machine of drives A and C made once, DRIVE.FL in C:\, and a disk whose current directory is
// C:\ as at a start. The disk takes its current directory from the host's as it is made; the
// fuzzer's own is put back at once, since libFuzzer reads and writes its corpus folders by the
// paths it was given, which may be relative.
struct Machine {
    Machine() : root(make_root()), disk(disk_in_c(root)) {}
    ~Machine() {
        ::nftw(
            root.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            16, FTW_DEPTH | FTW_PHYS);
    }

    static std::string make_root() {
        char pattern[] = "/tmp/drvfuzz.XXXXXX";
        require(::mkdtemp(pattern) != nullptr);
        char* real = ::realpath(pattern, nullptr);
        std::string made = real;
        std::free(real);
        ::mkdir((made + "/A").c_str(), 0700);
        ::mkdir((made + "/C").c_str(), 0700);
        ::mkdir((made + "/C/PAY89").c_str(), 0700);
        return made;
    }

    static HostDisk disk_in_c(const std::string& root) {
        const int here = ::open(".", O_RDONLY | O_DIRECTORY);
        require(here >= 0);
        require(::chdir((root + "/C").c_str()) == 0);
        HostDisk made(machine_map(root));
        require(::fchdir(here) == 0);
        ::close(here);
        return made;
    }

    std::string root;
    HostDisk disk;
};

bool under_a_drive(const std::string& root, const std::string& host) {
    for (const char* drive : {"/A", "/C"}) {
        std::string base = root + drive;
        if (host == base || host.rfind(base + "/", 0) == 0) {
            // Nothing of the walk is left for the host to climb with.
            return host.find("/../") == std::string::npos && host.find("/./") == std::string::npos;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Machine machine;
    {
        std::FILE* file = std::fopen((machine.root + "/C/DRIVE.FL").c_str(), "wb");
        require(file != nullptr);
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const HostDisk& disk = machine.disk;
    platform::Result<common::DriveConfig> config = common::read_drv(disk, "DRIVE.FL");
    if (!config) return 0;
    if (!common::configuration_fault(*config).empty()) return 0;
    common::CommonBlock block;
    common::apply_configuration(*config, block);
    for (const std::string& path : {block.program_path, block.data_path}) {
        require(!path.empty() && path.size() <= common::kLongestDriveValue);
        for (const std::string& dos : {path, path + "000001.EMP", path + "\\..\\..\\X"}) {
            platform::Result<std::string> host = disk.host_path(dos);
            if (host) require(under_a_drive(machine.root, *host));
        }
    }
    common::CommonBlock handed;
    require(common::CommonBlock::deserialise(block.serialise(), handed));
    require(handed == block);
    return 0;
}
