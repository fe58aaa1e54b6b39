/*
 * Builds a temporary folder that stands for a DOS machine, runs programs inside it as child
 * processes and turns what they leave behind into values a test can compare. A Machine is set up
 * first: drive folders, linked programs, data files and environment settings. Machine::run then
 * forks the program with the key script as its standard input, waits for it or kills it, and
 * parses the part of the screen log that this run added. That log is shared by the runs of one
 * Machine, so log_offset_ carries the reading position from one run to the next.
 */
#include "tests/scenarios/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "common/journal.h"
#include "platform/cp437.h"
#include "platform/drive_map.h"
#include "platform/process.h"

namespace scenario {

namespace {

// A file that cannot be opened yields "", the same as an empty file; received() and printer() rely
// on this when nothing was written.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The position in the string is the colour, with 16 added for blinking: 'b' gives 11 and 'r' gives
// 11 + 16 = 27. A letter outside both sets gives -1.
int letter_value(char c) {
    static const std::string steady = "0123456789abcdef";
    static const std::string blinking = "ghijklmnopqrstuv";
    auto s = steady.find(c);
    if (s != std::string::npos) return static_cast<int>(s);
    auto b = blinking.find(c);
    if (b != std::string::npos) return static_cast<int>(b) + 16;
    return -1;
}

// The path goes to rm -rf, so a short path or one without the mkdtemp prefix is refused; an empty
// root can therefore not reach the command. The exit status is ignored.
void remove_tree(const std::string& path) {
    if (path.size() < 8 || path.find("/korvalden-") == std::string::npos) return;
    std::string command = "rm -rf '" + path + "'";
    [[maybe_unused]] int rc = std::system(command.c_str());
}

}  // namespace

// --- ScreenDump ------------------------------------------------------------------------

std::string ScreenDump::row(int r) const {
    // at() throws std::out_of_range for a row that the dump does not hold, row 0 included.
    return platform::cp437::to_utf8(rows.at(r - 1));
}

// One CP437 byte is one cell, so byte offsets are columns: text(2, 27, 28) takes 28 bytes from
// offset 26 of rows[1]. A length past the end of the row is cut short; a start past it throws.
std::string ScreenDump::text(int r, int c, int length) const {
    return rows.at(r - 1).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(length));
}

