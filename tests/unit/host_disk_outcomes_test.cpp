// What every operation of the host disk gives on every kind of path: a folder tree with names in
// other spellings, a file where a folder should be, a folder where a file should be, links that
// stay inside the drive and links that leave it, a link that leads nowhere, paths that climb out.
// Each outcome (DOS error number and message, or what succeeded) is held in
// data/host_disk_outcomes.txt, one line an operation on a path, each run on a fresh tree; the
// same table holds whichever way the disk opens names (openat2, or one name at a time), and no
// operation ever changes what lies outside the drive.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/beneath.h"
#include "platform/files.h"
#include "platform_rig.h"

namespace {

using platform::HostDisk;
using platform::Status;
using platform_rig::make_host_dir;
using platform_rig::read_host;
using platform_rig::ScopedCwd;
using platform_rig::TempMachine;
using platform_rig::write_host;

// The tree: drive C with PAY89 and DATA, a folder OUT beside the drives that no operation may
// touch, and HERE, a folder under no drive that is the current directory.
void plant(const TempMachine& m) {
    const std::string c = m.drive('C');
    make_host_dir(c + "/PAY89");
    make_host_dir(c + "/PAY89/SUB");
    make_host_dir(c + "/PAY89/D.EMP");
    make_host_dir(c + "/DATA");
    make_host_dir(m.root() + "/OUT");
    make_host_dir(m.root() + "/HERE");
    write_host(c + "/PAY89/X.EMP", "ABC\r\n");
    write_host(c + "/PAY89/low.emp", "low\r\n");
    write_host(c + "/PAY89/F", "file");
    write_host(c + "/PAY89/D.EMP/IN", "x");
    write_host(c + "/PAY89/SUB/.S.EMP.new.1", "half");
    write_host(c + "/DATA/IN.EMP", "in\r\n");
    write_host(m.root() + "/OUT/victim", "KEEP");
    write_host(m.root() + "/OUT/.V.new.1", "half");
    write_host(m.root() + "/HERE/REL.EMP", "rel\r\n");
    const struct {
        const char* link;
        std::string to;
    } links[] = {
        {"LIN", c + "/DATA"},           {"LOUT", m.root() + "/OUT"},
        {"LFIN", c + "/PAY89/X.EMP"},   {"LFOUT", m.root() + "/OUT/victim"},
        {"DANG", c + "/PAY89/NOTHERE"},
    };
    for (const auto& l : links) ::symlink(l.to.c_str(), (c + "/PAY89/" + l.link).c_str());
}

// The names and bytes of OUT, to tell that nothing there changed.
std::string outside_state(const TempMachine& m) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir((m.root() + "/OUT").c_str())) {
        while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::string state;
    for (const auto& name : names) {
        state += name + "=";
        if (name != "." && name != "..") state += read_host(m.root() + "/OUT/" + name);
        state += ";";
    }
    return state;
}

std::string masked(std::string text, const std::string& root) {
    for (std::size_t at; (at = text.find(root)) != std::string::npos;)
        text.replace(at, root.size(), "<M>");
    return text;
}

std::string told(const Status& status) {
    return std::to_string(status.error()) + (status.context().empty() ? "" : " ") +
           status.context();
}

struct Named {
    const char* name;
    std::function<std::string(HostDisk&, const std::string&)> run;
};

const Named kOperations[] = {
    {"open_random",
     [](HostDisk& d, const std::string& p) {
         auto file = d.open_random(p, 4);
         if (!file) return told(file.status());
         return "0 length " + std::to_string(file->length_bytes());
     }},
    {"probe", [](HostDisk& d, const std::string& p) { return told(d.probe(p)); }},
    {"file_length",
     [](HostDisk& d, const std::string& p) {
         auto length = d.file_length(p);
         return length ? "0 " + std::to_string(*length) : told(length.status());
     }},
    {"read_lines",
     [](HostDisk& d, const std::string& p) {
         auto lines = d.read_lines(p);
         if (!lines) return told(lines.status());
         std::string out = "0";
         for (const auto& line : *lines) out += " [" + line + "]";
         return out;
     }},
    {"write_bytes_atomic",
     [](HostDisk& d, const std::string& p) { return told(d.write_bytes_atomic(p, "Z\r\n")); }},
    {"remove", [](HostDisk& d, const std::string& p) { return told(d.remove(p)); }},
    {"copy_to",
     [](HostDisk& d, const std::string& p) { return told(d.copy("C:\\PAY89\\X.EMP", p)); }},
    {"copy_from",
     [](HostDisk& d, const std::string& p) { return told(d.copy(p, "C:\\PAY89\\COPY.EMP")); }},
    {"make_dir", [](HostDisk& d, const std::string& p) { return told(d.make_dir(p)); }},
    {"change_dir",
     [](HostDisk& d, const std::string& p) {
         Status changed = d.change_dir(p);
         return told(changed) + (changed ? " now " + d.current_dir() : "");
     }},
    {"list_files",
     [](HostDisk& d, const std::string& p) {
         auto names = d.list_files(p);
         if (!names) return told(names.status());
         std::string out = "0";
         for (const auto& name : *names) out += " " + name;
         return out;
     }},
    {"remove_leftovers",
     [](HostDisk& d, const std::string& p) {
         auto removed = d.remove_leftovers(p);
         return removed ? "0 " + std::to_string(*removed) : told(removed.status());
     }},
    {"set_length", [](HostDisk& d, const std::string& p) { return told(d.set_length(p, 1)); }},
    {"flush", [](HostDisk& d, const std::string& p) { return told(d.flush(p)); }},
    {"flush_folder", [](HostDisk& d, const std::string& p) { return told(d.flush_folder(p)); }},
    {"host_path",
     [](HostDisk& d, const std::string& p) {
         auto host = d.host_path(p);
         return host ? "0 " + *host : told(host.status());
     }},
};

