// DELETE YTD: the year's data of company 000001 goes while the employees and the company stay.
// Six files are deleted and the payroll entry, pre-payroll and check register counters (records
// 2 to 4 of the counters file) are set back to zero, all as one write group: the year's data
// goes whole or stays whole. There is no confirmation question.
#include <array>
#include <string>
#include <vector>

#include "common/companion.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/form_store.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/quarter_reports.h"
#include "common/read_drv.h"
#include "common/recovery.h"
#include "common/write_group.h"
#include "platform/console.h"
#include "setup/set.h"

namespace setup {

namespace {

// In this order. The pending-payroll mark goes with the working files it speaks for.
// The register's companion records go with the register, and so do the forms its checks
// printed and the record of their copies, which name its vouchers; the record of the quarters
// reported goes with the year.
constexpr std::array<std::string_view, 11> kDeletedFiles = {
    common::ext::kYearToDate,     common::ext::kDepartments,       common::ext::kTax,
    common::ext::kChecks,         common::ext::kWorkingYearToDate, common::ext::kWorkingEmployees,
    common::ext::kPendingPayroll, common::ext::kCompanion,         common::ext::kFormStore,
    common::ext::kReprintLog,     common::ext::kQuarterReports,
};

constexpr std::string_view kZeroCounter = "     0";  // five blanks and the digit 0
constexpr int kFirstResetRecord = common::counters::kPayroll;
constexpr int kLastResetRecord = common::counters::kRegister;

// Records 2 to 4 to zero. A counters file that did not exist is created with a blank record 1
// (no employees), so that it holds no stray bytes. False when the file could not be written.
bool reset_counters(common::Kit& kit, const platform::Disk& disk,
                    const common::CommonBlock& files) {
    kit.error_code = 0;
    bool written = true;
    platform::Status present = disk.probe(common::data_file(files, common::ext::kCounters));
    if (present.error() == platform::dos_error::kFileNotFound)
        written = kit.trap(common::write_counters(disk, files, common::counters::kEmployees, {}));
    const common::CounterRecord zero{std::string(kZeroCounter), std::string(kZeroCounter)};
    for (int record = kFirstResetRecord; record <= kLastResetRecord; ++record)
        written = kit.trap(common::write_counters(disk, files, record, zero)) && written;
    return written;
}

}  // namespace

common::Outcome delete_ytd(common::Kit& kit) {
    // The paths by the reading rule; an unreadable DRIVE.FL leaves the current directory.
    // The files are named data_path + "000001." + extension; the block itself stays empty.
    common::CommonBlock files;
    platform::Result<common::DriveConfig> config =
        common::read_drv(kit.disk(), kit.block().program_path + std::string(common::kDriveFile));
    if (kit.trap(config.status())) files.data_path = config->data_path;
    common::recover_interrupted_group(kit, files);
    common::WriteGroup group(kit.disk(), files, "DELETE YTD");

    // A file that is not there is passed over; one that is there and stays is reported, so that
    // the operator never reads "deleted" over a year's data that is still on the disk.
    std::vector<std::string> failures;
    for (std::string_view extension : kDeletedFiles) {
        const std::string file = common::data_file(files, extension);
        kit.error_code = 0;
        platform::Status status = group.remove(file);
        if (kit.trap(status) || status.error() == platform::dos_error::kFileNotFound ||
            status.error() == platform::dos_error::kPathNotFound)
            continue;
        failures.push_back("UNABLE TO DELETE " + file + " (ERROR" +
                           common::basic_str(status.error()) + ")");
    }
    if (!reset_counters(kit, group, files))
        failures.push_back("UNABLE TO RESET THE COUNTERS IN " +
                           common::data_file(files, common::ext::kCounters) + " (ERROR" +
                           common::basic_str(kit.error_code) + ")");
    // Nothing goes unless everything can.
    if (failures.empty()) {
        kit.error_code = 0;
        platform::Status committed = group.commit();
        if (!kit.trap(committed))
            failures.push_back("UNABLE TO DELETE THE YEAR'S DATA (ERROR" +
                               common::basic_str(committed.error()) + ") - NO FILE CHANGED");
    }

    kit.cls();
    if (failures.empty()) {
        kit.print_line("YEAR-TO-DATE FILE DELETED...");
        return common::Outcome::end(0);
    }
    for (const std::string& failure : failures) kit.print_line(failure);
    kit.print_line("YEAR-TO-DATE FILE NOT DELETED - CORRECT THIS AND RUN SETUP DELETE YTD AGAIN");
    return common::Outcome::end(platform::kExitFatal);
}

}  // namespace setup
