// Write groups and the rollback journal (see write_group.h).
#include "common/write_group.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "common/emp_layout.h"
#include "common/journal.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "platform/console.h"
#include "platform/drive_map.h"

namespace common {

namespace {

using platform::Result;
using platform::Status;
namespace dos_error = platform::dos_error;

std::string folder_of(const std::string& host) {
    auto slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return host.substr(0, slash);
}

std::string base_of(const std::string& host) {
    auto slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

// The file name of a DOS path.
std::string_view dos_base(std::string_view dos) {
    const std::size_t at = dos.find_last_of("\\:");
    return at == std::string_view::npos ? dos : dos.substr(at + 1);
}

// The whole of a file as the disk holds it, or `size` bytes from `offset`.
Result<std::string> read_real(const platform::Disk& disk, std::string_view dos, std::int64_t offset,
                              std::size_t size) {
    auto file = disk.open_random(dos, 0);
    if (!file) return file.status();
    std::unique_ptr<platform::RandomFile> raw = file->release();
    std::string bytes;
    Status status = raw->read_at(offset, size, bytes);
    if (!status) return status;
    return bytes;
}

Result<std::string> read_whole(const platform::Disk& disk, std::string_view dos) {
    auto length = disk.file_length(dos);
    if (!length) return length.status();
    return read_real(disk, dos, 0, static_cast<std::size_t>(*length));
}

using journal::Image;
using journal::Journal;

// Puts every file of the images back as it was, the last first, and flushes them.
Status put_back(const platform::Disk& disk, std::string_view data_path, std::string_view journal,
                const std::vector<Image>& images) {
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        const Image& image = *it;
        const std::string dos = std::string(data_path) + image.name;
        Status status;
        switch (image.kind) {
            case Image::Kind::kAbsent:
                status = disk.remove(dos);
                if (status.error() == dos_error::kFileNotFound) status = Status::ok();
                break;
            case Image::Kind::kWhole:
                status = disk.write_bytes_atomic(dos, image.content);
                break;
            case Image::Kind::kRanges: {
                auto file = disk.open_random(dos, 0);
                if (!file) return file.status();
                std::unique_ptr<platform::RandomFile> raw = file->release();
                for (const auto& [offset, bytes] : image.ranges) {
                    status = raw->write_at(offset, bytes);
                    if (!status) return status;
                }
                const std::int64_t now = raw->size();
                raw.reset();
                if (now > image.length) status = disk.set_length(dos, image.length);
                if (status) status = disk.flush(dos);
                break;
            }
        }
        if (!status) return status;
    }
    return disk.flush_folder(journal);
}

// The journal's header written over, and flushed; `length` is the file's length.
Status write_header(const platform::Disk& disk, std::string_view journal, std::string_view header,
                    std::int64_t& length) {
    auto opened = disk.open_random(journal, 0);
    if (!opened) return opened.status();
    std::unique_ptr<platform::RandomFile> file = opened->release();
    Status status = file->write_at(0, header);
    length = file->size();
    file.reset();
    if (status) status = disk.flush(journal);
    return status;
}

// The journal done with: its header cleared and flushed. The file stays, for the next group to
// write over in place; past kKeptJournal bytes the rest is cut off once the header is cleared.
Status clear_journal(const platform::Disk& disk, std::string_view journal) {
    std::int64_t length = 0;
    // Cleared for good: a journal that came back after a power cut would take back a group that
    // was done, under writes made since.
    Status status = write_header(disk, journal, std::string(journal::kHeaderSize, '\0'), length);
    if (status && length > kKeptJournal) status = disk.set_length(journal, journal::kHeaderSize);
    return status;
}

}  // namespace

std::string journal_file(const CommonBlock& block) {
    return data_file(block, kJournalExtension);
}

Result<bool> journal_pending(const platform::Disk& disk, std::string_view journal) {
    Result<std::int64_t> length = disk.file_length(journal);
    if (!length) {
        if (length.status().error() == dos_error::kFileNotFound) return false;
        return length.status();
    }
    Result<std::string> head = read_real(disk, journal, 0, journal::kHeaderSize);
    if (!head) return head.status();
    return journal::pending(*head);
}

// --- the group's view of its files ---------------------------------------------------------

struct WriteGroup::Step {
    enum class Kind { kPatch, kWhole, kRemove };
    Kind kind;
    std::size_t file;
    std::int64_t offset = 0;
    std::string bytes;
    std::size_t record_length = 0;
};

// One file as the group sees it: the real file with the group's record writes laid over it, or,
// once the group has replaced, created or deleted it, its whole content here.
struct WriteGroup::View {
    std::string dos;   // as first named in the group
    std::string host;  // what tells two names of one file apart
    std::string name;  // host name in the data folder
    bool replaced = false;
    bool exists = true;
    std::string content;      // when replaced
    std::int64_t length = 0;  // when not replaced: the real length, writes included
    // When not replaced: the steps laid over the real file, by offset, and the longest of
    // them, so that a read looks only at the steps that can reach it.
    std::map<std::int64_t, std::vector<std::size_t>> patches;
    std::int64_t longest_patch = 0;
    bool written = false;      // some step of the group is on this file
    bool whole_image = false;  // replaced, created or deleted: the whole old file kept
    bool needs_flush = false;  // record writes since the last whole write
    std::unique_ptr<platform::RandomFile> reader;  // the real file, for reads
};

// A file opened through the group.
class WriteGroup::File final : public platform::RandomFile {
  public:
    File(const WriteGroup& group, std::size_t file, std::size_t record_length)
        : group_(group), file_(file), record_length_(record_length) {}

