// BACK, the backup program: backups to drive A: in folders of their own, checked copies and a
// manifest, the failures (no drive A:, a full one), and RESTORE after a damaged file; then
// "Backup files" of the master menu running the real BACK.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backup/back.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;

struct BackRun {
    int status = -1;
    std::string output;
};

// Runs the built BACK in C:\PAY89 of the machine with `args`, standard input empty, output
// captured; `file_size_limit` > 0 caps the size of any file it writes (a disk that fills).
BackRun run_back(const Machine& machine, const std::vector<std::string>& args,
                 const std::vector<std::string>& extra_env = {}, long file_size_limit = 0) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                            "KORVALDEN_MACHINE=" + machine.root(),
                                            "KORVALDEN_DATE=06-15-1989", "KORVALDEN_TIME=10:30:00"};
    for (const auto& e : extra_env) environment.push_back(e);
    std::string program = std::string(KORVALDEN_BIN_DIR) + "/BACK";
    std::string cwd = machine.host("C:\\PAY89");
    pid_t child = ::fork();
    if (child == 0) {
        ::clearenv();
        for (auto& e : environment) ::putenv(e.data());
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(pipe_fds[1], 1);
        ::dup2(pipe_fds[1], 2);
        ::close(pipe_fds[0]);
        if (file_size_limit > 0) {
            rlimit limit{static_cast<rlim_t>(file_size_limit),
                         static_cast<rlim_t>(file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (::chdir(cwd.c_str()) != 0) ::_exit(120);
        std::vector<std::string> words = {"BACK"};
        for (const auto& a : args) words.push_back(a);
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(121);
    }
    ::close(pipe_fds[1]);
    BackRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

void write_host(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_host(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Files = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// The manifest of `files` as they are: one that anyone crafting a backup can write.
std::string manifest_of(const Files& files) {
    backup::Manifest manifest;
    manifest.made = "06-15-1989 10:30:00";
    manifest.data_path = "C:\\PAY89\\";
    for (const auto& [name, bytes] : files)
        manifest.files.push_back(
            {name, static_cast<std::int64_t>(bytes.size()), platform::Sha256::of(bytes)});
    return backup::manifest_text(manifest);
}

// DRIVE.FL's bytes: the lines ended by CR LF.
std::string drive_file_of(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> folders_of(const std::string& host) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Back : public ::testing::Test {
  protected:
    Back() : machine("AC") {
        machine.install_standard();
        machine.write("C:\\PAY89\\000001.EMP", employees);
        machine.write("C:\\PAY89\\000001.KEY", " 1     1     ");
        machine.write("C:\\PAY89\\000001.SET", std::string(308, 'S'));
        machine.write("C:\\PAY89\\NOTES.TXT", "not a data file");
    }
    Machine machine;
    // 70 KB, so a copy takes more than one block.
    const std::string employees = [] {
        std::string bytes;
        for (int i = 0; i < 70000; ++i) bytes += static_cast<char>('A' + (i * 7919) % 26);
        return bytes;
    }();
};

TEST_F(Back, TwoBackupsAreKeptEachCheckedWithItsManifest) {
    BackRun first = run_back(machine, {});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("BACKUP COMPLETE: 4 FILES"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("A:\\19890615-103000"), std::string::npos) << first.output;
    BackRun second = run_back(machine, {});
    ASSERT_EQ(second.status, 0) << second.output;

    std::vector<std::string> folders = folders_of(machine.host("A:\\"));
    ASSERT_EQ(folders, (std::vector<std::string>{"19890615-103000", "19890615-103000-2"}));
    for (const std::string& folder : folders) {
        const std::string dir = "A:\\" + folder + "\\";
        EXPECT_EQ(machine.read(dir + "000001.EMP"), employees);
        EXPECT_EQ(machine.read(dir + "000001.SET"), std::string(308, 'S'));
        EXPECT_EQ(machine.read(dir + "DRIVE.FL"), machine.read("C:\\PAY89\\DRIVE.FL"));
        EXPECT_FALSE(machine.exists(dir + "NOTES.TXT"));
        EXPECT_FALSE(machine.exists(dir + "1989TALY"));
        std::string manifest = machine.read(dir + "MANIFEST.TXT");
        EXPECT_NE(manifest.find("000001.SET 308 "), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("000001.KEY 13 "), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("000001.EMP 70000 "), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("MADE 06-15-1989 10:30:00\r\n"), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("\r\nEND 4\r\n"), std::string::npos) << manifest;
        auto parsed = backup::parse_manifest(manifest);
        ASSERT_TRUE(parsed.has_value()) << manifest;
        EXPECT_EQ(parsed->files.size(), 4u);
    }
}

// The report as it stood at each flush of its stream.
class FlushRecorder : public std::stringbuf {
  public:
    std::vector<std::string> flushed;

  protected:
    int sync() override {
        flushed.push_back(str());
        return 0;
    }
};

// Each file's name is on the screen (flushed) before the file is copied, and the finished
// line reads as before: "  NAME  size bytes  copied and checked" (or "restored to ...").
TEST_F(Back, EachFileIsNamedBeforeItIsCopied) {
    // BACK runs in the program directory, the DOS current directory of its process.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(machine.host("C:\\PAY89"));
    struct GoBack {
        std::filesystem::path to;
        ~GoBack() { std::filesystem::current_path(to); }
    } go_back{was};
    platform::DriveMap map;
    map.set_machine(machine.root());
    platform::HostDisk disk(map);
    platform::VirtualClock clock(platform::DateTime{1989, 6, 15, 10, 30, 0});
    auto named_before = [](const FlushRecorder& report, std::string_view done) {
        const std::string text = report.str();
        int lines = 0;
        for (std::size_t at = text.find(done); at != std::string::npos;
             at = text.find(done, at + 1), ++lines) {
            const std::size_t start = text.rfind('\n', at) + 1;
            const std::string upto_name = text.substr(0, start + 14);  // "  " and 12 for the name
            EXPECT_NE(std::find(report.flushed.begin(), report.flushed.end(), upto_name),
                      report.flushed.end())
                << text.substr(start, at - start);
        }
        return lines;
    };
    FlushRecorder backed_up;
    std::ostream backup_report(&backed_up);
    ASSERT_EQ(backup::make_backup(disk, clock, backup_report), backup::kExitDone)
        << backed_up.str();
    EXPECT_EQ(named_before(backed_up, " bytes  copied and checked"), 4) << backed_up.str();

    FlushRecorder restored;
    std::ostream restore_report(&restored);
    std::istringstream no_input;
    ASSERT_EQ(backup::restore_backup(disk, "19890615-103000", false, no_input, restore_report),
              backup::kExitDone)
        << restored.str();
    EXPECT_EQ(named_before(restored, " bytes  restored to "), 4) << restored.str();
}

TEST_F(Back, DriveAMissingIsAClearFailure) {
    std::filesystem::remove_all(machine.host("A:\\"));
    BackRun run = run_back(machine, {});
    EXPECT_EQ(run.status, backup::kExitNoDrive);
    EXPECT_NE(run.output.find("DRIVE A: IS NOT READY - NO BACKUP MADE"), std::string::npos)
        << run.output;
    run = run_back(machine, {"RESTORE"});
    EXPECT_EQ(run.status, backup::kExitNoDrive);
    EXPECT_NE(run.output.find("DRIVE A: IS NOT READY - NOTHING RESTORED"), std::string::npos)
        << run.output;
}

TEST_F(Back, DriveAFullLeavesNoHalfBackup) {
    BackRun run = run_back(machine, {}, {}, 50000);  // the 70 KB employee file does not fit
    EXPECT_EQ(run.status, backup::kExitDriveFull) << run.output;
    EXPECT_NE(run.output.find("DRIVE A: IS FULL"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("NO BACKUP MADE"), std::string::npos) << run.output;
    EXPECT_TRUE(folders_of(machine.host("A:\\")).empty());
}

TEST_F(Back, NoCompanyFilesIsNoBackup) {
    for (const char* f : {"000001.EMP", "000001.KEY", "000001.SET"})
        std::filesystem::remove(machine.host(std::string("C:\\PAY89\\") + f));
    BackRun run = run_back(machine, {});
    EXPECT_EQ(run.status, backup::kExitFailed);
    EXPECT_NE(run.output.find("THERE ARE NO DATA FILES OF THE COMPANY"), std::string::npos)
        << run.output;
}

TEST_F(Back, RestoreBringsBackADamagedEmployeeFile) {
    ASSERT_EQ(run_back(machine, {}).status, 0);
    machine.write("C:\\PAY89\\000001.EMP", employees.substr(0, 1000) + "garbage");
    std::filesystem::remove(machine.host("C:\\PAY89\\000001.SET"));
    BackRun run = run_back(machine, {"restore", "19890615-103000"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("RESTORE COMPLETE: 4 FILES"), std::string::npos) << run.output;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.EMP"), employees);
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.SET"), std::string(308, 'S'));
}

// A payroll run begun, a payroll prepared or a group of writes interrupted after the backup
// describes data the restore takes away: left there, it would send 1989TALY to finish a run on
// files that no longer hold it.
TEST_F(Back, RestoreRemovesTheMarksOfWorkMadeAfterTheBackup) {
    ASSERT_EQ(run_back(machine, {}).status, 0);
    for (const char* name : {"000001.RUN", "000001.PND", "000001.RPY", "000001.RBK"})
        machine.write(std::string("C:\\PAY89\\") + name, "made after the backup");
    BackRun run = run_back(machine, {"RESTORE", "19890615-103000"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"000001.RUN", "000001.PND", "000001.RPY", "000001.RBK"}) {
        EXPECT_FALSE(machine.exists(std::string("C:\\PAY89\\") + name)) << name;
        EXPECT_NE(run.output.find(std::string(name) + "   removed"), std::string::npos)
            << run.output;
    }
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.EMP"), employees);
}

TEST_F(Back, ADamagedBackupIsNotRestored) {
    ASSERT_EQ(run_back(machine, {}).status, 0);
    const std::string copy = "A:\\19890615-103000\\000001.EMP";
    std::string bad = employees;
    bad[40000] ^= 1;  // one bit, same size
    machine.write(copy, bad);
    machine.write("C:\\PAY89\\000001.EMP", "today's file");
    BackRun run = run_back(machine, {"RESTORE", "19890615-103000"});
    EXPECT_EQ(run.status, backup::kExitFailed);
    EXPECT_NE(run.output.find("000001.EMP IS NOT AS IT WAS BACKED UP - NOTHING RESTORED"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.EMP"), "today's file");

    // A manifest cut short is no manifest; an unknown backup name is refused.
    std::string manifest = machine.read("A:\\19890615-103000\\MANIFEST.TXT");
    machine.write(copy, employees);
    machine.write("A:\\19890615-103000\\MANIFEST.TXT", manifest.substr(0, manifest.size() - 7));
    run = run_back(machine, {"RESTORE", "19890615-103000"});
    EXPECT_EQ(run.status, backup::kExitFailed);
    EXPECT_NE(run.output.find("ITS MANIFEST IS NOT COMPLETE"), std::string::npos) << run.output;
    run = run_back(machine, {"RESTORE", "19890101-000000"});
    EXPECT_EQ(run.status, backup::kExitFailed);
    EXPECT_NE(run.output.find("THERE IS NO BACKUP 19890101-000000"), std::string::npos)
        << run.output;
}

// A backup is read only from the regular files of its own folder on drive A:. A data file, the
// folder or the manifest that is a link to a file elsewhere, made to check out, is refused and
// nothing is restored; a named pipe in its place is refused without waiting on it.
TEST_F(Back, RestoreReadsABackupOnlyFromTheFilesOfItsFolder) {
    ASSERT_EQ(run_back(machine, {}).status, 0);
    namespace fs = std::filesystem;
    const std::string outside = machine.root() + "/outside";
    fs::create_directories(outside + "/forged");
    const std::string planted = "nets from outside drive A:";
    write_host(outside + "/NETS", planted);
    Files files;  // the good backup's files
    for (const char* name : {"000001.EMP", "000001.KEY", "000001.SET", "DRIVE.FL"})
        files.push_back({name, machine.read("A:\\19890615-103000\\" + std::string(name))});
    Files with_nets = files;
    with_nets.push_back({"000001.NET", planted});

    // The data file a link: A:\19890615-103000 as BACK made it, a linked 000001.NET added.
    fs::create_symlink(outside + "/NETS", machine.host("A:\\19890615-103000") + "/000001.NET");
    machine.write("A:\\19890615-103000\\MANIFEST.TXT", manifest_of(with_nets));
    // The folder a link: a whole backup outside drive A:.
    for (const auto& [name, bytes] : with_nets) write_host(outside + "/forged/" + name, bytes);
    write_host(outside + "/forged/MANIFEST.TXT", manifest_of(with_nets));
    fs::create_directory_symlink(outside + "/forged", machine.host("A:\\") + "/19890615-110000");
    // The manifest a link: the files in the folder, the manifest that lists them outside.
    for (const auto& [name, bytes] : with_nets)
        machine.write("A:\\19890615-120000\\" + name, bytes);
    write_host(outside + "/MANIFEST", manifest_of(with_nets));
    fs::create_symlink(outside + "/MANIFEST",
                       machine.host("A:\\19890615-120000") + "/MANIFEST.TXT");
    // A named pipe as the data file: reading it would wait for a writer for ever.
    for (const auto& [name, bytes] : files) machine.write("A:\\19890615-130000\\" + name, bytes);
    Files with_pipe = files;
    with_pipe.push_back({"000001.NET", ""});
    machine.write("A:\\19890615-130000\\MANIFEST.TXT", manifest_of(with_pipe));
    ASSERT_EQ(::mkfifo((machine.host("A:\\19890615-130000") + "/000001.NET").c_str(), 0600), 0);

    machine.write("C:\\PAY89\\000001.NET", "today's nets");
    machine.write("C:\\PAY89\\000001.EMP", "today's file");
    const std::string drive_file = machine.read("C:\\PAY89\\DRIVE.FL");
    const std::pair<const char*, const char*> cases[] = {
        {"19890615-103000",
         "THE BACKUP A:\\19890615-103000 IS REFUSED: 000001.NET IS A LINK, NOT A FILE OF THE "
         "BACKUP - NOTHING RESTORED"},
        {"19890615-110000",
         "A:\\19890615-110000 IS NOT A BACKUP (A LINK, NOT A BACKUP FOLDER: NEVER READ) - "
         "NOTHING RESTORED"},
        {"19890615-120000",
         "THE BACKUP A:\\19890615-120000 IS REFUSED: MANIFEST.TXT IS A LINK, NOT A FILE OF THE "
         "BACKUP - NOTHING RESTORED"},
        {"19890615-130000",
         "THE BACKUP A:\\19890615-130000 IS DAMAGED: 000001.NET CANNOT BE READ - NOTHING "
         "RESTORED"},
    };
    for (const auto& [folder, refusal] : cases) {
        BackRun run = run_back(machine, {"RESTORE", folder});
        EXPECT_EQ(run.status, backup::kExitFailed) << folder << "\n" << run.output;
        EXPECT_NE(run.output.find(refusal), std::string::npos) << run.output;
        EXPECT_EQ(machine.read("C:\\PAY89\\000001.NET"), "today's nets") << folder;
        EXPECT_TRUE(machine.read("C:\\PAY89\\000001.EMP") == "today's file") << folder;
        EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"), drive_file) << folder;
    }
    EXPECT_EQ(read_host(outside + "/NETS"), planted);

    // The linked folder is never offered.
    BackRun listed = run_back(machine, {"RESTORE"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("   1. 19890615-103000\n"), std::string::npos) << listed.output;
    EXPECT_EQ(listed.output.find(". 19890615-110000"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("      19890615-110000   A LINK, NOT A BACKUP FOLDER"),
              std::string::npos)
        << listed.output;
}

// The backup's DRIVE.FL must pass what the start checks, and name the data directory this
// installation's DRIVE.FL names: a restore never moves the data (nor puts the company's files
// on a drive root), nor brings back a DRIVE.FL the start would refuse.
TEST_F(Back, RestoreRefusesADriveFileTheInstallationWouldNotRunOn) {
    ASSERT_EQ(run_back(machine, {}).status, 0);
    const std::string backup = "A:\\19890615-103000\\";
    Files files;
    for (const char* name : {"000001.EMP", "000001.KEY", "000001.SET"})
        files.push_back({name, machine.read(backup + name)});
    auto with_drive_file = [&](const std::vector<std::string>& lines) {
        Files crafted = files;
        crafted.push_back({"DRIVE.FL", drive_file_of(lines)});
        machine.write(backup + "DRIVE.FL", crafted.back().second);
        machine.write(backup + "MANIFEST.TXT", manifest_of(crafted));
    };
    const std::string installed = machine.read("C:\\PAY89\\DRIVE.FL");
    machine.write("C:\\PAY89\\000001.EMP", "today's file");
    const std::string version = "SINGLE-COMPANY VERSION 1.01F";

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* refusal;
    };
    const Case cases[] = {
        {"the printers on the programs, the data on the drive root",
         {"C:\\PAY89\\", "C:\\", "COL", "C:\\PAY89\\1989TALY", "C:\\PAY89\\AMENDRUN", version, ""},
         "THE BACKUP A:\\19890615-103000 IS REFUSED: ITS DRIVE.FL "},
        {"another data directory",
         {"C:\\PAY89\\", "C:\\DATA\\", "COL", "LPT1:", "LPT2:", version, ""},
         "IS REFUSED: ITS DRIVE.FL NAMES THE DATA DIRECTORY C:\\DATA\\, THIS INSTALLATION'S "
         "NAMES C:\\PAY89\\ - NOTHING RESTORED"},
        {"no program path",
         {"", "C:\\PAY89\\", "COL", "LPT1:", "LPT2:", version, ""},
         "IS REFUSED: ITS DRIVE.FL WOULD BE REFUSED AT START - NOTHING RESTORED\n"
         "  DRIVE.FL LINE 1 (PROGRAM PATH) IS EMPTY"},
        {"a line too long",
         {"C:\\PAY89\\", "C:\\PAY89\\", "COL", "LPT1:", "LPT2:", std::string(200, 'V'), ""},
         "  DRIVE.FL LINE 6 (VERSION LINE) IS TOO LONG"},
    };
    for (const Case& c : cases) {
        with_drive_file(c.lines);
        BackRun run = run_back(machine, {"RESTORE", "19890615-103000"});
        EXPECT_EQ(run.status, backup::kExitFailed) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.refusal), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("NOTHING RESTORED"), std::string::npos) << run.output;
        EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"), installed) << c.what;
        EXPECT_TRUE(machine.read("C:\\PAY89\\000001.EMP") == "today's file") << c.what;
        EXPECT_FALSE(machine.exists("C:\\000001.EMP")) << c.what;
    }

    // The same data directory in other capitals is the same directory.
    with_drive_file({"C:\\PAY89\\", "c:\\pay89\\", "COL", "LPT1:", "LPT2:", version, ""});
    BackRun same = run_back(machine, {"RESTORE", "19890615-103000"});
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.EMP"), employees);

    // Without the installation's own DRIVE.FL there is no data directory to restore to.
    machine.write("C:\\PAY89\\000001.EMP", "today's file");
    std::filesystem::remove(machine.host("C:\\PAY89\\DRIVE.FL"));
    BackRun lost = run_back(machine, {"RESTORE", "19890615-103000"});
    EXPECT_EQ(lost.status, backup::kExitFailed) << lost.output;
    EXPECT_NE(lost.output.find("CANNOT READ DRIVE.FL IN C:\\PAY89 (ERROR 53"), std::string::npos)
        << lost.output;
    EXPECT_TRUE(machine.read("C:\\PAY89\\000001.EMP") == "today's file");
    EXPECT_FALSE(machine.exists("C:\\PAY89\\DRIVE.FL"));
}

// A folder of BACK's name without a manifest is a BACK killed half-way: listed as unfinished,
// never offered, and removed by the next BACK, its own regular files only. Folders of other
// names, and whatever a link leads to, are left alone.
TEST_F(Back, AFolderWithoutAManifestIsNoBackupAndTheNextBackRemovesIt) {
    namespace fs = std::filesystem;
    ASSERT_EQ(run_back(machine, {}).status, 0);
    machine.write("A:\\19890615-110000\\000001.EMP", employees.substr(0, 5000));
    machine.write("A:\\DOCS\\NOTES.TXT", "not a backup of BACK's");
    const std::string outside = machine.root() + "/outside";
    fs::create_directories(outside + "/forged");
    write_host(outside + "/KEEP.TXT", "kept");
    write_host(outside + "/forged/000001.EMP", "kept too");
    machine.write("A:\\19890615-120000\\000001.KEY", "cut short");
    fs::create_symlink(outside + "/KEEP.TXT", machine.host("A:\\19890615-120000") + "/000001.SET");
    fs::create_directory_symlink(outside + "/forged", machine.host("A:\\") + "/19890615-130000");

    BackRun listed = run_back(machine, {"RESTORE"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("   1. 19890615-103000\n"
                                 "Not backups, never restored:\n"
                                 "      19890615-110000   UNFINISHED (NO MANIFEST): THE NEXT "
                                 "BACK REMOVES IT\n"
                                 "      19890615-120000   UNFINISHED"),
              std::string::npos)
        << listed.output;
    EXPECT_EQ(listed.output.find("2. "), std::string::npos) << listed.output;
    EXPECT_EQ(listed.output.find("DOCS"), std::string::npos) << listed.output;
    BackRun named = run_back(machine, {"RESTORE", "19890615-110000"});
    EXPECT_EQ(named.status, backup::kExitFailed);
    EXPECT_NE(named.output.find("A:\\19890615-110000 IS NOT A BACKUP (UNFINISHED"),
              std::string::npos)
        << named.output;

    BackRun next = run_back(machine, {});
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("  A:\\19890615-110000    removed: an unfinished backup (it had "
                               "no manifest)\n"),
              std::string::npos)
        << next.output;
    EXPECT_NE(next.output.find("  A:\\19890615-120000    an unfinished backup, left as it is"),
              std::string::npos)
        << next.output;
    EXPECT_FALSE(fs::exists(machine.host("A:\\") + "/19890615-110000"));
    // The folder holding a link keeps it (and so stays); its own file is gone.
    EXPECT_FALSE(fs::exists(machine.host("A:\\19890615-120000") + "/000001.KEY"));
    EXPECT_TRUE(fs::is_symlink(machine.host("A:\\19890615-120000") + "/000001.SET"));
    EXPECT_EQ(read_host(outside + "/KEEP.TXT"), "kept");
    EXPECT_EQ(read_host(outside + "/forged/000001.EMP"), "kept too");
    EXPECT_EQ(machine.read("A:\\DOCS\\NOTES.TXT"), "not a backup of BACK's");
    EXPECT_EQ(machine.read("A:\\19890615-103000-2\\000001.EMP"), employees);
    EXPECT_NE(next.output.find("Drive A: now holds 2 backup(s)"), std::string::npos) << next.output;
}

// The package's files beside the data go with it: the companion records, the ledger and the
// printed forms are data, backed up and restored. A journal beside the data is an operation not
// taken back, which may name a check on paper: no restore goes over it.
TEST_F(Back, CompanionRecordsLedgerAndFormsComeBackAndAJournalStopsARestore) {
    const Files data = {{"000001.CMP", "companion records"},
                        {"000001.LDG", "the ledger"},
                        {"000001.FRM", "the forms' text"}};
    for (const auto& [name, bytes] : data) machine.write("C:\\PAY89\\" + name, bytes);
    BackRun made = run_back(machine, {});
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("BACKUP COMPLETE: 7 FILES"), std::string::npos) << made.output;
    for (const auto& [name, bytes] : data) machine.write("C:\\PAY89\\" + name, "damaged");
    machine.write("C:\\PAY89\\000001.JNL", "an interrupted operation");
    BackRun refused = run_back(machine, {"RESTORE", "19890615-103000"});
    EXPECT_EQ(refused.status, backup::kExitFailed) << refused.output;
    EXPECT_NE(refused.output.find("C:\\PAY89\\000001.JNL IS AN INTERRUPTED OPERATION NOT TAKEN "
                                  "BACK YET - NOTHING RESTORED"),
              std::string::npos)
        << refused.output;
    for (const auto& [name, bytes] : data)
        EXPECT_EQ(machine.read("C:\\PAY89\\" + name), "damaged") << name;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.JNL"), "an interrupted operation");

    // Done with (its header cleared), the journal's file stays and stops nothing.
    machine.write("C:\\PAY89\\000001.JNL", std::string(28, '\0') + "an interrupted operation");
    BackRun restored = run_back(machine, {"RESTORE", "19890615-103000"});
    ASSERT_EQ(restored.status, 0) << restored.output;
    for (const auto& [name, bytes] : data)
        EXPECT_EQ(machine.read("C:\\PAY89\\" + name), bytes) << name;
}

// Two host names of one DOS name ("000001.SET" and "000001.set"): the backup holds the one the
// programs open, once, and can be restored.
TEST_F(Back, TwoHostNamesOfOneFileAreBackedUpOnceAsTheProgramsSeeIt) {
    {
        std::ofstream lower(machine.host("C:\\PAY89") + "/000001.set", std::ios::binary);
        lower << "the lower-case twin";
    }
    BackRun made = run_back(machine, {});
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("BACKUP COMPLETE: 4 FILES"), std::string::npos) << made.output;
    EXPECT_EQ(machine.read("A:\\19890615-103000\\000001.SET"), std::string(308, 'S'));
    machine.write("C:\\PAY89\\000001.SET", "damaged");
    BackRun restored = run_back(machine, {"RESTORE", "19890615-103000"});
    ASSERT_EQ(restored.status, 0) << restored.output;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.SET"), std::string(308, 'S'));
}

// The backup and the files it restores hold pay and social security numbers: their owner's
// only, whatever the umask, as every data file is.
TEST_F(Back, BackupsAndRestoredFilesAreTheOwnersOnlyWhateverTheUmask) {
    auto mode_of = [&](std::string_view dos) {
        struct stat st {};
        ::stat(machine.host(dos).c_str(), &st);
        return st.st_mode & 07777;
    };
    const mode_t old_mask = ::umask(0);
    BackRun made = run_back(machine, {});
    machine.write("C:\\PAY89\\000001.EMP", "damaged");
    BackRun restored = run_back(machine, {"RESTORE", "19890615-103000"});
    ::umask(old_mask);
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_EQ(restored.status, 0) << restored.output;
    EXPECT_EQ(mode_of("A:\\19890615-103000"), 0700u);
    for (const char* name : {"000001.EMP", "000001.SET", "DRIVE.FL", "MANIFEST.TXT"})
        EXPECT_EQ(mode_of("A:\\19890615-103000\\" + std::string(name)), 0600u) << name;
    for (const char* name : {"000001.EMP", "000001.KEY", "000001.SET", "DRIVE.FL"})
        EXPECT_EQ(mode_of("C:\\PAY89\\" + std::string(name)), 0600u) << name;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.EMP"), employees);
}

TEST(BackManifest, RefusesNamesThatWouldLeaveTheCompanyFiles) {
    const std::string digest(64, 'a');
    auto with = [&](const std::string& line) {
        return "KORVALDEN PAYROLL BACKUP\r\nMADE x\r\nFROM C:\\PAY89\\\r\n" + line +
               "\r\nEND 1\r\n";
    };
    EXPECT_TRUE(backup::parse_manifest(with("000001.EMP 5 " + digest)).has_value());
    for (std::string name : {"..\\000001.EMP", "000001.EMP\\X", "1989TALY", "000002.EMP",
                             "000001.TOOLONG", "C:\\AUTOEXEC.BAT"})
        EXPECT_FALSE(backup::parse_manifest(with(name + " 5 " + digest)).has_value()) << name;
    EXPECT_FALSE(backup::parse_manifest(with("000001.EMP -5 " + digest)).has_value());
    EXPECT_FALSE(backup::parse_manifest(with("000001.EMP 5 " + digest.substr(1))).has_value());
}

// "Backup files" of the master menu with the real BACK installed: the backup is made and the
// menu comes back.
TEST_F(Back, TheMasterMenuRunsTheRealBack) {
    ASSERT_EQ(::symlink((std::string(KORVALDEN_BIN_DIR) + "/BACK").c_str(),
                        (machine.host("C:\\PAY89") + "/BACK").c_str()),
              0);
    machine.give_block(scenario::loaded_block());
    auto run = machine.run("C:\\PAY89\\1989TALY", "<Right><Down><Enter>x<dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_NE(run.error_output.find("BACKUP COMPLETE: 4 FILES"), std::string::npos)
        << run.error_output;
    EXPECT_EQ(folders_of(machine.host("A:\\")), std::vector<std::string>{"19890615-103000"});
    ASSERT_EQ(run.script_dumps().size(), 1u);
    EXPECT_TRUE(run.script_dumps()[0].contains("MASTER MENU"))
        << run.script_dumps()[0].text_block();
}

}  // namespace
