// Write groups on a temporary drive: what the group shows inside, what reaches the disk and
// when, whole-file operations, a failing disk at each write of a group, nested groups, and the
// message the operator reads when a group could not be made.
#include "common/write_group.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/kit.h"
#include "common/program_frame.h"
#include "platform/console_headless.h"
#include "platform/test_disks.h"
#include "tests/unit/data_drive.h"

namespace {

using platform::DiskOp;

constexpr const char* kA = "C:\\000001.PAY";
constexpr const char* kB = "C:\\000001.PRE";
constexpr const char* kC = "C:\\000001.NET";
constexpr const char* kD = "C:\\000001.SRT";

// Every file of the drive, by name ("" for none); the rig's drive holds only data files. The
// journal's file only while a journal is pending in it: done with, it stays.
std::map<std::string, std::string> files_of(const data_drive::DataDrive& d) {
    std::map<std::string, std::string> files;
    for (const char* ext : {"PAY", "PRE", "NET", "SRT"})
        if (d.exists(ext)) files[ext] = d.file(ext);
    if (d.journal_pending()) files["JNL"] = d.file("JNL");
    return files;
}

platform::Status write_record(const platform::Disk& disk, const char* file, std::int64_t n,
                              std::string_view bytes) {
    auto opened = disk.open_random(file, 4);
    if (!opened) return opened.status();
    return opened->write(n, bytes);
}

std::string read_record(const platform::Disk& disk, const char* file, std::int64_t n) {
    auto opened = disk.open_random(file, 4);
    std::string record;
    EXPECT_TRUE(opened->read(n, record));
    return record;
}

TEST(WriteGroup, WritesAreSeenInsideAndReachTheDiskOnlyOnCommit) {
    data_drive::DataDrive d;
    d.put("PAY", "1111");
    common::WriteGroup group(d.disk, d.block, "TEST");
    ASSERT_TRUE(write_record(group, kA, 3, "3333"));  // past the end: record 2 left blank
    ASSERT_TRUE(write_record(group, kA, 1, "1A"));
    EXPECT_EQ(read_record(group, kA, 1), "1A  ");
    EXPECT_EQ(read_record(group, kA, 2), "    ");
    EXPECT_EQ(read_record(group, kA, 3), "3333");
    EXPECT_EQ(*group.file_length(kA), 12);
    // A file the group makes exists inside the group only.
    EXPECT_EQ(group.probe(kB).error(), 53);
    ASSERT_TRUE(write_record(group, kB, 1, "PREB"));
    EXPECT_TRUE(group.probe(kB));
    EXPECT_FALSE(group.empty());

    EXPECT_EQ(d.file("PAY"), "1111");
    EXPECT_FALSE(d.exists("PRE"));
    ASSERT_TRUE(group.commit());
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(d.file("PAY"), "1A      3333");
    EXPECT_EQ(d.file("PRE"), "PREB");
    EXPECT_FALSE(d.journal_pending());
}

TEST(WriteGroup, OverlappingWritesReadAsTheDiskHoldsThem) {
    // The same writes of every length at any offset, overlapping, some past the end: made in a
    // group on one drive and straight on another, the two read the same everywhere, before
    // and after the commit.
    data_drive::DataDrive grouped, straight;
    grouped.put("PAY", "0123456789abcdefghij");
    straight.put("PAY", "0123456789abcdefghij");
    common::WriteGroup group(grouped.disk, grouped.block, "TEST");
    auto in_group = group.open_random(kA, 1);
    auto direct = straight.disk.open_random(kA, 1);
    ASSERT_TRUE(in_group && direct);
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const auto offset = static_cast<std::int64_t>(random() % 40);
        std::string bytes(1 + random() % 10, static_cast<char>('A' + i % 26));
        std::unique_ptr<platform::RandomFile> g = in_group->release(), s = direct->release();
        ASSERT_TRUE(g->write_at(offset, bytes));
        ASSERT_TRUE(s->write_at(offset, bytes));
        for (std::int64_t at = 0; at < 52; at += 3) {
            std::string seen, held;
            ASSERT_TRUE(g->read_at(at, 7, seen));
            ASSERT_TRUE(s->read_at(at, 7, held));
            ASSERT_EQ(seen, held) << "write " << i << " read at " << at;
        }
        EXPECT_EQ(g->size(), s->size());
        *in_group = platform::RecordFile(std::move(g), 1);
        *direct = platform::RecordFile(std::move(s), 1);
    }
    in_group->close();
    ASSERT_TRUE(group.commit());
    EXPECT_EQ(grouped.file("PAY"), straight.file("PAY"));
}

