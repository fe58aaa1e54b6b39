// What the host disk keeps from hostile folders: writes never follow a link out of their
// drive, the temporary files of a rewrite are made afresh and cleaned up, data files and
// folders are their owner's only, and messages name files by their DOS paths.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/block_copy.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/printer.h"
#include "platform/printout.h"
#include "platform_rig.h"

namespace {

using platform::HostDisk;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::read_host;
using platform_rig::TempMachine;
using platform_rig::write_host;

// Host names in a folder, dot files included.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A machine with drive C holding PAY89, and a folder OUTSIDE beside the drives with a file the
// program must never change.
struct LinkedMachine {
    LinkedMachine() : disk(machine.map()) {
        make_host_dir(machine.host('C', "PAY89"));
        make_host_dir(outside());
        write_host(outside() + "/victim", "KEEP");
    }
    std::string outside() const { return machine.root() + "/OUTSIDE"; }
    std::string pay(std::string_view name) const {
        return machine.host('C', "PAY89/" + std::string(name));
    }
    TempMachine machine{"C"};
    HostDisk disk;
};

TEST(DiskSafety, NoWriteFollowsALinkOutOfItsDrive) {
    LinkedMachine m;
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), m.pay("000001.EMP").c_str()), 0);
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), m.pay("000001.SET").c_str()), 0);
    ASSERT_EQ(::symlink(m.outside().c_str(), m.pay("LINKED").c_str()), 0);
    ASSERT_EQ(::symlink((m.outside() + "/nothing").c_str(), m.pay("000001.YTD").c_str()), 0);
    write_host(m.pay("000001.KEY"), "COUNTERS");

    // Each refusal is "path not found" and names the DOS path, not the host's.
    auto refused = [&](const platform::Status& status, std::string_view dos) {
        EXPECT_EQ(status.error(), platform::dos_error::kPathNotFound) << dos;
        EXPECT_NE(status.context().find(dos), std::string::npos) << status.context();
        EXPECT_EQ(status.context().find(m.machine.root()), std::string::npos) << status.context();
    };
    refused(m.disk.open_random("C:\\PAY89\\000001.EMP", 281).status(), "C:\\PAY89\\000001.EMP");
    refused(m.disk.write_bytes_atomic("C:\\PAY89\\000001.SET", "X"), "C:\\PAY89\\000001.SET");
    refused(m.disk.copy("C:\\PAY89\\000001.KEY", "C:\\PAY89\\000001.SET"), "C:\\PAY89\\000001.SET");
    refused(m.disk.open_random("C:\\PAY89\\LINKED\\victim", 4).status(),
            "C:\\PAY89\\LINKED\\VICTIM");
    refused(m.disk.open_random("C:\\PAY89\\LINKED\\NEW.EMP", 4).status(),
            "C:\\PAY89\\LINKED\\NEW.EMP");
    refused(m.disk.make_dir("C:\\PAY89\\LINKED\\SUB"), "C:\\PAY89\\LINKED\\SUB");
    refused(m.disk.remove("C:\\PAY89\\LINKED\\victim"), "C:\\PAY89\\LINKED\\VICTIM");
    // A link that leads nowhere would make its target wherever it points.
    refused(m.disk.open_random("C:\\PAY89\\000001.YTD", 458).status(), "C:\\PAY89\\000001.YTD");

    EXPECT_EQ(read_host(m.outside() + "/victim"), "KEEP");
    EXPECT_EQ(entries(m.outside()), std::vector<std::string>{"victim"});
    EXPECT_TRUE(is_link(m.pay("000001.SET")));
    // Reading may follow a link (programs may be links to where they were built).
    EXPECT_TRUE(m.disk.probe("C:\\PAY89\\000001.EMP"));
}

