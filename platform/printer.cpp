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

// The piece of write_pieces' `ends` that holds byte `at` (the first that ends past it).
std::size_t piece_at(std::span<const std::size_t> ends, std::size_t at) {
    std::size_t piece = 0;
    while (piece < ends.size() && ends[piece] <= at) ++piece;
    return piece;
}

class StringDevice : public PrinterDevice {
  public:
    explicit StringDevice(std::string* into) : into_(into) {}
    Status write(std::string_view bytes) override {
        into_->append(bytes);
        return Status::ok();
    }
    Written write_pieces(std::string_view bytes, std::span<const std::size_t> ends) override {
        into_->append(bytes);
        return {ends.size(), Status::ok()};
    }

  private:
    std::string* into_;
};

class FdDevice : public PrinterDevice {
  public:
    FdDevice(int fd, pid_t child, std::string name)
        : fd_(fd), child_(child), name_(std::move(name)) {}
    ~FdDevice() override { (void)close(); }  // a destructor has no one to tell

    Status write(std::string_view bytes) override {
        std::size_t done = 0;
        return write_from(bytes, done);
    }

    // The pieces in one write (more when the device takes part): a failure falls in the piece
    // whose bytes were going out, the pieces before it whole on the device, as write() of each
    // in turn leaves them.
    Written write_pieces(std::string_view bytes, std::span<const std::size_t> ends) override {
        if (fd_ < 0) return {0, Status(dos_error::kDeviceFault, name_ + " is closed")};
        std::size_t done = 0;
        Status status = write_from(bytes, done);
        if (!status) return {piece_at(ends, done), std::move(status)};
        return {ends.size(), Status::ok()};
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
    // Writes bytes[done, end), `done` counting what went out.
    Status write_from(std::string_view bytes, std::size_t& done) {
        if (fd_ < 0) return Status(dos_error::kDeviceFault, name_ + " is closed");
        while (done < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return status_from_errno(errno, "printer " + name_, true);
            }
            if (n == 0) return Status(dos_error::kOutOfPaper, "printer " + name_);
            done += static_cast<std::size_t>(n);
        }
        return Status::ok();
    }

    int fd_;
    pid_t child_;
    std::string name_;
};

// A printer command starts with the signal actions a program expects: this one ignores SIGPIPE
// (a dead command is a device fault) and SIGXFSZ (a file-size limit is a full disk).
void with_default_signals(posix_spawnattr_t& attributes) {
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
}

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

Result<std::unique_ptr<PrinterDevice>> open_pipe(std::string_view command,
                                                 const std::string& name) {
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
    with_default_signals(attributes);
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
    return std::unique_ptr<PrinterDevice>(std::make_unique<FdDevice>(fds[1], child, name));
}

// A file appended to, or one just made empty to be written from its start: not truncated
// again, as a file system that sees a truncation to nothing (ext4) writes the whole file out
// when it is closed.
Result<std::unique_ptr<PrinterDevice>> open_file(const std::string& host, bool append,
                                                 const std::string& name, bool for_device) {
    // A file of a DOS disk was just made a plain file; a link there now is not followed.
    int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0) | (for_device ? 0 : O_NOFOLLOW);
    int fd = ::open(host.c_str(), flags, 0600);  // a printout holds pay: its owner's only
    if (fd < 0) return status_from_errno(errno, "cannot open printer " + name, for_device);
    return std::unique_ptr<PrinterDevice>(std::make_unique<FdDevice>(fd, -1, name));
}

Status outside_machine(const std::string& file, const std::string& name) {
    return Status(dos_error::kPathNotFound, "path not found: printer " + name + " file " + file +
                                                " leads outside the machine folder");
}