TEST(WriteGroup, AGroupNeverCommittedWritesNothing) {
    data_drive::DataDrive d;
    d.put("PAY", "1111");
    {
        common::WriteGroup group(d.disk, d.block, "TEST");
        ASSERT_TRUE(write_record(group, kA, 1, "XXXX"));
        ASSERT_TRUE(group.remove(kA));
        ASSERT_TRUE(group.write_bytes_atomic(kB, "new"));
    }
    EXPECT_EQ(files_of(d), (std::map<std::string, std::string>{{"PAY", "1111"}}));
}

TEST(WriteGroup, WholeFileOperationsAsTheDiskMakesThem) {
    data_drive::DataDrive d;
    d.put("PAY", "old A");
    d.put("NET", "old C\r\nline 2\r\n");
    d.put("SRT", "old D");
    common::WriteGroup group(d.disk, d.block, "TEST");
    EXPECT_EQ(group.copy(kB, kD).error(), 53);  // a missing source: nothing staged
    ASSERT_TRUE(group.write_bytes_atomic(kA, "new A\r\nsecond"));
    ASSERT_TRUE(group.copy(kA, kB));  // the copy takes the group's A
    ASSERT_TRUE(group.remove(kC));
    EXPECT_EQ(group.remove(kC).error(), 53);
    EXPECT_EQ(group.probe(kC).error(), 53);
    ASSERT_TRUE(write_record(group, kD, 2, "DDDD"));  // over the old bytes, then beyond
    ASSERT_TRUE(group.set_length(kD, 6));
    EXPECT_EQ(*group.read_lines(kB), (std::vector<std::string>{"new A", "second"}));
    EXPECT_EQ(*group.read_lines(kD), (std::vector<std::string>{"old DD"}));
    ASSERT_TRUE(group.commit());
    EXPECT_EQ(files_of(d),
              (std::map<std::string, std::string>{
                  {"PAY", "new A\r\nsecond"}, {"PRE", "new A\r\nsecond"}, {"SRT", "old DD"}}));
}

TEST(WriteGroup, OnlyFilesOfTheDataFolderAndNoChangeOfDirectory) {
    data_drive::DataDrive d;
    platform_rig::make_host_dir(d.machine.host('C', "SUB"));
    common::WriteGroup group(d.disk, d.block, "TEST");
    EXPECT_EQ(group.write_bytes_atomic("C:\\SUB\\000001.PAY", "x").error(), 52);
    EXPECT_EQ(group.write_bytes_atomic("C:\\000001.JNL", "x").error(), 52);
    EXPECT_EQ(group.change_dir("C:\\SUB").error(), 75);
    EXPECT_TRUE(group.empty());
}

// A group of every kind of write: a record over old bytes and one past the end, a file made,
// a file replaced, a copy and a deletion.
void mixed_group(const platform::Disk& disk, const common::CommonBlock& block) {
    common::WriteGroup group(disk, block, "MIXED");
    ASSERT_TRUE(write_record(group, kA, 1, "A1A1"));
    ASSERT_TRUE(write_record(group, kA, 4, "A4A4"));
    ASSERT_TRUE(write_record(group, kB, 1, "NEWB"));
    ASSERT_TRUE(group.write_bytes_atomic(kC, "replaced C"));
    ASSERT_TRUE(group.copy(kC, kD));
    ASSERT_TRUE(group.remove(kC));
    platform::Status committed = group.commit();
    EXPECT_EQ(committed.error(), 0) << committed.context();
}

void put_mixed_files(const data_drive::DataDrive& d) {
    d.put("PAY", "aaaabbbb");
    d.put("NET", "old C");
    d.put("SRT", "old D, longer than the new one");
}