    Status read_at(std::int64_t offset, std::size_t size, std::string& bytes) const override {
        return group_.read_view(file_, offset, size, bytes);
    }
    Status write_at(std::int64_t offset, std::string_view bytes) override {
        return group_.write_view(file_, offset, bytes, record_length_);
    }
    std::int64_t size() const override { return group_.view_length(file_); }

  private:
    const WriteGroup& group_;
    std::size_t file_;
    std::size_t record_length_;
};

WriteGroup::WriteGroup(const platform::Disk& target, const CommonBlock& block, std::string name)
    : target_(target),
      data_path_(block.data_path),
      journal_(journal_file(block)),
      name_(std::move(name)),
      ledger_(ledger_file(block)) {
    files_.data_path = block.data_path;
    files_.company_prefix = block.company_prefix;
    Result<std::string> host = target_.host_path(journal_);
    if (host) {
        journal_host_ = *host;
        folder_ = folder_of(*host);
    }
}

WriteGroup::~WriteGroup() = default;

void WriteGroup::clear() {
    steps_.clear();
    views_.clear();
    images_.clear();
    header_.clear();
    mark_.reset();
    note_.reset();
    prepared_ = false;
}

Result<std::size_t> WriteGroup::touch(std::string_view dos_path) const {
    Result<std::string> host = target_.host_path(dos_path);
    if (!host) return host.status();
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (views_[i]->host == *host) return i;
    if (folder_.empty() || folder_of(*host) != folder_ || *host == journal_host_)
        return Status(dos_error::kBadFileName,
                      "not a data file of the write group: " + std::string(dos_path));
    auto view = std::make_unique<View>();
    view->dos = std::string(dos_path);
    view->host = *host;
    view->name = base_of(*host);
    Result<std::int64_t> length = target_.probe_length(dos_path);
    if (length) {
        view->length = *length;
    } else if (length.status().error() == dos_error::kFileNotFound) {
        view->replaced = true;
        view->exists = false;
    } else {
        return length.status();
    }
    views_.push_back(std::move(view));
    return views_.size() - 1;
}

Status WriteGroup::read_view(std::size_t file, std::int64_t offset, std::size_t size,
                             std::string& bytes) const {
    View& view = *views_[file];
    bytes.clear();
    if (offset < 0) return Status(dos_error::kBadRecordNumber, "bad record number");
    if (view.replaced) {
        const auto at = static_cast<std::size_t>(offset);
        if (at < view.content.size()) bytes = view.content.substr(at, size);
        return Status::ok();
    }
    if (offset >= view.length) return Status::ok();
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), view.length - offset));
    if (!view.reader) {
        auto opened = target_.open_random(view.dos, 0);
        if (!opened) return opened.status();
        view.reader = opened->release();
    }
    Status status = view.reader->read_at(offset, want, bytes);
    if (!status) return status;
    // Past the real end the group's writes left blanks, as the real disk will.
    bytes.resize(want, ' ');
    const std::int64_t end = offset + static_cast<std::int64_t>(want);
    std::vector<std::size_t> reaching;
    for (auto it = view.patches.upper_bound(offset - view.longest_patch);
         it != view.patches.end() && it->first < end; ++it)
        reaching.insert(reaching.end(), it->second.begin(), it->second.end());
    // In the order they were written: a later write over the same bytes wins.
    std::sort(reaching.begin(), reaching.end());
    for (std::size_t index : reaching) {
        const Step& step = steps_[index];
        const std::int64_t from = std::max(offset, step.offset);
        const std::int64_t to =
            std::min(end, step.offset + static_cast<std::int64_t>(step.bytes.size()));
        if (from < to)
            bytes.replace(static_cast<std::size_t>(from - offset),
                          static_cast<std::size_t>(to - from), step.bytes,
                          static_cast<std::size_t>(from - step.offset),
                          static_cast<std::size_t>(to - from));
    }
    return Status::ok();
}

