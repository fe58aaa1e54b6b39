// The terminal console in a real terminal: console_probe runs in a detached tmux session, keys
// come from `tmux send-keys`, the screen from `tmux capture-pane`. Each test has its own tmux
// server (-L), killed at the end; every wait is polled with a bound, so nothing hangs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(15);

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command line; its standard output.
std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int rc = ::pclose(pipe);
    if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool wait_for(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

bool tmux_installed() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

class TmuxProbe : public testing::Test {
  protected:
    void SetUp() override {
        if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
        static int counter = 0;
        socket_ = "korvalden-term-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        char pattern[] = "/tmp/korvalden-term-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }

    void TearDown() override {
        if (!socket_.empty()) tmux("kill-server");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string tmux(const std::string& arguments) {
        return run("env -u TMUX tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
    }

    // Starts a shell script in a detached session of the given size that records the tty
    // settings, runs the probe (its key reads with `probe_wait` as the timeout), records its
    // exit status and the settings again, and stays.
    void start(int columns, int rows, const std::string& probe_wait = "-1",
               const std::string& term = "") {
        std::ofstream script(dir_ / "run.sh");
        script << "cd '" << dir_.string() << "' || exit 1\n"
               << "stty -g > stty-before.txt\n"
               << "echo BEFORE-PROBE\n"
               << (term.empty() ? "" : "TERM=" + term + " ") << "PROBE_WAIT=" << probe_wait << " '"
               << CONSOLE_PROBE_PATH
               << "' . 2> probe-stderr.txt\n"
               // The settings after the probe are recorded before its status shows that it ended,
               // so a test that sees the status never reads them half written.
               << "echo $? > status.tmp\n"
               << "stty -g > stty-after.txt\n"
               << "mv status.tmp status.txt\n"
               << "echo AFTER-PROBE\n"
               << "exec sleep 300\n";
        script.close();
        tmux("new-session -d -s probe -x " + std::to_string(columns) + " -y " +
             std::to_string(rows) + " \"sh '" + (dir_ / "run.sh").string() + "'\"");
    }

    std::string capture(bool with_escapes = false) {
        return tmux(std::string("capture-pane -p ") + (with_escapes ? "-e " : "") + "-t probe");
    }
    // The pane with its scrolled-off history.
    std::string capture_history() { return tmux("capture-pane -p -S -100 -t probe"); }

    void send(const std::string& keys) { tmux("send-keys -t probe " + keys); }

    std::string keys_got() { return read_text(dir_ / "keys.txt"); }
    int key_count() {
        std::string keys = keys_got();
        return static_cast<int>(std::count(keys.begin(), keys.end(), '\n'));
    }

    // Sends one key and waits until the probe has recorded it.
    void press(const std::string& key) {
        int before = key_count();
        send(key);
        EXPECT_TRUE(wait_for([&] { return key_count() > before; })) << "no key for " << key;
    }

    bool probe_ended() { return fs::exists(dir_ / "status.txt"); }
    std::string status() { return read_text(dir_ / "status.txt"); }
    bool probe_drawn() { return capture().find("TERMINAL PROBE") != std::string::npos; }

    std::string socket_;
    fs::path dir_;
};

TEST_F(TmuxProbe, KeysArriveAsDosKeysGlyphsShowAndTheTerminalIsRestored) {
    start(80, 25);
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();

    std::string screen = capture();
    EXPECT_NE(screen.find("┌──────────────────┐"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│  TERMINAL PROBE  │"), std::string::npos) << screen;
    EXPECT_NE(screen.find("└──────────────────┘"), std::string::npos) << screen;
    EXPECT_NE(screen.find("GLYPHS:☺☻♥⌂ |"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("BEFORE-PROBE"), std::string::npos) << "not on the alternate screen";
    std::string coloured = capture(true);
    // Black on a bright cyan background; blinking light cyan.
    EXPECT_NE(coloured.find("\x1b[30m\x1b[106mHIGHLIGHT"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[5m\x1b[96mBLINK"), std::string::npos) << coloured;

    // Ctrl+C and Ctrl+Q are keys (no signals, no flow control); é is CP437 130.
    for (const char* key : {"F7", "Up", "Escape", "Home", "End", "F1", "F10", "PPage", "DC",
                            "Enter", "BSpace", "C-c", "C-q", "-l é"})
        press(key);
    ASSERT_TRUE(wait_for([&] { return capture().find("<#130>") != std::string::npos; }));
    send("C-s");
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();

    EXPECT_EQ(keys_got(),
              "<F7>\n<Up>\n<Esc>\n<Home>\n<End>\n<F1>\n<F10>\n<PgUp>\n<Del>\n<Enter>\n<BS>\n"
              "<Ctrl-C>\n<Ctrl-Q>\n<#130>\n<Ctrl-S>\n");
    EXPECT_EQ(status(), "0\n");
    EXPECT_EQ(read_text(dir_ / "stty-after.txt"), read_text(dir_ / "stty-before.txt"));
    ASSERT_TRUE(wait_for([&] { return capture().find("AFTER-PROBE") != std::string::npos; }));
    // Back on the shell's screen, with the probe's last screen left on it as text, as a DOS
    // program left its screen: no colours, no control bytes.
    screen = capture_history();
    auto before = screen.find("BEFORE-PROBE");
    auto left = screen.find("│  TERMINAL PROBE  │");
    auto after = screen.find("AFTER-PROBE");
    EXPECT_NE(before, std::string::npos) << screen;
    EXPECT_NE(left, std::string::npos) << screen;
    EXPECT_LT(before, left) << screen;
    EXPECT_LT(left, after) << screen;
    EXPECT_EQ(capture(true).find("\x1b[106m"), std::string::npos);
    EXPECT_EQ(read_text(dir_ / "probe-stderr.txt"), "");
}

TEST_F(TmuxProbe, ReleaseGivesTheTerminalBackAndReacquireRedraws) {
    start(80, 25, "0.3");
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
    press("C-r");
    ASSERT_TRUE(wait_for([&] { return fs::exists(dir_ / "released-stty.txt"); }));
    EXPECT_TRUE(wait_for([&] {
        return read_text(dir_ / "released-stty.txt") == read_text(dir_ / "stty-before.txt");
    }));
    // Back in raw mode on a redrawn screen: keys still arrive one by one, the box is there.
    press("F7");
    EXPECT_TRUE(probe_drawn()) << capture();
    send("C-s");
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
    EXPECT_EQ(keys_got(), "<Ctrl-R>\n<F7>\n<Ctrl-S>\n");
    EXPECT_EQ(read_text(dir_ / "stty-after.txt"), read_text(dir_ / "stty-before.txt"));
}

// Long work that reads no key still reaches the terminal: at once through a refresh asked for
// now, and as it goes through the rate-limited one.
TEST_F(TmuxProbe, RefreshesShowLongWorkThatReadsNoKey) {
    start(80, 25);
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
    press("C-w");
    EXPECT_TRUE(wait_for([&] { return capture().find("WORKING") != std::string::npos; }))
        << capture();
    EXPECT_TRUE(wait_for([&] { return capture().find("TICKS ") != std::string::npos; }))
        << capture();
    EXPECT_EQ(capture().find("WORK DONE"), std::string::npos);  // still at work
    std::ofstream(dir_ / "work-done.txt") << "\n";
    EXPECT_TRUE(wait_for([&] { return capture().find("WORK DONE") != std::string::npos; }))
        << capture();
    send("C-s");
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
    EXPECT_EQ(keys_got(), "<Ctrl-W>\n<Ctrl-S>\n");
}

TEST_F(TmuxProbe, KeysComeThroughReadsThatOnlyLook) {
    start(80, 25, "0");
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
    for (const char* key : {"F7", "Escape", "Down", "a"}) press(key);
    send("C-s");
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
    EXPECT_EQ(keys_got(), "<F7>\n<Esc>\n<Down>\na\n<Ctrl-S>\n");
}

TEST_F(TmuxProbe, TerminatingSignalRestoresTheTerminal) {
    start(80, 25);
    ASSERT_TRUE(wait_for([&] { return probe_drawn() && fs::exists(dir_ / "pid.txt"); }));
    pid_t pid = std::stoi(read_text(dir_ / "pid.txt"));
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
    EXPECT_EQ(status(), std::to_string(128 + SIGTERM) + "\n");  // died of the signal
    EXPECT_EQ(read_text(dir_ / "stty-after.txt"), read_text(dir_ / "stty-before.txt"));
    ASSERT_TRUE(wait_for([&] { return capture().find("AFTER-PROBE") != std::string::npos; }));
    EXPECT_NE(capture().find("BEFORE-PROBE"), std::string::npos) << capture();
}

TEST_F(TmuxProbe, WindowBelow80By25IsRefusedWithAClearMessage) {
    start(70, 20);
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
    EXPECT_EQ(status(), "2\n");
    EXPECT_EQ(read_text(dir_ / "probe-stderr.txt"),
              "PROBE: the terminal is 70 x 20; it must be at least 80 x 25\n");
    EXPECT_EQ(read_text(dir_ / "stty-after.txt"), read_text(dir_ / "stty-before.txt"));
}

// Without an alternate screen (the Linux console, a vt100) the last screen is printed from
// row 1, not where the cursor was over the program's screen.
TEST_F(TmuxProbe, LastScreenIsPrintedFromRow1WithoutAnAlternateScreen) {
    for (const char* term : {"linux", "vt100"}) {
        SCOPED_TRACE(term);
        // Each terminal gets a server of its own: a server still going away after kill-server
        // could take the socket of the next one with it.
        tmux("kill-server");
        socket_ += std::string("-") + term;
        fs::remove(dir_ / "status.txt");
        start(80, 25, "-1", term);
        ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
        for (const char* key : {"F7", "F8", "F9", "a", "b"}) press(key);
        send("C-s");
        ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
        ASSERT_TRUE(wait_for([&] { return capture().find("AFTER-PROBE") != std::string::npos; }));
        // The last screen as text, whole and in order from a row of its own (not glued to the
        // row the cursor was on), 25 rows down to its last one, then the shell's next line.
        std::string history = capture_history();
        const std::string top = std::string(30, ' ') + "┌──────────────────┐\n";
        std::size_t at = history.rfind(top);
        ASSERT_NE(at, std::string::npos) << history;
        EXPECT_TRUE(at == 0 || history[at - 1] == '\n') << history;
        std::string last_screen = history.substr(at);
        std::vector<std::string> rows;
        std::istringstream lines(last_screen);
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        ASSERT_GE(rows.size(), 26u) << last_screen;
        EXPECT_EQ(rows[1], std::string(30, ' ') + "│  TERMINAL PROBE  │") << last_screen;
        EXPECT_EQ(rows[4], " HIGHLIGHT   BLINK") << last_screen;
        EXPECT_EQ(rows[9], " KEYS: <F7> <F8> <F9> a b <Ctrl-S>") << last_screen;
        EXPECT_EQ(rows[24], std::string(29, ' ') + "Ctrl+S: End probe") << last_screen;
        EXPECT_EQ(rows[25], "AFTER-PROBE") << last_screen;
    }
}

// A hand-over keeps the terminal on the program's screen: the next program neither leaves nor
// enters the alternate screen, nor clears and redraws; it sends what differs (here one line).
TEST_F(TmuxProbe, AHandOverKeepsTheScreenAndSendsOnlyWhatDiffers) {
    start(80, 25);
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
    press("F7");
    const fs::path bytes_file = dir_ / "pane.bytes";
    tmux("pipe-pane -o -t probe \"cat >> '" + bytes_file.string() + "'\"");
    press("C-x");
    ASSERT_TRUE(wait_for([&] { return capture().find("GENERATION 2") != std::string::npos; }))
        << capture();
    press("F8");
    tmux("pipe-pane -t probe");
    std::string bytes = read_text(bytes_file);
    EXPECT_EQ(bytes.find("\x1b[?1049l"), std::string::npos) << bytes.size();
    EXPECT_EQ(bytes.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_LT(bytes.size(), 200u) << "a hand-over should not redraw the screen";
    EXPECT_FALSE(fs::exists(dir_ / "handover-failed.txt"));
    send("C-s");
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
    EXPECT_EQ(status(), "0\n");
    EXPECT_EQ(keys_got(), "<F7>\n<Ctrl-X>\n<F8>\n<Ctrl-S>\n");
    EXPECT_EQ(read_text(dir_ / "stty-after.txt"), read_text(dir_ / "stty-before.txt"));
}

// A window made smaller than 80 x 25 while the program runs shows a centred notice; a key
// typed meanwhile is held, not acted on, and comes through once the window is big again and
// the screen redrawn.
TEST_F(TmuxProbe, AShrunkWindowShowsANoticeHoldsKeysAndRedrawsWhenGrownBack) {
    start(80, 25);
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
    tmux("resize-window -t probe -x 60 -y 20");
    ASSERT_TRUE(wait_for([&] {
        return capture().find("Please enlarge the window to 80 x 25") != std::string::npos;
    })) << capture();
    std::istringstream lines(capture());
    std::string line;
    int row = 0, notice_row = 0;
    while (std::getline(lines, line)) {
        ++row;
        if (line.find("Please enlarge") != std::string::npos) {
            notice_row = row;
            EXPECT_EQ(line, std::string(12, ' ') + "Please enlarge the window to 80 x 25");
        }
    }
    EXPECT_EQ(notice_row, 10);
    EXPECT_EQ(capture().find("TERMINAL PROBE"), std::string::npos);
    send("F7");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(key_count(), 0) << "a key was acted on while the notice was up";
    tmux("resize-window -t probe -x 80 -y 25");
    ASSERT_TRUE(wait_for([&] { return probe_drawn(); })) << capture();
    ASSERT_TRUE(wait_for([&] { return key_count() == 1; }));
    EXPECT_EQ(keys_got(), "<F7>\n");
    EXPECT_EQ(capture().find("Please enlarge"), std::string::npos) << capture();
    send("C-s");
    ASSERT_TRUE(wait_for([&] { return probe_ended(); })) << capture();
}

TEST(TerminalConsole, RefusesToRunWithoutATerminal) {
    char pattern[] = "/tmp/korvalden-term-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    int status = -1;
    run("'" CONSOLE_PROBE_PATH "' '" + dir.string() + "' < /dev/null > /dev/null 2> '" +
            (dir / "err.txt").string() + "'",
        &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(
        read_text(dir / "err.txt").find("PROBE: standard input and output must be a terminal"),
        std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
