// Starting programs: the hand-over by exec with the block in the environment (through the
// probe program), the command tail, the installation's BACK as a child, and COPY *.* dir.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "platform/console_headless.h"
#include "platform_rig.h"

namespace {

using platform::HeadlessConsole;
using platform::HostDisk;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::read_host;
using platform_rig::ScopedCwd;
using platform_rig::ScopedEnv;
using platform_rig::TempMachine;
using platform_rig::write_host;
namespace dos_error = platform::dos_error;

HeadlessConsole quiet_console() {
    return HeadlessConsole("TEST", platform::DateTime{}, "", [] { return -1; });
}

int wait_for(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HandOver, HexTextCarriesEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(platform::encode_hex(std::string("\0\x0f\x1b\xff", 4)), "000f1bff");
    std::string back;
    ASSERT_TRUE(platform::decode_hex(platform::encode_hex(all), back));
    EXPECT_EQ(back, all);
    ASSERT_TRUE(platform::decode_hex("00FF", back));
    EXPECT_EQ(back, std::string("\0\xff", 2));
    EXPECT_FALSE(platform::decode_hex("abc", back));
    EXPECT_FALSE(platform::decode_hex("0g", back));
}

// The probe in a drive folder under a lower-case bare name, so that "P:\HANDOVER.EXE" finds it
// only by matching the case and dropping the ".EXE".
struct ProbeMachine {
    ProbeMachine() : machine("P") {
        EXPECT_EQ(::symlink(KORVALDEN_HANDOVER_PROBE, machine.host('P', "handover").c_str()), 0);
    }
    std::string out() const { return machine.root() + "/block.out"; }
    TempMachine machine;
};

TEST(HandOver, CarriesTheBlockUnchangedThroughTwoExecs) {
    ProbeMachine probe;
    std::string block = std::string("\0\x0f\x1b\xff", 4) + "1989TALY\r\n";
    for (int b = 255; b >= 0; --b) block += static_cast<char>(b);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("KORVALDEN_MACHINE", probe.machine.root().c_str(), 1);
        ::unsetenv("KORVALDEN_DRIVE_P");
        ::setenv("KORVALDEN_PROBE_OUT", probe.out().c_str(), 1);
        ::setenv("KORVALDEN_PROBE_HOPS", "1", 1);
        ::setenv("KORVALDEN_PROBE_NEXT", "P:\\HANDOVER.EXE", 1);
        HostDisk disk(platform::DriveMap::from_environment());
        HeadlessConsole console = quiet_console();
        (void)platform::hand_over(disk, console, "P:\\HANDOVER.EXE", block);
        ::_exit(99);  // only a failed hand-over comes back
    }
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_EQ(read_host(probe.out() + ".trail"), "HANDOVER\nHANDOVER\n");  // two programs ran
    EXPECT_EQ(read_host(probe.out()), block);
}

// KORVALDEN_CRASH_AFTER_WRITES=N counts the writes of the whole chain: three probes, handing
// over one to the next, each write one file; the Nth write ends the chain with status 137.
TEST(HandOver, TheCrashCountGoesOnToTheProgramHandedOverTo) {
    const struct {
        int crash_after;
        int started;  // probes, each of which made its write
        int status;
    } cases[] = {{1, 1, 137}, {2, 2, 137}, {3, 3, 137}, {4, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crash_after);
        ProbeMachine probe;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("KORVALDEN_MACHINE", probe.machine.root().c_str(), 1);
            ::unsetenv("KORVALDEN_DRIVE_P");
            ::setenv("KORVALDEN_PROBE_OUT", probe.out().c_str(), 1);
            ::setenv("KORVALDEN_PROBE_HOPS", "2", 1);
            ::setenv("KORVALDEN_PROBE_NEXT", "P:\\HANDOVER.EXE", 1);
            ::setenv("KORVALDEN_PROBE_WRITE", "1", 1);
            ::setenv("KORVALDEN_CRASH_AFTER_WRITES", std::to_string(c.crash_after).c_str(), 1);
            ::execl(KORVALDEN_HANDOVER_PROBE, "HANDOVER", static_cast<char*>(nullptr));
            ::_exit(99);
        }
        EXPECT_EQ(wait_for(child), c.status);
        std::string trail;
        for (int i = 0; i < c.started; ++i) trail += "HANDOVER\n";
        EXPECT_EQ(read_host(probe.out() + ".trail"), trail);
        // The write that crashed reached the disk; none came after it.
        for (int hops = 2, made = 0; hops >= 0; --hops, ++made) {
            const std::string name = "HOP" + std::to_string(hops) + ".TXT";
            EXPECT_EQ(host_exists(probe.machine.host('P', name)), made < c.started) << name;
        }
        EXPECT_EQ(host_exists(probe.out()), c.status == 0);
    }
}

TEST(HandOver, AProgramStartedWithoutABlockSeesAnEmptyOne) {
    ProbeMachine probe;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv(platform::kBlockVariable);
        ::setenv("KORVALDEN_PROBE_OUT", probe.out().c_str(), 1);
        ::setenv("KORVALDEN_PROBE_HOPS", "0", 1);
        ::execl(KORVALDEN_HANDOVER_PROBE, "HANDOVER", static_cast<char*>(nullptr));
        ::_exit(99);
    }
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_TRUE(host_exists(probe.out()));
    EXPECT_EQ(read_host(probe.out()), "");
}

