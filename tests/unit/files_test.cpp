// DOS files over the drive map: record files, text files, atomic rewrites, the DOS error
// numbers of each failure, and current directories per drive.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <vector>

#include "platform_rig.h"

namespace {

using platform::HostDisk;
using platform::RecordFile;
using platform::Status;
using platform_rig::host_cwd;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::read_host;
using platform_rig::ScopedCwd;
using platform_rig::TempMachine;
using platform_rig::write_host;
namespace dos_error = platform::dos_error;

// Files larger than `limit` bytes cannot be written while `body` runs (EFBIG, as a full disk).
void with_file_size_limit(rlim_t limit, const std::function<void()>& body) {
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    body();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
}

TEST(Files, BothSpellingsOfANameAreOneFileCreatedInCapitals) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    ASSERT_TRUE(disk.make_dir("C:\\pay89").is_ok());
    {
        platform::Result<RecordFile> file = disk.open_random("C:\\pay89\\x.emp", 4);
        ASSERT_TRUE(file.is_ok());
        ASSERT_TRUE(file->write(1, "ABCD").is_ok());
    }
    EXPECT_EQ(read_host(machine.host('C', "PAY89/X.EMP")), "ABCD");
    platform::Result<RecordFile> again = disk.open_random("C:\\PAY89\\X.EMP", 4);
    ASSERT_TRUE(again.is_ok());
    std::string record;
    ASSERT_TRUE(again->read(1, record).is_ok());
    EXPECT_EQ(record, "ABCD");
    EXPECT_TRUE(disk.probe("c:\\Pay89\\X.emp").is_ok());
}

TEST(Files, RecordWrittenPastTheEndLeavesThatManyRecordsTheSkippedOnesBlank) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    // 5: the gap goes out with the record; 700: the gap is longer than one write of blanks.
    for (std::int64_t number : {std::int64_t{5}, std::int64_t{700}}) {
        std::string name = "X" + std::to_string(number) + ".PAY";
        platform::Result<RecordFile> file = disk.open_random("C:\\" + name, 100);
        ASSERT_TRUE(file.is_ok());
        ASSERT_TRUE(file->write(number, "LAST").is_ok());
        EXPECT_EQ(file->length_bytes(), number * 100);
        EXPECT_EQ(file->record_count(), number);
        std::string bytes = read_host(machine.host('C', name));
        EXPECT_EQ(bytes, std::string(static_cast<std::size_t>(number - 1) * 100, ' ') + "LAST" +
                             std::string(96, ' '));
    }
}

TEST(Files, RecordsAreWrittenWholeAndReadPastTheEndAsBlanks) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    platform::Result<RecordFile> file = disk.open_random("C:\\X.KEY", 6);
    ASSERT_TRUE(file.is_ok());
    ASSERT_TRUE(file->write(1, "12").is_ok());                      // padded
    ASSERT_TRUE(file->write(2, "ABCDEFGHIJ").is_ok());              // cut
    ASSERT_TRUE(file->write(1, std::string("\0\xff", 2)).is_ok());  // any bytes, rewritten
    EXPECT_EQ(read_host(machine.host('C', "X.KEY")), std::string("\0\xff    ABCDEF", 12));
    std::string record = "stale";
    ASSERT_TRUE(file->read(3, record).is_ok());
    EXPECT_EQ(record, "      ");
    write_host(machine.host('C', "X.KEY"), "0123456789");  // a short last record
    ASSERT_TRUE(file->read(2, record).is_ok());
    EXPECT_EQ(record, "6789  ");
    EXPECT_EQ(file->read(0, record).error(), dos_error::kBadRecordNumber);
    EXPECT_EQ(file->write(0, "X").error(), dos_error::kBadRecordNumber);
    EXPECT_EQ(file->write(INT64_MAX, "X").error(), dos_error::kBadRecordNumber);
    EXPECT_EQ(file->length_bytes(), 10);
}

TEST(Files, FullDiskIs61AndLeavesTheOldContent) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    ASSERT_TRUE(disk.write_lines_atomic("C:\\DRIVE.FL", {"C:\\PAY89\\", "OLD"}).is_ok());
    platform::Result<RecordFile> file = disk.open_random("C:\\X.EMP", 100);
    ASSERT_TRUE(file.is_ok());
    ASSERT_TRUE(file->write(1, "FIRST").is_ok());

    with_file_size_limit(150, [&] {
        // The second record would cross the limit: nothing of it stays.
        EXPECT_EQ(file->write(2, "SECOND").error(), dos_error::kDiskFull);
        EXPECT_EQ(file->length_bytes(), 100);
        EXPECT_EQ(file->write(9, "NINTH").error(), dos_error::kDiskFull);
        EXPECT_EQ(file->length_bytes(), 100);
        std::vector<std::string> long_lines(20, std::string(20, 'N'));
        EXPECT_EQ(disk.write_lines_atomic("C:\\DRIVE.FL", long_lines).error(),
                  dos_error::kDiskFull);
    });
    EXPECT_EQ(read_host(machine.host('C', "DRIVE.FL")), "C:\\PAY89\\\r\nOLD\r\n");
    platform::Result<std::vector<std::string>> names = disk.list_files("C:\\");
    ASSERT_TRUE(names.is_ok());
    EXPECT_EQ(*names, (std::vector<std::string>{"DRIVE.FL", "X.EMP"}));
    EXPECT_FALSE(host_exists(machine.host('C', ".DRIVE.FL.new." + std::to_string(::getpid()))));
}

