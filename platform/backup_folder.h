// The folders of a backup disk, made, read and cleared without following a link. A backup is
// restored from the regular files that are in its own folder, never from wherever a link on the
// disk points; clearing a folder deletes its own files and nothing a link there leads to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_copy.h"
#include "platform/status.h"

namespace platform {

enum class EntryKind { kFile, kFolder, kLink, kOther };

struct FolderEntry {
    std::string name;                    // the host name
    EntryKind kind = EntryKind::kOther;  // of the entry itself: a link is kLink
    bool leads_to_folder = false;        // a link whose target, links followed, is a folder
};

// The entries of the host folder `folder` ("." and ".." left out), sorted by name.
Result<std::vector<FolderEntry>> list_entries(const std::string& folder);

// The entry of `entries` named `name` ignoring ASCII case, chosen as match_name chooses (the
// one in capitals, else the first in name order).
std::optional<FolderEntry> find_entry(const std::vector<FolderEntry>& entries,
                                      std::string_view name);

// Free bytes of the file system holding the host folder `folder`; -1 when it cannot be told.
std::int64_t free_bytes(const std::string& folder);

// The folder `name` of the host folder `parent`, held open: every file is reached through it,
// so neither the folder nor a file in it is ever a link followed. A read refuses a link, or
// anything but a regular file, with 75 ("... is a link"). Move-only; closes itself.
class HeldFolder {
  public:
    // Opens the folder; 75 when `name` is a link (to a folder or not) or not a folder, 53 when
    // it is missing.
    static Result<HeldFolder> open(const std::string& parent, std::string_view name);
    // Makes the folder (its owner's only) and opens it; 75 when the name exists.
    static Result<HeldFolder> make(const std::string& parent, std::string_view name);

    HeldFolder() = default;
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    const std::string& path() const { return path_; }  // the host path, for messages

    // Its entries, sorted by name, as list_entries gives them.
    Result<std::vector<FolderEntry>> entries() const;

    // The whole regular file `name`; 75 also when it is longer than `limit` bytes.
    Result<std::string> read_file(std::string_view name, std::size_t limit) const;
    // The size and SHA-256 of the regular file `name`.
    Result<CopiedFile> digest_file(std::string_view name) const;
    // Copies the regular file `name` to the host path `to`, as copy_host_file does.
    Result<CopiedFile> copy_file(std::string_view name, const std::string& to) const;

    // Writes `bytes` as the file `name` (its owner's only) through a temporary file made afresh
    // and a rename, forced to the disk: a failure leaves no file of that name.
    Status write_file(std::string_view name, std::string_view bytes) const;

    // Deletes its regular files (a link is left, and what it leads to), then the folder itself
    // when that left it empty. 75 when something other than regular files keeps it.
    Status remove_with_files();

  private:
    HeldFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    // The regular file `name` opened for reading, or why not.
    Result<int> open_file(std::string_view name) const;
    void close();

    int fd_ = -1;
    std::string path_;
};

}  // namespace platform