TEST(WriteGroup, ADiskFailingAtAnyWriteOfTheGroupLeavesEveryFileAsBefore) {
    // The writes of the group as it makes them, from a disk that logs them.
    std::vector<platform::ForwardingDisk::Operation> writes;
    std::map<std::string, std::string> after;
    {
        data_drive::DataDrive d;
        put_mixed_files(d);
        platform::WriteLogDisk log(d.disk);
        mixed_group(log, d.block);
        writes = log.writes();
        after = files_of(d);
    }
    // The journal (body, header, trailer), A twice, B made and written, C replaced, D replaced,
    // C deleted, the journal cleared.
    ASSERT_EQ(writes.size(), 11u);
    EXPECT_EQ(after, (std::map<std::string, std::string>{
                         {"PAY", "A1A1bbbb    A4A4"}, {"PRE", "NEWB"}, {"SRT", "replaced C"}}))
        << "PAY: " << after["PAY"];

    for (std::size_t i = 0; i < writes.size(); ++i) {
        const platform::ForwardingDisk::Operation& write = writes[i];
        int nth = 0;
        for (std::size_t j = 0; j <= i; ++j)
            if (writes[j].op == write.op && writes[j].file == write.file) ++nth;
        SCOPED_TRACE(std::string(platform::disk_op_name(write.op)) + " " + write.file + " #" +
                     std::to_string(nth));
        data_drive::DataDrive d;
        put_mixed_files(d);
        const auto before = files_of(d);
        platform::FaultyDisk faulty(d.disk, write.op, write.file, nth, 61);
        common::WriteGroup group(faulty, d.block, "MIXED");
        ASSERT_TRUE(write_record(group, kA, 1, "A1A1"));
        ASSERT_TRUE(write_record(group, kA, 4, "A4A4"));
        ASSERT_TRUE(write_record(group, kB, 1, "NEWB"));
        ASSERT_TRUE(group.write_bytes_atomic(kC, "replaced C"));
        ASSERT_TRUE(group.copy(kC, kD));
        ASSERT_TRUE(group.remove(kC));
        platform::Status committed = group.commit();
        EXPECT_TRUE(faulty.failed());
        EXPECT_EQ(committed.error(), 61);
        EXPECT_EQ(committed.context().rfind("MIXED NOT DONE - NO FILE CHANGED (", 0), 0u)
            << committed.context();
        EXPECT_EQ(files_of(d), before);
    }
}

// The process stops at operation `crash_at` of the disk once armed (that one and every later
// one fail: nothing more reaches the disk), and the power goes with it: of the journal's writes
// since it was last flushed, any sector (512 bytes) may be lost. `cut_states` gives every
// journal that may be on the disk.
class PowerCutDisk : public platform::ForwardingDisk {
  public:
    PowerCutDisk(platform::Disk& target, const data_drive::DataDrive& d, int crash_at)
        : ForwardingDisk(target),
          d_(d),
          crash_at_(crash_at),
          flushed_(d.file("JNL")),
          seen_(flushed_) {}

    void arm() { armed_ = true; }
    bool crashed() const { return crashed_; }

    std::vector<std::string> cut_states() const {
        std::vector<std::string> states;
        for (unsigned kept = 0; kept < (1u << writes_.size()); ++kept) {
            std::string file = flushed_;
            for (std::size_t i = 0; i < writes_.size(); ++i)
                if (kept & (1u << i)) writes_[i].onto(file);
            states.push_back(std::move(file));
        }
        return states;
    }

  protected:
    platform::Status before(const Operation& operation) const override {
        if (!armed_ || crashed_) return off();
        // What the journal's file holds now, after every operation before this one.
        const std::string now = d_.file("JNL");
        if (now != seen_)
            for (Write& sector : Write::between(seen_, now)) writes_.push_back(std::move(sector));
        seen_ = now;
        if (++count_ >= crash_at_) {
            crashed_ = true;
            return off();
        }
        if (operation.op == DiskOp::kFlush && operation.file == "000001.JNL") {
            flushed_ = now;
            writes_.clear();
        }
        return platform::Status::ok();
    }

  private:
    platform::Status off() const {
        if (!armed_) return platform::Status::ok();
        return platform::Status(platform::dos_error::kDiskFull, "the power is off");
    }

    // The journal's file cut to a length, or one sector's part of a write to it.
    struct Write {
        std::size_t at = 0;
        std::string bytes;
        std::size_t cut_to = std::string::npos;

        static std::vector<Write> between(const std::string& was, const std::string& now) {
            if (now.size() < was.size() && was.starts_with(now)) return {Write{0, {}, now.size()}};
            std::size_t from = 0, to = now.size();
            while (from < std::min(was.size(), now.size()) && was[from] == now[from]) ++from;
            if (now.size() == was.size())
                while (to > from && was[to - 1] == now[to - 1]) --to;
            std::vector<Write> sectors;
            for (std::size_t at = from; at < to; at = (at / 512 + 1) * 512)
                sectors.push_back(
                    Write{at, now.substr(at, std::min(to, (at / 512 + 1) * 512) - at)});
            return sectors;
        }
        void onto(std::string& file) const {
            if (cut_to != std::string::npos) {
                if (file.size() > cut_to) file.resize(cut_to);
                return;
            }
            if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
            file.replace(at, bytes.size(), bytes);
        }
    };

