// Write groups: the writes of one operation (an employee added, the company saved, the year's
// data deleted) reach the data files all together or not at all, even when the program is
// killed or the power goes in the middle of them.
//
// A WriteGroup is a Disk over the real one. Everything written through it is held in memory,
// and reads through it see what was written. commit() then
//   1. reads the before-image of exactly what will change: the old bytes of every record
//      written and the old length of its file, or the whole old file (or "did not exist") of a
//      file replaced, copied over, created or deleted;
//   2. writes them with the group's name into the rollback journal, data_path + "000001.JNL"
//      (a file no other program uses), and flushes it to the disk;
//   3. makes the group's writes on the real disk in the order they were made, and flushes them;
//   4. clears the journal's header, and flushes it.
// The journal's file is kept and written over in place by the next group: no file made,
// renamed or removed, so no folder to flush. A program that starts and finds a journal pending
// puts every before-image back and clears it: the interrupted operation is taken back whole
// (recover_interrupted_group). The journal's format (common/journal.h) tells a journal cut
// while it was being written, before any data file was touched, which is simply cleared, from
// one that was whole and was damaged later, which is kept and stops the start.
//
// A group whose writes record a printed form is made in two steps: prepare() puts the journal,
// with a print mark naming the form, on the disk before the first byte goes to the printer,
// and commit() makes the writes once the form has printed. From prepare() on, every way the
// group can fail names the form: the journal stays until the form is recorded (the group
// committed) or recorded VOID (record_void_form, at once or at the next start).
//
// A group that changes a figure of .YTD or .BAK or a record of the check register, or one noted
// for the ledger (note_in_ledger), appends its line to the ledger (common/ledger.h) as it
// prepares: the line's moves come from comparing the
// before-images with what the group writes, record by record, and the line is the group's last
// write, so that it is in the journal with the rest. DELETE YTD closes the ledger. The line's
// date and time come from the group's clock: set_clock(), else the program's console's, else
// the system's.
//
// Every file of a group lies in the data folder (the journal names files by name only, so that
// it can be put back from any current directory). A group is opened over the program's disk
// itself, never over another group: the writes of one operation are one group.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/journal.h"
#include "common/ledger.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace common {

inline constexpr std::string_view kJournalExtension = "JNL";

// data_path + company prefix + ".JNL".
std::string journal_file(const CommonBlock& block);
// Whether the journal file `journal` (a DOS path) holds a journal not yet done with; false when
// there is no such file.
platform::Result<bool> journal_pending(const platform::Disk& disk, std::string_view journal);

class WriteGroup final : public platform::Disk {
  public:
    // `target` (usually the program's disk) must outlive the group, and the group every file
    // opened through it. `name` says what the group does ("ADD EMPLOYEE 0012"); it is shown
    // if the group is ever taken back.
    WriteGroup(const platform::Disk& target, const CommonBlock& block, std::string name);
    ~WriteGroup() override;
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

    const std::string& name() const { return name_; }
    // The clock of the ledger line's date and time; it must outlive the group.
    void set_clock(const platform::Clock& clock) { clock_ = &clock; }
    // True while nothing has been written through the group since it was made or committed.
    bool empty() const { return steps_.empty(); }
    // The group's line goes on the ledger even though it moves no figure (a copy of a check
    // printed again), naming these employee numbers (4 digits) and check numbers (5).
    void note_in_ledger(std::vector<std::string> employees, std::vector<std::string> checks) {
        note_ = ledger::Entry{name_, std::move(employees), std::move(checks), {}};
    }

    // Makes the writes as described above. On a failure (the disk full while the journal or a
    // data file is written) every file is put back as it was before the group and the Status
    // says so; when even that fails the journal stays for the next start to put back. The
    // group is empty afterwards either way. A group destroyed without commit() writes nothing.
    platform::Status commit();

    // The form the group records; set before prepare().
    void set_print_mark(journal::PrintMark mark) { mark_ = std::move(mark); }
    const std::optional<journal::PrintMark>& print_mark() const { return mark_; }
    // Steps 1 and 2 of commit(): the journal (with the print mark) on the disk and flushed. On a
    // failure nothing is on the disk and the group is empty; the form must not print.
    platform::Status prepare();
    // commit() for the group that records a print mark's form void: its journal takes the place
    // of the one already on the disk (which names the same form) in one rename.
    platform::Status commit_replacing_journal();

