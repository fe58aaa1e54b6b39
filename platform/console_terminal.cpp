// The terminal console. The tty is in raw mode (no echo, no line editing, no signals from keys,
// no flow control, no output processing) on the alternate screen, keypad transmit mode on and
// auto-margins off, while the console holds it; release() gives it back exactly as found.
//
// Every way out restores the tty: release() on the normal end and before a hand-over or child
// program, an atexit handler for std::exit paths, and handlers for the terminating and crash
// signals. The handlers only call tcsetattr and write a reset string prepared beforehand (both
// async-signal-safe), then let the signal take its course.
#include "platform/console_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/terminal_info.h"
#include "platform/terminal_output.h"

namespace platform {

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
// How long a lone Esc waits for the rest of a sequence.
constexpr double kEscapeWaitSeconds = 0.05;

// ---- State shared with the signal handlers: plain data, set before g_tty_taken is 1. ----

volatile std::sig_atomic_t g_tty_taken = 0;
termios g_original_termios{};
char g_leave_bytes[512];
std::size_t g_leave_size = 0;
int g_wake_pipe[2] = {-1, -1};  // SIGWINCH writes a byte here to wake the key wait

// The signals that end the program (restore, then the default action) and those of a crash
// (restore, then the handler that was there before, so a sanitizer still reports).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous_crash_action[sizeof kCrashSignals / sizeof kCrashSignals[0]];

void write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
        } else {
            return;  // the terminal is gone
        }
    }
}

// Async-signal-safe: gives the tty back if the console holds it.
void restore_tty() {
    if (!g_tty_taken) return;
    int saved_errno = errno;
    write_all(kOutput, g_leave_bytes, g_leave_size);
    ::tcsetattr(kInput, TCSANOW, &g_original_termios);
    g_tty_taken = 0;
    errno = saved_errno;
}

