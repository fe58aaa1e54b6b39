// record_prepaid_check: the writes of a printed pre-paid check, their order, and what a failure
// half-way leaves.
#include "main/prepay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/emp_layout.h"
#include "common/mbf.h"
#include "data_drive.h"
#include "platform/test_disks.h"

namespace {

namespace emp = common::emp;

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Employee 0007 in record 2 (record 1 another), a standing loan of 25.00 with 40.00 left; the
// check raises rate 1 to 12.00 and terminates.
struct Fixture {
    Fixture() {
        common::Record other(emp::layout());
        other.set_text(emp::employee_number, "0001");
        common::Record employee(emp::layout());
        employee.set_text(emp::employee_number, "0007");
        employee.set_text(emp::department, "03");
        employee.set_text(emp::last_name, "JONES");
        employee.set_text(emp::pay_rate_1, "  10.00");
        employee.set_text(emp::wc_code, "8810");
        employee.set_text(emp::deduction_3, "  25.00");
        employee.set_text(emp::balance_3, "   40.00");
        master_bytes = other.bytes() + employee.bytes();
        d.put("EMP", master_bytes);
        d.put("WRK", master_bytes);
        d.put("BAK", std::string(2 * 458, ' '));
        d.put("KEY", pad(" 2", 6) + pad(" 7", 6) + pad("", 12) + pad(" 4", 12) + pad(" 3", 6) +
                         pad("00410", 6));
        d.put("CHK", std::string(3 * 94, 'c'));
        d.put("PRE", std::string(4 * 217, 'p'));

        check.employee_record = 2;
        check.entry[common::entry::reg_hours_1] = " 10.00";
        check.entry[common::entry::perm_rate_1] = "  12.00";
        check.entry[common::entry::entry_check_number] = "00411";
        check.entry[common::entry::vac_term_flag] = "T";
        check.pay.gross = 120;
        check.pay.reg_earnings = 120;
        check.pay.federal_tax = 10.5;
        check.pay.pay_deduction = {0, 0, 25, 0};
        check.pay.net_pay = 84.5;
        check.pay.balance_left_3 = 15;
        check.pay.record_changed = true;
        check.pay.pay_frequency = 'W';
        check.master = common::Record(emp::layout(), master_bytes.substr(281));
        check.posted_ytd = common::Record(common::ytd::layout(), std::string(458, 'y'));
        check.check_date = "06-15-1989";
        check.check_number = "00412";  // one alignment print
        check.register_count = 4;      // raised by the stub
    }

    data_drive::DataDrive d;
    std::string master_bytes;
    taly::PrepaidCheck check;
};

TEST(RecordPrepaidCheck, WritesInTheOrderOfTheCheckAndTheWholeMasterOverTheWorkingCopy) {
    Fixture f;
    platform::WriteLogDisk log(f.d.disk);
    ASSERT_TRUE(taly::record_prepaid_check(log, f.d.block, f.check));
    // One group: the journal first, then the pending mark and the writes of the check, then the
    // journal removed.
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_TRUE(lines.front().starts_with("ATOMIC 000001.JNL")) << lines.front();
    EXPECT_TRUE(lines[1].starts_with("ATOMIC 000001.PND")) << lines[1];
    // The .PRE record goes before its counter, so that a failed record never leaves a count
    // above the file.
    const std::vector<std::string> expected = {"WRITE 000001.PRE #5 217", "WRITE 000001.KEY #3 12",
                                               "WRITE 000001.CHK #4 94",  "WRITE 000001.BAK #2 458",
                                               "WRITE 000001.EMP #2 281", "WRITE 000001.WRK #2 281",
                                               "WRITE 000001.KEY #4 12",  "REMOVE 000001.JNL"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
    EXPECT_FALSE(f.d.exists("JNL"));

    // The raise and the termination dated today; the loan counted down as money text.
    std::string changed = f.master_bytes.substr(281);
    changed.replace(101, 7, "  12.00");
    changed.replace(149, 16, pad(" 15", 8) + pad(" 0", 8));
    changed.replace(234, 8, "06151989");
    changed.replace(242, 8, "06151989");
    EXPECT_EQ(f.d.file("EMP"), f.master_bytes.substr(0, 281) + changed);
    EXPECT_EQ(f.d.file("WRK"), f.d.file("EMP"));
    EXPECT_EQ(f.d.file("BAK"), std::string(458, ' ') + std::string(458, 'y'));
    EXPECT_EQ(f.d.file("KEY").substr(24), pad(" 5", 12) + pad(" 4", 6) + pad("00412", 6));
    const std::string pre = f.d.file("PRE");
    ASSERT_EQ(pre.size(), 5 * 217u);
    EXPECT_EQ(pre.substr(4 * 217, 4), "0007");
    EXPECT_EQ(pre.substr(4 * 217 + 174), std::string(43, ' '));
    // The register record: the check number printed, the wc code and department of the master.
    const std::string chk = f.d.file("CHK");
    ASSERT_EQ(chk.size(), 4 * 94u);
    EXPECT_EQ(chk.substr(3 * 94, 8), "06-15-89");
    EXPECT_EQ(chk.substr(3 * 94 + 52, 4), common::mbf_bytes(84.5));
    EXPECT_EQ(chk.substr(3 * 94 + 56, 16),
              "N0007881003"
              "00412");
}

struct FailedWrite {
    platform::DiskOp op;
    const char* file;
    int nth;
};

// Any write of the group that fails (disk full) leaves every file as it was before the check,
// the pre-paid count with them, and says what was not done and why.
TEST(RecordPrepaidCheck, AnyFailedWriteLeavesEveryFileAsBeforeTheCheck) {
    using platform::DiskOp;
    const FailedWrite cases[] = {
        {DiskOp::kAtomicWrite, "000001.JNL", 1}, {DiskOp::kAtomicWrite, "000001.PND", 1},
        {DiskOp::kWrite, "000001.PRE", 1},       {DiskOp::kWrite, "000001.KEY", 1},
        {DiskOp::kWrite, "000001.CHK", 1},       {DiskOp::kWrite, "000001.BAK", 1},
        {DiskOp::kWrite, "000001.EMP", 1},       {DiskOp::kWrite, "000001.WRK", 1},
        {DiskOp::kWrite, "000001.KEY", 2},
    };
    for (const FailedWrite& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.nth));
        Fixture f;
        const std::string key = f.d.file("KEY");
        platform::FaultyDisk faulty(f.d.disk, c.op, c.file, c.nth);
        platform::Status status = taly::record_prepaid_check(faulty, f.d.block, f.check);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.error(), platform::dos_error::kDiskFull);
        EXPECT_NE(status.context().find("PRE-PAID CHECK 00412 EMPLOYEE 0007"), std::string::npos)
            << status.context();
        EXPECT_EQ(f.d.file("PRE"), std::string(4 * 217, 'p'));
        EXPECT_EQ(f.d.file("CHK"), std::string(3 * 94, 'c'));
        EXPECT_EQ(f.d.file("BAK"), std::string(2 * 458, ' '));
        EXPECT_EQ(f.d.file("EMP"), f.master_bytes);
        EXPECT_EQ(f.d.file("WRK"), f.master_bytes);
        EXPECT_EQ(f.d.file("KEY"), key);
        EXPECT_FALSE(f.d.exists("PND"));
        EXPECT_FALSE(f.d.exists("JNL"));
    }
}

}  // namespace