    const data_drive::DataDrive& d_;
    int crash_at_;
    bool armed_ = false;
    mutable int count_ = 0;
    mutable bool crashed_ = false;
    mutable std::string flushed_;
    mutable std::string seen_;
    mutable std::vector<Write> writes_;
};

// The journal's file is kept and written over: over an older, longer journal left in it, a
// crash and power cut at any operation of a group, with any sector of the journal's unflushed
// writes lost, leaves a start that finds no journal, a cut one or a whole one, never a damaged
// one, and files as before the group or after it. The group's name puts its trailer across a
// sector's edge.
TEST(WriteGroup, APowerCutAtAnyStepOverAKeptOlderJournalLeavesTheFilesBeforeOrAfter) {
    // The older journal: the old bytes of a longer file replaced.
    auto kept_journal = [](const data_drive::DataDrive& d) {
        d.put("NET", std::string(2000, 'n'));
        common::WriteGroup older(d.disk, d.block, "AN OLDER GROUP WITH A LONGER JOURNAL");
        EXPECT_TRUE(older.write_bytes_atomic(kC, "short"));
        EXPECT_TRUE(older.commit());
        EXPECT_FALSE(d.journal_pending());
        return d.file("JNL");
    };
    auto run_group = [](const platform::Disk& disk, const common::CommonBlock& block,
                        const std::string& name, PowerCutDisk* cut) {
        common::WriteGroup group(disk, block, name);
        ASSERT_TRUE(write_record(group, kA, 1, "A1A1"));
        ASSERT_TRUE(write_record(group, kA, 4, "A4A4"));
        ASSERT_TRUE(write_record(group, kB, 1, "NEWB"));
        ASSERT_TRUE(group.write_bytes_atomic(kC, "replaced C"));
        ASSERT_TRUE(group.copy(kC, kD));
        ASSERT_TRUE(group.remove(kC));
        if (cut) cut->arm();
        (void)group.commit();
    };
    std::map<std::string, std::string> before, after;
    std::string kept, name = "MIXED";
    for (int pass = 0; pass < 2; ++pass) {
        data_drive::DataDrive d;
        kept = kept_journal(d);
        put_mixed_files(d);
        before = files_of(d);
        run_group(d.disk, d.block, name, nullptr);
        after = files_of(d);
        const std::size_t trailer = d.file("JNL").size() - common::journal::kTrailerSize;
        ASSERT_GT(kept.size(), trailer + 16);
        if (trailer % 512 == 504) break;
        ASSERT_EQ(pass, 0);
        name += std::string((512 + 504 - trailer % 512) % 512, '.');
    }
    ASSERT_NE(before, after);

    int crashes = 0;
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE("power cut at operation " + std::to_string(n));
        data_drive::DataDrive d;
        d.put("JNL", kept);
        put_mixed_files(d);
        PowerCutDisk cut(d.disk, d, n);
        run_group(cut, d.block, name, &cut);
        if (!cut.crashed()) {
            EXPECT_EQ(files_of(d), after);
            break;
        }
        ++crashes;
        std::map<std::string, std::string> left = files_of(d);
        left.erase("JNL");
        for (const std::string& journal : cut.cut_states()) {
            for (const char* ext : {"PAY", "PRE", "NET", "SRT"})
                if (left.count(ext))
                    d.put(ext, left.at(ext));
                else
                    std::filesystem::remove(d.host(ext));
            d.put("JNL", journal);
            auto found = common::recover_group(d.disk, d.block);
            ASSERT_TRUE(found) << found.status().context();
            const auto now = files_of(d);
            EXPECT_TRUE(now == before || now == after) << "PAY: " << now.at("PAY");
            if (found->kind == common::Recovery::Kind::kTakenBack) {
                EXPECT_EQ(now, before);
            }
            EXPECT_FALSE(d.journal_pending());
        }
    }
    EXPECT_GT(crashes, 10);
}

