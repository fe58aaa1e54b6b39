// Test rig of the platform tests: a temporary machine folder (one host folder per drive letter)
// removed afterwards, and scoped changes of an environment variable and of the current
// directory, each put back as it was.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/drive_map.h"
#include "platform/page.h"
#include "platform/printer_settings.h"
#include "platform/printout.h"

namespace platform_rig {

inline std::string read_host(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void write_host(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool host_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

inline void make_host_dir(const std::string& path) {
    ::mkdir(path.c_str(), 0777);
}

// A fresh folder under $TMPDIR (or /tmp) with a folder per drive letter in `drives`.
class TempMachine {
  public:
    explicit TempMachine(std::string_view drives = "C") {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/plat.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // Host paths handed back by the drive map are real paths; so are the rig's.
        char* real = ::realpath(pattern.c_str(), nullptr);
        root_ = real != nullptr ? real : pattern;
        std::free(real);
        for (char letter : drives) make_host_dir(drive(letter));
    }
    ~TempMachine() {
        ::nftw(
            root_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            16, FTW_DEPTH | FTW_PHYS);
    }
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::string& root() const { return root_; }
    // Host folder of a drive letter, and a host path below it.
    std::string drive(char letter) const { return root_ + "/" + std::string(1, letter); }
    std::string host(char letter, std::string_view below) const {
        return drive(letter) + "/" + std::string(below);
    }
    platform::DriveMap map() const {
        platform::DriveMap map;
        map.set_machine(root_);
        return map;
    }
    // The map with these printers.
    platform::DriveMap map(platform::PrinterSettings printers) const {
        platform::DriveMap with = map();
        with.set_printers(std::move(printers));
        return with;
    }

  private:
    std::string root_;
};

// Sets (or, with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Makes a host folder the current directory for the scope.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string& folder) : old_(::open(".", O_RDONLY | O_DIRECTORY)) {
        if (::chdir(folder.c_str()) != 0) throw std::runtime_error("chdir " + folder);
    }
    ~ScopedCwd() {
        if (old_ >= 0) {
            if (::fchdir(old_) != 0) std::perror("fchdir");
            ::close(old_);
        }
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

  private:
    int old_;
};

// Printer settings with these devices set as the environment would set them.
inline platform::PrinterSettings printers(
    std::initializer_list<std::pair<std::string_view, std::string_view>> devices) {
    platform::PrinterSettings settings;
    for (const auto& [device, setting] : devices) settings.set_route(device, setting);
    return settings;
}

// Prints a line on a printout, a page of its own. `again`: sent again after the printer failed
// it.
inline platform::Status print_line(platform::Printout& printout, std::string_view text = {},
                                   bool again = false) {
    platform::Page page;
    page.line(text);
    return printout.print(page, 0, again);
}

inline std::string host_cwd() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

}  // namespace platform_rig
