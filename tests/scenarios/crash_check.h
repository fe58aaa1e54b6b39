// Crash checks shared by the crash tests: the real programs, headless, stopped by the crash
// point of the host disk just after each write of a write group (or by kill -9), then started
// again; every file of the data folder must be byte for byte the state before the group or the
// state after it, never a mix.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tests/scenarios/harness.h"

namespace crash {

// Every regular file of a DOS folder (links to the programs left out), by name; the journal's
// file only while a journal is pending in it.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const scenario::Machine& machine, const std::string& dos_dir);
// The folder made to hold exactly `files`.
void restore(const scenario::Machine& machine, const std::string& dos_dir, const Snapshot& files);
// The names of the files in which two snapshots differ, for failure messages.
std::string differences(const Snapshot& a, const Snapshot& b);
// True when any screen of the run shows the text.
bool shows(const scenario::RunResult& run, const std::string& text);
// A counters field (0 or 1) of counters record `record` (1..4) read as VAL reads it.
long counter(const std::string& key, int record, int field);

// One write group of a real program: where its files are, its name, how to run the program
// through it, how to start it again, and what every state of the files must satisfy.
struct Group {
    std::string data_dir;
    std::string name;
    std::function<scenario::RunResult(scenario::Machine&)> run;
    std::function<scenario::RunResult(scenario::Machine&)> restart;
    std::function<void(const Snapshot&)> consistent;
};

inline constexpr const char* kCrashSetting = "KORVALDEN_CRASH_AFTER_WRITES";

// Crashes the run just after each of its writes in turn, starts the program again and checks
// the files. `writes` is the number of writes of the group: the journal (body, header,
// trailer), the data writes, the journal cleared.
void crash_at_every_write(scenario::Machine& machine, const Group& group, int writes);

// kill -9 at `kills` seeded random moments of the run (up to a fifth past its clean length),
// each followed by a restart: the files are before or after, and consistent. Returns how many
// runs the kill stopped; the folder is left as it was before.
int kill_at_random_moments(scenario::Machine& machine, const Group& group, int kills,
                           unsigned seed);

// A journal cut at any length (the crash came while it was written) is cleared and changes
// nothing; one damaged anywhere is kept and stops the start; whole, it takes the group back. The
// journal is the one left by a crash just after write `crash_after` of the group, over the files as
// that crash left them.
void check_cut_and_damaged_journals(scenario::Machine& machine, const Group& group,
                                    int crash_after);

}  // namespace crash
