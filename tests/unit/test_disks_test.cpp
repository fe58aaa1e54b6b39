// The test disks themselves: the faulty disk fails exactly the operation it is told to and
// leaves the files as they were, the write log sees every kind of write in order.
#include "platform/test_disks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/data_drive.h"

namespace {

using platform::DiskOp;

TEST(FaultyDisk, FailsTheNthMatchingOperationOnly) {
    data_drive::DataDrive d;
    platform::FaultyDisk faulty(d.disk, DiskOp::kWrite, "000001.emp", 2);
    auto emp = faulty.open_random("C:\\000001.EMP", 4);
    auto other = faulty.open_random("C:\\000001.WRK", 4);
    ASSERT_TRUE(emp);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->write(1, "WWWW"));  // another file: not counted
    ASSERT_TRUE(emp->write(1, "AAAA"));
    platform::Status second = emp->write(2, "BBBB");
    EXPECT_EQ(second.error(), platform::dos_error::kDiskFull);
    EXPECT_TRUE(faulty.failed());
    EXPECT_TRUE(emp->write(3, "CCCC"));  // only the second one fails
    EXPECT_EQ(faulty.seen(), 3);
    EXPECT_EQ(d.file("EMP"), "AAAA    CCCC");
    // Reads go through and see what the host holds.
    std::string record;
    ASSERT_TRUE(emp->read(1, record));
    EXPECT_EQ(record, "AAAA");
}

TEST(FaultyDisk, FailsEveryKindByNameAndChangesNothing) {
    struct Case {
        DiskOp op;
        int error;
    };
    for (Case c : {Case{DiskOp::kOpen, 70}, Case{DiskOp::kRead, 57}, Case{DiskOp::kAtomicWrite, 61},
                   Case{DiskOp::kRemove, 70}, Case{DiskOp::kCopy, 61}, Case{DiskOp::kReadLines, 57},
                   Case{DiskOp::kProbe, 53}}) {
        SCOPED_TRACE(platform::disk_op_name(c.op));
        data_drive::DataDrive d;
        d.put("TXT", "OLD\r\n");
        platform::FaultyDisk faulty(d.disk, c.op, "000001.TXT", 1, c.error);
        platform::Status status;
        switch (c.op) {
            case DiskOp::kOpen:
                status = faulty.open_random("C:\\000001.TXT", 3).status();
                break;
            case DiskOp::kRead: {
                auto file = faulty.open_random("C:\\000001.TXT", 3);
                ASSERT_TRUE(file);
                std::string record;
                status = file->read(1, record);
                break;
            }
            case DiskOp::kAtomicWrite:
                status = faulty.write_lines_atomic("C:\\000001.TXT", {"NEW"});
                break;
            case DiskOp::kRemove:
                status = faulty.remove("C:\\000001.TXT");
                break;
            case DiskOp::kCopy:
                status = faulty.copy("C:\\000001.SRC", "C:\\000001.TXT");
                break;
            case DiskOp::kReadLines:
                status = faulty.read_lines("C:\\000001.TXT").status();
                break;
            default:
                status = faulty.probe("C:\\000001.TXT");
                break;
        }
        EXPECT_EQ(status.error(), c.error);
        EXPECT_EQ(d.file("TXT"), "OLD\r\n");
        EXPECT_FALSE(d.exists("SRC"));
    }
}

TEST(WriteLogDisk, LogsEveryWriteInOrder) {
    data_drive::DataDrive d;
    platform::WriteLogDisk log(d.disk);
    {
        auto file = log.open_random("C:\\000001.dat", 10);
        ASSERT_TRUE(file);
        std::string record;
        ASSERT_TRUE(file->read(1, record));  // reads are not logged
        ASSERT_TRUE(file->write(3, "X"));
        ASSERT_TRUE(file->write(1, "Y"));
    }
    ASSERT_TRUE(log.write_lines_atomic("C:\\NOTE.TXT", {"AB"}));
    ASSERT_TRUE(log.copy("C:\\NOTE.TXT", "C:\\COPY.TXT"));
    ASSERT_TRUE(log.remove("C:\\NOTE.TXT"));
    const std::vector<std::string> expected = {"WRITE 000001.DAT #3 10", "WRITE 000001.DAT #1 10",
                                               "ATOMIC NOTE.TXT 4", "COPY NOTE.TXT COPY.TXT",
                                               "REMOVE NOTE.TXT"};
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(d.file("DAT"), "Y" + std::string(19, ' ') + "X" + std::string(9, ' '));
}

}  // namespace