std::string ScreenDump::trimmed(int r) const {
    std::string s = rows.at(r - 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int ScreenDump::fg_at(int r, int c) const {
    return letter_value(fg.at(r - 1).at(static_cast<std::size_t>(c - 1)));
}

int ScreenDump::bg_at(int r, int c) const {
    return letter_value(bg.at(r - 1).at(static_cast<std::size_t>(c - 1)));
}

std::string ScreenDump::text_block() const {
    // The bar added after each row marks the right edge, which makes trailing blanks visible in a
    // failure message.
    std::string out = "[" + program + " " + label + " cursor " + std::to_string(cursor_row) + "," +
                      std::to_string(cursor_column) + "]\n";
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) out += row(r) + "|\n";
    return out;
}

// Rows are searched one at a time, so text that runs over from one row into the next is not found.
bool ScreenDump::contains(std::string_view text) const {
    for (const auto& r : rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// A dump is a "=== " header, 25 text rows, a marker line, 25 foreground rows, a marker line and 25
// background rows. The header "=== 1989TALY hand-over SETUP cursor=12,62 visible beeps=1" gives
// program "1989TALY", label "hand-over SETUP", cursor 12,62, a visible cursor and one beep.
std::vector<ScreenDump> parse_screen_log(std::string_view text) {
    std::vector<ScreenDump> dumps;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        // The closing line starts with the same four characters as a header, so it is excluded by
        // its full text.
        if (line.rfind("=== ", 0) != 0 || line == "=== end") continue;
        ScreenDump d;
        std::string header = line.substr(4);
        auto space = header.find(' ');
        d.program = header.substr(0, space);
        auto cursor = header.find(" cursor=");
        // The label reaches up to " cursor=" and not to the next space, because labels may contain
        // spaces.
        d.label = header.substr(space + 1, cursor - space - 1);
        std::sscanf(header.c_str() + cursor, " cursor=%d,%d", &d.cursor_row, &d.cursor_column);
        d.cursor_visible = header.find(" visible ") != std::string::npos;
        auto beeps = header.find(" beeps=");
        if (beeps != std::string::npos) d.beeps = std::atoi(header.c_str() + beeps + 7);
        // The count is tested before getline; the other way round, the loop would swallow the
        // marker line after row 25. A log that breaks off, as after a kill, ends the loops early
        // and leaves a dump with fewer rows.
        for (int r = 0; r < 25 && std::getline(in, line); ++r)
            d.rows.push_back(platform::cp437::from_utf8(line));
        std::getline(in, line);  // --- fg
        for (int r = 0; r < 25 && std::getline(in, line); ++r) d.fg.push_back(line);
        std::getline(in, line);  // --- bg
        for (int r = 0; r < 25 && std::getline(in, line); ++r) d.bg.push_back(line);
        dumps.push_back(std::move(d));
    }
    return dumps;
}

std::vector<ScreenDump> RunResult::script_dumps() const {
    std::vector<ScreenDump> out;
    for (const auto& d : dumps)
        if (d.label == "dump") out.push_back(d);
    return out;
}

// The pointer leads into dumps, so it is valid only while this RunResult exists and its vector is
// unchanged.
const ScreenDump* RunResult::find(std::string_view program, std::string_view label) const {
    for (const auto& d : dumps)
        if (d.program == program && d.label == label) return &d;
    return nullptr;
}

const ScreenDump& RunResult::last() const {
    if (dumps.empty()) throw std::runtime_error("the run left no screen dump");
    return dumps.back();
}

// --- Machine ---------------------------------------------------------------------------

Machine::Machine(std::string_view drives) {
    // mkdtemp writes the unique suffix over the X characters, which is why this is a writable
    // array.
    char pattern[] = "/tmp/korvalden-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (char d : drives) ::mkdir((root_ + "/" + std::string(1, d)).c_str(), 0777);
    // The fixed date and time keep screens and printouts repeatable. They sit in the public map,
    // so a test can replace them before a run.
    env["KORVALDEN_DATE"] = "06-15-1989";
    env["KORVALDEN_TIME"] = "10:30:00";
}

Machine::~Machine() {
    // The variable keeps the folder for inspection as soon as it is set, even to an empty value.
    if (std::getenv("KORVALDEN_KEEP_MACHINE") == nullptr) remove_tree(root_);
}

std::string Machine::host(std::string_view dos_path) const {
    platform::DriveMap map;
    map.set_machine(root_);
    platform::Result<std::string> path = map.to_host(platform::DosPath::parse(dos_path));
    if (!path) throw std::runtime_error("no host path for " + std::string(dos_path));
    return *path;
}

// mkdir creates one level at a time, so the path is built up part by part; folders already there
// are left as they are. The drive folder itself must come from the constructor's list.
void Machine::make_dir(std::string_view dos_path) const {
    platform::DosPath path = platform::DosPath::parse(dos_path);
    std::string folder = root_ + "/" + std::string(1, path.drive);
    for (const auto& part : path.parts) {
        folder += "/" + part;
        ::mkdir(folder.c_str(), 0777);
    }
}

void Machine::install_programs(std::string_view dos_dir, Build build) const {
    make_dir(dos_dir);
    std::string folder = host(dos_dir);
    const std::string bin = build == Build::kTest ? KORVALDEN_BIN_DIR : KORVALDEN_PRODUCT_BIN_DIR;
    for (const char* name :
         {"1989TALY", "AMENDRUN", "ROSTERLS", "SETUP", "CONVERT", "BATCHRUN", "QTRBOOKS"}) {
        // Programs are linked, not copied. The old link is removed first because symlink fails on
        // an existing name; this lets a later call switch the same directory to the other build.
        std::string target = bin + "/" + name;
        std::string link = folder + "/" + name;
        ::unlink(link.c_str());
        if (::symlink(target.c_str(), link.c_str()) != 0)
            throw std::runtime_error("cannot link " + link);
    }
}

// Call this after install_programs, which would otherwise put the real program's link back under
// the same name.
void Machine::install_recorder(std::string_view dos_dir, std::string_view as_name) const {
    make_dir(dos_dir);
    std::string link = host(dos_dir) + "/" + std::string(as_name);
    ::unlink(link.c_str());
    if (::symlink(KORVALDEN_RECORDER, link.c_str()) != 0)
        throw std::runtime_error("cannot link " + link);
}

std::map<std::string, std::string> Machine::received(std::string_view name) const {
    std::map<std::string, std::string> values;
    std::istringstream in(slurp(root_ + "/received-" + std::string(name) + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        // The split is at the first '=', so a value may itself contain that character.
        auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

common::CommonBlock Machine::received_block(std::string_view name) const {
    common::CommonBlock block;
    std::string bytes;
    auto values = received(name);
    // These checks do not stop the test: a missing key reads as "", the failure is recorded and
    // the caller still gets a block.
    EXPECT_EQ(values["valid"], "1") << name << " never received a block";
    EXPECT_TRUE(platform::decode_hex(values["block_hex"], bytes));
    EXPECT_TRUE(common::CommonBlock::deserialise(bytes, block));
    return block;
}

void Machine::give_block(const common::CommonBlock& block) {
    // Hex lets the serialised bytes pass through an environment variable, which cannot hold a zero
    // byte. The setting stays for later runs until it is replaced or erased.
    env["KORVALDEN_BLOCK"] = platform::encode_hex(block.serialise());
}

// The paths, display, printers and version line match the DRIVE.FL that install_standard writes;
// change them together.
common::CommonBlock loaded_block() {
    common::CommonBlock block;
    block.company_prefix = "000001";
    block.started = 1;
    block.program_path = "C:\\PAY89\\";
    block.data_path = "C:\\PAY89\\";
    block.display_type = "COL";
    block.register_printer = "LPT1:";
    block.check_printer = "LPT2:";
    block.version_line = "SINGLE-COMPANY VERSION 1.01F";
    block.pay_frequency = "W";
    return block;
}

void Machine::write_drive_file(std::string_view dos_dir,
                               const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    std::string dir(dos_dir);
    // dos_dir must not be empty, since its last character is examined here.
    if (dir.back() != '\\') dir += '\\';
    write(dir + "DRIVE.FL", bytes);
}

void Machine::install_standard(std::string_view password_line) const {
    install_programs("C:\\PAY89");
    write_drive_file("C:\\PAY89", {"C:\\PAY89\\", "C:\\PAY89\\", "COL", "LPT1:", "LPT2:",
                                   "SINGLE-COMPANY VERSION 1.01F", std::string(password_line)});
}

void Machine::write(std::string_view dos_path, std::string_view bytes) const {
    platform::DosPath path = platform::DosPath::parse(dos_path);
    platform::DosPath folder = path;
    // The last part is the file name, so the path must have one; the folders before it are created
    // as needed.
    folder.parts.pop_back();
    make_dir(folder.text());
    std::ofstream out(host(dos_path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Machine::read(std::string_view dos_path) const {
    return slurp(host(dos_path));
}

bool Machine::journal_pending(std::string_view dos_path) const {
    // exists() comes first, so a missing file or an unmappable path gives false without being
    // read.
    return exists(dos_path) && common::journal::pending(read(dos_path));
}

bool Machine::exists(std::string_view dos_path) const {
    struct stat st {};
    try {
        return ::stat(host(dos_path).c_str(), &st) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// A missing file gives -1, which tells it from an empty one; a path that host() cannot map throws,
// unlike in exists().
long Machine::size(std::string_view dos_path) const {
    struct stat st {};
    if (::stat(host(dos_path).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

std::string Machine::printer(std::string_view device) const {
    return slurp(root_ + "/PRINTER/" + std::string(device));
}

RunResult Machine::run(std::string_view program, std::string_view script, std::string_view cwd,
                       const std::vector<std::string>& args) {
    std::string program_path;
    std::string text(program);
    // A name without a colon or backslash is taken straight from the test build; anything else is
    // a path on the machine's drives.
    if (text.find(':') == std::string::npos && text.find('\\') == std::string::npos) {
        program_path = std::string(KORVALDEN_BIN_DIR) + "/" + text;
    } else {
        program_path = host(program);
        struct stat st {};
        // The links carry no extension, so a name not found is tried again without its last four
        // characters: "C:\PAY89\SETUP.EXE" becomes "C:\PAY89\SETUP".
        if (::stat(program_path.c_str(), &st) != 0 && text.size() > 4)
            program_path = host(text.substr(0, text.size() - 4));
    }
    std::string log = root_ + "/screen.log";
    std::string input = root_ + "/.script";
    std::string errors = root_ + "/.stderr";
    {
        // The inner block closes the stream, so the whole script is on disk before the child opens
        // it.
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(script.data(), static_cast<std::streamsize>(script.size()));
    }
    std::string work = host(cwd);

    std::vector<std::string> environment = {
        "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + root_,
        "KORVALDEN_MACHINE=" + root_,        "KORVALDEN_CONSOLE=headless",
        "KORVALDEN_SCREEN_LOG=" + log,       "LANG=C.UTF-8"};
    // These follow the fixed entries, and putenv lets a later entry replace an earlier one of the
    // same name, so a test can override them.
    for (const auto& [k, v] : env) environment.push_back(k + "=" + v);
    // The sanitizer settings of the test run reach the programs it runs (make test-asan turns
    // leak detection off: the font library that draws the PDFs keeps caches to the end).
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name); value != nullptr)
            environment.push_back(std::string(name) + "=" + value);

    pid_t child = ::fork();
    if (child == 0) {
        ::clearenv();
        // putenv keeps the pointer instead of copying, so the strings must stay in place until
        // execv.
        for (auto& e : environment) ::putenv(e.data());
        int in = ::open(input.c_str(), O_RDONLY);
        int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        // 120 means the working directory could not be entered and 121 that the program could not
        // be started. _exit skips the exit handlers and stream buffers inherited from the test
        // process.
        if (::chdir(work.c_str()) != 0) ::_exit(120);
        std::vector<std::string> words = {program_path.substr(program_path.rfind('/') + 1)};
        for (const auto& a : args) words.push_back(a);
        std::vector<char*> argv;
        // The pointers are taken once words is complete, because growing that vector could move
        // the strings.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(program_path.c_str(), argv.data());
        ::_exit(121);
    }
    RunResult result;
    int wstatus = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(60);
    // The child's pidfd turns readable as it ends: the wait ends then, not at the next tick of
    // a poll. The kill moment, or the limit, is the timeout.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        // Checked before the time limit, so a child that has already ended is reported with its
        // own status. An early wake-up from the wait below just leads back here.
        if (::waitpid(child, &wstatus, WNOHANG) == child) break;
        const bool killing = kill_after.count() > 0;
        // kill_after replaces the 60-second limit, even when it is longer.
        const auto until = killing ? started + kill_after : deadline;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &wstatus, 0);
            if (!killing) result.error_output = "killed after 60 s\n";
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
        if (ended >= 0) {
            pollfd child_fd{ended, POLLIN, 0};
            // ppoll takes seconds and nanoseconds, fine enough for a kill_after in microseconds:
            // 1.5 s left becomes 1 and 500000000.
            const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                                   static_cast<long>(left.count() % 1000000000)};
            ::ppoll(&child_fd, 1, &timeout, nullptr);
        } else {
            // A kernel without pidfds: a short sleep.
            std::this_thread::sleep_for(
                std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(1)));
        }
    }
    if (ended >= 0) ::close(ended);
    // A signal is reported the way a shell does it: SIGKILL gives 128 + 9 = 137.
    result.exit_status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    std::string all = slurp(log);
    // Parsing starts where the previous run's log ended: with 9000 bytes before and 15000 now, the
    // last 6000 are read. The min keeps substr from throwing if the log has become shorter.
    result.dumps =
        parse_screen_log(std::string_view(all).substr(std::min(log_offset_, all.size())));
    log_offset_ = all.size();
    // Appended, so that the time-limit message set above stays in front of the program's own
    // output.
    result.error_output += slurp(errors);
    return result;
}

}  // namespace scenario
