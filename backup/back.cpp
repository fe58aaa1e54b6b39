#include "backup/back.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>

#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/read_drv.h"
#include "common/write_group.h"
#include "platform/backup_folder.h"
#include "platform/block_copy.h"
#include "platform/drive_map.h"
#include "platform/sha256.h"

namespace backup {

namespace {

using platform::Status;

// Room left on the backup disk beyond the files themselves: the manifest and the folder.
constexpr std::int64_t kManifestRoom = 64 * 1024;

// The largest manifest or DRIVE.FL a backup may hold, as DRIVE.FL is read at start.
constexpr std::size_t kLongestText = 1 << 20;

// The mark that a check form is about to print: it names a check that exists on paper, so a
// restore never deletes it, and the next start records that check VOID.

bool is_hex_digest(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The names a backup may hold: DRIVE.FL and the company's files "000001.X" to "000001.XXX".
// Anything else in a manifest is refused, so a manifest can never send a file elsewhere.
bool is_backed_up_name(std::string_view name) {
    if (name == common::kDriveFile) return true;
    const std::string prefix = std::string(common::kCompanyPrefix) + ".";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 3) return false;
    if (name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size()))
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The names BACK gives its folders: "19890615-103000", a second one in that second
// "19890615-103000-2".
bool is_backup_folder_name(std::string_view name) {
    if (name.size() < 15 || name[8] != '-' || !all_digits(name.substr(0, 8)) ||
        !all_digits(name.substr(9, 6)))
        return false;
    return name.size() == 15 || (name[15] == '-' && all_digits(name.substr(16)));
}

std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string pad_right(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string pad_left(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string reason(const Status& status) {
    return "ERROR " + std::to_string(status.error()) +
           (status.context().empty() ? "" : ": " + status.context());
}

// Drive A:'s host folder, or the message why there is none.
platform::Result<std::string> backup_drive(const platform::Disk& disk, std::ostream& out,
                                           std::string_view nothing_done) {
    platform::Result<std::string> root = disk.drives().drive_root('A');
    if (!root) {
        out << "DRIVE A: IS NOT READY - " << nothing_done << "\n"
            << "Insert the backup disk in drive A: (on this system: set up the folder of drive "
               "A:, see the README) and try again.\n";
    }
    return root;
}

// Whether the host path of `dos_path` lies, links followed, on the drive the DOS path names
// (the current drive for a path without one), as every write of the programs must.
bool stays_on_its_drive(const platform::Disk& disk, std::string_view dos_path,
                        const std::string& host) {
    char drive = platform::DosPath::parse(dos_path).drive;
    if (drive == 0) drive = platform::DosPath::parse(disk.current_dir()).drive;
    if (drive == 0) return true;  // run from a folder under no drive: there is none to leave
    platform::Result<std::string> root = disk.drives().drive_root(drive);
    return root && platform::reaches_under(*root, host);
}

// What a folder of drive A: is to BACK.
enum class FolderState {
    kBackup,      // a folder holding a manifest: offered for a restore
    kUnfinished,  // a folder of BACK's name without one: a BACK cut short, never offered
    kLink,        // a link to a folder: never followed, never offered
};

struct DriveAFolder {
    std::string name;
    FolderState state;
};

// The folders of drive A: BACK knows, in name order (oldest first, for its own names). Other
// folders and files (the programs of an installation diskette) are none of its business.
std::vector<DriveAFolder> survey(const std::string& root) {
    std::vector<DriveAFolder> folders;
    platform::Result<std::vector<platform::FolderEntry>> entries = platform::list_entries(root);
    if (!entries) return folders;
    for (const platform::FolderEntry& entry : *entries) {
        if (entry.kind == platform::EntryKind::kLink) {
            if (entry.leads_to_folder || is_backup_folder_name(entry.name))
                folders.push_back({entry.name, FolderState::kLink});
            continue;
        }
        if (entry.kind != platform::EntryKind::kFolder) continue;
        platform::Result<platform::HeldFolder> folder =
            platform::HeldFolder::open(root, entry.name);
        if (!folder) continue;
        platform::Result<std::vector<platform::FolderEntry>> inside = folder->entries();
        if (!inside) continue;
        if (platform::find_entry(*inside, kManifestName))
            folders.push_back({entry.name, FolderState::kBackup});
        else if (is_backup_folder_name(entry.name))
            folders.push_back({entry.name, FolderState::kUnfinished});
    }
    return folders;
}

std::size_t count_backups(const std::vector<DriveAFolder>& folders) {
    return static_cast<std::size_t>(
        std::count_if(folders.begin(), folders.end(),
                      [](const DriveAFolder& f) { return f.state == FolderState::kBackup; }));
}

// Why a folder of drive A: is not offered for a restore.
std::string_view why_not_offered(FolderState state) {
    return state == FolderState::kLink ? "A LINK, NOT A BACKUP FOLDER: NEVER READ"
                                       : "UNFINISHED (NO MANIFEST): THE NEXT BACK REMOVES IT";
}

void list_not_offered(const std::vector<DriveAFolder>& folders, std::ostream& out) {
    if (count_backups(folders) == folders.size()) return;
    out << "Not backups, never restored:\n";
    for (const DriveAFolder& folder : folders)
        if (folder.state != FolderState::kBackup)
            out << "      " << pad_right(folder.name + " ", 18) << why_not_offered(folder.state)
                << "\n";
}

// Removes the folders of BACK's name that hold no manifest: backups a BACK killed half-way
// left. Only their own regular files go; a folder holding anything else is left as it is.
void remove_unfinished(const std::string& root, std::ostream& out) {
    bool any = false;
    for (const DriveAFolder& found : survey(root)) {
        if (found.state != FolderState::kUnfinished) continue;
        any = true;
        platform::Result<platform::HeldFolder> folder =
            platform::HeldFolder::open(root, found.name);
        Status removed = folder ? folder->remove_with_files() : folder.status();
        if (removed)
            out << "  A:\\" << pad_right(found.name, 18)
                << " removed: an unfinished backup (it had no manifest)\n";
        else
            out << "  A:\\" << pad_right(found.name, 18) << " an unfinished backup, left as it is ("
                << reason(removed) << ")\n";
    }
    if (any) out << "\n";
}

}  // namespace

std::string manifest_text(const Manifest& manifest) {
    std::string text = std::string(kManifestTitle) + "\r\n";
    text += "MADE " + manifest.made + "\r\n";
    text += "FROM " + manifest.data_path + "\r\n";
    for (const ManifestEntry& entry : manifest.files)
        text += entry.name + " " + std::to_string(entry.size) + " " + entry.sha256 + "\r\n";
    text += "END " + std::to_string(manifest.files.size()) + "\r\n";
    return text;
}

std::optional<Manifest> parse_manifest(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.size() < 4 || lines[0] != kManifestTitle) return std::nullopt;
    if (lines[1].rfind("MADE ", 0) != 0 || lines[2].rfind("FROM ", 0) != 0) return std::nullopt;
    Manifest manifest;
    manifest.made = lines[1].substr(5);
    manifest.data_path = lines[2].substr(5);
    for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t first = line.find(' '), second = line.rfind(' ');
        if (first == std::string::npos || second == first) return std::nullopt;
        ManifestEntry entry;
        entry.name = line.substr(0, first);
        std::string size = line.substr(first + 1, second - first - 1);
        entry.sha256 = line.substr(second + 1);
        if (!is_backed_up_name(entry.name) || !is_hex_digest(entry.sha256)) return std::nullopt;
        if (size.empty() || size.size() > 15 ||
            size.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        entry.size = std::stoll(size);
        for (const ManifestEntry& seen : manifest.files)
            if (seen.name == entry.name) return std::nullopt;
        manifest.files.push_back(entry);
    }
    if (lines.back() != "END " + std::to_string(manifest.files.size())) return std::nullopt;
    return manifest;
}

std::string backup_folder_name(const platform::DateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", when.year, when.month, when.day,
                  when.hour, when.minute, static_cast<int>(when.second));
    return text;
}

int make_backup(platform::Disk& disk, const platform::Clock& clock, std::ostream& out) {
    constexpr std::string_view kNoBackup = "NO BACKUP MADE";
    out << "BACKUP OF THE PAYROLL DATA FILES TO DRIVE A:\n\n";
    platform::Result<common::DriveConfig> config = common::read_drv(disk);
    if (!config) {
        out << "CANNOT READ DRIVE.FL IN " << disk.current_dir() << " (" << reason(config.status())
            << ") - " << kNoBackup << "\n";
        return kExitFailed;
    }
    const std::string data_path = config->data_path;

    // What goes into the backup: the company's files, then DRIVE.FL.
    struct Source {
        std::string name;  // in capitals, as the backup holds it
        std::string dos;   // where the programs find it
        std::string host;
    };
    std::vector<Source> sources;
    platform::Result<std::vector<std::string>> names = disk.list_files(data_path);
    if (!names) {
        out << "CANNOT READ THE DATA DIRECTORY " << data_path << " (" << reason(names.status())
            << ") - " << kNoBackup << "\n";
        return kExitFailed;
    }
    for (const std::string& name : *names) {
        std::string upper = platform::to_upper_ascii(name);
        if (upper == common::kDriveFile || !is_backed_up_name(upper)) continue;
        // Host names that differ in case only are one DOS file: the one its DOS name opens, as
        // the programs do, and once (a manifest naming a file twice could never be restored).
        if (std::any_of(sources.begin(), sources.end(),
                        [&](const Source& taken) { return taken.name == upper; }))
            continue;
        platform::Result<std::string> host = disk.host_path(data_path + upper);
        if (host) sources.push_back({upper, data_path + upper, *host});
    }
    if (sources.empty()) {
        out << "THERE ARE NO DATA FILES OF THE COMPANY (" << common::kCompanyPrefix << ".*) IN "
            << data_path << " - " << kNoBackup << "\n";
        return kExitFailed;
    }
    const std::string drive_file(common::kDriveFile);
    platform::Result<std::string> drive_file_host = disk.host_path(drive_file);
    if (drive_file_host) sources.push_back({drive_file, drive_file, *drive_file_host});

    platform::Result<std::string> root = backup_drive(disk, out, kNoBackup);
    if (!root) return kExitNoDrive;
    remove_unfinished(*root, out);

    std::int64_t needed = kManifestRoom;
    for (const Source& source : sources)
        if (platform::Result<std::int64_t> size = disk.file_length(source.dos)) needed += *size;
    std::int64_t room = platform::free_bytes(*root);
    if (room >= 0 && room < needed) {
        out << "DRIVE A: IS FULL: THE BACKUP NEEDS " << grouped(needed) << " BYTES, "
            << grouped(room) << " ARE FREE - " << kNoBackup << "\n"
            << "Insert a disk with more room and try again.\n";
        return kExitDriveFull;
    }

    // A folder of its own: a good backup is never overwritten by a later one.
    const platform::DateTime now = clock.now();
    platform::Result<std::vector<platform::FolderEntry>> taken = platform::list_entries(*root);
    auto is_taken = [&](const std::string& name) {
        return taken && platform::find_entry(*taken, name).has_value();
    };
    std::string folder_name = backup_folder_name(now);
    for (int n = 2; is_taken(folder_name); ++n)
        folder_name = backup_folder_name(now) + "-" + std::to_string(n);
    // The backup holds pay: a folder its owner alone may enter, as the data folders are.
    platform::Result<platform::HeldFolder> folder = platform::HeldFolder::make(*root, folder_name);
    if (!folder) {
        out << "CANNOT MAKE THE FOLDER A:\\" << folder_name << " (" << reason(folder.status())
            << ") - " << kNoBackup << "\n";
        return folder.status().error() == platform::dos_error::kDiskFull ? kExitDriveFull
                                                                         : kExitFailed;
    }

    Manifest manifest;
    manifest.made = now.date_text() + " " + now.time_text();
    manifest.data_path = data_path;
    auto fail = [&](const Status& status, const std::string& what) {
        (void)folder->remove_with_files();
        if (status.error() == platform::dos_error::kDiskFull) {
            out << "DRIVE A: IS FULL (" << what << ") - " << kNoBackup << "\n"
                << "Insert a disk with more room and try again.\n";
            return kExitDriveFull;
        }
        out << what << " (" << reason(status) << ") - " << kNoBackup << "\n";
        return kExitFailed;
    };
    for (const Source& source : sources) {
        // The name shows while its file is copied and checked (a large file takes a while).
        out << "  " << pad_right(source.name, 12) << std::flush;
        const std::string copy = folder->path() + "/" + source.name;
        platform::Result<platform::CopiedFile> copied = platform::copy_host_file(source.host, copy);
        if (!copied) {
            out << "\n";
            return fail(copied.status(), "CANNOT COPY " + source.name);
        }
        platform::Result<bool> same = platform::same_bytes(source.host, copy);
        if (!same) {
            out << "\n";
            return fail(same.status(), "CANNOT CHECK THE COPY OF " + source.name);
        }
        if (!*same) {
            (void)folder->remove_with_files();
            out << "\nTHE COPY OF " << source.name << " DIFFERS FROM THE FILE - " << kNoBackup
                << "\n";
            return kExitFailed;
        }
        manifest.files.push_back({source.name, copied->size, copied->sha256});
        out << pad_left(grouped(copied->size), 12) << " bytes  copied and checked\n";
    }
    // Written last: until it is there, the folder is no backup.
    Status written = folder->write_file(kManifestName, manifest_text(manifest));
    if (!written) return fail(written, "CANNOT WRITE THE MANIFEST");

    std::int64_t total = 0;
    for (const ManifestEntry& entry : manifest.files) total += entry.size;
    out << "\nBACKUP COMPLETE: " << manifest.files.size() << " FILES, " << grouped(total)
        << " BYTES, IN A:\\" << folder_name << "\n";
    out << "Drive A: now holds " << count_backups(survey(*root))
        << " backup(s); BACK RESTORE brings one back.\n";
    return kExitDone;
}

int restore_backup(platform::Disk& disk, std::string_view chosen, bool confirm, std::istream& in,
                   std::ostream& out) {
    constexpr std::string_view kNothing = "NOTHING RESTORED";
    out << "RESTORE OF THE PAYROLL DATA FILES FROM DRIVE A:\n\n";
    platform::Result<std::string> root = backup_drive(disk, out, kNothing);
    if (!root) return kExitNoDrive;
    const std::vector<DriveAFolder> found = survey(*root);
    std::vector<std::string> folders;  // the backups, the only folders ever offered
    for (const DriveAFolder& folder : found)
        if (folder.state == FolderState::kBackup) folders.push_back(folder.name);

    std::string folder_name;
    if (!chosen.empty()) {
        for (const DriveAFolder& folder : found) {
            if (platform::to_upper_ascii(folder.name) != platform::to_upper_ascii(chosen)) continue;
            if (folder.state != FolderState::kBackup) {
                out << "A:\\" << folder.name << " IS NOT A BACKUP ("
                    << why_not_offered(folder.state) << ") - " << kNothing << "\n";
                return kExitFailed;
            }
            folder_name = folder.name;
        }
    }
    if (folders.empty()) {
        out << "THERE IS NO BACKUP ON DRIVE A: - " << kNothing << "\n";
        list_not_offered(found, out);
        return kExitFailed;
    }
    if (!chosen.empty()) {
        if (folder_name.empty()) {
            out << "THERE IS NO BACKUP " << chosen << " ON DRIVE A: - " << kNothing << "\n";
            out << "The backups on drive A: are:\n";
            for (const std::string& name : folders) out << "  " << name << "\n";
            return kExitFailed;
        }
    } else {
        out << "The backups on drive A: (newest last):\n";
        for (std::size_t i = 0; i < folders.size(); ++i)
            out << pad_left(std::to_string(i + 1), 4) << ". " << folders[i] << "\n";
        list_not_offered(found, out);
        out << "\nRestore which backup? Type its number (Enter for none): " << std::flush;
        std::string answer;
        std::getline(in, answer);
        std::size_t number = 0;
        if (!answer.empty() && answer.size() < 6 &&
            answer.find_first_not_of("0123456789") == std::string::npos)
            number = std::stoul(answer);
        if (number < 1 || number > folders.size()) {
            out << kNothing << "\n";
            return answer.empty() ? kExitDone : kExitFailed;
        }
        folder_name = folders[number - 1];
    }

    // The whole backup is checked before any file is replaced. It is read only from the
    // regular files of its own folder: a link there (or the folder itself one) could send
    // the data of any file to the data directory.
    auto damaged = [&](const std::string& why) {
        out << "THE BACKUP A:\\" << folder_name << " IS DAMAGED: " << why << " - " << kNothing
            << "\n";
        return kExitFailed;
    };
    auto refused = [&](const std::string& why) {
        out << "THE BACKUP A:\\" << folder_name << " IS REFUSED: " << why << " - " << kNothing
            << "\n";
        return kExitFailed;
    };
    auto linked = [&](std::string_view name) {
        return refused(std::string(name) + " IS A LINK, NOT A FILE OF THE BACKUP");
    };
    platform::Result<platform::HeldFolder> folder = platform::HeldFolder::open(*root, folder_name);
    if (!folder) return refused("ITS FOLDER CANNOT BE READ (" + reason(folder.status()) + ")");
    platform::Result<std::vector<platform::FolderEntry>> entries = folder->entries();
    if (!entries) return refused("ITS FOLDER CANNOT BE READ (" + reason(entries.status()) + ")");
    std::optional<platform::FolderEntry> manifest_file =
        platform::find_entry(*entries, kManifestName);
    if (!manifest_file) return damaged("ITS MANIFEST IS MISSING");
    if (manifest_file->kind == platform::EntryKind::kLink) return linked(kManifestName);
    platform::Result<std::string> text = folder->read_file(manifest_file->name, kLongestText);
    if (!text) return damaged("ITS MANIFEST CANNOT BE READ");
    std::optional<Manifest> manifest = parse_manifest(*text);
    if (!manifest) return damaged("ITS MANIFEST IS NOT COMPLETE");
    std::vector<std::string> sources;  // the host name of each entry in the folder, as checked
    for (const ManifestEntry& entry : manifest->files) {
        std::optional<platform::FolderEntry> file = platform::find_entry(*entries, entry.name);
        if (!file) return damaged(entry.name + " IS MISSING");
        if (file->kind == platform::EntryKind::kLink) return linked(entry.name);
        sources.push_back(file->name);
        platform::Result<platform::CopiedFile> digest = folder->digest_file(file->name);
        if (!digest) return damaged(entry.name + " CANNOT BE READ");
        if (digest->size != entry.size || digest->sha256 != entry.sha256)
            return damaged(entry.name + " IS NOT AS IT WAS BACKED UP");
    }

    // Where the files go: DRIVE.FL here, the company's files to the data directory this
    // installation's DRIVE.FL names. A restore never moves the data: the backup's DRIVE.FL
    // must name the same data directory, and pass what the start checks.
    platform::Result<common::DriveConfig> installed = common::read_drv(disk);
    if (!installed) {
        out << "CANNOT READ DRIVE.FL IN " << disk.current_dir() << " ("
            << reason(installed.status()) << ") - " << kNothing << "\n"
            << "The files go back to the data directory DRIVE.FL names: run SETUP to write it, "
               "then restore.\n";
        return kExitFailed;
    }
    const std::string data_path = installed->data_path;
    if (data_path.empty()) {
        out << "DRIVE.FL IN " << disk.current_dir() << " NAMES NO DATA DIRECTORY - " << kNothing
            << "\n"
            << "Run SETUP to name it, then restore.\n";
        return kExitFailed;
    }
    for (std::size_t i = 0; i < manifest->files.size(); ++i) {
        const ManifestEntry& entry = manifest->files[i];
        if (entry.name != common::kDriveFile) continue;
        platform::Result<std::string> bytes = folder->read_file(sources[i], kLongestText);
        if (!bytes || platform::Sha256::of(*bytes) != entry.sha256)
            return damaged(entry.name + " IS NOT AS IT WAS BACKED UP");
        const common::DriveConfig backed =
            common::parse_drive_lines(platform::split_text_lines(*bytes));
        if (std::string fault = common::configuration_fault(backed); !fault.empty()) {
            refused("ITS DRIVE.FL WOULD BE REFUSED AT START");
            out << "  " << fault << "\n";
            return kExitFailed;
        }
        if (platform::to_upper_ascii(backed.data_path) != platform::to_upper_ascii(data_path)) {
            refused("ITS DRIVE.FL NAMES THE DATA DIRECTORY " + backed.data_path +
                    ", THIS INSTALLATION'S NAMES " + data_path);
            out << "A restore puts the files back in the data directory of this installation; "
                   "to keep them in "
                << backed.data_path << ", run SETUP to name it first.\n";
            return kExitFailed;
        }
    }
    // A journal pending beside the data is an operation not taken back yet, and may name a check
    // that printed and is not recorded: restoring over it would forget that check.
    const std::string journal = data_path + std::string(common::kCompanyPrefix) + "." +
                                std::string(common::kJournalExtension);
    if (platform::Result<bool> pending = common::journal_pending(disk, journal);
        !pending || *pending) {
        out << journal << " IS AN INTERRUPTED OPERATION NOT TAKEN BACK YET - " << kNothing << "\n"
            << "Start 1989TALY once, so that it takes it back (and records VOID any check it "
               "names), then restore.\n";
        return kExitFailed;
    }
    std::vector<std::string> targets;  // the host file each entry replaces
    for (const ManifestEntry& entry : manifest->files) {
        const std::string target_dos =
            entry.name == common::kDriveFile ? entry.name : data_path + entry.name;
        platform::Result<std::string> target = disk.host_path(target_dos);
        if (!target) {
            out << "CANNOT RESTORE " << entry.name << " TO " << target_dos << " ("
                << reason(target.status()) << ") - " << kNothing << "\n";
            return kExitFailed;
        }
        if (!stays_on_its_drive(disk, target_dos, *target)) {
            out << "CANNOT RESTORE " << entry.name << " TO " << target_dos
                << " (IT LEADS OUT OF ITS DRIVE) - " << kNothing << "\n";
            return kExitFailed;
        }
        targets.push_back(*target);
    }

    out << "Backup A:\\" << folder_name << ", made " << manifest->made
        << ", checked: " << manifest->files.size() << " files.\n";
    if (confirm) {
        out << "The files in " << data_path
            << " are replaced by those of the backup. Type Y to restore: " << std::flush;
        std::string answer;
        std::getline(in, answer);
        if (answer != "Y" && answer != "y") {
            out << kNothing << "\n";
            return kExitDone;
        }
    }
    out << "\n";
    for (std::size_t i = 0; i < manifest->files.size(); ++i) {
        const ManifestEntry& entry = manifest->files[i];
        std::string target_dos =
            entry.name == common::kDriveFile ? entry.name : data_path + entry.name;
        // The name shows while its file is copied (a large file takes a while).
        out << "  " << pad_right(entry.name, 12) << std::flush;
        platform::Result<platform::CopiedFile> copied = folder->copy_file(sources[i], targets[i]);
        if (!copied || copied->sha256 != entry.sha256) {
            out << "\nCANNOT RESTORE " << entry.name
                << (copied ? " (IT CHANGED AS IT WAS READ)" : " (" + reason(copied.status()) + ")")
                << "; the files shown restored above are restored, the others are not.\n";
            return kExitFailed;
        }
        out << pad_left(grouped(copied->size), 12) << " bytes  restored to " << target_dos << "\n";
    }
    // The files that say what is under way (a prepared payroll, a payroll run) describe the
    // data after the backup: left beside the restored files they would send the programs to
    // finish work on data that no longer holds it.
    for (std::string_view extension :
         {common::ext::kPendingPayroll, common::ext::kPayrollRun, common::ext::kKeptEntries,
          common::ext::kKeptWorkingYearToDate}) {
        const std::string name = "000001." + std::string(extension);
        if (std::any_of(manifest->files.begin(), manifest->files.end(),
                        [&](const ManifestEntry& e) { return e.name == name; }))
            continue;
        platform::Status removed = disk.remove(data_path + name);
        if (removed)
            out << "  " << pad_right(name, 12) << " removed (it was made after the backup)\n";
        else if (removed.error() != platform::dos_error::kFileNotFound)
            out << "CANNOT REMOVE " << name << " (" << reason(removed) << ")\n";
    }
    out << "\nRESTORE COMPLETE: " << manifest->files.size() << " FILES FROM A:\\" << folder_name
        << "\n";
    return kExitDone;
}

}  // namespace backup
