#include "tests/scenarios/crash_check.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "common/common_block.h"
#include "common/journal.h"
#include "common/names.h"
#include "common/write_group.h"
#include "platform/files.h"

namespace crash {

using scenario::Machine;
using scenario::RunResult;

namespace {

// Every regular file of the folder, a journal done with too.
Snapshot every_file(const Machine& machine, const std::string& dos_dir) {
    Snapshot files;
    const std::string folder = machine.host(dos_dir);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return files;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st {};
        // Hidden names are not DOS files: the temporary file of a whole-file write that was
        // killed half-way is left there, but no program ever reads it.
        if (name.front() == '.') continue;
        if (::lstat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files[name] = machine.read(dos_dir + "\\" + name);
    }
    ::closedir(dir);
    return files;
}

}  // namespace

Snapshot snapshot(const Machine& machine, const std::string& dos_dir) {
    Snapshot files = every_file(machine, dos_dir);
    // The journal's file stays once its group is done; with no journal pending it is no state.
    auto journal = files.find(std::string(common::kCompanyPrefix) + "." +
                              std::string(common::kJournalExtension));
    if (journal != files.end() && !common::journal::pending(journal->second)) files.erase(journal);
    return files;
}

void restore(const Machine& machine, const std::string& dos_dir, const Snapshot& files) {
    const std::string folder = machine.host(dos_dir);
    for (const auto& [name, bytes] : every_file(machine, dos_dir))
        ::unlink((folder + "/" + name).c_str());
    for (const auto& [name, bytes] : files) machine.write(dos_dir + "\\" + name, bytes);
}

// The names of the files in which two snapshots differ, for failure messages.
std::string differences(const Snapshot& a, const Snapshot& b) {
    std::string out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out += name + " ";
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out += name + " ";
    return out;
}

bool shows(const RunResult& run, const std::string& text) {
    return std::any_of(run.dumps.begin(), run.dumps.end(),
                       [&](const scenario::ScreenDump& d) { return d.contains(text); });
}

// A counters field read as VAL reads it.
long counter(const std::string& key, int record, int field) {
    if (key.size() < static_cast<std::size_t>(record * 12)) return 0;
    return std::atol(
        key.substr(static_cast<std::size_t>((record - 1) * 12 + field * 6), 6).c_str());
}

// Crashes the run just after each of its writes in turn, starts the program again and checks
// the files. `writes` is the number of writes of the group: the journal's body, its header and
// its trailer, the data writes, the journal cleared.
void crash_at_every_write(Machine& machine, const Group& group, int writes) {
    const Snapshot before = snapshot(machine, group.data_dir);
    RunResult clean = group.run(machine);
    ASSERT_NE(clean.exit_status, 137) << clean.error_output;
    const Snapshot after = snapshot(machine, group.data_dir);
    ASSERT_NE(before, after) << "the group changed nothing";
    group.consistent(before);
    group.consistent(after);
    const std::string line = common::taken_back_line(group.name);

    int crashes = 0;
    for (int n = 1; n <= writes + 1; ++n) {
        SCOPED_TRACE("crash after write " + std::to_string(n));
        restore(machine, group.data_dir, before);
        machine.env[kCrashSetting] = std::to_string(n);
        RunResult crashed = group.run(machine);
        machine.env.erase(kCrashSetting);
        if (crashed.exit_status != 137) {
            EXPECT_EQ(snapshot(machine, group.data_dir), after);
            break;
        }
        ++crashes;
        RunResult again = group.restart(machine);
        const Snapshot now = snapshot(machine, group.data_dir);
        if (n <= 2) {
            // The journal's body, then its header without the trailer: no journal yet, then one
            // cut while it was written, cleared without a word, so nothing is taken back (a
            // restart that does the group again leaves it done).
            EXPECT_TRUE(now == before || now == after) << differences(now, before);
            EXPECT_FALSE(shows(again, line));
        } else if (n < writes) {
            // The journal was on the disk: whatever had been written is taken back.
            EXPECT_EQ(now, before) << differences(now, before);
            EXPECT_TRUE(shows(again, line)) << again.last().text_block();
        } else {
            // The journal was already cleared: the group is done.
            EXPECT_EQ(now, after) << differences(now, after);
            EXPECT_FALSE(shows(again, line));
        }
        group.consistent(now);
    }
    EXPECT_EQ(crashes, writes);
}

// A journal cut short (the crash came while it was written) is cleared and changes nothing; one
// damaged after it was whole is kept, and the start stops without touching a file; whole, it
// takes the group back. The journal is the one left by a crash just after write `crash_after`
// of the group, over the files as that crash left them. Every cut and every byte are the
// journal decoder's unit tests; these few go through the disk and the files.
void check_cut_and_damaged_journals(Machine& machine, const Group& group, int crash_after) {
    platform::DriveMap map;
    map.set_machine(machine.root());
    platform::HostDisk disk(map);
    common::CommonBlock block = scenario::loaded_block();

    const Snapshot before = snapshot(machine, group.data_dir);
    machine.env[kCrashSetting] = std::to_string(crash_after);
    ASSERT_EQ(group.run(machine).exit_status, 137);
    machine.env.erase(kCrashSetting);
    Snapshot mixed = snapshot(machine, group.data_dir);
    const std::string journal = mixed.at("000001.JNL");
    mixed.erase("000001.JNL");
    ASSERT_NE(mixed, before);

    auto recover_from = [&](const std::string& bytes) {
        restore(machine, group.data_dir, mixed);
        machine.write(group.data_dir + "\\000001.JNL", bytes);
        return common::recover_group(disk, block);
    };
    // Written in place: the header still clear over the body (or an empty file) is no journal;
    // the trailer still clear, or a file shorter than its header says, is a cut one.
    const std::string no_header = std::string(28, '\0') + journal.substr(28);
    const std::string no_trailer = journal.substr(0, journal.size() - 16) + std::string(16, '\0');
    struct Left {
        std::string bytes;
        common::Recovery::Kind kind;
    };
    for (const Left& left :
         {Left{"", common::Recovery::Kind::kNothing},
          Left{no_header, common::Recovery::Kind::kNothing},
          Left{no_trailer, common::Recovery::Kind::kTornJournal},
          Left{journal.substr(0, 5), common::Recovery::Kind::kTornJournal},
          Left{journal.substr(0, journal.size() / 2), common::Recovery::Kind::kTornJournal},
          Left{journal.substr(0, journal.size() - 16), common::Recovery::Kind::kTornJournal},
          Left{journal.substr(0, journal.size() - 1), common::Recovery::Kind::kTornJournal}}) {
        const std::size_t length = left.bytes.size();
        auto found = recover_from(left.bytes);
        ASSERT_TRUE(found) << length;
        EXPECT_EQ(found->kind, left.kind) << length;
        ASSERT_EQ(snapshot(machine, group.data_dir), mixed) << length;
        EXPECT_FALSE(common::journal::pending(machine.read(group.data_dir + "\\000001.JNL")));
    }
    for (std::size_t at :
         {std::size_t{3}, std::size_t{14}, journal.size() / 2, journal.size() - 2}) {
        std::string damaged = journal;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        auto found = recover_from(damaged);
        ASSERT_FALSE(found) << at;
        EXPECT_EQ(found.status().error(), 63) << at;
        Snapshot now = snapshot(machine, group.data_dir);
        ASSERT_EQ(now.at("000001.JNL"), damaged) << at;
        now.erase("000001.JNL");
        ASSERT_EQ(now, mixed) << at;
    }
    auto whole = recover_from(journal);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->kind, common::Recovery::Kind::kTakenBack);
    EXPECT_EQ(whole->name, group.name);
    EXPECT_EQ(snapshot(machine, group.data_dir), before);
}