// A printer named as a DOS file is written through the disk too: a file or folder leading out
// of the drive is refused; a new print file is private.
TEST(DiskSafety, APrintFileNeverFollowsALinkOutOfItsDrive) {
    LinkedMachine m;
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), m.pay("LIST.PRN").c_str()), 0);
    ASSERT_EQ(::symlink(m.outside().c_str(), m.pay("LINKED").c_str()), 0);
    for (const char* dos : {"C:\\PAY89\\LIST.PRN", "C:\\PAY89\\LINKED\\LIST.PRN"})
        EXPECT_EQ(platform::Printout::open(m.disk, dos, 0).status().error(),
                  platform::dos_error::kPathNotFound)
            << dos;
    EXPECT_EQ(read_host(m.outside() + "/victim"), "KEEP");
    EXPECT_EQ(entries(m.outside()), std::vector<std::string>{"victim"});

    auto printout = platform::Printout::open(m.disk, "C:\\PAY89\\NEW.PRN", 0);
    ASSERT_TRUE(printout);
    ASSERT_TRUE(platform_rig::print_line(*printout, "PAY"));
    ASSERT_TRUE(printout->close());
    EXPECT_EQ(read_host(m.pay("NEW.PRN")), "PAY\r\n");
    EXPECT_EQ(mode_of(m.pay("NEW.PRN")) & 077, 0u);
}

// The machine's own PRINTER and PDF folders are written as its drives are: a folder or file
// there that leads, links followed, out of the machine folder is "path not found" and nothing
// is written outside; a link within the machine works.
TEST(DiskSafety, ThePrinterAndPdfFoldersOfTheMachineNeverFollowALinkOutOfIt) {
    TempMachine elsewhere("");
    const std::string outside = elsewhere.root();
    write_host(outside + "/victim", "KEEP");
    // One printout on `device` (LPT2: a `pdf:` device): the first failure of its print and close.
    auto print = [&](const TempMachine& machine, const char* device) {
        HostDisk disk(machine.map(platform_rig::printers({{"LPT2", "pdf:"}})));
        auto printout = platform::Printout::open(disk, device, 90);
        if (!printout) return printout.status();
        platform::Status printed = platform_rig::print_line(*printout, "NET PAY 500.00");
        testing::internal::CaptureStderr();  // a PDF that cannot be made is told there
        platform::Status closed = printout->close();
        testing::internal::GetCapturedStderr();
        return printed ? closed : printed;
    };
    const struct {
        const char* link;  // in the machine folder
        std::string to;
        const char* device;
        int error;
        const char* text;  // what PRINTER/LPT1 holds afterwards
    } cases[] = {
        {"PRINTER", outside, "LPT1:", platform::dos_error::kPathNotFound, nullptr},
        {"PRINTER/LPT1", outside + "/victim", "LPT1:", platform::dos_error::kPathNotFound, nullptr},
        {"PRINTER/LPT1", outside + "/nothing", "LPT1:", platform::dos_error::kPathNotFound,
         nullptr},
        // The text prints; no PDF is made. A device that is the PDF fails.
        {"PDF", outside, "LPT1:", 0, "NET PAY 500.00\r\n"},
        {"PDF", outside, "LPT2:", platform::dos_error::kPathNotFound, nullptr},
    };
    for (const auto& c : cases) {
        TempMachine machine("C");
        make_host_dir(machine.root() + "/PRINTER");
        const std::string link = machine.root() + "/" + c.link;
        ::rmdir(link.c_str());
        ASSERT_EQ(::symlink(c.to.c_str(), link.c_str()), 0) << c.link;
        EXPECT_EQ(print(machine, c.device).error(), c.error) << c.link << " " << c.device;
        if (c.text != nullptr) {
            EXPECT_EQ(read_host(machine.root() + "/PRINTER/LPT1"), c.text) << c.link;
        }
        EXPECT_EQ(entries(outside), std::vector<std::string>{"victim"}) << c.link;
        EXPECT_EQ(read_host(outside + "/victim"), "KEEP") << c.link;
    }

    // Within the machine a link is followed.
    TempMachine machine("C");
    make_host_dir(machine.host('C', "PDFS"));
    make_host_dir(machine.host('C', "PRN"));
    ASSERT_EQ(::symlink(machine.host('C', "PDFS").c_str(), (machine.root() + "/PDF").c_str()), 0);
    ASSERT_EQ(::symlink(machine.host('C', "PRN").c_str(), (machine.root() + "/PRINTER").c_str()),
              0);
    EXPECT_TRUE(print(machine, "LPT1:"));
    EXPECT_EQ(read_host(machine.host('C', "PRN/LPT1")), "NET PAY 500.00\r\n");
    EXPECT_EQ(entries(machine.host('C', "PDFS")).size(), 1u);
}

