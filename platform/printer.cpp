#include "platform/printer.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/pdf_printout.h"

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

// The text of a device that takes the PDF in place of it.
class NullSink : public PrinterSink {
  public:
    Status write(std::string_view) override { return Status::ok(); }
};

class FdSink : public PrinterSink {
  public:
    FdSink(int fd, pid_t child, std::string name)
        : fd_(fd), child_(child), name_(std::move(name)) {}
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

Status outside_machine(const std::string& file, const std::string& name) {
    return Status(dos_error::kPathNotFound, "path not found: printer " + name + " file " + file +
                                                " leads outside the machine folder");
}

// A printer file of the machine's own PRINTER folder, appended, as a data file of a drive is
// written: made afresh when missing, never through a link that leads out of the machine folder
// (76, nothing written); a link within it is followed.
Result<std::unique_ptr<PrinterSink>> open_machine_file(const std::string& machine,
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
    return std::unique_ptr<PrinterSink>(std::make_unique<FdSink>(fd, -1, name));
}

// The host sink of a printer device (LPT1..LPT3, COM1, COM2), opened again after any failure:
// as with a real printer, the operator corrects the fault and the next print goes out.
class DeviceSink : public PrinterSink {
  public:
    using Opener = std::function<Result<std::unique_ptr<PrinterSink>>()>;
    // A device that cannot be opened now is tried again at the first write, which reports it.
    explicit DeviceSink(Opener opener) : opener_(std::move(opener)) { first_ = open(); }
    // How the first opening went.
    const Status& first_opening() const { return first_; }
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
    Status first_;
};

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

// A name part of a PDF file: letters, digits, '-' and '_' only, whatever a device text holds.
std::string file_name_part(std::string_view text) {
    std::string part;
    for (char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (keep)
            part += c;
        else if (!part.empty() && part.back() != '-')
            part += '-';
    }
    while (!part.empty() && part.back() == '-') part.pop_back();
    return part.empty() ? std::string("PRINTOUT") : part;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// When a printout opens, by the job's clock, else the program's.
DateTime opening_time(const PrintJob& job) {
    if (job.clock != nullptr) return job.clock->now();
    if (Console* console = active_console()) return console->clock().now();
    return SystemClock().now();
}

// The file of a new printout in `folder`: PROGRAM-REPORT-YYYYMMDD-HHMMSS.pdf, "-2", "-3" ...
// after it when that name is taken.
std::string pdf_file_in(const std::string& folder, std::string_view report, const DateTime& now) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year % 10000,
                  now.month % 100, now.day % 100, now.hour % 100, now.minute % 100,
                  static_cast<int>(now.second) % 100);
    std::string base = folder + "/" + file_name_part(program_invocation_short_name) + "-" +
                       file_name_part(report) + "-" + stamp;
    std::string path = base + ".pdf";
    for (int n = 2; exists(path) || exists(path + ".part"); ++n)
        path = base + "-" + std::to_string(n) + ".pdf";
    return path;
}

// Makes a folder and its parent (the machine folder), as the PRINTER folder is made: its
// owner's only.
void make_folder(const std::string& folder) {
    std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) ::mkdir(folder.substr(0, slash).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
}

// A name pdf_file_in gives, with ".part": PROGRAM-REPORT-YYYYMMDD-HHMMSS[-N].pdf.part.
bool is_printout_part(std::string_view name) {
    constexpr std::string_view kEnd = ".pdf.part";
    if (!name.ends_with(kEnd)) return false;
    name.remove_suffix(kEnd.size());
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A "-N" after the stamp when the name was taken.
    if (const auto dash = name.rfind('-'); dash != std::string_view::npos &&
                                           name.size() - dash - 1 < 6 &&
                                           digits(name.substr(dash + 1)))
        name = name.substr(0, dash);
    constexpr std::size_t kStamp = 16;  // "-YYYYMMDD-HHMMSS"
    if (name.size() <= kStamp) return false;
    const std::string_view stamp = name.substr(name.size() - kStamp);
    return stamp[0] == '-' && stamp[9] == '-' && digits(stamp.substr(1, 8)) &&
           digits(stamp.substr(10, 6));
}

// Deletes the part files of printouts in one host folder; how many.
int remove_parts_in(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return 0;
    }
    std::vector<std::string> parts;
    while (dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (is_printout_part(entry->d_name) &&
            ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            parts.emplace_back(entry->d_name);
    }
    int removed = 0;
    for (const std::string& name : parts)
        if (::unlinkat(fd, name.c_str(), 0) == 0) ++removed;
    ::closedir(dir);  // closes fd too
    return removed;
}

}  // namespace

