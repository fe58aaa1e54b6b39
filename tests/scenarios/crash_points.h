// Crash points inside one write group of a real program that writes other things before it
// (a check printed, an earlier step of the payroll run). The program is stopped by
// KORVALDEN_CRASH_AFTER_WRITES just after its Nth write; the group's own writes are found by
// crashing at each N in turn that writes the journal (KORVALDEN_WRITE_LOG names them): the first
// that leaves a journal pending naming the group is the journal's header written (its body just
// before), the next that leaves none is the journal cleared.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/write_group.h"
#include "tests/scenarios/crash_check.h"
#include "tests/scenarios/harness.h"

namespace crash_points {

using scenario::Machine;
using scenario::RunResult;

// The snapshot helpers of the other crash tests.
using crash::differences;
using crash::kCrashSetting;
using crash::restore;
using crash::shows;
using crash::Snapshot;
using crash::snapshot;

inline constexpr const char* kJournal = "000001.JNL";

struct Case {
    std::string data_dir;
    std::string group_name;
    std::function<RunResult(Machine&)> run;      // the program through the group
    std::function<RunResult(Machine&)> restart;  // the next start: recovery, then nothing more
    std::function<void(const Snapshot&)> consistent;
    // The files after a start that took the group back, given those just before it; empty: the
    // same files (a group that records a printed form adds its void record).
    std::function<Snapshot(const Snapshot&)> taken_back = {};
};

// The files after a crash just after write `n` of the run from `start` (n = 0: no crash). Given
// no `status` to report it in, the crash must have come.
inline Snapshot crashed_at(Machine& machine, const Case& c, const Snapshot& start, int n,
                           int* status = nullptr) {
    restore(machine, c.data_dir, start);
    if (n > 0) machine.env[kCrashSetting] = std::to_string(n);
    RunResult run = c.run(machine);
    machine.env.erase(kCrashSetting);
    if (status) {
        *status = run.exit_status;
    } else if (n > 0) {
        EXPECT_EQ(run.exit_status, 137) << "no crash after write " << n;
    }
    return snapshot(machine, c.data_dir);
}

struct GroupWrites {
    int first = 0;  // the journal's header written
    int last = 0;   // the journal cleared
};

inline constexpr const char* kWriteLogSetting = "KORVALDEN_WRITE_LOG";

// The DOS path of each write of a clean run from `start`, in the order the crash setting
// counts them.
inline std::vector<std::string> writes_of_run(Machine& machine, const Case& c,
                                              const Snapshot& start) {
    restore(machine, c.data_dir, start);
    const std::string log = machine.root() + "/.writes";
    ::unlink(log.c_str());
    machine.env[kWriteLogSetting] = log;
    RunResult run = c.run(machine);
    machine.env.erase(kWriteLogSetting);
    EXPECT_NE(run.exit_status, 137) << run.error_output;
    std::vector<std::string> writes;
    std::ifstream in(log, std::ios::binary);
    for (std::string line; std::getline(in, line);) writes.push_back(line);
    return writes;
}

inline bool names_journal(const std::string& dos_path) {
    const std::string name = dos_path.substr(dos_path.rfind('\\') + 1);
    return std::equal(name.begin(), name.end(), kJournal, kJournal + std::strlen(kJournal),
                      [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

// The journal changes only at a write to it, so whether a crash leaves the group's journal is
// settled at those writes alone: only they are crashed at, in order, as every write would be.
inline GroupWrites find_group_writes(Machine& machine, const Case& c, const Snapshot& start) {
    const std::vector<std::string> writes = writes_of_run(machine, c, start);
    GroupWrites found;
    for (int n = 1; n <= static_cast<int>(writes.size()); ++n) {
        if (!names_journal(writes[n - 1])) continue;
        int status = 0;
        const Snapshot files = crashed_at(machine, c, start, n, &status);
        if (status != 137) break;
        const bool journal =
            files.count(kJournal) && files.at(kJournal).find(c.group_name) != std::string::npos;
        if (journal && found.first == 0) found.first = n;
        if (!journal && found.first != 0) {
            found.last = n;
            break;
        }
    }
    return found;
}

// Crashes just after each write of the group; the next start leaves the files byte for byte as
// just before the group (the journal on the disk: taken back, and the screen names the group)
// or as just after it (the journal cleared). Returns where the group's writes are.
inline GroupWrites crash_at_every_write_of_group(Machine& machine, const Case& c) {
    const Snapshot start = snapshot(machine, c.data_dir);
    const GroupWrites writes = find_group_writes(machine, c, start);
    EXPECT_GT(writes.first, 0) << "no journal of " << c.group_name;
    EXPECT_GT(writes.last, writes.first);
    if (writes.first == 0 || writes.last == 0) return writes;
    // The group's journal as the run's first write: what came before it wrote nothing here.
    const Snapshot before =
        writes.first == 1 ? start : crashed_at(machine, c, start, writes.first - 1);
    const Snapshot after = crashed_at(machine, c, start, writes.last);
    EXPECT_NE(before, after);
    EXPECT_FALSE(before.count(kJournal));
    EXPECT_FALSE(after.count(kJournal));
    c.consistent(before);
    c.consistent(after);
    const std::string line = common::taken_back_line(c.group_name);
    for (int n = writes.first; n <= writes.last; ++n) {
        SCOPED_TRACE("crash after write " + std::to_string(n));
        crashed_at(machine, c, start, n);
        RunResult again = c.restart(machine);
        const Snapshot now = snapshot(machine, c.data_dir);
        if (n == writes.first) {
            // The header without the trailer: cut, cleared without a word; nothing was taken back
            // (a restart that does the group again leaves it done).
            EXPECT_TRUE(now == before || now == after) << differences(now, before);
            EXPECT_FALSE(shows(again, line));
        } else if (n < writes.last) {
            const Snapshot expected = c.taken_back ? c.taken_back(before) : before;
            EXPECT_EQ(now, expected) << differences(now, expected);
            EXPECT_TRUE(shows(again, line)) << again.last().text_block();
        } else {
            EXPECT_EQ(now, after) << differences(now, after);
            EXPECT_FALSE(shows(again, line));
        }
        c.consistent(now);
    }
    return writes;
}

}  // namespace crash_points
