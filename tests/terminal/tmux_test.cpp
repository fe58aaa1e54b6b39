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
    void start(int columns, int rows, const std::string& probe_wait = "-1") {
        std::ofstream script(dir_ / "run.sh");
        script << "cd '" << dir_.string() << "' || exit 1\n"
               << "stty -g > stty-before.txt\n"
               << "echo BEFORE-PROBE\n"
               << "PROBE_WAIT=" << probe_wait << " '" << CONSOLE_PROBE_PATH
               << "' . 2> probe-stderr.txt\n"
               << "echo $? > status.tmp && mv status.tmp status.txt\n"
               << "stty -g > stty-after.txt\n"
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
