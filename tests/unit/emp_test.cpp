// The employee master and the counters file on a temporary drive: counter bytes, adding a
// record with its writes, the number searches, and damaged or hostile counters.
#include "common/emp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/names.h"
#include "platform/test_disks.h"
#include "tests/unit/data_drive.h"

namespace {

using common::Record;
using common::ext::kCounters;
using common::ext::kEmployees;
using common::ext::kWorkingEmployees;
using common::ext::kWorkingYearToDate;
using common::ext::kYearToDate;

// An employee record built from the record table's widths, independently of the layout code:
// number, department, last name, first name, then the rest blank.
std::string employee_bytes(std::string_view number, std::string_view last_name) {
    std::string bytes = std::string(number) + "01" + std::string(last_name);
    bytes.resize(4 + 2 + 15, ' ');
    bytes += "JOHN      ";
    bytes.resize(281, ' ');
    return bytes;
}

Record employee(std::string_view number, std::string_view last_name) {
    return Record(common::emp::layout(), employee_bytes(number, last_name));
}

std::string spaces(std::size_t n) {
    return std::string(n, ' ');
}

TEST(Counters, StoredFormIsThePrintedNumberLeftAligned) {
    EXPECT_EQ(common::counter_field(12), " 12   ");
    EXPECT_EQ(common::counter_field(0), " 0    ");
    EXPECT_EQ(common::counter_field(99999), " 99999");
    EXPECT_EQ(common::counter_field(-9999), "-9999 ");
    EXPECT_EQ(common::counter_field(100000), std::nullopt);
    EXPECT_EQ(common::counter_field(-99999), "-99999");
    EXPECT_EQ(common::counter_field(-100000), std::nullopt);
}

TEST(Counters, ReadAndWriteOneRecordAtItsPlace) {
    data_drive::DataDrive d;
    auto fresh = common::read_counters(d.disk, d.block, common::counters::kEmployees);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->count(), 0);  // a missing file reads as all spaces

    ASSERT_TRUE(common::write_count(d.disk, d.block, common::counters::kRegister, 7, "00123"));
    EXPECT_EQ(d.file(kCounters), spaces(36) + " 7    00123 ");
    ASSERT_TRUE(common::write_counters(d.disk, d.block, common::counters::kPayroll,
                                       {"     0", "     0"}));  // as a year is closed
    auto payroll = common::read_counters(d.disk, d.block, common::counters::kPayroll);
    ASSERT_TRUE(payroll);
    EXPECT_EQ(payroll->count(), 0);
    auto reg = common::read_counters(d.disk, d.block, common::counters::kRegister);
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->count(), 7);
    EXPECT_EQ(reg->second, "00123 ");
    EXPECT_EQ(reg->second_number(), 123);

    EXPECT_EQ(common::read_counters(d.disk, d.block, 5).status().error(), 63);
    EXPECT_EQ(common::write_count(d.disk, d.block, 0, 1).error(), 63);
    EXPECT_EQ(common::write_count(d.disk, d.block, 2, 123456).error(), common::kOverflowError);
}

TEST(Counters, DamagedFieldsReadAsDefinedWholeNumbers) {
    const std::pair<std::string, long long> cases[] = {
        {"      ", 0},  {std::string(6, '\0'), 0}, {"ZZZZZZ", 0}, {"12.7  ", 13},
        {"-5    ", -5}, {"999999", 999999},        {"9E9999", 0}, {"\xFF\xFF\xFF\xFF\xFF\xFF", 0},
    };
    for (const auto& [field, count] : cases)
        EXPECT_EQ((common::CounterRecord{field, spaces(6)}.count()), count) << field;
}

TEST(AddEmployee, WritesEveryFileThenTheCounters) {
    data_drive::DataDrive d;
    auto first = common::add_employee_record(d.disk, d.block, employee("0041", "HANSEN"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(d.file(kEmployees), employee_bytes("0041", "HANSEN"));
    EXPECT_EQ(d.file(kWorkingEmployees), employee_bytes("0041", "HANSEN"));
    EXPECT_EQ(d.file(kYearToDate), spaces(458));
    EXPECT_EQ(d.file(kWorkingYearToDate), spaces(458));
    EXPECT_EQ(d.file(kCounters), " 1     41   ");

    // A lower number keeps the highest; the record goes after the first.
    auto second = common::add_employee_record(d.disk, d.block, employee("0005", "BERG"));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 2);
    EXPECT_EQ(d.file(kEmployees),
              employee_bytes("0041", "HANSEN") + employee_bytes("0005", "BERG"));
    EXPECT_EQ(d.file(kYearToDate), spaces(2 * 458));
    EXPECT_EQ(d.file(kCounters), " 2     41   ");
    auto third = common::add_employee_record(d.disk, d.block, employee("0100", "LUND"));
    ASSERT_TRUE(third);
    EXPECT_EQ(d.file(kCounters), " 3     100  ");
}

TEST(AddEmployee, TakesTheRecordNumberFromTheCountNotTheFileLength) {
    // The count decides the record number, not the file length.
    data_drive::DataDrive d;
    d.put(kEmployees, employee_bytes("0001", "OLD") + employee_bytes("0002", "STRAY"));
    d.put(kCounters, " 1     1    ");
    auto added = common::add_employee_record(d.disk, d.block, employee("0003", "NEW"));
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 2);
    EXPECT_EQ(d.file(kEmployees), employee_bytes("0001", "OLD") + employee_bytes("0003", "NEW"));
}

