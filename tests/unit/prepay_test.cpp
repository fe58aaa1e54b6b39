// record_prepaid_check: the writes of a printed pre-paid check, their order, and what a failure
// half-way leaves.
#include "payroll/prepay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/check_register.h"
#include "common/companion.h"
#include "common/emp_layout.h"
#include "common/form_store.h"
#include "common/mbf.h"
#include "common/write_group.h"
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
        d.put("YTD", std::string(2 * 458, ' '));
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
        check.quarter = 2;
        check.form = {platform::Page::of_lines({"", "STUB OF 00412"}),
                      platform::Page::of_lines({"CHECK 00412"})};
    }

    data_drive::DataDrive d;
    std::string master_bytes;
    payroll::PrepaidCheck check;
};

TEST(RecordPrepaidCheck, WritesInTheOrderOfTheCheckAndTheWholeMasterOverTheWorkingCopy) {
    Fixture f;
    platform::WriteLogDisk log(f.d.disk, true);
    ASSERT_TRUE(payroll::record_prepaid_check(log, f.d.block, f.check));
    // One group: the journal whole on the disk first (its body flushed before its header and
    // trailer, then the file's name, new here), then the pending mark and the writes of the
    // check, each file flushed, then the journal's header cleared for good.
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(lines[0].starts_with("WRITE 000001.JNL #0 ")) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
              (std::vector<std::string>{"FLUSH 000001.JNL", "WRITE 000001.JNL #0 28",
                                        "WRITE 000001.JNL #0 16", "FLUSH 000001.JNL",
                                        "FLUSHDIR 000001.JNL"}));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_TRUE(lines[6].starts_with("ATOMIC 000001.PND")) << lines[6];
    // The .PRE record goes before its counter, so that a failed record never leaves a count
    // above the file. The ledger comes last: made whole (its opening of the three register
    // records, then the check's line) by one atomic write, which flushes itself.
    const std::vector<std::string> expected = {
        "WRITE 000001.PRE #5 217", "WRITE 000001.KEY #3 12",  "WRITE 000001.CHK #4 94",
        "WRITE 000001.BAK #2 458", "WRITE 000001.YTD #2 458", "WRITE 000001.EMP #2 281",
        "WRITE 000001.WRK #2 281", "WRITE 000001.KEY #4 12",  "ATOMIC 000001.FRM 150",
        "ATOMIC 000001.CMP 0",     "WRITE 000001.CMP #4 128", "ATOMIC 000001.LDG 1748",
        "FLUSH 000001.KEY",        "FLUSH 000001.PRE",        "FLUSH 000001.CHK",
        "FLUSH 000001.BAK",        "FLUSH 000001.YTD",        "FLUSH 000001.EMP",
        "FLUSH 000001.WRK",        "FLUSH 000001.CMP",        "WRITE 000001.JNL #0 28",
        "FLUSH 000001.JNL"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()), expected);
    EXPECT_FALSE(f.d.journal_pending());
    // The companion record: a pre-paid check, its .PRE record, posted to its quarter.
    const common::companion::Companion c =
        common::companion::decode(f.d.file("CMP").substr(3 * 128));
    EXPECT_EQ(c.source, common::companion::Source::kPrepaid);
    EXPECT_EQ(c.entry, 5);
    EXPECT_EQ(c.quarter, 2);
    EXPECT_EQ(c.weeks, 1);
    // Its form, as it printed, at the start of the new form store.
    EXPECT_EQ(c.form_place, 0);
    auto stored = common::form_store::read(f.d.disk, f.d.block, 0, 4, "00412");
    ASSERT_TRUE(stored) << stored.status().context();
    ASSERT_EQ(stored->kind, common::form_store::Found::Kind::kForm) << stored->why;
    EXPECT_EQ(stored->form.pages.size(), 2u);
    EXPECT_EQ(stored->form.pages[0].text(), f.check.form[0].text());
    EXPECT_EQ(stored->form.pages[1].text(), f.check.form[1].text());

    // The raise and the termination dated today; the loan counted down as money text.
    std::string changed = f.master_bytes.substr(281);
    changed.replace(101, 7, "  12.00");
    changed.replace(149, 16, pad(" 15", 8) + pad(" 0", 8));
    changed.replace(234, 8, "06151989");
    changed.replace(242, 8, "06151989");
    EXPECT_EQ(f.d.file("EMP"), f.master_bytes.substr(0, 281) + changed);
    EXPECT_EQ(f.d.file("WRK"), f.d.file("EMP"));
    EXPECT_EQ(f.d.file("BAK"), std::string(458, ' ') + std::string(458, 'y'));
    // The kept year-to-date holds the check at once: its gross in quarter 2 and the year.
    const std::string kept = f.d.file("YTD");
    ASSERT_EQ(kept.size(), 2 * 458u);
    EXPECT_EQ(kept.substr(0, 458), std::string(458, ' '));
    EXPECT_EQ(kept.substr(458 + 9, 9), " 120     ");
    EXPECT_EQ(kept.substr(458 + 36, 9), " 120     ");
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