int kill_at_random_moments(Machine& machine, const Group& group, int kills, unsigned seed) {
    const Snapshot before = snapshot(machine, group.data_dir);
    // The quickest of three clean runs: a run slowed by a busy machine would put most moments
    // past the end.
    std::chrono::microseconds took = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        restore(machine, group.data_dir, before);
        auto start = std::chrono::steady_clock::now();
        RunResult clean = group.run(machine);
        EXPECT_NE(clean.exit_status, 137) << clean.error_output;
        took = std::min(took, std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - start));
    }
    const Snapshot after = snapshot(machine, group.data_dir);
    EXPECT_NE(before, after) << "the group changed nothing";

    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, took.count() + took.count() / 5);
    int killed = 0, taken_back = 0;
    for (int i = 0; i < kills; ++i) {
        restore(machine, group.data_dir, before);
        machine.kill_after = std::chrono::microseconds(moment(random) + 1);
        RunResult run = group.run(machine);
        machine.kill_after = std::chrono::microseconds(0);
        if (run.exit_status == 128 + 9) ++killed;
        RunResult again = group.restart(machine);
        if (shows(again, common::taken_back_line(group.name))) ++taken_back;
        const Snapshot now = snapshot(machine, group.data_dir);
        EXPECT_TRUE(now == before || now == after)
            << "kill " << i << ": " << differences(now, before);
        group.consistent(now);
    }
    restore(machine, group.data_dir, before);
    std::printf("%s: kill -9 at %d random moments: %d killed, %d inside the group taken back\n",
                group.name.c_str(), kills, killed, taken_back);
    return killed;
}

}  // namespace crash