TEST(AddEmployee, HostileCountsAreRefusedBeforeAnyWrite) {
    // A count that is not a whole number from 0 up to the records of .EMP would put the new
    // employee over one on file (NaN and 2.7 read as 0 and 3 with VAL; 1E38 overflowed count + 1).
    struct Case {
        const char* counters;
        const char* found;  // what the message quotes
    };
    const Case damaged[] = {
        {"NaN         ", "\"NaN   \""},
        {"&HFFFF      ", "\"&HFFFF\""},
        {"2.7         ", "\"2.7   \""},
        {"1E38        ", "\"1E38  \""},
        {"-5          ", "\"-5    \""},
        {"\x01\x02    9     ", "\"<1><2>    \""},
        {" 2          ", "2 counted, 000001.EMP holds 1"},
        {"999999      ", "999999 counted, 000001.EMP holds 1"},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.counters);
        data_drive::DataDrive d;
        d.put(kEmployees, employee_bytes("0041", "HANSEN"));
        d.put(kCounters, c.counters);
        auto added = common::add_employee_record(d.disk, d.block, employee("0001", "X"));
        ASSERT_FALSE(added);
        EXPECT_EQ(added.status().error(), 63);
        EXPECT_NE(added.status().context().find("C:\\000001.KEY record 1: "), std::string::npos)
            << added.status().context();
        EXPECT_NE(added.status().context().find(c.found), std::string::npos)
            << added.status().context();
        EXPECT_EQ(d.file(kEmployees), employee_bytes("0041", "HANSEN"));
        EXPECT_FALSE(d.exists(kWorkingEmployees));
        EXPECT_FALSE(d.exists(kYearToDate));
        EXPECT_FALSE(d.exists(kWorkingYearToDate));
        EXPECT_EQ(d.file(kCounters), c.counters);
    }
    // A sound count whose next number does not fit the counter: 99,999 records on file.
    data_drive::DataDrive d;
    d.put(kEmployees, "");
    ASSERT_EQ(::truncate(d.host(kEmployees).c_str(), 99999L * 281), 0);
    d.put(kCounters, "99999       ");
    auto added = common::add_employee_record(d.disk, d.block, employee("0001", "X"));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.status().error(), common::kOverflowError);
    EXPECT_EQ(d.file(kCounters), "99999       ");
    EXPECT_FALSE(d.exists(kYearToDate));
}

// One employee on file, number 41; its year-to-date records carry a mark so that a write over
// them would show.
data_drive::DataDrive& with_one_employee(data_drive::DataDrive& d) {
    d.put(kEmployees, employee_bytes("0041", "HANSEN"));
    d.put(kWorkingEmployees, employee_bytes("0041", "HANSEN"));
    d.put(kYearToDate, "YTD1" + spaces(454));
    d.put(kWorkingYearToDate, "BAK1" + spaces(454));
    d.put(kCounters, " 1     41   ");
    return d;
}

TEST(AddEmployee, AFailingWriteLeavesEveryFileAsItWas) {
    using platform::DiskOp;
    // Each write the add makes on the disk: the journal (body, header, trailer), EMP, WRK, YTD,
    // BAK, KEY, the journal cleared; and an open that fails.
    struct Case {
        DiskOp op;
        const char* file;
        int nth;
        int error;
    };
    const Case cases[] = {
        {DiskOp::kWrite, "000001.JNL", 1, 61},  // before any data file is touched
        {DiskOp::kFlush, "000001.JNL", 1, 61},  // the journal's body not on the disk yet
        {DiskOp::kWrite, "000001.JNL", 3, 61},  // its header written, not its trailer
        {DiskOp::kFlush, "000001.JNL", 2, 61},  // the whole journal not on the disk yet
        {DiskOp::kWrite, "000001.EMP", 1, 61},  // the first data write
        {DiskOp::kWrite, "000001.wrk", 1, 61},  // names match as DOS does, ignoring case
        {DiskOp::kWrite, "000001.YTD", 1, 61},  // the middle one
        {DiskOp::kOpen, "000001.BAK", 1, 70},   // an open that fails counts as the write
        {DiskOp::kWrite, "000001.KEY", 1, 61},  // the last data write
        {DiskOp::kWrite, "000001.JNL", 4, 61},  // every write done, the journal not cleared
        {DiskOp::kFlush, "000001.JNL", 3, 61},  // cleared, but maybe not on the disk
    };
    const std::string before[] = {employee_bytes("0041", "HANSEN"),
                                  employee_bytes("0041", "HANSEN"), "YTD1" + spaces(454),
                                  "BAK1" + spaces(454)};
    const std::string added[] = {employee_bytes("0050", "NEW"), employee_bytes("0050", "NEW"),
                                 spaces(458), spaces(458)};
    const std::string_view files[] = {kEmployees, kWorkingEmployees, kYearToDate,
                                      kWorkingYearToDate};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::disk_op_name(c.op)) + " " + c.file + " #" +
                     std::to_string(c.nth));
        data_drive::DataDrive d;
        with_one_employee(d);
        platform::FaultyDisk faulty(d.disk, c.op, c.file, c.nth, c.error);
        auto result = common::add_employee_record(faulty, d.block, employee("0050", "NEW"));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.status().error(), c.error);
        EXPECT_TRUE(faulty.failed());
        EXPECT_EQ(
            result.status().context().rfind("ADD EMPLOYEE 0050 NOT DONE - NO FILE CHANGED", 0), 0u)
            << result.status().context();
        // Every file as before the add, byte for byte, and no journal left behind.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.file(files[i]), before[i]) << files[i];
        EXPECT_EQ(d.file(kCounters), " 1     41   ");
        EXPECT_FALSE(d.journal_pending());
        EXPECT_EQ(*common::find_emp_record(d.disk, d.block, 50), 0);

        // Once the disk works again the same add takes the same record number.
        auto retried = common::add_employee_record(d.disk, d.block, employee("0050", "NEW"));
        ASSERT_TRUE(retried);
        EXPECT_EQ(*retried, 2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.file(files[i]), before[i] + added[i]) << files[i];
        EXPECT_EQ(d.file(kCounters), " 2     50   ");
        EXPECT_FALSE(d.journal_pending());
    }
}

