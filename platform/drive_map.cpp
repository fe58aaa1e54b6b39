#include "platform/drive_map.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& base, const std::string& name) {
    if (base.empty() || base.back() == '/') return base + name;
    return base + "/" + name;
}

std::string real_path(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool is_under(const std::string& base, const std::string& path) {
    if (base == "/") return !path.empty() && path.front() == '/';
    return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                            path[base.size()] == '/');
}

}  // namespace

bool reaches_under(const std::string& base, const std::string& path) {
    char* real_base = ::realpath(base.c_str(), nullptr);
    if (real_base == nullptr) return false;
    std::string root(real_base);
    std::free(real_base);
    struct stat st {};
    std::string reached = path;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return false;
        auto slash = path.rfind('/');
        reached = slash == 0 ? "/" : path.substr(0, slash);
    }
    char* real = ::realpath(reached.c_str(), nullptr);
    if (real == nullptr) return false;
    std::string resolved(real);
    std::free(real);
    return is_under(root, resolved);
}

bool opened_under(const std::string& base, int fd) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    struct stat st {};
    if (::lstat(link.c_str(), &st) != 0) return true;
    return reaches_under(base, link);
}

HostPlace host_place(const std::string& path) {
    auto real = [](const std::string& p) {
        char* resolved = ::realpath(p.c_str(), nullptr);
        if (resolved == nullptr) return std::string();
        std::string out(resolved);
        std::free(resolved);
        return out;
    };
    HostPlace place;
    const auto slash = path.rfind('/');
    place.folder = real(slash == std::string::npos ? "."
                        : slash == 0               ? "/"
                                                   : path.substr(0, slash));
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        place.reached = real(path);
        place.device = static_cast<std::uint64_t>(st.st_dev);
        place.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    return place;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

DosPath DosPath::parse(std::string_view text) {
    DosPath path;
    std::size_t pos = 0;
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
        path.drive = static_cast<char>(text[0] & ~0x20);
        pos = 2;
    }
    if (pos < text.size() && (text[pos] == '\\' || text[pos] == '/')) {
        path.absolute = true;
        ++pos;
    }
    std::string part;
    for (; pos <= text.size(); ++pos) {
        if (pos == text.size() || text[pos] == '\\' || text[pos] == '/') {
            if (!part.empty()) path.parts.push_back(part);
            part.clear();
        } else {
            part += text[pos];
        }
    }
    return path;
}

std::string DosPath::text() const {
    std::string out;
    if (drive != 0) {
        out += drive;
        out += ':';
    }
    if (absolute) out += '\\';
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '\\';
        out += parts[i];
    }
    return out;
}

DriveMap DriveMap::from_environment() {
    DriveMap map;
    if (const char* machine = std::getenv("KORVALDEN_MACHINE"); machine != nullptr && *machine) {
        map.machine_ = machine;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home) {
        map.machine_ = std::string(home) + "/.korvalden";
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string name = std::string("KORVALDEN_DRIVE_") + letter;
        if (const char* folder = std::getenv(name.c_str()); folder != nullptr && *folder)
            map.set_drive(letter, folder);
    }
    map.printers_ = PrinterSettings::from_environment();
    return map;
}

void DriveMap::set_drive(char letter, std::string host_folder) {
    letter = static_cast<char>(letter & ~0x20);
    if (letter < 'A' || letter > 'Z') return;
    explicit_[letter - 'A'] = std::move(host_folder);
}

Result<std::string> DriveMap::drive_root(char letter) const {
    letter = static_cast<char>(letter & ~0x20);
    if (letter < 'A' || letter > 'Z')
        return Status(dos_error::kPathNotFound, std::string("no drive ") + letter);
    const std::string& mapped = explicit_[letter - 'A'];
    if (!mapped.empty()) {
        if (!is_dir(mapped))
            return Status(dos_error::kDeviceUnavailable,
                          std::string("drive ") + letter + ": folder " + mapped + " is missing");
        return real_path(mapped);
    }
    if (!machine_.empty()) {
        std::string folder = join(machine_, std::string(1, letter));
        if (is_dir(folder)) return real_path(folder);
    }
    // One line that says how to map it.
    return Status(dos_error::kPathNotFound, std::string("drive ") + letter +
                                                ": is not mapped: set KORVALDEN_DRIVE_" + letter +
                                                " or make $KORVALDEN_MACHINE/" + letter);
}

std::optional<std::string> match_name(const std::string& folder, std::string_view name) {
    std::string upper = to_upper_ascii(name);
    if (exists(join(folder, upper))) return upper;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        if (iequals_ascii(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

Result<std::string> resolve_under(const std::string& base, const std::vector<std::string>& parts) {
    std::vector<std::string> host_names;
    return resolve_under(base, parts, host_names);
}

Result<std::string> resolve_under(const std::string& base, const std::vector<std::string>& parts,
                                  std::vector<std::string>& host_names) {
    std::vector<std::string>& stack = host_names;  // host names below base
    stack.clear();
    std::string folder = base;  // host folder of the parts walked so far
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == ".") continue;
        if (part == "..") {
            if (stack.empty())
                return Status(dos_error::kPathNotFound, "path leaves its drive root");
            stack.pop_back();
            folder = base;
            for (const auto& s : stack) folder = join(folder, s);
            continue;
        }
        if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos)
            return Status(dos_error::kBadFileName, "bad file name");
        std::optional<std::string> found = match_name(folder, part);
        bool last = i + 1 == parts.size();
        if (!found) {
            if (!last) return Status(dos_error::kPathNotFound, "path not found");
            stack.push_back(to_upper_ascii(part));
        } else {
            stack.push_back(*found);
        }
        folder = join(folder, stack.back());
    }
    return folder;
}

Result<std::string> DriveMap::to_host(const DosPath& path) const {
    if (path.drive == 0) return Status(dos_error::kPathNotFound, "path names no drive");
    Result<std::string> root = drive_root(path.drive);
    if (!root) return root.status();
    return resolve_under(*root, path.parts);
}

std::optional<std::string> DriveMap::to_dos(const std::string& host_path) const {
    std::string target = real_path(host_path);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        Result<std::string> root = drive_root(letter);
        if (!root) continue;
        const std::string& r = *root;
        if (target == r) return std::string(1, letter) + ":\\";
        if (target.size() > r.size() && target.compare(0, r.size(), r) == 0 &&
            (target[r.size()] == '/' || r == "/")) {
            std::string rest = target.substr(r == "/" ? 1 : r.size() + 1);
            std::replace(rest.begin(), rest.end(), '/', '\\');
            return std::string(1, letter) + ":\\" + to_upper_ascii(rest);
        }
    }
    return std::nullopt;
}

}  // namespace platform