TEST(WriteGroup, WhenEvenTheTakingBackFailsTheJournalStaysForTheNextStart) {
    data_drive::DataDrive d;
    put_mixed_files(d);
    const auto before = files_of(d);
    // C cannot be replaced once A has grown, and A cannot be cut back to its old length.
    platform::FaultyDisk no_cut(d.disk, DiskOp::kSetLength, "000001.PAY", 1, 61);
    platform::FaultyDisk faulty(no_cut, DiskOp::kAtomicWrite, "000001.NET", 1, 61);
    common::WriteGroup group(faulty, d.block, "MIXED");
    ASSERT_TRUE(write_record(group, kA, 1, "A1A1"));
    ASSERT_TRUE(write_record(group, kA, 4, "A4A4"));
    ASSERT_TRUE(group.write_bytes_atomic(kC, "replaced C"));
    platform::Status committed = group.commit();
    EXPECT_EQ(committed.error(), 61);
    EXPECT_EQ(
        committed.context().rfind("MIXED INTERRUPTED - IT IS TAKEN BACK AT THE NEXT START", 0), 0u)
        << committed.context();
    EXPECT_TRUE(no_cut.failed());
    ASSERT_TRUE(d.journal_pending());

    auto found = common::recover_group(d.disk, d.block);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, common::Recovery::Kind::kTakenBack);
    EXPECT_EQ(found->name, "MIXED");
    EXPECT_EQ(files_of(d), before);
}

TEST(WriteGroup, AJournalNotYetTakenBackIsNeverWrittenOver) {
    data_drive::DataDrive d;
    d.put("PAY", "aaaa");
    d.put("JNL", "an older journal");
    common::WriteGroup group(d.disk, d.block, "TEST");
    ASSERT_TRUE(write_record(group, kA, 1, "XXXX"));
    EXPECT_EQ(group.commit().error(), 58);
    EXPECT_EQ(d.file("PAY"), "aaaa");
    EXPECT_EQ(d.file("JNL"), "an older journal");
}

TEST(RecoverGroup, NoJournalOrNoDataFolderIsNothingToDo) {
    data_drive::DataDrive d;
    auto nothing = common::recover_group(d.disk, d.block);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->kind, common::Recovery::Kind::kNothing);
    common::CommonBlock elsewhere = d.block;
    elsewhere.data_path = "C:\\NOWHERE\\";
    auto no_folder = common::recover_group(d.disk, elsewhere);
    ASSERT_TRUE(no_folder);
    EXPECT_EQ(no_folder->kind, common::Recovery::Kind::kNothing);
}

// A kit over a headless console that ends at the first key, on the rig's drive.
struct KitRig {
    explicit KitRig(platform::Disk& disk)
        : console("TEST", platform::DateTime{1989, 6, 15, 10, 30, 0}, "", [] { return -1; }),
          kit(console, disk, block, common::KitVariant::main_program()) {
        block.data_path = "C:\\";
        block.company_prefix = "000001";
        kit.choose_colours();
    }
    platform::HeadlessConsole console;
    common::CommonBlock block;
    common::Kit kit;
};

TEST(WriteGroupMessage, AFullDiskDuringAnAddSaysNothingChanged) {
    data_drive::DataDrive d;
    d.put("KEY", std::string(48, ' '));
    platform::FaultyDisk faulty(d.disk, DiskOp::kWrite, "000001.YTD", 1, 61);
    platform::HeadlessConsole console("TEST", platform::DateTime{1989, 6, 15, 10, 30, 0}, "",
                                      [] { return -1; });
    common::Kit kit(console, faulty, d.block, common::KitVariant::main_program());
    kit.choose_colours();
    std::string employee = "0012";
    employee.resize(281, ' ');
    common::run_body(kit, [&](common::Kit& k) {
        k.trap(common::add_employee_record(k.disk(), d.block,
                                           common::Record(common::emp::layout(), employee))
                   .status());
        return common::Outcome::back();
    });
    EXPECT_NE(kit.screen().row_bytes(2).find("*** FATAL ERROR 61 OCCURRED - CALL SUPPORT ***"),
              std::string::npos);
    EXPECT_NE(kit.screen().row_bytes(4).find("ADD EMPLOYEE 0012 NOT DONE - NO FILE CHANGED"),
              std::string::npos)
        << kit.screen().row_bytes(4);
    EXPECT_EQ(d.file("KEY"), std::string(48, ' '));
    EXPECT_FALSE(d.exists("EMP"));
    EXPECT_FALSE(d.journal_pending());
}

}  // namespace
