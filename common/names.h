// Names shared by all programs: the tax year, program and data file names, function codes.
#pragma once

#include <string>
#include <string_view>

#include "common/common_block.h"

namespace common {

inline constexpr std::string_view kTaxYear = "1989";
inline constexpr std::string_view kCompanyPrefix = "000001";
inline constexpr std::string_view kVersionLine = "SINGLE-COMPANY VERSION 1.01F";
inline constexpr std::string_view kDriveFile = "DRIVE.FL";

// Program file names, started as program_path + name.
namespace program {
inline const std::string kMain = std::string(kTaxYear) + "TALY.EXE";
inline constexpr std::string_view kMaintenance = "AMENDRUN.EXE";
inline constexpr std::string_view kLists = "ROSTERLS.EXE";
inline constexpr std::string_view kSetup = "SETUP.EXE";
inline constexpr std::string_view kConvert = "CONVERT.EXE";
inline constexpr std::string_view kBatchRun = "BATCHRUN.EXE";
inline constexpr std::string_view kQuarterBooks = "QTRBOOKS.EXE";
}  // namespace program

// Data file extensions.
namespace ext {
inline constexpr std::string_view kEmployees = "EMP";
inline constexpr std::string_view kWorkingEmployees = "WRK";
inline constexpr std::string_view kCounters = "KEY";
inline constexpr std::string_view kCompany = "SET";
inline constexpr std::string_view kPayroll = "PAY";
inline constexpr std::string_view kPrepaid = "PRE";
inline constexpr std::string_view kChecks = "CHK";
inline constexpr std::string_view kYearToDate = "YTD";
inline constexpr std::string_view kWorkingYearToDate = "BAK";
inline constexpr std::string_view kLastNets = "NET";
inline constexpr std::string_view kTax = "TAX";
inline constexpr std::string_view kDepartments = "DPT";
inline constexpr std::string_view kSort = "SRT";
}  // namespace ext

// data_path + company_prefix + "." + extension; before the company is loaded the prefix
// "000001" is used directly (the same name).
inline std::string data_file(const CommonBlock& block, std::string_view extension) {
    std::string prefix =
        block.company_prefix.empty() ? std::string(kCompanyPrefix) : block.company_prefix;
    return block.data_path + prefix + "." + std::string(extension);
}

// The folder of the CSV exports, EXPORT at the root of the data drive: "C:\PAY89\" gives
// "C:\EXPORT\" (a data path without a drive gives "EXPORT\" in the current directory).
inline std::string export_folder(std::string_view data_path) {
    if (data_path.size() >= 2 && data_path[1] == ':')
        return std::string(data_path.substr(0, 2)) + "\\EXPORT\\";
    return "EXPORT\\";
}

// Function codes, by the program that receives them.
namespace code {
namespace main {  // 1989TALY
inline constexpr int kModifyPayroll = 9;
inline constexpr int kMiscReports = 10;
// Left by BATCHRUN when the operator leaves an unfinished run for later: the master menu, not
// the hand-over back to BATCHRUN that an unfinished run otherwise gets at start-up.
inline constexpr int kRunLeftUnfinished = 11;
}  // namespace main
namespace setup {
inline constexpr int kInstall = 0;
inline constexpr int kCompanyInfo = 1;
inline constexpr int kModifyConfig = 2;
inline constexpr int kNewCompany = 3;
inline constexpr int kModifyCompany = 4;  // or load, with company_prefix empty
}  // namespace setup
namespace lists {  // ROSTERLS
inline constexpr int kEmployeeList = 1;
inline constexpr int kAnniversaryList = 2;
inline constexpr int kBirthdayList = 3;
inline constexpr int kCheckRegister = 4;
inline constexpr int kIndividualPayRecord = 5;
inline constexpr int kWorkersCompRegister = 6;
}  // namespace lists
namespace maintenance {  // AMENDRUN
inline constexpr int kDisplayPayroll = 1;
inline constexpr int kLastNets = 2;
inline constexpr int kTimeCardLabels = 3;
inline constexpr int kVoidCheck = 4;
inline constexpr int kReprintCheck = 5;  // misc reports "Reprint a check"
}  // namespace maintenance
namespace convert {
inline constexpr int kCheckRegister = 1;
inline constexpr int kYearToDate = 2;
inline constexpr int kBoth = 3;
inline constexpr int kCompany272 = 4;
inline constexpr int kCompany278 = 5;
}  // namespace convert
namespace quarter_books {  // QTRBOOKS
inline constexpr int kQuarterEnd = 1;
inline constexpr int kYearEnd = 2;
inline constexpr int kYtdEarnings = 3;
inline constexpr int kVerifyBooks = 4;  // misc reports "Verify the books", QTRBOOKS VERIFY
}  // namespace quarter_books
}  // namespace code

}  // namespace common
