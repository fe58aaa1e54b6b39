#include "platform/printout.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/pdf_printout.h"
#include "platform/printer.h"

namespace platform {

namespace {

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
    const PrinterSettings& settings = disk.drives().printers();
    // The machine's own folder only where it stays in the machine; a folder of the environment
    // is the user's, as given.
    if (!machine.empty() && reaches_under(machine, machine + "/PDF"))
        folders.push_back(machine + "/PDF");
    if (!settings.pdf_folder.empty()) folders.push_back(settings.pdf_folder);
    for (const DeviceRoute& route : settings.routes)
        if (route.kind == DeviceRoute::Kind::kPdf && !route.target.empty())
            folders.push_back(route.target);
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

std::string pdf_folder_for(const Disk& disk, std::string_view device_text) {
    const std::string machine = disk.drives().machine();
    const PrinterSettings& settings = disk.drives().printers();
    const std::string folder = settings.pdf_folder_on(machine);
    const std::string device = printer_device_name(device_text);
    if (device.empty()) return folder;
    const DeviceRoute& route = settings.route(device);
    if (!route.takes_pdf()) return folder;
    if (route.kind == DeviceRoute::Kind::kPdf && !route.target.empty()) return route.target;
    return !folder.empty() ? folder : machine.empty() ? std::string() : machine + "/PDF";
}

Result<Printout> Printout::open(const Disk& disk, std::string_view device_text, int width,
                                const PrintJob& job) {
    // The machine's own PDF and PRINTER folders are written as its drives are: never through a
    // link that leads out of the machine folder. A folder or file the settings name is the
    // user's choice and is used as it is.
    const std::string machine = disk.drives().machine();
    const PrinterSettings& settings = disk.drives().printers();
    const std::string machine_pdf = machine.empty() ? std::string() : machine + "/PDF";
    const std::string pdf_folder = settings.pdf_folder_on(machine);
    const PdfLayout layout{job.condensed, job.normal, job.form_lines, settings.paper, width};
    const std::string device = printer_device_name(device_text);
    const DeviceRoute none;
    const DeviceRoute& route = device.empty() ? none : settings.route(device);
    const std::string report = !job.report.empty() ? job.report
                               : !device.empty()   ? device
                                                   : std::string(device_text);
    const DateTime opened = opening_time(job);
    auto pdf_in = [&](const std::string& folder) -> std::unique_ptr<PdfPrintout> {
        if (folder.empty()) return nullptr;
        make_folder(folder);
        return std::make_unique<PdfPrintout>(pdf_file_in(folder, report, opened), layout,
                                             folder == machine_pdf ? machine : std::string());
    };
    if (route.takes_pdf()) {
        // The device takes the PDF: into a folder, or piped to a command when it is whole.
        // With PDFs off, a command's PDF is made in the temporary folder and removed once sent.
        const bool command = route.kind == DeviceRoute::Kind::kPdfToCommand;
        std::string folder = !command && !route.target.empty() ? route.target
                             : !pdf_folder.empty()             ? pdf_folder
                             : command                         ? std::string()
                                                               : machine_pdf;
        if (folder.empty()) folder = settings.temporary_folder;
        Printout printout(nullptr, pdf_in(folder), true);
        if (command) printout.pdf_command_ = route.target;
        printout.pdf_kept_ = !command || !pdf_folder.empty();
        return printout;
    }
    if (job.pdf_only) return Printout(nullptr, pdf_in(pdf_folder));
    Result<std::unique_ptr<PrinterDevice>> text =
        open_printer_device(disk, device_text, job.append_to_file);
    if (!text) return text.status();
    return Printout(std::make_unique<TextPrinter>(std::move(*text), width), pdf_in(pdf_folder));
}

Printout::Printout() = default;
Printout::Printout(std::unique_ptr<PageSink> printer, std::unique_ptr<PdfPrintout> pdf,
                   bool pdf_is_device)
    : open_(true),
      printer_(std::move(printer)),
      pdf_(std::move(pdf)),
      pdf_is_device_(pdf_is_device) {}
Printout::Printout(Printout&& other) noexcept
    : open_(std::exchange(other.open_, false)),
      printer_(std::move(other.printer_)),
      pdf_(std::move(other.pdf_)),
      pdf_is_device_(other.pdf_is_device_),
      pdf_command_(std::move(other.pdf_command_)),
      pdf_kept_(other.pdf_kept_) {}
Printout& Printout::operator=(Printout&& other) noexcept {
    if (this != &other) {
        (void)close();
        open_ = std::exchange(other.open_, false);
        printer_ = std::move(other.printer_);
        pdf_ = std::move(other.pdf_);
        pdf_is_device_ = other.pdf_is_device_;
        pdf_command_ = std::move(other.pdf_command_);
        pdf_kept_ = other.pdf_kept_;
    }
    return *this;
}
Printout::~Printout() {
    (void)close();
}  // a destructor has no one to tell

std::string Printout::pdf_path() const {
    return pdf_ ? pdf_->path() : std::string();
}

Status Printout::print(const Page& page, std::size_t i, bool again) {
    if (!open_) return Status(dos_error::kBadFileNameOrNumber, "printer not open");
    // The PDF is the printout as the program sent it: a statement the printer failed is on it,
    // once.
    if (pdf_ && !again) (void)pdf_->print(page, i);
    return printer_ ? printer_->print(page, i) : Status::ok();
}

PrintRun Printout::print_run(const Page& page, std::size_t first) {
    if (!open_) return {first, Status(dos_error::kBadFileNameOrNumber, "printer not open")};
    const std::size_t size = page.statements.size();
    PrintRun run = printer_ ? printer_->print_run(page, first) : PrintRun{size, Status::ok()};
    if (pdf_) {
        const std::size_t sent = run.stopped_at < size ? run.stopped_at + 1 : size;
        for (std::size_t i = first; i < sent; ++i) (void)pdf_->print(page, i);
    }
    return run;
}

void Printout::page_done(const Page& page) {
    if (pdf_) pdf_->page_done(page);
    if (printer_) printer_->page_done(page);
}

Status Printout::close() {
    if (!open_) return Status::ok();
    open_ = false;
    Status status = printer_ ? printer_->close() : Status::ok();
    printer_.reset();
    Status pdf_status = finish_pdf();
    return status.is_ok() ? pdf_status : status;
}

Status Printout::finish_pdf() {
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
