// A printer named as a file may not be a file of the system: the company's data files, the
// package's programs and DRIVE.FL, however the name reaches them (any case, a link, a linked
// folder, a second name of the file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/read_drv.h"
#include "platform/files.h"
#include "platform_rig.h"

namespace {

using platform_rig::make_host_dir;
using platform_rig::TempMachine;
using platform_rig::write_host;

// C:\PAY89 holds the programs and DRIVE.FL; the data are in C:\PAY89 or C:\DATA. The programs
// are links to where they were built, outside the drive, as an installation from a build has
// them.
struct Installation {
    Installation() : disk(machine.map()) {
        make_host_dir(machine.host('C', "PAY89"));
        make_host_dir(machine.host('C', "DATA"));
        make_host_dir(built.drive('B'));
        for (const char* name : {"000001.EMP", "000001.KEY", "DRIVE.FL"})
            write_host(machine.host('C', std::string("PAY89/") + name), name);
        write_host(machine.host('C', "DATA/000001.EMP"), "EMP");
        write_host(built.host('B', "ROSTERLS"), "PROGRAM");
        link(built.host('B', "ROSTERLS"), "PAY89/ROSTERLS");
        link(machine.host('C', "PAY89/000001.EMP"), "LIST.PRN");
        link(machine.host('C', "PAY89"), "LINKED");
        ::link(machine.host('C', "PAY89/000001.KEY").c_str(),
               machine.host('C', "HARD.PRN").c_str());
    }
    void link(const std::string& to, const std::string& name) const {
        EXPECT_EQ(::symlink(to.c_str(), machine.host('C', name).c_str()), 0) << name;
    }
    TempMachine machine{"C"};
    TempMachine built{"B"};
    platform::HostDisk disk;
};

TEST(PrinterFileRule, APrinterFileMayBeNoFileOfTheSystemHoweverItIsNamed) {
    Installation m;
    const struct {
        const char* printer;
        const char* is;  // what the refusal says; "" when the printer may be written
    } cases[] = {
        {"C:\\PAY89\\000001.EMP", "a data file of the company"},
        {"c:\\pay89\\000001.emp", "a data file of the company"},
        {"C:\\PAY89\\000001.PND", "a data file of the company"},  // not made yet
        {"C:\\PAY89\\000001", "a data file of the company"},
        {"C:\\LIST.PRN", "a data file of the company"},            // a link to .EMP
        {"C:\\LINKED\\000001.SET", "a data file of the company"},  // through a linked folder
        {"C:\\HARD.PRN", "a data file of the company"},            // a second name of .KEY
        {"C:\\PAY89\\ROSTERLS", "a program of the system"},        // a link out of the drive
        {"C:\\PAY89\\rosterls.exe", "a program of the system"},
        {"C:\\PAY89\\1989TALY", "a program of the system"},
        {"C:\\PAY89\\BACK.EXE", "a program of the system"},
        {"C:\\PAY89\\CONVERT", "a program of the system"},
        {"C:\\LINKED\\SETUP", "a program of the system"},
        {"C:\\PAY89\\drive.fl", "DRIVE.FL"},
        {"C:\\PAY89\\000001X.EMP", ""},
        {"C:\\PAY89\\LIST.PRN", ""},
        {"C:\\LIST2.PRN", ""},
        {"C:\\DATA\\ROSTERLS", ""},
        {"C:\\NOWHERE\\X.PRN", ""},  // the open tells what is wrong with it
        {"LPT1:", ""},
        {"COM1:9600,N,8,1,CS,LF", ""},
    };
    for (const auto& c : cases) {
        platform::Status status =
            common::printer_file_status(m.disk, c.printer, "C:\\PAY89\\", "C:\\PAY89\\", "000001");
        if (*c.is == '\0') {
            EXPECT_TRUE(status) << c.printer << ": " << status.context();
            continue;
        }
        EXPECT_EQ(status.error(), platform::dos_error::kPathFileAccessError) << c.printer;
        EXPECT_EQ(status.context(), "printer " + std::string(c.printer) + " is " + c.is +
                                        ": not written, name another printer with SETUP");
    }
    // With the data elsewhere, the data files are those of the data path.
    EXPECT_TRUE(common::printer_file_status(m.disk, "C:\\PAY89\\000001.EMP", "C:\\PAY89\\",
                                            "C:\\DATA\\", "000001"));
    EXPECT_FALSE(common::printer_file_status(m.disk, "C:\\DATA\\000001.EMP", "C:\\PAY89\\",
                                             "C:\\DATA\\", "000001"));
    EXPECT_FALSE(common::printer_file_status(m.disk, "C:\\PAY89\\SETUP.EXE", "C:\\PAY89\\",
                                             "C:\\DATA\\", "000001"));
}

// The start refuses such a DRIVE.FL with a line that names the printer, cut to the screen.
TEST(PrinterFileRule, TheConfigurationIsRefusedNamingTheLineAndThePrinter) {
    Installation m;
    common::DriveConfig config{"C:\\PAY89\\", "C:\\PAY89\\", "COL", "LPT1:", "LPT2:", "", ""};
    EXPECT_EQ(common::configuration_fault(m.disk, config), "");
    config.register_printer = "C:\\PAY89\\000001.EMP";
    EXPECT_EQ(common::configuration_fault(m.disk, config),
              "DRIVE.FL LINE 4: PRINTER C:\\PAY89\\000001.EMP IS A DATA FILE - RUN SETUP");
    config.register_printer = "LPT1:";
    config.check_printer = "C:\\PAY89\\ROSTERLS";
    EXPECT_EQ(common::configuration_fault(m.disk, config),
              "DRIVE.FL LINE 5: PRINTER C:\\PAY89\\ROSTERLS IS A PROGRAM - RUN SETUP");
    std::string long_name = "C:\\";
    for (int i = 0; i < 30; ++i) long_name += ".\\";
    long_name += "PAY89\\DRIVE.FL";
    config.check_printer = long_name;
    const std::string fault = common::configuration_fault(m.disk, config);
    EXPECT_EQ(fault, "DRIVE.FL LINE 5: PRINTER ..." + long_name.substr(long_name.size() - 26) +
                         " IS DRIVE.FL - RUN SETUP");
    EXPECT_EQ(fault.size(), 78u);
    // The rules of the lines themselves come first.
    config.data_path.clear();
    EXPECT_EQ(common::configuration_fault(m.disk, config),
              "DRIVE.FL LINE 2 (DATA PATH) IS EMPTY - RUN SETUP TO CONFIGURE THE SYSTEM");
}

}  // namespace