void WriteGroup::replace_view(std::size_t file, bool exists, std::string content) const {
    View& view = *views_[file];
    view.replaced = true;
    view.exists = exists;
    view.content = std::move(content);
    view.patches.clear();
    view.longest_patch = 0;
    view.written = true;
    view.whole_image = true;
    view.needs_flush = false;
    view.reader.reset();
}

Status WriteGroup::write_view(std::size_t file, std::int64_t offset, std::string_view bytes,
                              std::size_t record_length) const {
    if (offset < 0) return Status(dos_error::kBadRecordNumber, "bad record number");
    View& view = *views_[file];
    if (view.replaced && !view.exists) {
        // Written after the group deleted it: the file is made again.
        steps_.push_back({Step::Kind::kWhole, file, 0, {}, 0});
        replace_view(file, true, {});
    }
    steps_.push_back({Step::Kind::kPatch, file, offset, std::string(bytes), record_length});
    view.written = true;
    view.needs_flush = true;
    const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
    if (view.replaced) {
        const auto at = static_cast<std::size_t>(offset);
        if (view.content.size() < at) view.content.resize(at, ' ');
        view.content.replace(at, bytes.size(), bytes);
    } else {
        view.patches[offset].push_back(steps_.size() - 1);
        view.longest_patch = std::max(view.longest_patch, static_cast<std::int64_t>(bytes.size()));
        view.length = std::max(view.length, end);
    }
    return Status::ok();
}

std::int64_t WriteGroup::view_length(std::size_t file) const {
    const View& view = *views_[file];
    return view.replaced ? static_cast<std::int64_t>(view.content.size()) : view.length;
}

Result<std::string> WriteGroup::whole_view(std::size_t file) const {
    const View& view = *views_[file];
    if (!view.exists) return Status(dos_error::kFileNotFound, "cannot open " + view.dos);
    if (view.replaced) return view.content;
    std::string bytes;
    Status status = read_view(file, 0, static_cast<std::size_t>(view.length), bytes);
    if (!status) return status;
    return bytes;
}

// --- Disk ----------------------------------------------------------------------------------

Result<std::string> WriteGroup::host_path(std::string_view dos_path) const {
    return target_.host_path(dos_path);
}

Result<platform::RecordFile> WriteGroup::open_random(std::string_view dos_path,
                                                     std::size_t record_length) const {
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    if (!views_[*file]->exists) {
        // Opening makes a missing file.
        steps_.push_back({Step::Kind::kWhole, *file, 0, {}, 0});
        replace_view(*file, true, {});
    }
    return platform::RecordFile(std::make_unique<File>(*this, *file, record_length), record_length);
}

Status WriteGroup::probe(std::string_view dos_path) const {
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    if (!views_[*file]->exists)
        return Status(dos_error::kFileNotFound, "cannot open " + std::string(dos_path));
    return Status::ok();
}

Result<std::int64_t> WriteGroup::file_length(std::string_view dos_path) const {
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    if (!views_[*file]->exists)
        return Status(dos_error::kFileNotFound, "cannot open " + std::string(dos_path));
    return view_length(*file);
}

Result<std::vector<std::string>> WriteGroup::read_lines(std::string_view dos_path) const {
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    if (!views_[*file]->written) return target_.read_lines(dos_path);
    Result<std::string> bytes = whole_view(*file);
    if (!bytes) return bytes.status();
    return platform::split_text_lines(*bytes);
}

Status WriteGroup::write_bytes_atomic(std::string_view dos_path, std::string_view bytes) const {
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    steps_.push_back({Step::Kind::kWhole, *file, 0, std::string(bytes), 0});
    replace_view(*file, true, std::string(bytes));
    return Status::ok();
}

Status WriteGroup::remove(std::string_view dos_path) const {
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    if (!views_[*file]->exists)
        return Status(dos_error::kFileNotFound, "cannot delete " + std::string(dos_path));
    steps_.push_back({Step::Kind::kRemove, *file, 0, {}, 0});
    replace_view(*file, false, {});
    return Status::ok();
}