int remove_unfinished_pdfs(const Disk& disk) {
    std::vector<std::string> folders;
    const std::string& machine = disk.drives().machine();
    // The machine's own folder only where it stays in the machine; a folder of the environment
    // is the user's, as given.
    if (!machine.empty() && reaches_under(machine, machine + "/PDF"))
        folders.push_back(machine + "/PDF");
    if (const char* pdf = std::getenv("KORVALDEN_PDF");
        pdf != nullptr && *pdf != '\0' && to_upper_ascii(pdf) != "OFF")
        folders.emplace_back(pdf);
    for (const char* device : {"LPT1", "LPT2", "LPT3", "COM1", "COM2"}) {
        const char* setting = std::getenv((std::string("KORVALDEN_") + device).c_str());
        if (setting == nullptr || to_upper_ascii(std::string_view(setting).substr(0, 4)) != "PDF:")
            continue;
        const std::string rest = std::string(setting).substr(4);
        if (!rest.empty() && rest.front() != '|') folders.push_back(rest);
    }
    int removed = 0;
    std::vector<HostPlace> done;  // one folder named twice is cleaned once
    for (const std::string& folder : folders) {
        HostPlace place = host_place(folder);
        if (place.reached.empty()) continue;
        bool seen = false;
        for (const HostPlace& d : done) seen = seen || d.same_file(place);
        if (seen) continue;
        done.push_back(place);
        removed += remove_parts_in(folder);
    }
    return removed;
}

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

