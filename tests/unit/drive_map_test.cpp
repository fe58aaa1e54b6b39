// Drives and paths: DOS path text, the drive map from the environment, case-insensitive names
// created in capitals, paths that try to leave their drive, and the way back to a DOS path.
#include "platform/drive_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform_rig.h"

namespace {

using platform::DosPath;
using platform::DriveMap;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::ScopedEnv;
using platform_rig::TempMachine;
using platform_rig::write_host;
namespace dos_error = platform::dos_error;

struct ParseCase {
    const char* text;
    char drive;
    bool absolute;
    std::vector<std::string> parts;
    const char* canonical;  // text() of the parsed path
};

TEST(DosPath, ParsesDriveRootAndParts) {
    const ParseCase cases[] = {
        {"C:\\PAY89\\000001.EMP", 'C', true, {"PAY89", "000001.EMP"}, "C:\\PAY89\\000001.EMP"},
        {"a:\\", 'A', true, {}, "A:\\"},
        {"C:X.EMP", 'C', false, {"X.EMP"}, "C:X.EMP"},
        {"PAY89\\X.EMP", 0, false, {"PAY89", "X.EMP"}, "PAY89\\X.EMP"},
        {"\\PAY89\\", 0, true, {"PAY89"}, "\\PAY89"},
        {"c:/pay89//x.emp", 'C', true, {"pay89", "x.emp"}, "C:\\pay89\\x.emp"},
        {"C:\\PAY89\\..\\X", 'C', true, {"PAY89", "..", "X"}, "C:\\PAY89\\..\\X"},
        {"1:\\X", 0, false, {"1:", "X"}, "1:\\X"},
    };
    for (const ParseCase& c : cases) {
        DosPath path = DosPath::parse(c.text);
        EXPECT_EQ(path.drive, c.drive) << c.text;
        EXPECT_EQ(path.absolute, c.absolute) << c.text;
        EXPECT_EQ(path.parts, c.parts) << c.text;
        EXPECT_EQ(path.text(), c.canonical) << c.text;
    }
}

TEST(DriveMap, DriveRootsComeFromTheEnvironment) {
    TempMachine machine("C");
    TempMachine elsewhere("");
    ScopedEnv set_machine("KORVALDEN_MACHINE", machine.root());
    ScopedEnv drive_d("KORVALDEN_DRIVE_D", elsewhere.root());
    ScopedEnv drive_e("KORVALDEN_DRIVE_E", elsewhere.root() + "/missing");
    ScopedEnv drive_c("KORVALDEN_DRIVE_C", std::nullopt);
    DriveMap map = DriveMap::from_environment();

    EXPECT_EQ(map.machine(), machine.root());
    EXPECT_EQ(*map.drive_root('C'), machine.drive('C'));  // the machine's own folder
    EXPECT_EQ(*map.drive_root('d'), elsewhere.root());    // KORVALDEN_DRIVE_D wins
    // A drive mapped to a folder that is not there is unavailable; one not mapped at all is a
    // path not found. Neither falls back to some other folder.
    EXPECT_EQ(map.drive_root('E').status().error(), dos_error::kDeviceUnavailable);
    EXPECT_EQ(map.drive_root('F').status().error(), dos_error::kPathNotFound);
    EXPECT_EQ(map.to_host(DosPath::parse("F:\\X.EMP")).status().error(), dos_error::kPathNotFound);
    EXPECT_EQ(map.to_host(DosPath::parse("E:\\X.EMP")).status().error(),
              dos_error::kDeviceUnavailable);
    EXPECT_FALSE(host_exists(elsewhere.root() + "/missing"));
}

TEST(DriveMap, MatchesNamesInAnyCaseAndSpellsNewOnesInCapitals) {
    TempMachine machine("C");
    make_host_dir(machine.host('C', "pay89"));
    write_host(machine.host('C', "pay89/old.emp"), "x");
    DriveMap map = machine.map();

    EXPECT_EQ(*map.to_host(DosPath::parse("C:\\PAY89\\OLD.EMP")),
              machine.host('C', "pay89/old.emp"));
    EXPECT_EQ(*map.to_host(DosPath::parse("c:\\Pay89\\new.emp")),
              machine.host('C', "pay89/NEW.EMP"));
    // A missing folder on the way is a path not found, not a folder made up.
    EXPECT_EQ(map.to_host(DosPath::parse("C:\\NOPE\\X.EMP")).status().error(),
              dos_error::kPathNotFound);
    // ".." inside the drive is fine.
    EXPECT_EQ(*map.to_host(DosPath::parse("C:\\PAY89\\..\\x.key")), machine.host('C', "X.KEY"));
}

TEST(DriveMap, EverySpellingReachesTheSameFileWhenTheHostHoldsSeveral) {
    TempMachine machine("C");
    write_host(machine.host('C', "x.emp"), "lower");
    write_host(machine.host('C', "X.EMP"), "upper");
    write_host(machine.host('C', "y.Emp"), "mixed");
    write_host(machine.host('C', "y.eMP"), "mixed too");
    DriveMap map = machine.map();
    for (const char* spelling : {"C:\\x.emp", "C:\\X.EMP", "C:\\x.EMP"})
        EXPECT_EQ(*map.to_host(DosPath::parse(spelling)), machine.host('C', "X.EMP")) << spelling;
    std::string first = *map.to_host(DosPath::parse("C:\\y.emp"));
    for (const char* spelling : {"C:\\Y.EMP", "C:\\y.eMP", "C:\\y.Emp"})
        EXPECT_EQ(*map.to_host(DosPath::parse(spelling)), first) << spelling;
}

TEST(DriveMap, RefusesPathsThatLeaveTheirDrive) {
    TempMachine machine("CD");
    make_host_dir(machine.host('C', "PAY89"));
    DriveMap map = machine.map();
    for (const char* escape : {"C:\\..\\D\\X.EMP", "C:\\PAY89\\..\\..\\X.EMP", "C:\\.\\..\\X",
                               "C:\\PAY89\\..\\PAY89\\..\\..\\D"}) {
        platform::Result<std::string> host = map.to_host(DosPath::parse(escape));
        EXPECT_EQ(host.status().error(), dos_error::kPathNotFound) << escape;
    }
    // The same through the low-level walk the relative paths use.
    EXPECT_FALSE(platform::resolve_under(machine.drive('C'), {"..", "D"}).is_ok());
}

TEST(DriveMap, HostFoldersMapBackToDosPaths) {
    TempMachine machine("AC");
    make_host_dir(machine.host('C', "pay89"));
    make_host_dir(machine.root() + "/C2");
    DriveMap map = machine.map();
    EXPECT_EQ(map.to_dos(machine.drive('A')), "A:\\");
    EXPECT_EQ(map.to_dos(machine.host('C', "pay89")), "C:\\PAY89");
    // A folder whose name only starts like a drive root's is not under it.
    EXPECT_EQ(map.to_dos(machine.root() + "/C2"), std::nullopt);
    EXPECT_EQ(map.to_dos(machine.root()), std::nullopt);
}

}  // namespace