TEST(Files, EachFailureCarriesItsDosErrorNumber) {
    TempMachine machine("C");
    platform::DriveMap map = machine.map();
    map.set_drive('M', machine.root() + "/not-there");
    HostDisk disk(map);
    make_host_dir(machine.host('C', "PAY89"));
    write_host(machine.host('C', "PAY89/X.EMP"), "x");
    struct Case {
        const char* what;
        std::function<Status()> run;
        int error;
    };
    const Case cases[] = {
        {"probe of a missing file", [&] { return disk.probe("C:\\PAY89\\NONE.EMP"); }, 53},
        {"probe in a missing folder", [&] { return disk.probe("C:\\NONE\\X.EMP"); }, 76},
        {"probe on an unmapped drive", [&] { return disk.probe("Q:\\X.EMP"); }, 76},
        {"probe on a drive whose folder is missing", [&] { return disk.probe("M:\\X.EMP"); }, 68},
        {"probe of a directory", [&] { return disk.probe("C:\\PAY89"); }, 75},
        {"open beyond the drive root",
         [&] { return disk.open_random("C:\\..\\ESCAPE", 10).status(); }, 76},
        {"open of a directory", [&] { return disk.open_random("C:\\PAY89", 10).status(); }, 75},
        {"text file missing", [&] { return disk.read_lines("C:\\DRIVE.FL").status(); }, 53},
        {"length of a missing file", [&] { return disk.file_length("C:\\X.SET").status(); }, 53},
        {"delete of a missing file", [&] { return disk.remove("C:\\PAY89\\NONE.EMP"); }, 53},
        {"delete of a directory", [&] { return disk.remove("C:\\PAY89"); }, 75},
        {"copy of a missing file", [&] { return disk.copy("C:\\X.YTD", "C:\\X.BAK"); }, 53},
        {"copy into a missing folder",
         [&] { return disk.copy("C:\\PAY89\\X.EMP", "C:\\NONE\\X.WRK"); }, 76},
        {"directory that exists", [&] { return disk.make_dir("C:\\pay89"); }, 75},
        {"directory in a missing folder", [&] { return disk.make_dir("C:\\A\\B"); }, 76},
        {"change to a missing directory", [&] { return disk.change_dir("C:\\NONE"); }, 76},
        {"change to a file", [&] { return disk.change_dir("C:\\PAY89\\X.EMP"); }, 76},
        {"change on an unmapped drive", [&] { return disk.change_dir("Q:\\"); }, 76},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run().error(), c.error) << c.what;
    EXPECT_FALSE(host_exists(machine.root() + "/ESCAPE"));
    EXPECT_FALSE(host_exists(machine.root() + "/not-there"));
}

TEST(Files, HostErrorsTranslateToTheNumbersTheProgramsTest) {
    const struct {
        int host_errno;
        int file_error;
        int device_error;
    } cases[] = {
        {ENOENT, 53, 25},    {ENOTDIR, 76, 25}, {EACCES, 70, 25}, {EPERM, 70, 25},
        {EROFS, 70, 25},     {ENOSPC, 61, 27},  {EDQUOT, 61, 27}, {EFBIG, 61, 27},
        {EEXIST, 75, 25},    {EISDIR, 75, 25},  {EIO, 57, 57},    {EPIPE, 57, 25},
        {ETIMEDOUT, 57, 24},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::dos_error_from_errno(c.host_errno), c.file_error) << c.host_errno;
        EXPECT_EQ(platform::dos_error_from_errno(c.host_errno, true), c.device_error)
            << c.host_errno;
    }
}

