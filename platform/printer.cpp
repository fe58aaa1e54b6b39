#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <vector>

extern char** environ;

namespace platform {

namespace {

class StringSink : public PrinterSink {
public:
    explicit StringSink(std::string* into) : into_(into) {}
    Status write(std::string_view bytes) override {
        into_->append(bytes);
        return Status::ok();
    }

private:
    std::string* into_;
};

class FdSink : public PrinterSink {
public:
    FdSink(int fd, pid_t child, std::string name) : fd_(fd), child_(child), name_(std::move(name)) {}
    ~FdSink() override { (void)close(); }  // a destructor has no one to tell

    Status write(std::string_view bytes) override {
        if (fd_ < 0) return Status(dos_error::kDeviceFault, name_ + " is closed");
        while (!bytes.empty()) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return status_from_errno(errno, "printer " + name_, true);
            }
            if (n == 0) return Status(dos_error::kOutOfPaper, "printer " + name_);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return Status::ok();
    }

    Status close() override {
        if (fd_ < 0) return Status::ok();
        Status status;
        if (::close(fd_) != 0) status = status_from_errno(errno, "printer " + name_, true);
        fd_ = -1;
        if (child_ > 0) {
            int wstatus = 0;
            while (::waitpid(child_, &wstatus, 0) < 0 && errno == EINTR) {
            }
            child_ = -1;
            if (status.is_ok() && !(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0))
                status = Status(dos_error::kDeviceFault, "printer command " + name_ + " failed");
        }
        return status;
    }

private:
    int fd_;
    pid_t child_;
    std::string name_;
};

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

Result<std::unique_ptr<PrinterSink>> open_pipe(std::string_view command, const std::string& name) {
    std::vector<std::string> words = split_words(command);
    if (words.empty()) return Status(dos_error::kDeviceFault, "empty printer command");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return status_from_errno(errno, "printer pipe", true);
    std::signal(SIGPIPE, SIG_IGN);  // a dead printer command is EPIPE, a device fault
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // What the command says (lp's "request id is ...") must not land on the screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int rc = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        return Status(dos_error::kDeviceFault, "cannot start printer command " + words[0]);
    }
    return std::unique_ptr<PrinterSink>(std::make_unique<FdSink>(fds[1], child, name));
}

Result<std::unique_ptr<PrinterSink>> open_file(const std::string& host, bool append,
                                               const std::string& name, bool for_device) {
    // A file of a DOS disk was just made a plain file; a link there now is not followed.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC) |
                (for_device ? 0 : O_NOFOLLOW);
    int fd = ::open(host.c_str(), flags, 0600);  // a printout holds pay: its owner's only
    if (fd < 0) return status_from_errno(errno, "cannot open printer " + name, for_device);
    return std::unique_ptr<PrinterSink>(std::make_unique<FdSink>(fd, -1, name));
}

// The host sink of a printer device (LPT1..LPT3, COM1, COM2), opened again after any failure:
// as with a real printer, the operator corrects the fault and the next print goes out.
class DeviceSink : public PrinterSink {
public:
    using Opener = std::function<Result<std::unique_ptr<PrinterSink>>()>;
    // A device that cannot be opened now is tried again at the first write, which reports it.
    explicit DeviceSink(Opener opener) : opener_(std::move(opener)) { (void)open(); }
    ~DeviceSink() override { (void)close(); }

    Status write(std::string_view bytes) override {
        if (!sink_) {
            Status status = open();
            if (!status) return status;
        }
        Status status = sink_->write(bytes);
        if (!status) drop();
        return status;
    }

    Status close() override {
        if (!sink_) return Status::ok();
        Status status = sink_->close();
        sink_.reset();
        return status;
    }

private:
    Status open() {
        Result<std::unique_ptr<PrinterSink>> sink = opener_();
        if (!sink) return sink.status();
        sink_ = std::move(*sink);
        return Status::ok();
    }
    void drop() {
        (void)sink_->close();  // a failing command is waited for; its own status adds nothing
        sink_.reset();
    }

    Opener opener_;
    std::unique_ptr<PrinterSink> sink_;
};

}  // namespace

std::unique_ptr<PrinterSink> make_string_sink(std::string* into) {
    return std::make_unique<StringSink>(into);
}

std::string printer_device_name(std::string_view device_text) {
    std::string upper = to_upper_ascii(device_text);
    if (upper.size() >= 5 && upper[4] == ':' &&
        ((upper.compare(0, 3, "LPT") == 0 && upper[3] >= '1' && upper[3] <= '3') ||
         (upper.compare(0, 3, "COM") == 0 && upper[3] >= '1' && upper[3] <= '2')))
        return upper.substr(0, 4);
    if (upper == "PRN" || upper == "PRN:") return "LPT1";
    return {};
}

Result<PrinterChannel> PrinterChannel::open(const Disk& disk, std::string_view device_text,
                                            int width) {
    std::string device = printer_device_name(device_text);
    if (device.empty()) {
        // Any other name is an output file on the DOS disk, made anew through the disk: a
        // private file of its drive, never a link out of it.
        if (Status made = disk.write_bytes_atomic(device_text, ""); !made) return made;
        Result<std::string> host = disk.host_path(device_text);
        if (!host) return host.status();
        Result<std::unique_ptr<PrinterSink>> sink =
            open_file(*host, false, std::string(device_text), false);
        if (!sink) return sink.status();
        return PrinterChannel(std::move(*sink), width);
    }
    std::string variable = "KORVALDEN_" + device;
    const char* value = std::getenv(variable.c_str());
    std::string setting = value != nullptr ? value : "";
    std::string machine = disk.drives().machine();
    using Sink = Result<std::unique_ptr<PrinterSink>>;
    DeviceSink::Opener opener = [device, setting, machine]() -> Sink {
        if (!setting.empty() && setting.front() == '|') return open_pipe(setting.substr(1), device);
        if (!setting.empty()) return open_file(setting, true, device, true);
        if (machine.empty())
            return Status(dos_error::kDeviceFault, "no machine folder for printer " + device);
        std::string folder = machine + "/PRINTER";
        ::mkdir(machine.c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        return open_file(folder + "/" + device, true, device, true);
    };
    return PrinterChannel(std::make_unique<DeviceSink>(std::move(opener)), width);
}

Status PrinterChannel::print(std::string_view text) {
    if (!sink_) return Status(dos_error::kBadFileNameOrNumber, "printer not open");
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            column_ = 0;
        } else {
            if (width_ > 0 && column_ >= width_) {
                out += "\r\n";
                column_ = 0;
            }
            ++column_;
        }
        out += c;
    }
    Status status = sink_->write(out);
    if (!status) column_ = 0;  // the line is lost; the next one starts afresh
    return status;
}

Status PrinterChannel::print_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return print(line);
}

Status PrinterChannel::close() {
    if (!sink_) return Status::ok();
    Status status = sink_->close();
    sink_.reset();
    return status;
}

}  // namespace platform