Status WriteGroup::copy(std::string_view from, std::string_view to) const {
    Result<std::size_t> source = touch(from);
    if (!source) return source.status();
    Result<std::string> bytes = whole_view(*source);
    if (!bytes) return bytes.status();
    std::string target(to);
    Result<std::size_t> file = touch(target);
    if (!file && file.status().error() == dos_error::kPathFileAccessError) {
        // COPY into a directory keeps the file's name.
        platform::DosPath path = platform::DosPath::parse(from);
        target += "\\" + (path.parts.empty() ? std::string() : path.parts.back());
        file = touch(target);
    }
    if (!file) return file.status();
    steps_.push_back({Step::Kind::kWhole, *file, 0, *bytes, 0});
    replace_view(*file, true, std::move(*bytes));
    return Status::ok();
}

Status WriteGroup::make_dir(std::string_view dos_path) const {
    return target_.make_dir(dos_path);
}

Status WriteGroup::change_dir(std::string_view dos_path) {
    return Status(dos_error::kPathFileAccessError,
                  "no change of directory inside a write group: " + std::string(dos_path));
}

Result<std::vector<std::string>> WriteGroup::list_files(std::string_view dos_dir) const {
    return target_.list_files(dos_dir);
}

Status WriteGroup::set_length(std::string_view dos_path, std::int64_t length) const {
    if (length < 0) return Status(dos_error::kBadRecordNumber, "bad length");
    Result<std::size_t> file = touch(dos_path);
    if (!file) return file.status();
    Result<std::string> bytes = whole_view(*file);
    if (!bytes) return bytes.status();
    bytes->resize(static_cast<std::size_t>(length), ' ');
    return write_bytes_atomic(dos_path, *bytes);
}

// --- commit --------------------------------------------------------------------------------

Status WriteGroup::apply_steps(const platform::Disk& disk) const {
    std::vector<std::unique_ptr<platform::RandomFile>> open(views_.size());
    std::vector<std::size_t> open_length(views_.size(), 0);
    for (const Step& step : steps_) {
        const View& view = *views_[step.file];
        Status status;
        switch (step.kind) {
            case Step::Kind::kPatch: {
                auto& file = open[step.file];
                if (!file || open_length[step.file] != step.record_length) {
                    auto opened = disk.open_random(view.dos, step.record_length);
                    if (!opened) return opened.status();
                    file = opened->release();
                    open_length[step.file] = step.record_length;
                }
                status = file->write_at(step.offset, step.bytes);
                break;
            }
            case Step::Kind::kWhole:
                open[step.file].reset();
                status = disk.write_bytes_atomic(view.dos, step.bytes);
                break;
            case Step::Kind::kRemove:
                open[step.file].reset();
                status = disk.remove(view.dos);
                if (status.error() == dos_error::kFileNotFound) status = Status::ok();
                break;
        }
        if (!status) return status;
    }
    return Status::ok();
}

Status WriteGroup::flush_applied() const {
    bool removed = false;
    for (const auto& view : views_) {
        if (!view->written) continue;
        if (!view->exists) removed = true;
        if (view->exists && view->needs_flush) {
            Status status = target_.flush(view->dos);
            if (!status) return status;
        }
    }
    // Whole writes flush their folder themselves; a deletion does not.
    return removed ? target_.flush_folder(journal_) : Status::ok();
}