TEST(Files, TextFilesAreCrLfLinesRewrittenWhole) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    ASSERT_TRUE(disk.write_lines_atomic("C:\\drive.fl", {"C:\\PAY89\\", "", "COL"}).is_ok());
    EXPECT_EQ(read_host(machine.host('C', "DRIVE.FL")), "C:\\PAY89\\\r\n\r\nCOL\r\n");
    ::chmod(machine.host('C', "DRIVE.FL").c_str(), 0640);
    ASSERT_TRUE(disk.write_bytes_atomic("C:\\DRIVE.FL", "one\r\ntwo\nthree\rfour\x1a").is_ok());
    struct stat st {};
    ASSERT_EQ(::stat(machine.host('C', "DRIVE.FL").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // a rewrite keeps the file's permissions
    platform::Result<std::vector<std::string>> lines = disk.read_lines("C:\\Drive.Fl");
    ASSERT_TRUE(lines.is_ok());
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(Files, CopyReplacesTheTargetOrFillsADirectory) {
    TempMachine machine("C");
    HostDisk disk(machine.map());
    make_host_dir(machine.host('C', "PAY89"));
    make_host_dir(machine.host('C', "SAVE"));
    write_host(machine.host('C', "PAY89/000001.YTD"), std::string("year\0to date", 12));
    write_host(machine.host('C', "PAY89/000001.BAK"), "an older and longer backup");
    ASSERT_TRUE(disk.copy("C:\\PAY89\\000001.YTD", "C:\\PAY89\\000001.BAK").is_ok());
    EXPECT_EQ(read_host(machine.host('C', "PAY89/000001.BAK")), std::string("year\0to date", 12));
    ASSERT_TRUE(disk.copy("C:\\pay89\\000001.ytd", "C:\\save").is_ok());
    EXPECT_EQ(read_host(machine.host('C', "SAVE/000001.YTD")), std::string("year\0to date", 12));
}

// The DOS rule for current directories: one per drive, and CHDIR never changes the drive.
TEST(Files, EachDriveKeepsItsCurrentDirectory) {
    TempMachine machine("AC");
    make_host_dir(machine.host('C', "PAY89"));
    write_host(machine.host('C', "PAY89/X.EMP"), "c");
    ScopedCwd on_a(machine.drive('A'));
    HostDisk disk(machine.map());
    EXPECT_EQ(disk.current_dir(), "A:\\");

    ASSERT_TRUE(disk.change_dir("C:\\pay89").is_ok());
    EXPECT_EQ(disk.current_dir(), "A:\\");  // still on A:
    EXPECT_EQ(host_cwd(), machine.drive('A'));
    EXPECT_EQ(*disk.host_path("C:X.EMP"), machine.host('C', "PAY89/X.EMP"));
    EXPECT_EQ(*disk.host_path("X.EMP"), machine.host('A', "X.EMP"));

    ASSERT_TRUE(disk.make_dir("sub").is_ok());
    ASSERT_TRUE(disk.change_dir("SUB").is_ok());
    EXPECT_EQ(disk.current_dir(), "A:\\SUB");
    EXPECT_EQ(host_cwd(), machine.host('A', "SUB"));
    EXPECT_EQ(*disk.host_path("..\\X.EMP"), machine.host('A', "X.EMP"));
    EXPECT_EQ(disk.host_path("..\\..\\X.EMP").status().error(), dos_error::kPathNotFound);
    EXPECT_EQ(*disk.host_path("\\X.EMP"), machine.host('A', "X.EMP"));

    ASSERT_TRUE(disk.change_dir("C:..").is_ok());
    EXPECT_EQ(*disk.host_path("C:X.EMP"), machine.host('C', "X.EMP"));
    ASSERT_TRUE(disk.change_dir("\\").is_ok());
    EXPECT_EQ(disk.current_dir(), "A:\\");
    EXPECT_EQ(host_cwd(), machine.drive('A'));
}

TEST(Files, OutsideEveryDriveCdStaysOffTheDrivesAndNamesStayHostRelative) {
    TempMachine machine("C");
    make_host_dir(machine.root() + "/install");
    make_host_dir(machine.host('C', "PAY89"));
    ScopedCwd in_install(machine.root() + "/install");
    HostDisk disk(machine.map());
    EXPECT_EQ(disk.current_dir(), "");
    ASSERT_TRUE(disk.change_dir("C:\\").is_ok());
    ASSERT_TRUE(disk.change_dir("C:\\PAY89").is_ok());
    EXPECT_EQ(disk.current_dir(), "");  // so an installation still sees it runs elsewhere
    EXPECT_EQ(host_cwd(), machine.root() + "/install");
    EXPECT_EQ(*disk.host_path("current"), machine.root() + "/install/CURRENT");
    EXPECT_EQ(*disk.host_path("C:X.EMP"), machine.host('C', "PAY89/X.EMP"));
    EXPECT_EQ(disk.host_path("..\\X").status().error(), dos_error::kPathNotFound);
    EXPECT_EQ(disk.host_path("\\X").status().error(), dos_error::kPathNotFound);
}

}  // namespace