const char* const kPaths[] = {
    "C:\\PAY89\\X.EMP",
    "c:\\pay89\\x.emp",
    "C:\\PAY89\\LOW.EMP",
    "C:\\PAY89\\NEW.EMP",
    "C:\\PAY89\\NOPE\\X.EMP",
    "C:\\PAY89\\F\\X.EMP",
    "C:\\PAY89\\D.EMP",
    "C:\\PAY89",
    "C:\\PAY89\\SUB",
    "C:\\",
    "C:\\PAY89\\SUB\\..\\X.EMP",
    "C:\\PAY89\\.\\X.EMP",
    "C:\\NOPE\\..\\PAY89\\X.EMP",
    "C:\\..\\X.EMP",
    "C:\\PAY89\\LIN\\IN.EMP",
    "C:\\PAY89\\LIN\\NEW.EMP",
    "C:\\PAY89\\LIN",
    "C:\\PAY89\\LOUT\\victim",
    "C:\\PAY89\\LOUT\\NEW.EMP",
    "C:\\PAY89\\LOUT\\NOPE\\X.EMP",
    "C:\\PAY89\\LOUT",
    "C:\\PAY89\\LFIN",
    "C:\\PAY89\\LFOUT",
    "C:\\PAY89\\DANG",
    "C:PAY89\\X.EMP",
    "Q:\\X.EMP",
    "REL.EMP",
    "..\\X.EMP",
    "",
};

// Every operation on every path, each on a fresh tree: "operation path -> outcome".
std::vector<std::string> outcomes() {
    std::vector<std::string> lines;
    for (const Named& op : kOperations) {
        for (const char* path : kPaths) {
            TempMachine m("C");
            plant(m);
            const std::string before = outside_state(m);
            std::string outcome;
            {
                ScopedCwd here(m.root() + "/HERE");
                HostDisk disk(m.map());
                outcome = op.run(disk, path);
            }
            EXPECT_EQ(outside_state(m), before) << op.name << " " << path;
            lines.push_back(masked(std::string(op.name) + " " + path + " -> " + outcome, m.root()));
        }
    }
    return lines;
}

std::vector<std::string> held_outcomes() {
    std::ifstream in(std::string(KORVALDEN_UNIT_DATA) + "/host_disk_outcomes.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class HostDiskOutcomes : public testing::TestWithParam<platform::beneath::Way> {
  protected:
    void SetUp() override {
        platform::beneath::force_name_by_name(GetParam() == platform::beneath::Way::kNameByName);
        if (platform::beneath::way() != GetParam()) GTEST_SKIP() << "this kernel has no openat2";
    }
    void TearDown() override { platform::beneath::force_name_by_name(false); }
};

TEST_P(HostDiskOutcomes, EveryOperationOnEveryKindOfPathGivesWhatTheTableHolds) {
    const std::vector<std::string> held = held_outcomes();
    const std::vector<std::string> seen = outcomes();
    if (const char* write = std::getenv("KORVALDEN_WRITE_OUTCOMES")) {
        std::ofstream out(write);
        for (const auto& line : seen) out << line << "\n";
    }
    ASSERT_EQ(seen.size(), held.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], held[i]);
}

// The one open of probe_length tells what a probe and then file_length tell.
TEST_P(HostDiskOutcomes, ProbeLengthTellsWhatAProbeAndTheLengthTell) {
    for (const char* path : kPaths) {
        TempMachine m("C");
        plant(m);
        ScopedCwd here(m.root() + "/HERE");
        HostDisk disk(m.map());
        auto told_length = [](const platform::Result<std::int64_t>& length) {
            return length ? "0 " + std::to_string(length.value()) : told(length.status());
        };
        EXPECT_EQ(told_length(disk.probe_length(path)), told_length(disk.Disk::probe_length(path)))
            << path;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, HostDiskOutcomes,
                         testing::Values(platform::beneath::Way::kOpenat2,
                                         platform::beneath::Way::kNameByName),
                         [](const testing::TestParamInfo<platform::beneath::Way>& way) {
                             return way.param == platform::beneath::Way::kOpenat2 ? "Openat2"
                                                                                  : "NameByName";
                         });

}  // namespace
