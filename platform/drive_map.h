// DOS drives on the host. A drive letter maps to a host folder: KORVALDEN_DRIVE_<letter> when
// set, else $KORVALDEN_MACHINE/<letter> when that folder exists (the machine folder defaults to
// $HOME/.korvalden). DOS names are matched case-insensitively; names that do not exist yet are
// created in capitals. A path may never climb above its drive root. The DOS devices, the
// printers LPT1: to COM2:, map to the host as their settings say (platform/printer_settings.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_settings.h"
#include "platform/status.h"

namespace platform {

// A DOS path cut into its parts: "C:\PAY89\X.EMP" → drive 'C', absolute, {"PAY89", "X.EMP"}.
struct DosPath {
    char drive = 0;         // 'A'..'Z', or 0 when the path names no drive
    bool absolute = false;  // starts at the drive root
    std::vector<std::string> parts;

    static DosPath parse(std::string_view text);
    std::string text() const;  // "C:\PAY89\X.EMP"
};

class DriveMap {
  public:
    // Reads KORVALDEN_MACHINE, every KORVALDEN_DRIVE_<letter> and the printers' settings
    // (PrinterSettings::from_environment) from the environment.
    static DriveMap from_environment();

    DriveMap() = default;
    void set_machine(std::string host_folder) { machine_ = std::move(host_folder); }
    void set_drive(char letter, std::string host_folder);
    const std::string& machine() const { return machine_; }
    // Where the printer devices print (without settings: the machine's PRINTER and PDF folders).
    void set_printers(PrinterSettings printers) { printers_ = std::move(printers); }
    const PrinterSettings& printers() const { return printers_; }

    // Host folder of a drive root. 76 when the drive is not mapped at all, 68 when it is mapped
    // but its folder is missing.
    Result<std::string> drive_root(char letter) const;

    // Host path of a DOS path with a drive, its parts taken from the drive root (whether or not
    // it is written with the leading "\"). Every existing part is matched
    // case-insensitively; the parts that do not exist are spelt in capitals. A missing
    // directory on the way is 76; ".." above the drive root is 76.
    Result<std::string> to_host(const DosPath& path) const;

    // The DOS path of a host folder that lies under a drive root ("C:\PAY89"), if any.
    std::optional<std::string> to_dos(const std::string& host_path) const;

  private:
    std::string machine_;
    std::array<std::string, 26> explicit_{};
    PrinterSettings printers_;
};

// Finds the entry of `folder` whose name equals `name` ignoring ASCII case. When the host holds
// several spellings the choice does not depend on how `name` is spelt (the one in capitals,
// else the first in name order), so every spelling of a DOS name reaches the same file.
std::optional<std::string> match_name(const std::string& folder, std::string_view name);

// Walks `parts` down from the host folder `base` as to_host does; ".." may not climb above
// `base`. The second form also gives the host names of the path below `base`, ".." and "."
// taken out.
Result<std::string> resolve_under(const std::string& base, const std::vector<std::string>& parts);
Result<std::string> resolve_under(const std::string& base, const std::vector<std::string>& parts,
                                  std::vector<std::string>& host_names);

// Whether the host path `path`, every link followed, lies under the folder `base`; for a name
// not made yet, whether the folder it would be made in does. A link that leads nowhere does
// not: opening it to create a file would make the file wherever the link points. Reads may
// follow links anywhere (programs may be links to where they are built); writes check this.
bool reaches_under(const std::string& base, const std::string& path);
// Whether the file open as `fd` lies, as opened, under `base`: closes the gap between checking
// a path and opening it, in which a link could have been put in its place. True where the host
// cannot tell (no /proc), the check of the path then standing alone.
bool opened_under(const std::string& base, int fd);

// Where a host path leads, to tell whether two names reach one file: the folder it is named in
// and its name there, and what it reaches once every link is followed.
struct HostPlace {
    std::string folder;   // real path of the folder it is named in; empty when there is none
    std::string name;     // its own name in that folder (a link at the end not followed)
    std::string reached;  // real path of what it leads to; empty when it leads nowhere
    std::uint64_t device = 0, inode = 0;  // of what it reaches

    // Both reach one file (through links, or as two names of the file).
    bool same_file(const HostPlace& other) const {
        return !reached.empty() && !other.reached.empty() && device == other.device &&
               inode == other.inode;
    }
};
HostPlace host_place(const std::string& path);

std::string to_upper_ascii(std::string_view text);
// Whether two names are the same but for the case of their ASCII letters, as DOS takes names.
bool iequals_ascii(std::string_view a, std::string_view b);

}  // namespace platform