    // --- Disk ---------------------------------------------------------------------------
    const platform::DriveMap& drives() const override { return target_.drives(); }
    platform::Result<std::string> host_path(std::string_view dos_path) const override;
    platform::Result<platform::RecordFile> open_random(std::string_view dos_path,
                                                       std::size_t record_length) const override;
    platform::Status probe(std::string_view dos_path) const override;
    platform::Result<std::int64_t> file_length(std::string_view dos_path) const override;
    platform::Result<std::vector<std::string>> read_lines(std::string_view dos_path) const override;
    platform::Status write_bytes_atomic(std::string_view dos_path,
                                        std::string_view bytes) const override;
    platform::Status remove(std::string_view dos_path) const override;
    platform::Status copy(std::string_view from, std::string_view to) const override;
    // Directories are made at once, outside the group.
    platform::Status make_dir(std::string_view dos_path) const override;
    // Refused (75): the files of a group are named from one current directory.
    platform::Status change_dir(std::string_view dos_path) override;
    std::string current_dir() const override { return target_.current_dir(); }
    // The real folder: files the group has made or deleted are not shown or hidden yet.
    platform::Result<std::vector<std::string>> list_files(std::string_view dos_dir) const override;
    platform::Status set_length(std::string_view dos_path, std::int64_t length) const override;
    // Nothing to do inside a group: commit() flushes.
    platform::Status flush(std::string_view) const override { return platform::Status::ok(); }
    platform::Status flush_folder(std::string_view) const override {
        return platform::Status::ok();
    }

  private:
    class File;
    struct View;
    struct Step;

    platform::Result<std::size_t> touch(std::string_view dos_path) const;
    platform::Status read_view(std::size_t file, std::int64_t offset, std::size_t size,
                               std::string& bytes) const;
    platform::Status write_view(std::size_t file, std::int64_t offset, std::string_view bytes,
                                std::size_t record_length) const;
    std::int64_t view_length(std::size_t file) const;
    platform::Result<std::string> whole_view(std::size_t file) const;
    void replace_view(std::size_t file, bool exists, std::string content) const;
    platform::Status apply_steps(const platform::Disk& disk) const;
    platform::Status flush_applied() const;
    platform::Result<journal::Image> image_of(const View& view) const;
    platform::Result<journal::Journal> before_images() const;
    platform::Result<ledger::BookChange> book_change(std::size_t file, ledger::Book book,
                                                     const journal::Image& image) const;
    platform::Result<std::vector<ledger::BookChange>> books_changed(
        const journal::Journal& journal) const;
    platform::Result<std::string> real_file(const std::string& dos) const;
    platform::Status add_ledger_line(journal::Journal& journal);
    platform::DateTime now() const;
    platform::Status write_journal(std::string_view bytes, platform::RandomFile& file,
                                   std::int64_t was, bool& header) const;
    platform::Status apply_and_finish();
    platform::Status not_done(const platform::Status& failure);
    void clear();

    const platform::Disk& target_;
    std::string data_path_;
    std::string journal_;
    std::string journal_host_;
    std::string folder_;  // host folder of the journal: the data folder
    std::string name_;
    CommonBlock files_;   // the data path and company prefix, as the data files are named
    std::string ledger_;  // DOS path of the ledger
    const platform::Clock* clock_ = nullptr;
    mutable std::vector<std::unique_ptr<View>> views_;
    mutable std::vector<Step> steps_;
    std::optional<journal::PrintMark> mark_;
    std::optional<ledger::Entry> note_;   // note_in_ledger
    std::vector<journal::Image> images_;  // once prepared: what the journal on the disk holds
    std::string header_;                  // once prepared: the journal's header
    bool prepared_ = false;
};

// A journal longer than this is not read: no group of this package writes one.
inline constexpr std::int64_t kLongestJournal = 512LL * 1024 * 1024;
// A journal file longer than this is cut back to its cleared header once done with, so that a
// large group (DELETE YTD) does not leave its bytes behind for every start to keep.
inline constexpr std::int64_t kKeptJournal = 1024LL * 1024;

// What start-up found.
struct Recovery {
    enum class Kind {
        kNothing,      // no journal pending
        kTakenBack,    // an interrupted group was put back as it was before it
        kTornJournal,  // a journal cut while it was written: cleared, nothing to put back
    };
    Kind kind = Kind::kNothing;
    std::string name;                        // of the group taken back
    std::optional<journal::PrintMark> mark;  // the form it was recording: not recorded
};

// Puts back the group of the journal of `block`'s data folder, if one is pending, and clears
// the journal; a journal with a print mark stays until record_void_form has recorded the form.
// A failure leaves the journal for the next start; so does a damaged journal (63, the reason in
// the context), which must not be cleared.
platform::Result<Recovery> recover_group(const platform::Disk& disk, const CommonBlock& block);

// The line shown for a group taken back.
std::string taken_back_line(std::string_view group_name);
// The line under it when the group was recording a form that printed.
std::string printed_not_recorded_line(std::string_view check_number);

}  // namespace common
