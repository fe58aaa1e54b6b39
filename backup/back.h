// BACK: the backup program of the installation, run by the master menu's "Backup files" in the
// program directory. It copies the company's data files (000001.* of the data directory named
// in DRIVE.FL) and DRIVE.FL to drive A:, each backup into a folder of its own named by the date
// and time, checks every copy byte for byte, and writes a manifest (name, size, SHA-256 of
// each file) last, so a folder without a manifest is never taken for a backup. "BACK RESTORE"
// brings a chosen backup back once its manifest checks out.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace backup {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;     // nothing to copy, a read error, a bad copy, damage
inline constexpr int kExitNoDrive = 2;    // drive A: is not there
inline constexpr int kExitDriveFull = 3;  // drive A: has no room for the backup

inline constexpr std::string_view kManifestName = "MANIFEST.TXT";
inline constexpr std::string_view kManifestTitle = "KORVALDEN PAYROLL BACKUP";

struct ManifestEntry {
    std::string name;  // "000001.EMP", "DRIVE.FL"
    std::int64_t size = 0;
    std::string sha256;
};

struct Manifest {
    std::string made;       // "01-03-1989 09:00:00"
    std::string data_path;  // the data directory the files came from
    std::vector<ManifestEntry> files;
};

// The manifest's text (CR LF lines) and back; nullopt for a text that is not a whole manifest
// (a line missing, a name that is neither DRIVE.FL nor a company file, a bad size or digest).
std::string manifest_text(const Manifest& manifest);
std::optional<Manifest> parse_manifest(std::string_view text);

// The folder name of a backup made at `when`: "19890103-090000".
std::string backup_folder_name(const platform::DateTime& when);

// Makes a backup; the report goes to `out`. Returns one of the exit statuses above.
int make_backup(platform::Disk& disk, const platform::Clock& clock, std::ostream& out);

// Restores the backup folder `chosen` of drive A: (empty: lists the backups and asks on `in`
// for one). With `confirm`, asks on `in` before a file is replaced.
int restore_backup(platform::Disk& disk, std::string_view chosen, bool confirm, std::istream& in,
                   std::ostream& out);

}  // namespace backup