void on_ending_signal(int signal_number) {
    restore_tty();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void on_crash_signal(int signal_number, siginfo_t* info, void*) {
    restore_tty();
    for (std::size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        if (kCrashSignals[i] == signal_number)
            ::sigaction(signal_number, &g_previous_crash_action[i], nullptr);
    // A fault repeats when the handler returns and meets the previous handler; a signal that
    // was sent (abort(), kill) is raised again, as returning would just carry on.
    if (info == nullptr || info->si_code <= 0) ::raise(signal_number);
}

void on_window_change(int) {
    int saved_errno = errno;
    if (g_wake_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_wake_pipe[1], "w", 1);
    }
    errno = saved_errno;
}

void install_handlers_once() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    if (::pipe(g_wake_pipe) == 0) {
        for (int fd : g_wake_pipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    } else {
        g_wake_pipe[0] = g_wake_pipe[1] = -1;
    }

    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_ending_signal;
    for (int signal_number : kEndingSignals) {
        struct sigaction previous {};
        ::sigaction(signal_number, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) continue;  // keep what the parent asked (nohup)
        ::sigaction(signal_number, &action, nullptr);
    }
    struct sigaction crash_action {};
    sigemptyset(&crash_action.sa_mask);
    crash_action.sa_sigaction = on_crash_signal;
    crash_action.sa_flags = SA_SIGINFO;
    for (std::size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        ::sigaction(kCrashSignals[i], &crash_action, &g_previous_crash_action[i]);
    action.sa_handler = on_window_change;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, nullptr);

    std::atexit(restore_tty);
}

// The terminal's size, from the tty or else from terminfo; 0 where unknown.
void window_size(const TerminalInfo& info, int& rows, int& columns) {
    winsize size{};
    rows = columns = 0;
    if (::ioctl(kOutput, TIOCGWINSZ, &size) == 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    }
    if (rows <= 0) rows = info.number("lines");
    if (columns <= 0) columns = info.number("cols");
    if (rows < 0) rows = 0;
    if (columns < 0) columns = 0;
}

// The terminfo key strings the decoder adds to its built-in sequences.
struct TerminfoKey {
    const char* capability;
    char scan;
    char plain;
};
constexpr TerminfoKey kTerminfoKeys[] = {
    {"kf1", keys::kScanF1, 0},
    {"kf2", keys::kScanF2, 0},
    {"kf3", keys::kScanF3, 0},
    {"kf4", keys::kScanF4, 0},
    {"kf5", keys::kScanF5, 0},
    {"kf6", keys::kScanF6, 0},
    {"kf7", keys::kScanF7, 0},
    {"kf8", keys::kScanF8, 0},
    {"kf9", keys::kScanF9, 0},
    {"kf10", keys::kScanF10, 0},
    {"kcuu1", keys::kScanUp, 0},
    {"kcud1", keys::kScanDown, 0},
    {"kcub1", keys::kScanLeft, 0},
    {"kcuf1", keys::kScanRight, 0},
    {"khome", keys::kScanHome, 0},
    {"kend", keys::kScanEnd, 0},
    {"kich1", keys::kScanIns, 0},
    {"kdch1", keys::kScanDel, 0},
    {"kpp", keys::kScanPgUp, 0},
    {"knp", keys::kScanPgDn, 0},
    {"kent", 0, '\r'},
    {"kcbt", 15, 0},
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class TerminalConsole : public Console {
  public:
    TerminalConsole(std::string program_name, TerminalInfo info);
    ~TerminalConsole() override { release(); }

    void present() override;
    std::optional<std::string> read_key(double timeout_seconds) override;
    void beep() override;
    void release() override;
    void hand_over_release() override;
    void finish() override;
    void reacquire() override;
    Clock& clock() override { return clock_; }

  private:
    void acquire();
    // After a change of the window size: the notice while it is too small, else a redraw.
    void window_changed();
    void show_small_window_notice(int rows, int columns);
    void send(const std::string& bytes) { write_all(kOutput, bytes.data(), bytes.size()); }
    // Reads what the terminal sent into the decoder; false when the terminal is gone.
    bool read_input();
    [[noreturn]] void terminal_lost();

    std::string program_name_;
    TerminalInfo info_;
    SystemClock clock_;
    KeyDecoder decoder_;
    TerminalControls controls_;
    std::string enter_bytes_;          // alternate screen, keypad mode, auto-margins off
    std::string enter_kept_bytes_;     // the same without the alternate screen (after a hand-over)
    std::string clear_bytes_;          // clears the screen, cursor to row 1
    bool take_handed_screen_ = false;  // the program handing over left its screen on
    Screen handed_screen_;
    bool window_small_ = false;  // below 80 × 25 since the start: the notice is up
    std::string leave_bytes_;    // the reverse, with attributes reset and the cursor shown
    std::string bell_;
    std::optional<Screen> shown_;   // what the terminal shows; none: redraw everything
    TerminalState terminal_state_;  // its colour and cursor place after the last update
    bool taken_ = false;
    std::chrono::steady_clock::time_point last_input_{};  // when bytes last came in
};

TerminalConsole::TerminalConsole(std::string program_name, TerminalInfo info)
    : program_name_(std::move(program_name)), info_(info) {
    auto capability = [&](const char* name, const char* fallback) {
        if (auto value = info_.string(name)) return *value;
        // Without a terminfo entry assume the ANSI / xterm behaviour; with one, trust it.
        return info_.loaded() ? std::string() : std::string(fallback);
    };
    controls_.hide_cursor = capability("civis", "\x1b[?25l");
    controls_.show_cursor = capability("cnorm", "\x1b[?25h");
    bell_ = capability("bel", "\a");
    if (bell_.empty()) bell_ = "\a";
    std::string sgr0 = capability("sgr0", "\x1b[0m");
    if (sgr0.empty()) sgr0 = "\x1b[0m";
    // Auto-margins off keeps a glyph in the last cell from scrolling the screen.
    enter_kept_bytes_ = capability("smkx", "") + capability("rmam", "\x1b[?7l");
    enter_bytes_ = capability("smcup", "\x1b[?1049h") + enter_kept_bytes_;
    clear_bytes_ = capability("clear", "\x1b[H\x1b[2J");
    if (clear_bytes_.empty()) clear_bytes_ = "\x1b[H\x1b[2J";
    leave_bytes_ = sgr0 + controls_.show_cursor + capability("rmkx", "") +
                   capability("smam", "\x1b[?7h") + capability("rmcup", "\x1b[?1049l");
    if (leave_bytes_.size() > sizeof g_leave_bytes) leave_bytes_.resize(sizeof g_leave_bytes);

    for (const TerminfoKey& key : kTerminfoKeys)
        if (auto bytes = info_.string(key.capability))
            decoder_.add_sequence(
                *bytes, key.scan != 0 ? keys::extended(key.scan) : std::string(1, key.plain));
    if (const char* image = std::getenv(kScreenVariable)) {
        take_handed_screen_ = screen_from_image(image, handed_screen_);
        ::unsetenv(kScreenVariable);  // not for a child program
        if (take_handed_screen_) screen_ = handed_screen_;
    }
    install_handlers_once();
    acquire();
}

void TerminalConsole::acquire() {
    if (taken_) return;
    termios original{};
    if (::tcgetattr(kInput, &original) != 0) return;
    termios raw = original;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    // The handlers' copy first, then the flag: a signal from here on restores.
    g_original_termios = original;
    std::memcpy(g_leave_bytes, leave_bytes_.data(), leave_bytes_.size());
    g_leave_size = leave_bytes_.size();
    g_tty_taken = 1;
    taken_ = true;
    // TCSANOW: keys typed ahead (during a hand-over) stay to be read.
    ::tcsetattr(kInput, TCSANOW, &raw);
    terminal_state_ = TerminalState{};
    if (take_handed_screen_) {
        // Still on the screen the last program left: only what differs goes out.
        take_handed_screen_ = false;
        send(enter_kept_bytes_);
        shown_ = handed_screen_;
    } else {
        send(enter_bytes_);
        shown_.reset();
    }
}

void TerminalConsole::release() {
    if (!taken_) return;
    taken_ = false;
    restore_tty();
    shown_.reset();
}

void TerminalConsole::hand_over_release() {
    if (!taken_) return;
    present();
    ::setenv(kScreenVariable, screen_image(shown_ ? *shown_ : screen_).c_str(), 1);
    taken_ = false;
    // The tty settings only: no leaving the alternate screen, no redraw by the next program.
    ::tcsetattr(kInput, TCSANOW, &g_original_termios);
    g_tty_taken = 0;
    shown_.reset();
}

void TerminalConsole::finish() {
    bool was_taken = taken_;
    release();
    if (!was_taken) return;
    // From row 1, as a DOS program left its screen, on every terminal: one without an
    // alternate screen would otherwise print it where the cursor was, over the program's.
    send(clear_bytes_);
    int last = Screen::kRows;
    while (last > 0 && screen_.row_bytes(last).find_first_not_of(' ') == std::string::npos) --last;
    std::string text;
    for (int row = 1; row <= last; ++row) {
        std::string bytes = screen_.row_bytes(row);
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        for (char c : bytes) text += cell_glyph(static_cast<unsigned char>(c));
        text += '\n';
    }
    send(text);
}

void TerminalConsole::reacquire() {
    acquire();
    present();
}

void TerminalConsole::present() {
    if (!taken_ || window_small_) return;
    std::string bytes =
        render_screen(shown_ ? &*shown_ : nullptr, screen_, controls_, &terminal_state_);
    if (!bytes.empty()) send(bytes);
    shown_ = screen_;
}

void TerminalConsole::show_small_window_notice(int rows, int columns) {
    std::string text = kWindowTooSmallNotice;
    std::string size =
        "(the window is " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
    int row = rows > 1 ? rows / 2 : 1;
    auto column_for = [&](const std::string& line) {
        int free = columns - static_cast<int>(line.size());
        return free > 0 ? free / 2 + 1 : 1;
    };
    std::string out = "\x1b[0m" + clear_bytes_ + controls_.hide_cursor;
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column_for(text)) + "H" + text;
    if (row + 1 <= rows)
        out +=
            "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column_for(size)) + "H" + size;
    send(out);
}

void TerminalConsole::window_changed() {
    int rows = 0, columns = 0;
    window_size(info_, rows, columns);
    bool small = (rows > 0 && rows < Screen::kRows) || (columns > 0 && columns < Screen::kColumns);
    window_small_ = small;
    // The terminal may have reflowed or cleared: draw it all again (or the notice).
    shown_.reset();
    terminal_state_ = TerminalState{};
    if (small)
        show_small_window_notice(rows, columns);
    else
        present();
}

void TerminalConsole::beep() {
    if (taken_) send(bell_);
}

void TerminalConsole::terminal_lost() {
    release();
    std::fprintf(stderr, "%s: the terminal was closed\n", program_name_.c_str());
    end_program(kExitNoTerminal);
}

bool TerminalConsole::read_input() {
    char bytes[256];
    for (;;) {
        ssize_t n = ::read(kInput, bytes, sizeof bytes);
        if (n > 0) {
            decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;  // end of file or an error: hung up
    }
}

std::optional<std::string> TerminalConsole::read_key(double timeout_seconds) {
    present();
    const auto start = std::chrono::steady_clock::now();
    bool looked = false;  // the terminal was asked at least once (so a timeout of 0 reads too)
    for (;;) {
        // While the window is too small the keys wait in the decoder, to be read when the
        // screen is back: none is lost, none acts on a screen the operator cannot see.
        if (!window_small_)
            if (auto key = decoder_.take_key()) return key;
        // Held bytes that nothing followed within the Esc wait: a lone Esc, or a fragment.
        if (decoder_.waiting() && seconds_since(last_input_) >= kEscapeWaitSeconds) {
            decoder_.time_out();
            continue;
        }
        // Wait for what is left of the timeout (forever when negative), and while bytes are
        // held no longer than the rest of the Esc wait.
        int wait_ms = -1;
        if (timeout_seconds >= 0) {
            double left = timeout_seconds - seconds_since(start);
            if (left <= 0 && looked) return std::nullopt;  // held bytes stay for the next call
            wait_ms = left <= 0 ? 0 : static_cast<int>(left * 1000.0 + 0.999);
        }
        if (decoder_.waiting()) {
            double left = kEscapeWaitSeconds - seconds_since(last_input_);
            int escape_ms = static_cast<int>(left * 1000.0 + 0.999);
            if (wait_ms < 0 || escape_ms < wait_ms) wait_ms = escape_ms;
        }

        pollfd fds[2] = {{kInput, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
        int ready = ::poll(fds, g_wake_pipe[0] >= 0 ? 2 : 1, wait_ms);
        looked = true;
        if (ready < 0) {
            if (errno == EINTR) continue;
            terminal_lost();
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            char drain[32];
            while (::read(g_wake_pipe[0], drain, sizeof drain) > 0) {
            }
            window_changed();
        }
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            if (!read_input()) terminal_lost();
            last_input_ = std::chrono::steady_clock::now();
        }
    }
}

}  // namespace

std::unique_ptr<Console> make_terminal_console(std::string program_name) {
    if (!::isatty(kInput) || !::isatty(kOutput)) {
        std::fprintf(stderr,
                     "%s: standard input and output must be a terminal "
                     "(KORVALDEN_CONSOLE=headless runs without one)\n",
                     program_name.c_str());
        std::exit(kExitNoTerminal);
    }
    TerminalInfo info(kOutput);
    int rows = 0, columns = 0;
    window_size(info, rows, columns);
    // An unknown size (0) is let through: the check is for a terminal known to be small.
    if ((rows > 0 && rows < Screen::kRows) || (columns > 0 && columns < Screen::kColumns)) {
        // A program handed over to left the terminal on its screen: give the shell's back.
        if (std::getenv(kScreenVariable) != nullptr) {
            std::string leave =
                "\x1b[0m" + info.string("rmcup").value_or(info.loaded() ? "" : "\x1b[?1049l");
            [[maybe_unused]] ssize_t n = ::write(kOutput, leave.data(), leave.size());
        }
        std::fprintf(stderr, "%s: the terminal is %d x %d; it must be at least %d x %d\n",
                     program_name.c_str(), columns, rows, Screen::kColumns, Screen::kRows);
        std::exit(kExitNoTerminal);
    }
    return std::make_unique<TerminalConsole>(std::move(program_name), info);
}

}  // namespace platform