// A write of the journal that fails (disk full) leaves every file as it was before the check:
// nothing may print, and the operator reads that nothing changed.
TEST(RecordPrepaidCheck, AJournalThatCannotBeWrittenLeavesNothingAndSaysSo) {
    using platform::DiskOp;
    const FailedWrite cases[] = {
        {DiskOp::kWrite, "000001.JNL", 1},        // the body
        {DiskOp::kFlush, "000001.JNL", 1},        //
        {DiskOp::kWrite, "000001.JNL", 2},        // the header
        {DiskOp::kWrite, "000001.JNL", 3},        // the trailer
        {DiskOp::kFlush, "000001.JNL", 2},        //
        {DiskOp::kFlushFolder, "000001.JNL", 1},  // the file's name
    };
    for (const FailedWrite& c : cases) {
        SCOPED_TRACE(std::string(platform::disk_op_name(c.op)) + " " + c.file + " #" +
                     std::to_string(c.nth));
        Fixture f;
        const std::string key = f.d.file("KEY");
        platform::FaultyDisk faulty(f.d.disk, c.op, c.file, c.nth);
        platform::Status status = payroll::record_prepaid_check(faulty, f.d.block, f.check);
        EXPECT_EQ(status.error(), platform::dos_error::kDiskFull);
        EXPECT_EQ(status.context().rfind(
                      "PRE-PAID CHECK 00412 EMPLOYEE 0007 NOT DONE - NO FILE CHANGED", 0),
                  0u)
            << status.context();
        EXPECT_EQ(f.d.file("PRE"), std::string(4 * 217, 'p'));
        EXPECT_EQ(f.d.file("CHK"), std::string(3 * 94, 'c'));
        EXPECT_EQ(f.d.file("KEY"), key);
        EXPECT_FALSE(f.d.exists("PND"));
        EXPECT_FALSE(f.d.journal_pending());
    }
}

// Once the journal is whole the check may print; a data write that fails then puts every file
// back as it was, keeps the journal that names the check and says it printed. The next start
// takes the group back (again) and records the check's number VOID in the register.
TEST(RecordPrepaidCheck, AFailedWriteAfterTheMarkNamesTheCheckAndTheNextStartRecordsItVoid) {
    using platform::DiskOp;
    const FailedWrite cases[] = {
        {DiskOp::kAtomicWrite, "000001.PND", 1}, {DiskOp::kWrite, "000001.PRE", 1},
        {DiskOp::kWrite, "000001.KEY", 1},       {DiskOp::kWrite, "000001.CHK", 1},
        {DiskOp::kWrite, "000001.BAK", 1},       {DiskOp::kWrite, "000001.YTD", 1},
        {DiskOp::kWrite, "000001.EMP", 1},       {DiskOp::kWrite, "000001.WRK", 1},
        {DiskOp::kWrite, "000001.KEY", 2},       {DiskOp::kAtomicWrite, "000001.FRM", 1},
        {DiskOp::kWrite, "000001.CMP", 1},       {DiskOp::kFlush, "000001.CHK", 1},
        {DiskOp::kWrite, "000001.JNL", 4},       {DiskOp::kFlush, "000001.JNL", 3},
    };
    for (const FailedWrite& c : cases) {
        SCOPED_TRACE(std::string(platform::disk_op_name(c.op)) + " " + c.file + " #" +
                     std::to_string(c.nth));
        Fixture f;
        const std::string key = f.d.file("KEY");
        platform::FaultyDisk faulty(f.d.disk, c.op, c.file, c.nth);
        platform::Status status = payroll::record_prepaid_check(faulty, f.d.block, f.check);
        EXPECT_EQ(status.error(), platform::dos_error::kDiskFull);
        EXPECT_EQ(status.context().rfind(
                      "CHECK 00412 PRINTED BUT NOT RECORDED: DESTROY IT AND PAY AGAIN", 0),
                  0u)
            << status.context();
        EXPECT_EQ(f.d.file("PRE"), std::string(4 * 217, 'p'));
        EXPECT_EQ(f.d.file("CHK"), std::string(3 * 94, 'c'));
        EXPECT_EQ(f.d.file("BAK"), std::string(2 * 458, ' '));
        EXPECT_EQ(f.d.file("YTD"), std::string(2 * 458, ' '));
        EXPECT_EQ(f.d.file("EMP"), f.master_bytes);
        EXPECT_EQ(f.d.file("WRK"), f.master_bytes);
        EXPECT_EQ(f.d.file("KEY"), key);
        EXPECT_FALSE(f.d.exists("PND"));
        ASSERT_TRUE(f.d.journal_pending());

        auto found = common::recover_group(f.d.disk, f.d.block);
        ASSERT_TRUE(found) << found.status().context();
        EXPECT_EQ(found->kind, common::Recovery::Kind::kTakenBack);
        ASSERT_TRUE(found->mark);
        EXPECT_EQ(found->mark->check_number, "00412");
        EXPECT_TRUE(f.d.journal_pending());
        ASSERT_TRUE(common::record_void_form(f.d.disk, f.d.block, *found->mark, "06-16-1989"));
        EXPECT_FALSE(f.d.journal_pending());
        const std::string chk = f.d.file("CHK");
        ASSERT_EQ(chk.size(), 4 * 94u);
        EXPECT_EQ(chk.substr(3 * 94, 8), "06-15-89");
        EXPECT_EQ(chk.substr(3 * 94 + 56, 16), "Y0007      00412");
        EXPECT_EQ(f.d.file("KEY").substr(24), pad(" 4", 12) + pad(" 4", 6) + pad("00412", 6));
        EXPECT_EQ(common::companion::decode(f.d.file("CMP").substr(3 * 128)).source,
                  common::companion::Source::kUnrecorded);
        EXPECT_EQ(f.d.file("PRE"), std::string(4 * 217, 'p'));
    }
}

}  // namespace
