#include "backup/back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/read_drv.h"
#include "common/write_group.h"
#include "platform/block_copy.h"
#include "platform/drive_map.h"

namespace backup {

namespace {

namespace fs = std::filesystem;
using platform::Status;

// Room left on the backup disk beyond the files themselves: the manifest and the folder.
constexpr std::int64_t kManifestRoom = 64 * 1024;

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

// Free bytes of the file system holding `folder`; -1 when it cannot be told.
std::int64_t free_bytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

void remove_folder(const std::string& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Writes text through a temporary file and a rename.
Status write_text_file(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".~";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        return platform::status_from_errno(saved, "cannot create " + path);
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    int saved = errno;
    ok = std::fflush(file) == 0 && ok;
    if (!ok) saved = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        if (saved == 0) saved = ENOSPC;
        std::remove(temporary.c_str());
        return platform::status_from_errno(saved, "cannot write " + path);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        saved = errno;
        std::remove(temporary.c_str());
        return platform::status_from_errno(saved, "cannot write " + path);
    }
    return Status::ok();
}

platform::Result<std::string> read_small_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return platform::status_from_errno(errno, "cannot open " + path);
    std::string text;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0 && text.size() < (1 << 20))
        text.append(block, n);
    std::fclose(file);
    return text;
}

// Backup folders on drive A: (those with a manifest), oldest first.
std::vector<std::string> backup_folders(const std::string& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        if (!entry.is_directory(error)) continue;
        std::string name = entry.path().filename().string();
        if (platform::match_name(entry.path().string(), kManifestName)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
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
        if (host) sources.push_back({upper, *host});
    }
    if (sources.empty()) {
        out << "THERE ARE NO DATA FILES OF THE COMPANY (" << common::kCompanyPrefix << ".*) IN "
            << data_path << " - " << kNoBackup << "\n";
        return kExitFailed;
    }
    platform::Result<std::string> drive_file = disk.host_path(common::kDriveFile);
    if (drive_file) sources.push_back({std::string(common::kDriveFile), *drive_file});

    platform::Result<std::string> root = backup_drive(disk, out, kNoBackup);
    if (!root) return kExitNoDrive;

    std::int64_t needed = kManifestRoom;
    for (const Source& source : sources) {
        std::error_code error;
        auto size = fs::file_size(source.host, error);
        if (!error) needed += static_cast<std::int64_t>(size);
    }
    std::int64_t room = free_bytes(*root);
    if (room >= 0 && room < needed) {
        out << "DRIVE A: IS FULL: THE BACKUP NEEDS " << grouped(needed) << " BYTES, "
            << grouped(room) << " ARE FREE - " << kNoBackup << "\n"
            << "Insert a disk with more room and try again.\n";
        return kExitDriveFull;
    }

    // A folder of its own: a good backup is never overwritten by a later one.
    const platform::DateTime now = clock.now();
    std::string folder_name = backup_folder_name(now);
    std::string folder = *root + "/" + folder_name;
    for (int n = 2; fs::exists(folder) || platform::match_name(*root, folder_name); ++n) {
        folder_name = backup_folder_name(now) + "-" + std::to_string(n);
        folder = *root + "/" + folder_name;
    }
    // The backup holds pay: a folder its owner alone may enter, as the data folders are.
    std::error_code made;
    if (::mkdir(folder.c_str(), 0700) != 0) made.assign(errno, std::generic_category());
    if (made) {
        out << "CANNOT MAKE THE FOLDER A:\\" << folder_name << " (" << made.message() << ") - "
            << kNoBackup << "\n";
        return made == std::errc::no_space_on_device ? kExitDriveFull : kExitFailed;
    }

    Manifest manifest;
    manifest.made = now.date_text() + " " + now.time_text();
    manifest.data_path = data_path;
    auto fail = [&](const Status& status, const std::string& what) {
        remove_folder(folder);
        if (status.error() == platform::dos_error::kDiskFull) {
            out << "DRIVE A: IS FULL (" << what << ") - " << kNoBackup << "\n"
                << "Insert a disk with more room and try again.\n";
            return kExitDriveFull;
        }
        out << what << " (" << reason(status) << ") - " << kNoBackup << "\n";
        return kExitFailed;
    };
    for (const Source& source : sources) {
        const std::string copy = folder + "/" + source.name;
        platform::Result<platform::CopiedFile> copied = platform::copy_host_file(source.host, copy);
        if (!copied) return fail(copied.status(), "CANNOT COPY " + source.name);
        platform::Result<bool> same = platform::same_bytes(source.host, copy);
        if (!same) return fail(same.status(), "CANNOT CHECK THE COPY OF " + source.name);
        if (!*same) {
            remove_folder(folder);
            out << "THE COPY OF " << source.name << " DIFFERS FROM THE FILE - " << kNoBackup
                << "\n";
            return kExitFailed;
        }
        manifest.files.push_back({source.name, copied->size, copied->sha256});
        out << "  " << pad_right(source.name, 12) << pad_left(grouped(copied->size), 12)
            << " bytes  copied and checked\n";
    }
    Status written =
        write_text_file(folder + "/" + std::string(kManifestName), manifest_text(manifest));
    if (!written) return fail(written, "CANNOT WRITE THE MANIFEST");

    std::int64_t total = 0;
    for (const ManifestEntry& entry : manifest.files) total += entry.size;
    out << "\nBACKUP COMPLETE: " << manifest.files.size() << " FILES, " << grouped(total)
        << " BYTES, IN A:\\" << folder_name << "\n";
    out << "Drive A: now holds " << backup_folders(*root).size()
        << " backup(s); BACK RESTORE brings one back.\n";
    return kExitDone;
}

