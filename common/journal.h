// The rollback journal's bytes: what a write group (common/write_group.h) writes to
// data_path + prefix + ".JNL" before it touches a data file, and how a start reads it back.
//
//   header   "KVJOURNAL2" CR LF, the body's length (8 bytes) and CRC-32 (4), and the CRC-32 of
//            those 24 bytes (4): 28 bytes
//   body     the group's name; a print mark (1 byte 0/1, then the form, the check number, the
//            employee number and the check date as texts); the number of files (4); each
//            file's before-image: its name, its kind (1: 0 absent, 1 whole, 2 ranges), its old
//            length (8), then the whole old content (a text) or the old bytes by offset (a
//            count of 4, then offset (8) and text each). A text is its length (8) and its bytes.
//   trailer  "KVJNL2 WHOLE" and the CRC-32 of the header and body (4): 16 bytes.
// Numbers are little-endian. The file is kept from one group to the next and written over in
// place: a header of 28 zero bytes (or a file shorter than that, all zero) means no journal is
// pending, whatever follows it. A group writes the body behind a zero header with 16 zero bytes
// where the trailer goes, flushes, then writes the header and the trailer and flushes again; it
// clears the header once its writes are done. So a valid header always stands over its own
// body (its CRC says so), and the trailer tells the two ways a journal can be wrong apart: one
// whose trailer is still zero (or, torn at a sector's edge, half zero), or shorter than its
// header says, was cut while it was being written, before any data file was touched, and is
// dropped; one that fails a check otherwise (or has more bytes) was whole and was damaged later: it
// is kept, and the start stops, since dropping it would keep a half-done operation. "KVJOURNAL1"
// journals (no trailer, no mark) of the release before are still read; one of those that fails its
// check counts as cut.
//
// A journal names only files it may put back: the company's own data files and this package's
// files beside them (company_file_rule), each within the size its layout allows. Anything else
// is damaged, whatever its checksums say: a planted journal cannot write a program, DRIVE.FL,
// or gigabytes of blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common::journal {

// The before-image of one file of a group.
struct Image {
    enum class Kind : std::uint8_t { kAbsent = 0, kWhole = 1, kRanges = 2 };
    std::string name;  // host name in the data folder
    Kind kind = Kind::kAbsent;
    std::int64_t length = 0;                                   // kRanges: the file's old length
    std::string content;                                       // kWhole: the old file
    std::vector<std::pair<std::int64_t, std::string>> ranges;  // kRanges: old bytes by offset

    bool operator==(const Image&) const = default;
};

// A form about to print while the group's writes wait: the form is on paper from the moment
// the journal is whole, and recorded only once the group is done. A start that finds the
// journal takes the group back and records the form's number VOID.
struct PrintMark {
    std::string form;             // "PRE-PAID CHECK"
    std::string check_number;     // 5 digits
    std::string employee_number;  // as in the register
    std::string check_date;       // MM-DD-YYYY

    bool operator==(const PrintMark&) const = default;
};

struct Journal {
    std::string name;
    std::optional<PrintMark> mark;
    std::vector<Image> images;

    bool operator==(const Journal&) const = default;
};

inline constexpr std::size_t kHeaderSize = 28;
inline constexpr std::size_t kTrailerSize = 16;

// Whether a journal file's first bytes (its first kHeaderSize, or all of a shorter file) hold a
// journal not yet done with: any byte of them not zero.
bool pending(std::string_view head);

// Header and body, as written first; then the trailer for those bytes.
std::string encode_without_trailer(const Journal& journal);
std::string trailer_for(std::string_view header_and_body);
// The whole journal (tests, and a journal replaced in one write).
std::string encode(const Journal& journal);

// How many bytes a file of this package may hold, by name; nothing for a name a journal may
// not write. `prefix` is the company prefix ("000001").
std::optional<std::int64_t> file_size_bound(std::string_view name, std::string_view prefix);

struct Decoded {
    enum class Kind {
        kNone,     // no journal pending: the header cleared, or an empty file
        kWhole,    // `journal` holds it
        kCut,      // cut while it was written: nothing was touched yet
        kDamaged,  // whole once and damaged since, or not a journal of ours: keep it
    };
    Kind kind = Kind::kNone;
    Journal journal;
    std::string why;  // kDamaged: a short reason for the screen ("ITS BODY FAILS ITS CHECK")
};

// Reads a journal's bytes; every file it names is checked against file_size_bound.
Decoded decode(std::string_view bytes, std::string_view prefix);

}  // namespace common::journal