// A printer file of the machine's own PRINTER folder, appended, as a data file of a drive is
// written: made afresh when missing, never through a link that leads out of the machine folder
// (76, nothing written); a link within it is followed.
Result<std::unique_ptr<PrinterDevice>> open_machine_file(const std::string& machine,
                                                         const std::string& host,
                                                         const std::string& name) {
    if (!reaches_under(machine, host)) return outside_machine(host, name);
    int fd =
        ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, "cannot open printer " + name, true);
    if (!opened_under(machine, fd)) {
        ::close(fd);
        return outside_machine(host, name);
    }
    return std::unique_ptr<PrinterDevice>(std::make_unique<FdDevice>(fd, -1, name));
}

// A printer device (LPT1..LPT3, COM1, COM2) on its host file or command, opened again after any
// failure: as with a real printer, the operator corrects the fault and the next print goes out.
class ReopenedDevice : public PrinterDevice {
  public:
    using Opener = std::function<Result<std::unique_ptr<PrinterDevice>>()>;
    // A device that cannot be opened now is tried again at the first write, which reports it.
    explicit ReopenedDevice(Opener opener) : opener_(std::move(opener)) { first_ = open(); }
    // How the first opening went.
    const Status& first_opening() const { return first_; }
    ~ReopenedDevice() override { (void)close(); }

    Status write(std::string_view bytes) override {
        if (!host_) {
            Status status = open();
            if (!status) return status;
        }
        Status status = host_->write(bytes);
        if (!status) drop();
        return status;
    }

    Written write_pieces(std::string_view bytes, std::span<const std::size_t> ends) override {
        if (ends.empty()) return {0, Status::ok()};
        if (!host_) {
            Status status = open();
            if (!status) return {0, std::move(status)};
        }
        Written written = host_->write_pieces(bytes, ends);
        if (!written.status) drop();
        return written;
    }

    Status close() override {
        if (!host_) return Status::ok();
        Status status = host_->close();
        host_.reset();
        return status;
    }

  private:
    Status open() {
        Result<std::unique_ptr<PrinterDevice>> sink = opener_();
        if (!sink) return sink.status();
        host_ = std::move(*sink);
        return Status::ok();
    }
    void drop() {
        (void)host_->close();  // a failing command is waited for; its own status adds nothing
        host_.reset();
    }

    Opener opener_;
    std::unique_ptr<PrinterDevice> host_;
    Status first_;
};

}  // namespace

PrinterDevice::Written PrinterDevice::write_pieces(std::string_view bytes,
                                                   std::span<const std::size_t> ends) {
    std::size_t from = 0;
    for (std::size_t piece = 0; piece < ends.size(); ++piece) {
        Status status = write(bytes.substr(from, ends[piece] - from));
        if (!status) return {piece, std::move(status)};
        from = ends[piece];
    }
    return {ends.size(), Status::ok()};
}

// Runs a command (without a shell) with the file as its input and waits for it.
Status pipe_file_to_command(const std::string& file, std::string_view command,
                            const std::string& name) {
    std::vector<std::string> words = split_words(command);
    if (words.empty()) return Status(dos_error::kDeviceFault, "empty printer command");
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return status_from_errno(errno, "PDF " + file, true);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    with_default_signals(attributes);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int rc = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fd);
    if (rc != 0) return Status(dos_error::kDeviceFault, "cannot start printer command " + words[0]);
    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (!(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0))
        return Status(dos_error::kDeviceFault, "printer command " + name + " failed");
    return Status::ok();
}

std::unique_ptr<PrinterDevice> make_string_device(std::string* into) {
    return std::make_unique<StringDevice>(into);
}