// A folder or file the environment names is the user's own choice: used as it is, links and all.
TEST(DiskSafety, APrinterOrPdfFolderNamedInTheEnvironmentIsUsedAsGiven) {
    TempMachine machine("C");
    TempMachine elsewhere("");
    const std::string outside = elsewhere.root();
    make_host_dir(outside + "/pdfs");
    write_host(outside + "/printed", "EARLIER\r\n");
    ASSERT_EQ(::symlink((outside + "/pdfs").c_str(), (machine.root() + "/my-pdfs").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/printed").c_str(), (machine.root() + "/my-lpt1").c_str()), 0);
    platform::PrinterSettings settings = platform_rig::printers(
        {{"LPT1", machine.root() + "/my-lpt1"}, {"LPT2", "pdf:" + machine.root() + "/my-pdfs"}});
    settings.set_pdf(machine.root() + "/my-pdfs");
    HostDisk disk(machine.map(settings));
    auto printout = platform::Printout::open(disk, "LPT1:", 90);
    ASSERT_TRUE(printout);
    ASSERT_TRUE(platform_rig::print_line(*printout, "STUB"));
    ASSERT_TRUE(printout->close());
    EXPECT_EQ(read_host(outside + "/printed"), "EARLIER\r\nSTUB\r\n");
    EXPECT_EQ(entries(outside + "/pdfs").size(), 1u);
    {
        auto pdf_only = platform::Printout::open(disk, "LPT2:", 90);
        ASSERT_TRUE(pdf_only);
        ASSERT_TRUE(platform_rig::print_line(*pdf_only, "LIST"));
        ASSERT_TRUE(pdf_only->close());
    }
    EXPECT_EQ(entries(outside + "/pdfs").size(), 2u);
}

// The mapped sort work file is written as every data file is: never through a link out of
// its drive, and a new one is its owner's only (its keys hold employee names).
TEST(DiskSafety, AMappedWorkFileNeverFollowsALinkOutOfItsDriveAndIsPrivate) {
    LinkedMachine m;
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), m.pay("000001.SRT").c_str()), 0);
    auto linked = platform::MappedFile::open_write(m.disk, "C:\\PAY89\\000001.SRT", 50);
    EXPECT_EQ(linked.status().error(), platform::dos_error::kPathNotFound);
    EXPECT_EQ(read_host(m.outside() + "/victim"), "KEEP");

    const mode_t old_mask = ::umask(0);
    auto made = platform::MappedFile::open_write(m.disk, "C:\\PAY89\\NEW.SRT", 50);
    ::umask(old_mask);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), 50u);
    EXPECT_EQ(std::string(made->bytes().data(), 50), std::string(50, ' '));
    ASSERT_TRUE(made->close());
    EXPECT_EQ(mode_of(m.pay("NEW.SRT")), 0600u);
    EXPECT_EQ(read_host(m.pay("NEW.SRT")), std::string(50, ' '));
}

