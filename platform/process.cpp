#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/block_copy.h"
#include "platform/console_terminal.h"
#include "platform/test_hooks.h"

extern char** environ;

namespace platform {

namespace {

bool is_regular(const std::string& host) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string dos_base_name(std::string_view dos_program) {
    DosPath path = DosPath::parse(dos_program);
    std::string name = path.parts.empty() ? std::string() : path.parts.back();
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string encode_hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool decode_hex(std::string_view hex, std::string& bytes) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

Status hand_over(const Disk& disk, Console& console, std::string_view dos_program,
                 std::string_view block) {
    Result<std::string> host = disk.host_path(dos_program);
    // A folder that cannot be reached (76, 68) says more than "not found".
    if (!host) return host.status();
    std::string program;
    if (host && is_regular(*host)) {
        program = *host;
    } else {
        std::string text(dos_program);
        std::string upper = to_upper_ascii(text);
        if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".EXE") == 0) {
            Result<std::string> bare = disk.host_path(text.substr(0, text.size() - 4));
            if (bare && is_regular(*bare)) program = *bare;
        }
    }
    if (program.empty())
        return Status(dos_error::kFileNotFound,
                      "program " + std::string(dos_program) + " not found");
    if (::access(program.c_str(), X_OK) != 0)
        return Status(dos_error::kPermissionDenied,
                      "program " + std::string(dos_program) + " cannot be run");

    std::string name = dos_base_name(dos_program);
    ::setenv(kBlockVariable, encode_hex(block).c_str(), 1);
    pass_crash_count_on();
    export_clock(console.clock());
    console.dump("hand-over " + name);
    // The terminal stays on the program's screen: the next one takes its image.
    console.hand_over_release();
    std::fflush(nullptr);
    char* argv[] = {name.data(), nullptr};
    ::execv(program.c_str(), argv);
    int saved = errno;
    ::unsetenv(kBlockVariable);
    ::unsetenv(kScreenVariable);
    take_crash_count_back();
    console.reacquire();
    return status_from_errno(saved, "cannot start " + std::string(dos_program));
}

std::string take_received_block() {
    std::string bytes;
    const char* hex = std::getenv(kBlockVariable);
    if (hex != nullptr && !decode_hex(hex, bytes)) bytes.clear();
    ::unsetenv(kBlockVariable);
    return bytes;
}

std::string command_tail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

Status run_child_program(const Disk& disk, Console& console, std::string_view dos_dir,
                         std::string_view name, int& exit_status) {
    std::string program;
    for (const char* suffix : {"", ".BAT", ".EXE", ".COM", ".SH"}) {
        std::string dos = std::string(dos_dir);
        if (!dos.empty() && dos.back() != '\\' && dos.back() != ':') dos += '\\';
        dos += std::string(name) + suffix;
        Result<std::string> host = disk.host_path(dos);
        if (host && is_regular(*host)) {
            program = *host;
            break;
        }
    }
    if (program.empty())
        return Status(dos_error::kFileNotFound, "no " + std::string(name) + " program");
    if (::access(program.c_str(), X_OK) != 0)
        return Status(dos_error::kPermissionDenied, std::string(name) + " cannot be run");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* headless = std::getenv("KORVALDEN_CONSOLE");
    if (headless != nullptr && std::string(headless) == "headless") {
        // The key script on standard input belongs to the programs of the system.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    }
    // The child starts with the signal actions a program expects, whatever this one changed
    // (a printer pipe ignores SIGPIPE, the disk SIGXFSZ).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal_number : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
        sigaddset(&defaults, signal_number);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string arg0(name);
    char* argv[] = {arg0.data(), nullptr};
    console.release();
    pid_t child = 0;
    int rc = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        console.reacquire();
        return status_from_errno(rc, "cannot start " + std::string(name));
    }
    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    console.reacquire();
    exit_status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return Status::ok();
}

Status copy_current_directory(const Disk& disk, std::string_view dos_dir) {
    Result<std::vector<std::string>> names = disk.list_files(".");
    if (!names) return names.status();
    Status first;
    std::string target(dos_dir);
    if (!target.empty() && target.back() != '\\' && target.back() != ':') target += '\\';
    for (const auto& name : *names) {
        Status status = copy_dos_file(disk, name, target + to_upper_ascii(name));
        if (!status && first.is_ok()) first = status;
    }
    return first;
}

}  // namespace platform