TEST(HandOver, AProgramThatCannotBeStartedIsAStatusAndNothingChanges) {
    ProbeMachine probe;
    write_host(probe.machine.host('P', "PLAIN.EXE"), "not a program");
    ::chmod(probe.machine.host('P', "PLAIN.EXE").c_str(), 0644);
    ScopedEnv no_block(platform::kBlockVariable, std::nullopt);
    HostDisk disk(probe.machine.map());
    HeadlessConsole console = quiet_console();
    const struct {
        const char* program;
        int error;
    } cases[] = {
        {"P:\\SETUP.EXE", dos_error::kFileNotFound},
        {"P:\\PAY89\\SETUP.EXE", dos_error::kPathNotFound},
        {"Q:\\SETUP.EXE", dos_error::kPathNotFound},
        {"P:\\PLAIN.EXE", dos_error::kPermissionDenied},
    };
    for (const auto& c : cases) {
        platform::Status status = platform::hand_over(disk, console, c.program, "block");
        EXPECT_EQ(status.error(), c.error) << c.program;
        EXPECT_FALSE(status.context().empty()) << c.program;
    }
    EXPECT_EQ(std::getenv(platform::kBlockVariable), nullptr);
}

TEST(CommandTail, WordsAfterTheProgramNameJoinedByBlanks) {
    char name[] = "SETUP", delete_word[] = "DELETE", ytd[] = "YTD";
    char* with_words[] = {name, delete_word, ytd, nullptr};
    char* without[] = {name, nullptr};
    EXPECT_EQ(platform::command_tail(3, with_words), "DELETE YTD");
    EXPECT_EQ(platform::command_tail(1, without), "");
}

// BACK runs as a child without a shell. Headless, it gets no standard input, so the key script
// stays for the programs; and it starts with SIGPIPE at its default even though a printer pipe
// made this process ignore it.
TEST(ChildProgram, BackRunsAndLeavesTheKeyScriptAlone) {
    TempMachine machine("C");
    make_host_dir(machine.host('C', "PAY89"));
    std::string mark = machine.root() + "/back.mark";
    std::string back = machine.host('C', "PAY89/back.bat");
    write_host(back,
               "#!/bin/sh\n"
               "if read line; then echo \"read $line\"; else echo 'no input'; fi > \"$BACK_MARK\"\n"
               "grep SigIgn /proc/$$/status >> \"$BACK_MARK\"\n"
               "exit 3\n");
    ::chmod(back.c_str(), 0755);
    ScopedEnv headless("KORVALDEN_CONSOLE", "headless");
    ScopedEnv mark_env("BACK_MARK", mark);
    auto old_sigpipe = std::signal(SIGPIPE, SIG_IGN);

    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], "KEYS\n", 5), 5);
    ::close(keys[1]);
    int saved_stdin = ::dup(0);
    ::dup2(keys[0], 0);
    ::close(keys[0]);

    HostDisk disk(machine.map());
    HeadlessConsole console = quiet_console();
    int exit_status = -1;
    platform::Status status =
        platform::run_child_program(disk, console, "C:\\PAY89", "BACK", exit_status);
    char left[8] = {};
    ssize_t got = ::read(0, left, sizeof left);
    ::dup2(saved_stdin, 0);
    ::close(saved_stdin);
    std::signal(SIGPIPE, old_sigpipe);

    ASSERT_TRUE(status.is_ok()) << status.context();
    EXPECT_EQ(exit_status, 3);
    EXPECT_EQ(std::string(left, got > 0 ? static_cast<std::size_t>(got) : 0), "KEYS\n");
    std::string marks = read_host(mark);
    EXPECT_EQ(marks.substr(0, marks.find('\n')), "no input");
    auto ignored = std::stoull(marks.substr(marks.find(':') + 1), nullptr, 16);
    EXPECT_EQ(ignored & (std::uint64_t{1} << (SIGPIPE - 1)), 0u);
}

TEST(ChildProgram, AMissingOrUnrunnableBackIsAStatus) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    HeadlessConsole console = quiet_console();
    int exit_status = -1;
    EXPECT_EQ(platform::run_child_program(disk, console, "C:\\", "BACK", exit_status).error(),
              dos_error::kFileNotFound);
    write_host(machine.host('C', "BACK"), "#!/bin/sh\n");
    ::chmod(machine.host('C', "BACK").c_str(), 0644);
    EXPECT_EQ(platform::run_child_program(disk, console, "C:\\", "BACK", exit_status).error(),
              dos_error::kPermissionDenied);
    EXPECT_EQ(exit_status, -1);
}

TEST(CopyCurrentDirectory, CopiesEveryFileOfTheCurrentDirectory) {
    TempMachine machine("AC");
    make_host_dir(machine.host('C', "PAY89"));
    write_host(machine.host('A', "setup"), "#!/bin/sh\n");
    ::chmod(machine.host('A', "setup").c_str(), 0755);
    write_host(machine.host('A', "README.TXT"), "read me");
    write_host(machine.host('A', ".hidden"), "host only");
    make_host_dir(machine.host('A', "SUB"));
    ScopedCwd on_a(machine.drive('A'));
    HostDisk disk(machine.map());

    ASSERT_TRUE(platform::copy_current_directory(disk, "C:\\PAY89").is_ok());
    EXPECT_EQ(read_host(machine.host('C', "PAY89/README.TXT")), "read me");
    EXPECT_EQ(::access(machine.host('C', "PAY89/SETUP").c_str(), X_OK), 0);
    EXPECT_FALSE(host_exists(machine.host('C', "PAY89/.hidden")));
    EXPECT_FALSE(host_exists(machine.host('C', "PAY89/SUB")));
    EXPECT_EQ(platform::copy_current_directory(disk, "C:\\NONE").error(), dos_error::kPathNotFound);
}

}  // namespace