// A block copy's temporary file is made afresh: a link planted under its name is not followed.
TEST(DiskSafety, ABlockCopyNeverWritesThroughALinkAtItsTemporaryName) {
    LinkedMachine m;
    write_host(m.pay("000001.EMP"), "EMPLOYEES");
    const std::string target = m.pay("000001.WRK");
    const std::string temporary = target + ".~" + std::to_string(::getpid());
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), temporary.c_str()), 0);
    auto copied = platform::copy_host_file(m.pay("000001.EMP"), target);
    ASSERT_TRUE(copied) << copied.status().context();
    EXPECT_EQ(read_host(target), "EMPLOYEES");
    EXPECT_FALSE(is_link(target));
    EXPECT_EQ(read_host(m.outside() + "/victim"), "KEEP");
    EXPECT_FALSE(host_exists(temporary));
}

TEST(DiskSafety, LinksThatStayInsideTheDriveStillWork) {
    LinkedMachine m;
    make_host_dir(m.machine.host('C', "DATA"));
    ASSERT_EQ(::symlink(m.machine.host('C', "DATA").c_str(), m.pay("DATA").c_str()), 0);
    auto file = m.disk.open_random("C:\\PAY89\\DATA\\000001.EMP", 4);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(1, "ABCD"));
    EXPECT_EQ(read_host(m.machine.host('C', "DATA/000001.EMP")), "ABCD");
    EXPECT_TRUE(m.disk.write_bytes_atomic("C:\\PAY89\\DATA\\DRIVE.FL", "X\r\n"));
    EXPECT_EQ(read_host(m.machine.host('C', "DATA/DRIVE.FL")), "X\r\n");
}

TEST(DiskSafety, ARewriteMakesItsTemporaryFileAfreshUnderAnUnforeseeableName) {
    LinkedMachine m;
    write_host(m.pay("000001.BAK"), "OLD");
    // A link planted under the name an earlier release used for its temporary file.
    const std::string planted = m.pay(".000001.BAK.new." + std::to_string(::getpid()));
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), planted.c_str()), 0);
    ASSERT_TRUE(m.disk.copy("C:\\PAY89\\000001.BAK", "C:\\PAY89\\000001.BAK"));
    ASSERT_TRUE(m.disk.write_bytes_atomic("C:\\PAY89\\000001.BAK", "NEW"));
    EXPECT_EQ(read_host(m.outside() + "/victim"), "KEEP");
    EXPECT_FALSE(is_link(m.pay("000001.BAK")));
    EXPECT_EQ(read_host(m.pay("000001.BAK")), "NEW");
    EXPECT_TRUE(is_link(planted));  // left for the start-up clean-up, not used
}

TEST(DiskSafety, AFailedRewriteLeavesNoTemporaryFile) {
    LinkedMachine m;
    write_host(m.pay("000001.SET"), "OLD");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    platform::Status status =
        m.disk.write_bytes_atomic("C:\\PAY89\\000001.SET", std::string(64, 'X'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(status.error(), platform::dos_error::kDiskFull);
    EXPECT_EQ(read_host(m.pay("000001.SET")), "OLD");
    EXPECT_EQ(entries(m.machine.host('C', "PAY89")), std::vector<std::string>{"000001.SET"});
}

// Under a file-size limit (ulimit -f) a write fails as a full disk, which the error trap tells;
// the limit never ends the program by SIGXFSZ without a word. Each write runs in a child that
// starts with the signal's default action, as a program does.
TEST(DiskSafety, AWritePastAFileSizeLimitIsADiskFullNotTheEndOfTheProgram) {
    LinkedMachine m;
    using Write = platform::Status (*)(const platform::Disk&);
    const struct {
        const char* what;
        Write write;
    } writes[] = {
        {"record",
         [](const platform::Disk& disk) {
             auto file = disk.open_random("C:\\PAY89\\000001.EMP", 281);
             return file ? file->write(1, std::string(281, 'X')) : file.status();
         }},
        {"rewrite",
         [](const platform::Disk& disk) {
             return disk.write_bytes_atomic("C:\\PAY89\\000001.SET", std::string(308, 'X'));
         }},
    };
    for (const auto& w : writes) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit small{};
            ::getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 100;
            ::setrlimit(RLIMIT_FSIZE, &small);
            HostDisk disk(m.machine.map());
            ::_exit(w.write(disk).error());
        }
        int wstatus = 0;
        ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFEXITED(wstatus)) << w.what << ": ended by signal " << WTERMSIG(wstatus);
        EXPECT_EQ(WEXITSTATUS(wstatus), platform::dos_error::kDiskFull) << w.what;
    }
    EXPECT_EQ(read_host(m.pay("000001.EMP")), "");  // a record not written whole is not there
    EXPECT_FALSE(host_exists(m.pay("000001.SET")));
}