int restore_backup(platform::Disk& disk, std::string_view chosen, bool confirm, std::istream& in,
                   std::ostream& out) {
    constexpr std::string_view kNothing = "NOTHING RESTORED";
    out << "RESTORE OF THE PAYROLL DATA FILES FROM DRIVE A:\n\n";
    platform::Result<std::string> root = backup_drive(disk, out, kNothing);
    if (!root) return kExitNoDrive;
    std::vector<std::string> folders = backup_folders(*root);
    if (folders.empty()) {
        out << "THERE IS NO BACKUP ON DRIVE A: - " << kNothing << "\n";
        return kExitFailed;
    }

    std::string folder_name;
    if (!chosen.empty()) {
        for (const std::string& name : folders)
            if (platform::to_upper_ascii(name) == platform::to_upper_ascii(chosen))
                folder_name = name;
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
    const std::string folder = *root + "/" + folder_name;

    // The whole backup is checked before any file is replaced.
    auto damaged = [&](const std::string& why) {
        out << "THE BACKUP A:\\" << folder_name << " IS DAMAGED: " << why << " - " << kNothing
            << "\n";
        return kExitFailed;
    };
    std::optional<std::string> manifest_host = platform::match_name(folder, kManifestName);
    platform::Result<std::string> text =
        read_small_file(folder + "/" + manifest_host.value_or(std::string(kManifestName)));
    if (!text) return damaged("ITS MANIFEST CANNOT BE READ");
    std::optional<Manifest> manifest = parse_manifest(*text);
    if (!manifest) return damaged("ITS MANIFEST IS NOT COMPLETE");
    std::vector<std::string> sources;  // the host file of each entry, as checked
    for (const ManifestEntry& entry : manifest->files) {
        std::optional<std::string> host = platform::match_name(folder, entry.name);
        if (!host) return damaged(entry.name + " IS MISSING");
        sources.push_back(folder + "/" + *host);
        platform::Result<platform::CopiedFile> digest = platform::digest_host_file(sources.back());
        if (!digest) return damaged(entry.name + " CANNOT BE READ");
        if (digest->size != entry.size || digest->sha256 != entry.sha256)
            return damaged(entry.name + " IS NOT AS IT WAS BACKED UP");
    }

    // Where the files go: DRIVE.FL here, the company's files to the data directory of this
    // DRIVE.FL (or, when it is gone, of the backup's).
    std::string data_path;
    if (auto config = common::read_drv(disk)) {
        data_path = config->data_path;
    } else if (auto backed = common::read_drv(disk, "A:\\" + folder_name + "\\DRIVE.FL")) {
        data_path = backed->data_path;
    } else {
        out << "CANNOT READ DRIVE.FL TO FIND THE DATA DIRECTORY - " << kNothing << "\n";
        return kExitFailed;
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
        const std::string& source = sources[i];
        std::string target_dos =
            entry.name == common::kDriveFile ? entry.name : data_path + entry.name;
        platform::Result<std::string> target = disk.host_path(target_dos);
        if (!target) {
            out << "CANNOT RESTORE " << entry.name << " (" << reason(target.status())
                << "); the files listed above are restored, the others are not.\n";
            return kExitFailed;
        }
        platform::Result<platform::CopiedFile> copied = platform::copy_host_file(source, *target);
        if (!copied || copied->sha256 != entry.sha256) {
            out << "CANNOT RESTORE " << entry.name
                << (copied ? " (IT CHANGED AS IT WAS READ)" : " (" + reason(copied.status()) + ")")
                << "; the files listed above are restored, the others are not.\n";
            return kExitFailed;
        }
        out << "  " << pad_right(entry.name, 12) << pad_left(grouped(copied->size), 12)
            << " bytes  restored to " << target_dos << "\n";
    }
    // The files that say what is under way (a prepared payroll, a payroll run, an interrupted
    // group of writes) describe the data after the backup: left beside the restored files they
    // would send the programs to finish work on data that no longer holds it.
    for (std::string_view extension : {common::ext::kPendingPayroll, common::ext::kPayrollRun,
                                       common::ext::kKeptEntries, common::kJournalExtension}) {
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