Result<std::unique_ptr<PrinterDevice>> open_printer_device(const Disk& disk,
                                                           std::string_view device_text,
                                                           bool append_to_file) {
    const std::string device = printer_device_name(device_text);
    if (device.empty()) {
        const bool keep = append_to_file && disk.probe(device_text).is_ok();
        if (!keep)
            if (Status made = disk.make_empty(device_text); !made) return made;
        Result<std::string> host = disk.host_path(device_text);
        if (!host) return host.status();
        return open_file(*host, keep, std::string(device_text), false);
    }
    using Kind = DeviceRoute::Kind;
    const DeviceRoute& route = disk.drives().printers().route(device);
    if (route.takes_pdf())
        return Status(dos_error::kDeviceFault, "printer " + device + " takes the PDF");
    const std::string machine = disk.drives().machine();
    using Opened = Result<std::unique_ptr<PrinterDevice>>;
    ReopenedDevice::Opener opener = [device, route, machine]() -> Opened {
        if (route.kind == Kind::kCommand) return open_pipe(route.target, device);
        if (route.kind == Kind::kFile) return open_file(route.target, true, device, true);
        if (machine.empty())
            return Status(dos_error::kDeviceFault, "no machine folder for printer " + device);
        std::string folder = machine + "/PRINTER";
        ::mkdir(machine.c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        return open_machine_file(machine, folder + "/" + device, device);
    };
    auto opened = std::make_unique<ReopenedDevice>(std::move(opener));
    // A printer off line is told at the first print; one that leads out of the machine, now.
    if (opened->first_opening().error() == dos_error::kPathNotFound) return opened->first_opening();
    return std::unique_ptr<PrinterDevice>(std::move(opened));
}

TextPrinter::TextPrinter(std::unique_ptr<PrinterDevice> device, int width)
    : device_(std::move(device)), breaker_(width) {}

TextPrinter::~TextPrinter() {
    (void)close();
}

Status TextPrinter::print(const Page& page, std::size_t i) {
    if (!device_) return Status(dos_error::kBadFileNameOrNumber, "printer not open");
    Status status = device_->write(breaker_.broken(page.statements.at(i)));
    if (!status) breaker_.restart();  // the statement is lost; the next one starts afresh
    return status;
}

PrintRun TextPrinter::print_run(const Page& page, std::size_t first) {
    const std::size_t size = page.statements.size();
    if (first >= size) return {size, Status::ok()};
    if (!device_) return {first, Status(dos_error::kBadFileNameOrNumber, "printer not open")};
    run_.clear();
    ends_.clear();
    for (std::size_t i = first; i < size; ++i) {
        breaker_.append_broken(run_, page.statements[i]);
        ends_.push_back(run_.size());
    }
    PrinterDevice::Written written = device_->write_pieces(run_, ends_);
    if (written.status) return {size, Status::ok()};
    // The failed statement is lost; the next one starts a line afresh, as print() leaves it.
    breaker_.restart();
    return {first + written.failed, std::move(written.status)};
}

Status TextPrinter::close() {
    if (!device_) return Status::ok();
    Status status = device_->close();
    device_.reset();
    return status;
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

namespace {

std::string real_or_given(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// Where a device text's printout goes, as Printout::open sends it, in one comparable text.
std::string printer_target(const Disk& disk, std::string_view device_text) {
    const std::string device = printer_device_name(device_text);
    if (device.empty()) {
        Result<std::string> host = disk.host_path(device_text);
        return host ? "file:" + real_or_given(*host) : "name:" + to_upper_ascii(device_text);
    }
    const DeviceRoute& route = disk.drives().printers().route(device);
    switch (route.kind) {
        case DeviceRoute::Kind::kPdf:
            return "pdf:" + device;
        case DeviceRoute::Kind::kPdfToCommand:
        case DeviceRoute::Kind::kCommand:
            return "command:" + route.target;
        case DeviceRoute::Kind::kFile:
            return "file:" + real_or_given(route.target);
        case DeviceRoute::Kind::kMachineFile:
            break;
    }
    const std::string machine = disk.drives().machine();
    if (machine.empty()) return "device:" + device;
    return "file:" + real_or_given(machine + "/PRINTER/" + device);
}

}  // namespace

bool same_printer(const Disk& disk, std::string_view a, std::string_view b) {
    const std::string device_a = printer_device_name(a);
    if (!device_a.empty() && device_a == printer_device_name(b)) return true;
    return printer_target(disk, a) == printer_target(disk, b);
}

}  // namespace platform