TEST(DiskSafety, LeftoversOfAKilledRewriteAreDeletedAndNothingElse) {
    LinkedMachine m;
    write_host(m.pay("000001.BAK"), "DATA");
    write_host(m.pay(".000001.BAK.new.4711"), "HALF");              // an earlier release's
    write_host(m.pay(".000001.YTD.new.0123456789abcdef"), "HALF");  // this release's
    ASSERT_EQ(::symlink((m.outside() + "/victim").c_str(), m.pay(".DRIVE.FL.new.99").c_str()), 0);
    write_host(m.pay(".profile"), "OTHER");  // not a temporary file
    make_host_dir(m.pay(".X.new.1"));        // a folder is never a leftover

    platform::Result<int> removed = m.disk.remove_leftovers("C:\\PAY89");
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 3);
    std::vector<std::string> left = entries(m.machine.host('C', "PAY89"));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".X.new.1", ".profile", "000001.BAK"}));
    EXPECT_EQ(read_host(m.outside() + "/victim"), "KEEP");  // the link went, not its target
    EXPECT_FALSE(m.disk.remove_leftovers("C:\\NOWHERE"));
}

TEST(DiskSafety, DataFilesAndFoldersAreTheirOwnersOnlyWhateverTheUmask) {
    LinkedMachine m;
    const mode_t old_mask = ::umask(0);
    ASSERT_TRUE(m.disk.make_dir("C:\\PAY89\\DATA"));
    ASSERT_TRUE(m.disk.open_random("C:\\PAY89\\DATA\\000001.EMP", 281));
    ASSERT_TRUE(m.disk.write_bytes_atomic("C:\\PAY89\\DATA\\000001.SET", "COMPANY"));
    ASSERT_TRUE(m.disk.copy("C:\\PAY89\\DATA\\000001.SET", "C:\\PAY89\\DATA\\000001.OLD"));
    ::umask(old_mask);
    EXPECT_EQ(mode_of(m.pay("DATA")), 0700u);
    for (const char* name : {"DATA/000001.EMP", "DATA/000001.SET", "DATA/000001.OLD"})
        EXPECT_EQ(mode_of(m.pay(name)), 0600u) << name;
    // A file that exists keeps the bits it has.
    write_host(m.pay("DRIVE.FL"), "X");
    ::chmod(m.pay("DRIVE.FL").c_str(), 0640);
    ASSERT_TRUE(m.disk.write_bytes_atomic("C:\\PAY89\\DRIVE.FL", "Y"));
    EXPECT_EQ(mode_of(m.pay("DRIVE.FL")), 0640u);
}

TEST(DiskSafety, FailuresNameTheFileByItsDosPath) {
    LinkedMachine m;
    make_host_dir(m.pay("000001.YTD"));  // a folder where the file should be
    platform::Status status = m.disk.open_random("c:\\pay89\\000001.ytd", 458).status();
    ASSERT_FALSE(status);
    EXPECT_NE(status.context().find("C:\\PAY89\\000001.YTD"), std::string::npos)
        << status.context();
    EXPECT_EQ(status.context().find(m.machine.root()), std::string::npos) << status.context();
}

}  // namespace