namespace {

std::string real_or_given(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// Where a device text's printout goes, as open() sends it, in one comparable text.
std::string printer_target(const Disk& disk, std::string_view device_text) {
    const std::string device = printer_device_name(device_text);
    if (device.empty()) {
        Result<std::string> host = disk.host_path(device_text);
        return host ? "file:" + real_or_given(*host) : "name:" + to_upper_ascii(device_text);
    }
    const char* value = std::getenv(("KORVALDEN_" + device).c_str());
    std::string setting = value != nullptr ? value : "";
    if (to_upper_ascii(setting.substr(0, 4)) == "PDF:") {
        setting = setting.substr(4);
        if (setting.empty() || setting.front() != '|') return "pdf:" + device;
    }
    if (!setting.empty() && setting.front() == '|') return "command:" + setting.substr(1);
    if (!setting.empty()) return "file:" + real_or_given(setting);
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

Result<PrinterChannel> PrinterChannel::open(const Disk& disk, std::string_view device_text,
                                            int width, const PrintJob& job) {
    // The machine's own PDF and PRINTER folders are written as its drives are: never through a
    // link that leads out of the machine folder. A folder or file the environment names is the
    // user's choice and is used as it is.
    std::string machine = disk.drives().machine();
    const std::string machine_pdf = machine.empty() ? std::string() : machine + "/PDF";
    const char* pdf_value = std::getenv("KORVALDEN_PDF");
    std::string pdf_setting = pdf_value != nullptr ? pdf_value : "";
    std::string pdf_folder = !pdf_setting.empty() ? pdf_setting : machine_pdf;
    if (to_upper_ascii(pdf_setting) == "OFF") pdf_folder.clear();
    const char* paper = std::getenv("KORVALDEN_PDF_PAPER");
    PdfLayout layout{job.condensed, job.normal, job.form_lines,
                     paper_size_of(paper != nullptr ? paper : "")};
    std::string device = printer_device_name(device_text);
    std::string report = !job.report.empty() ? job.report
                         : !device.empty()   ? device
                                             : std::string(device_text);
    const DateTime opened = opening_time(job);
    auto pdf_in = [&](const std::string& folder) -> std::unique_ptr<PdfPrintout> {
        if (folder.empty()) return nullptr;
        make_folder(folder);
        return std::make_unique<PdfPrintout>(pdf_file_in(folder, report, opened), layout,
                                             folder == machine_pdf ? machine : std::string());
    };
    if (device.empty()) {
        // Any other name is an output file on the DOS disk, made anew through the disk: a
        // private file of its drive, never a link out of it.
        const bool keep = job.append_to_file && disk.probe(device_text).is_ok();
        if (!keep)
            if (Status made = disk.write_bytes_atomic(device_text, ""); !made) return made;
        Result<std::string> host = disk.host_path(device_text);
        if (!host) return host.status();
        Result<std::unique_ptr<PrinterSink>> sink =
            open_file(*host, keep, std::string(device_text), false);
        if (!sink) return sink.status();
        return PrinterChannel(std::move(*sink), width, pdf_in(pdf_folder));
    }
    std::string variable = "KORVALDEN_" + device;
    const char* value = std::getenv(variable.c_str());
    std::string setting = value != nullptr ? value : "";
    if (to_upper_ascii(setting.substr(0, 4)) == "PDF:") {
        // The device takes the PDF: into a folder, or piped to a command when it is whole.
        // With PDFs off, a command's PDF is made in the temporary folder and removed once sent.
        std::string rest = setting.substr(4);
        const bool command = !rest.empty() && rest.front() == '|';
        const bool kept = !command || !pdf_folder.empty();
        std::string folder = !rest.empty() && !command ? rest
                             : !pdf_folder.empty()     ? pdf_folder
                             : command                 ? std::string()
                                                       : machine_pdf;
        if (folder.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        }
        std::unique_ptr<PdfPrintout> pdf = pdf_in(folder);
        PrinterChannel channel(std::make_unique<NullSink>(), width, std::move(pdf), true);
        if (command) channel.pdf_command_ = rest.substr(1);
        channel.pdf_kept_ = kept;
        return channel;
    }
    using Sink = Result<std::unique_ptr<PrinterSink>>;
    DeviceSink::Opener opener = [device, setting, machine]() -> Sink {
        if (!setting.empty() && setting.front() == '|') return open_pipe(setting.substr(1), device);
        if (!setting.empty()) return open_file(setting, true, device, true);
        if (machine.empty())
            return Status(dos_error::kDeviceFault, "no machine folder for printer " + device);
        std::string folder = machine + "/PRINTER";
        ::mkdir(machine.c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        return open_machine_file(machine, folder + "/" + device, device);
    };
    auto sink = std::make_unique<DeviceSink>(std::move(opener));
    // A printer off line is told at the first print; one that leads out of the machine, now.
    if (sink->first_opening().error() == dos_error::kPathNotFound) return sink->first_opening();
    return PrinterChannel(std::move(sink), width, pdf_in(pdf_folder));
}

PrinterChannel::PrinterChannel() = default;
PrinterChannel::PrinterChannel(std::unique_ptr<PrinterSink> sink, int width)
    : sink_(std::move(sink)), width_(width) {}
PrinterChannel::PrinterChannel(std::unique_ptr<PrinterSink> sink, int width,
                               std::unique_ptr<PdfPrintout> pdf, bool pdf_is_device)
    : sink_(std::move(sink)), width_(width), pdf_(std::move(pdf)), pdf_is_device_(pdf_is_device) {}
PrinterChannel::PrinterChannel(PrinterChannel&&) noexcept = default;
PrinterChannel& PrinterChannel::operator=(PrinterChannel&& other) noexcept {
    if (this != &other) {
        (void)close();
        sink_ = std::move(other.sink_);
        width_ = other.width_;
        column_ = other.column_;
        pdf_ = std::move(other.pdf_);
        pdf_is_device_ = other.pdf_is_device_;
        pdf_command_ = std::move(other.pdf_command_);
        pdf_kept_ = other.pdf_kept_;
        failed_ = std::move(other.failed_);
    }
    return *this;
}
PrinterChannel::~PrinterChannel() {
    (void)close();
}  // a destructor has no one to tell

std::string PrinterChannel::pdf_path() const {
    return pdf_ ? pdf_->path() : std::string();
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
    // The PDF is the printout as the program sent it: a failed statement is on it, once.
    if (pdf_ && !(!failed_.empty() && out == failed_)) (void)pdf_->write(out);
    Status status = sink_->write(out);
    if (!status) {
        column_ = 0;  // the line is lost; the next one starts afresh
        failed_ = out;
    } else {
        failed_.clear();
    }
    return status;
}

std::string paper_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '.';
    }
    return out;
}

Status PrinterChannel::print_line(std::string_view text) {
    std::string line = paper_text(text);
    line += "\r\n";
    return print(line);
}

Status PrinterChannel::close() {
    if (!sink_) return Status::ok();
    Status status = sink_->close();
    sink_.reset();
    Status pdf_status = finish_pdf();
    return status.is_ok() ? pdf_status : status;
}

Status PrinterChannel::finish_pdf() {
    if (!pdf_) return Status::ok();
    Status status = pdf_->close();
    if (status.is_ok() && pdf_->made() && !pdf_command_.empty()) {
        status = pipe_file_to_command(pdf_->path(), pdf_command_, pdf_command_);
        if (!pdf_kept_) ::unlink(pdf_->path().c_str());
    }
    pdf_.reset();
    if (status.is_ok() || pdf_is_device_) return status;
    // The text went out; the PDF beside it is only told about.
    std::fprintf(stderr, "%s: no PDF of this printout: %s\n", program_invocation_short_name,
                 status.context().c_str());
    return Status::ok();
}

}  // namespace platform