// The before-image of one file the group writes.
Result<Image> WriteGroup::image_of(const View& view) const {
    Image image;
    image.name = view.name;
    // A whole image reads the file anyway: its length is not asked for.
    const Result<std::int64_t> length = view.whole_image
                                            ? Result<std::int64_t>(target_.probe(view.dos))
                                            : target_.probe_length(view.dos);
    if (length.status().error() == dos_error::kFileNotFound) {
        image.kind = Image::Kind::kAbsent;
    } else if (!length) {
        return length.status();
    } else if (view.whole_image) {
        Result<std::string> old = read_whole(target_, view.dos);
        if (!old) return old.status();
        image.kind = Image::Kind::kWhole;
        image.content = std::move(*old);
    } else {
        image.kind = Image::Kind::kRanges;
        image.length = length.value();
        // The old bytes under the group's writes, each byte once; past the old end there is
        // nothing to keep: the length is cut back.
        std::vector<std::pair<std::int64_t, std::int64_t>> spans;
        for (const auto& [at, indexes] : view.patches) {
            for (std::size_t index : indexes) {
                const std::int64_t end = std::min(
                    length.value(), at + static_cast<std::int64_t>(steps_[index].bytes.size()));
                if (at < end) spans.emplace_back(at, end);
            }
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> merged;
        for (const auto& span : spans) {
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        for (const auto& [from, to] : merged) {
            Result<std::string> old =
                read_real(target_, view.dos, from, static_cast<std::size_t>(to - from));
            if (!old) return old.status();
            image.ranges.emplace_back(from, std::move(*old));
        }
    }
    return image;
}

// The before-images of exactly what the group changes.
Result<Journal> WriteGroup::before_images() const {
    Journal journal{name_, mark_, {}};
    for (const auto& view : views_) {
        if (!view->written) continue;
        Result<Image> image = image_of(*view);
        if (!image) return image.status();
        journal.images.push_back(std::move(*image));
    }
    return journal;
}

// --- the ledger's line ---------------------------------------------------------------------

// What the group does to one of the ledger's files, from its before-image and what the group
// now shows: every record of a file replaced, created or deleted; only the records the writes
// reach (and those a write past the end fills with blanks) of a file written record by record.
Result<ledger::BookChange> WriteGroup::book_change(std::size_t file, ledger::Book book,
                                                   const Image& image) const {
    const View& view = *views_[file];
    const auto length = static_cast<std::int64_t>(
        book == ledger::Book::kRegister ? chk::layout().length() : ytd::layout().length());
    auto records = [length](std::int64_t bytes) { return (bytes + length - 1) / length; };
    auto record_at = [length](std::string_view bytes, std::int64_t r) {
        const auto from = static_cast<std::size_t>((r - 1) * length);
        return std::string(bytes.substr(from, static_cast<std::size_t>(length)));
    };
    ledger::BookChange change;
    change.book = book;
    change.records_after = view.exists ? records(view_length(file)) : 0;
    if (image.kind != Image::Kind::kRanges) {
        change.records_before =
            image.kind == Image::Kind::kWhole ? records(std::ssize(image.content)) : 0;
        std::string now;
        if (view.exists) {
            Result<std::string> whole = whole_view(file);
            if (!whole) return whole.status();
            now = std::move(*whole);
        }
        for (std::int64_t r = 1; r <= std::max(change.records_before, change.records_after); ++r) {
            ledger::RecordChange record{r, {}, {}};
            if (r <= change.records_before) record.before = record_at(image.content, r);
            if (r <= change.records_after) record.after = record_at(now, r);
            change.records.push_back(std::move(record));
        }
        return change;
    }
    // Written record by record: the file only grew.
    change.records_before = records(image.length);
    std::set<std::int64_t> reached;
    for (const auto& [at, indexes] : view.patches)
        for (std::size_t index : indexes) {
            const auto size = static_cast<std::int64_t>(steps_[index].bytes.size());
            if (size > 0)
                for (std::int64_t r = at / length + 1; r <= (at + size - 1) / length + 1; ++r)
                    reached.insert(r);
        }
    for (std::int64_t r = image.length / length + 1; r <= change.records_after; ++r)
        reached.insert(r);
    for (std::int64_t r : reached) {
        const std::int64_t offset = (r - 1) * length;
        std::string now;
        Status read = read_view(file, offset, static_cast<std::size_t>(length), now);
        if (!read) return read;
        ledger::RecordChange record{r, {}, {}};
        if (offset < image.length) {
            // The old record: what the group shows where it wrote nothing, the journal's old
            // bytes where it did, as long as the old file was.
            std::string old =
                now.substr(0, static_cast<std::size_t>(std::min(length, image.length - offset)));
            const std::int64_t end = offset + std::ssize(old);
            auto range =
                std::upper_bound(image.ranges.begin(), image.ranges.end(), offset,
                                 [](std::int64_t at, const auto& held) { return at < held.first; });
            if (range != image.ranges.begin()) --range;
            for (; range != image.ranges.end() && range->first < end; ++range) {
                const std::int64_t from = std::max(offset, range->first);
                const std::int64_t to = std::min(end, range->first + std::ssize(range->second));
                if (from < to)
                    old.replace(static_cast<std::size_t>(from - offset),
                                static_cast<std::size_t>(to - from), range->second,
                                static_cast<std::size_t>(from - range->first),
                                static_cast<std::size_t>(to - from));
            }
            record.before = std::move(old);
        }
        if (!now.empty()) record.after = std::move(now);
        change.records.push_back(std::move(record));
    }
    return change;
}

platform::DateTime WriteGroup::now() const {
    if (clock_ != nullptr) return clock_->now();
    if (platform::Console* console = platform::active_console()) return console->clock().now();
    return platform::SystemClock().now();
}

// What the group does to .YTD, .BAK and .CHK, from the journal's before-images.
Result<std::vector<ledger::BookChange>> WriteGroup::books_changed(const Journal& journal) const {
    std::vector<ledger::BookChange> changes;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const View& view = *views_[i];
        if (!view.written) continue;
        std::optional<ledger::Book> book;
        for (auto [extension, which] : {std::pair{ext::kYearToDate, ledger::Book::kYearToDate},
                                        std::pair{ext::kWorkingYearToDate, ledger::Book::kWorking},
                                        std::pair{ext::kChecks, ledger::Book::kRegister}})
            if (platform::iequals_ascii(view.name, dos_base(data_file(files_, extension))))
                book = which;
        if (!book) continue;
        auto image = std::find_if(journal.images.begin(), journal.images.end(),
                                  [&](const Image& held) { return held.name == view.name; });
        if (image == journal.images.end()) continue;
        Result<ledger::BookChange> change = book_change(i, *book, *image);
        if (!change) return change.status();
        changes.push_back(std::move(*change));
    }
    return changes;
}

// The whole of a file as the real disk holds it, "" when it is not there.
Result<std::string> WriteGroup::real_file(const std::string& dos) const {
    Status there = target_.probe(dos);
    if (there.error() == dos_error::kFileNotFound) return std::string();
    if (!there) return there;
    return read_whole(target_, dos);
}

// The group's line appended to the ledger by writes of the group, their before-images added to
// `journal`. The opening goes in front of it when there is no ledger yet; the closing group
// puts the ledger, with its line, under its year's name.
Status WriteGroup::add_ledger_line(Journal& journal) {
    const bool closing = name_ == ledger::kClosingOperation;
    Result<std::vector<ledger::BookChange>> changes = books_changed(journal);
    if (!changes) return changes.status();
    if (changes->empty() && !closing && !note_) return Status::ok();

    // The employee numbers of the records moved, from the employee master as the group shows it.
    const std::string employees = data_file(files_, ext::kEmployees);
    std::optional<platform::RecordFile> master;
    bool opened = false;
    const ledger::EmployeeOf employee_of = [&](std::int64_t record) -> std::string {
        if (!opened) {
            opened = true;
            if (probe(employees)) {
                auto file = open_random(employees, emp::layout().length());
                if (file) master = std::move(*file);
            }
        }
        std::string bytes;
        if (!master || !master->read(record, bytes)) return {};
        return ledger::employee_number_of(bytes);
    };
    ledger::Entry entry = ledger::entry_of(name_, *changes, employee_of);
    if (note_) {
        for (const std::string& number : note_->employees)
            if (std::find(entry.employees.begin(), entry.employees.end(), number) ==
                entry.employees.end())
                entry.employees.push_back(number);
        for (const std::string& number : note_->checks)
            if (std::find(entry.checks.begin(), entry.checks.end(), number) == entry.checks.end())
                entry.checks.push_back(number);
    }

    Result<std::int64_t> ledger_length = target_.probe_length(ledger_);
    if (!ledger_length && ledger_length.status().error() != dos_error::kFileNotFound)
        return ledger_length.status();
    const std::int64_t length = ledger_length ? *ledger_length : 0;
    // An empty ledger counts as none: it opens again.
    const bool exists = length > 0;
    if (entry.moves.empty() && !note_ && (!closing || !exists)) return Status::ok();

    const platform::DateTime when = now();
    std::string text;
    std::optional<ledger::Chain> chain;
    if (exists) {
        Result<ledger::Tail> tail = ledger::read_tail(target_, ledger_, length);
        if (!tail) return tail.status();
        if (!tail->line_ended) text = "\r\n";
        chain.emplace(tail->sequence + 1, tail->digest);
    } else {
        // The files as they stand before the group.
        std::string books[3];
        const std::string_view extensions[3] = {ext::kYearToDate, ext::kWorkingYearToDate,
                                                ext::kChecks};
        for (int b = 0; b < 3; ++b) {
            Result<std::string> bytes = real_file(data_file(files_, extensions[b]));
            if (!bytes) return bytes.status();
            books[b] = std::move(*bytes);
        }
        chain.emplace(1, ledger::kNoDigest);
        for (const ledger::Entry& line : ledger::opening(books[0], books[1], books[2], employee_of))
            text += chain->line(when, line);
    }
    text += chain->line(when, entry);
    master.reset();

    std::vector<std::string> written = {ledger_};
    Status status;
    if (!closing && exists) {
        // One write at the end of the file.
        auto file = open_random(ledger_, 0);
        if (!file) return file.status();
        std::unique_ptr<platform::RandomFile> raw = file->release();
        status = raw->write_at(length, text);
    } else if (!closing) {
        status = write_bytes_atomic(ledger_, text);
    } else {
        Result<std::string> checks = real_file(data_file(files_, ext::kChecks));
        if (!checks) return checks.status();
        Result<std::string> year = real_file(ledger_);
        if (!year) return year.status();
        const std::string closed =
            closed_ledger_file(files_, ledger::closing_year(*checks, *year, when.year));
        written.push_back(closed);
        // A second closing of the same year goes on after the first.
        Result<std::string> content = real_file(closed);
        if (!content) return content.status();
        if (!content->empty() && !content->ends_with("\r\n")) *content += "\r\n";
        status = write_bytes_atomic(closed, *content + *year + text);
        if (status && exists) status = remove(ledger_);
    }
    if (!status) return status;

    // The before-images of the ledger's files, in place of any the journal had.
    for (const std::string& dos : written) {
        Result<std::size_t> file = touch(dos);
        if (!file) return file.status();
        const View& view = *views_[*file];
        if (!view.written) continue;
        std::erase_if(journal.images, [&](const Image& held) { return held.name == view.name; });
        Result<Image> image = image_of(view);
        if (!image) return image.status();
        journal.images.push_back(std::move(*image));
    }
    return Status::ok();
}

// The journal over the kept file (journal.h): the body behind the zero header, with zeros where
// the trailer goes, flushed; then the header and the trailer, flushed; then the folder, when
// the file is new. A crash anywhere on the way leaves a file that reads as no journal or as a
// cut one, and a valid header never stands over an older journal's body. `header` says whether
// the header was written: a failure after that leaves it to be cleared.
Status WriteGroup::write_journal(std::string_view bytes, platform::RandomFile& file,
                                 std::int64_t was, bool& header) const {
    const auto length = static_cast<std::int64_t>(bytes.size() + journal::kTrailerSize);
    header = false;
    Status status;
    // Longer, its tail would read as damaged.
    if (was > length) status = target_.set_length(journal_, length);
    if (status) {
        std::string body(bytes);
        body.replace(0, journal::kHeaderSize, journal::kHeaderSize, '\0');
        body.append(journal::kTrailerSize, '\0');
        status = file.write_at(0, body);
    }
    if (status) status = target_.flush(journal_);
    if (!status) return status;
    header = true;
    status = file.write_at(0, bytes.substr(0, journal::kHeaderSize));
    if (status)
        status =
            file.write_at(static_cast<std::int64_t>(bytes.size()), journal::trailer_for(bytes));
    if (status) status = target_.flush(journal_);
    if (status && was == 0) status = target_.flush_folder(journal_);
    return status;
}

Status WriteGroup::not_done(const Status& failure) {
    clear();
    return Status(failure.error(),
                  name_ + " NOT DONE - NO FILE CHANGED (" + failure.context() + ")");
}

Status WriteGroup::prepare() {
    if (prepared_) return Status::ok();
    if (steps_.empty() && !mark_) return Status::ok();

    Result<Journal> journal = before_images();
    if (!journal) return not_done(journal.status());
    if (Status ledgered = add_ledger_line(*journal); !ledgered) return not_done(ledgered);

    // One pending belongs to an operation that was never taken back; it is not written over.
    auto opened = target_.open_random(journal_, 0);
    if (!opened) return not_done(opened.status());
    std::unique_ptr<platform::RandomFile> file = opened->release();
    const std::int64_t was = file->size();
    std::string head;
    if (Status read = file->read_at(0, journal::kHeaderSize, head); !read) return not_done(read);
    if (journal::pending(head))
        return not_done(Status(dos_error::kFileAlreadyExists,
                               "an interrupted operation is not taken back yet: " + journal_));
    const std::string bytes = journal::encode_without_trailer(*journal);
    bool header = false;
    Status written = write_journal(bytes, *file, was, header);
    file.reset();
    if (!written) {
        // Nothing was touched: a header written is cleared (a journal left half written reads
        // as cut all the same), and a file made here goes.
        if (header) (void)clear_journal(target_, journal_);
        if (was == 0) (void)target_.remove(journal_);
        return not_done(written);
    }
    header_ = bytes.substr(0, journal::kHeaderSize);
    images_ = std::move(journal->images);
    prepared_ = true;
    return Status::ok();
}

Status WriteGroup::commit() {
    if (steps_.empty() && !prepared_) {
        clear();
        return Status::ok();
    }
    if (Status prepared = prepare(); !prepared) return prepared;
    return apply_and_finish();
}

Status WriteGroup::commit_replacing_journal() {
    Result<Journal> journal = before_images();
    if (!journal) return not_done(journal.status());
    if (Status ledgered = add_ledger_line(*journal); !ledgered) return not_done(ledgered);
    // The new journal is whole before it takes the old one's place: a cut leaves the old one.
    const std::string bytes = journal::encode(*journal);
    Status written = target_.write_bytes_atomic(journal_, bytes);
    if (!written) return not_done(written);
    header_ = bytes.substr(0, journal::kHeaderSize);
    images_ = std::move(journal->images);
    prepared_ = true;
    return apply_and_finish();
}

// Steps 3 and 4: the writes, flushed, then the journal cleared. A failure puts every file back;
// the journal of a group with a print mark stays, so that the next start still names the form.
Status WriteGroup::apply_and_finish() {
    Status status = apply_steps(target_);
    if (status) status = flush_applied();
    bool clearing = false;
    if (status) {
        clearing = true;
        status = clear_journal(target_, journal_);
    }
    if (status) {
        clear();
        return status;
    }
    // A header cleared but not flushed may be on the disk or not: it goes back first, so that
    // the journal stays pending while the files are put back.
    std::int64_t length = 0;
    Status back = clearing ? write_header(target_, journal_, header_, length) : Status::ok();
    if (back) back = put_back(target_, data_path_, journal_, images_);
    if (back && !mark_) back = clear_journal(target_, journal_);
    const std::optional<journal::PrintMark> mark = mark_;
    clear();
    if (mark)
        return Status(status.error(), "CHECK " + mark->check_number +
                                          " PRINTED BUT NOT RECORDED: DESTROY IT AND PAY AGAIN (" +
                                          status.context() + ")");
    if (back)
        return Status(status.error(),
                      name_ + " NOT DONE - NO FILE CHANGED (" + status.context() + ")");
    return Status(status.error(), name_ + " INTERRUPTED - IT IS TAKEN BACK AT THE NEXT START (" +
                                      status.context() + ")");
}

// --- start-up ------------------------------------------------------------------------------

Result<Recovery> recover_group(const platform::Disk& disk, const CommonBlock& block) {
    const std::string journal = journal_file(block);
    Result<bool> pending = journal_pending(disk, journal);
    if (!pending) {
        // Not even a data folder (nothing entered yet, a drive not there).
        const int error = pending.status().error();
        if (error == dos_error::kPathNotFound || error == dos_error::kDeviceUnavailable)
            return Recovery{};
        return pending.status();
    }
    if (!*pending) return Recovery{};
    Result<std::int64_t> length = disk.file_length(journal);
    if (!length) return length.status();
    if (*length > kLongestJournal)
        return Status(dos_error::kBadRecordNumber, "JOURNAL " + journal + " IS DAMAGED: TOO LONG");
    Result<std::string> bytes = read_whole(disk, journal);
    if (!bytes) return bytes.status();
    const std::string prefix =
        block.company_prefix.empty() ? std::string(kCompanyPrefix) : block.company_prefix;
    journal::Decoded found = journal::decode(*bytes, prefix);
    switch (found.kind) {
        case journal::Decoded::Kind::kNone:
            return Recovery{};
        case journal::Decoded::Kind::kCut: {
            // Cut short while it was written: no data file had been touched yet.
            Status cleared = clear_journal(disk, journal);
            if (!cleared) return cleared;
            return Recovery{Recovery::Kind::kTornJournal, {}, {}};
        }
        case journal::Decoded::Kind::kDamaged:
            return Status(dos_error::kBadRecordNumber,
                          "JOURNAL " + journal + " IS DAMAGED: " + found.why);
        case journal::Decoded::Kind::kWhole:
            break;
    }
    Status status = put_back(disk, block.data_path, journal, found.journal.images);
    // With a print mark the journal stays until the form is recorded void (record_void_form).
    if (status && !found.journal.mark) status = clear_journal(disk, journal);
    if (!status) return status;
    return Recovery{Recovery::Kind::kTakenBack, found.journal.name, found.journal.mark};
}

std::string taken_back_line(std::string_view group_name) {
    return "LAST OPERATION INTERRUPTED AND TAKEN BACK: " + std::string(group_name.substr(0, 34));
}

std::string printed_not_recorded_line(std::string_view check_number) {
    return "CHECK " + std::string(check_number) +
           " PRINTED BUT NOT RECORDED: DESTROY IT AND PAY AGAIN";
}

}  // namespace common