TEST(AddEmployee, WritesTheJournalThenEmpWrkYtdBakKeyThenClearsIt) {
    data_drive::DataDrive d;
    with_one_employee(d);
    platform::WriteLogDisk log(d.disk);
    ASSERT_TRUE(common::add_employee_record(log, d.block, employee("0050", "NEW")));
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front().rfind("WRITE 000001.JNL #0 ", 0), 0u) << lines.front();
    const std::vector<std::string> expected = {"WRITE 000001.JNL #0 28",  "WRITE 000001.JNL #0 16",
                                               "WRITE 000001.EMP #2 281", "WRITE 000001.WRK #2 281",
                                               "WRITE 000001.YTD #2 458", "WRITE 000001.BAK #2 458",
                                               "WRITE 000001.KEY #1 12",  "WRITE 000001.JNL #0 28"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
    EXPECT_TRUE(d.exists("JNL"));
    EXPECT_FALSE(d.journal_pending());
}

TEST(EmployeeNumbers, ExistsComparesAsNumbersOverTheWholeFile) {
    data_drive::DataDrive d;
    auto none = common::emp_number_exists(d.disk, d.block, 12);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // Record 2 lies beyond the count: emp_number_exists reads by the file length.
    d.put(kEmployees, employee_bytes("0007", "A") + employee_bytes("0012", "B"));
    d.put(kCounters, " 1     7    ");
    EXPECT_TRUE(*common::emp_number_exists(d.disk, d.block, 12));
    EXPECT_FALSE(*common::emp_number_exists(d.disk, d.block, 13));
    // find_emp_record searches up to the count only.
    EXPECT_EQ(*common::find_emp_record(d.disk, d.block, 7), 1);
    EXPECT_EQ(*common::find_emp_record(d.disk, d.block, 12), 0);
}

TEST(EmployeeNumbers, SearchesStopAtTheEndOfADamagedFile) {
    data_drive::DataDrive d;
    // A count far beyond the file, a record of NUL bytes and half a record at the end.
    d.put(kCounters, "999999 9999 ");
    d.put(kEmployees, employee_bytes("0003", "A") + std::string(281, '\0') +
                          employee_bytes("0009", "C") + employee_bytes("0010", "D").substr(0, 140));
    EXPECT_EQ(*common::find_emp_record(d.disk, d.block, 9), 3);
    EXPECT_EQ(*common::find_emp_record(d.disk, d.block, 10), 0);  // the half record is no record
    EXPECT_FALSE(*common::emp_number_exists(d.disk, d.block, 10));
    auto nul = common::read_employee(d.disk, d.block, 2, kEmployees);
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->number(common::emp::employee_number), 0);
    auto past_end = common::read_employee(d.disk, d.block, 999999, kEmployees);
    ASSERT_TRUE(past_end);
    EXPECT_EQ(past_end->bytes(), spaces(281));
}

TEST(EmployeeRecords, ReadAndWriteEitherFile) {
    data_drive::DataDrive d;
    ASSERT_TRUE(
        common::write_employee(d.disk, d.block, 2, employee("0012", "WORK"), kWorkingEmployees));
    EXPECT_EQ(d.file(kWorkingEmployees), spaces(281) + employee_bytes("0012", "WORK"));
    auto back = common::read_employee(d.disk, d.block, 2, kWorkingEmployees);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(common::emp::last_name), "WORK           ");
    EXPECT_EQ(common::employee_number_text(12), "0012");
}

}  // namespace
