// The form store: data_path + prefix + ".FRM", a file of this package's own that keeps the text
// of every check form (stub, and check) as it was sent to the printer, so that a copy can be
// printed later byte for byte. Append-only: a form goes on at the end inside the write group
// that records its check, and the check's companion record keeps where it begins
// (companion.form_place). A group taken back cuts the file back to what it was.
//
// A form is a header line and a body, text but for what the pages themselves hold:
//   header  "KVFORM1|" voucher (6) "|" check number (5) "|" pages "|" body length "|" SHA-256 of
//           the body (64 lowercase hex digits) CR LF
//   body    for each page "PAGE|" statements "|" held (0 or 1, Page::hold_first) CR LF, then each
//           statement as its length in bytes, "|", and its bytes (a line's own CR LF included)
// The next form starts right after the body. A form whose header or body does not read, whose
// digest fails, or that names another voucher or check number than the one asked for, is no
// form: the store never gives a copy it cannot vouch for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "platform/files.h"
#include "platform/page.h"

namespace common {

namespace ext {
inline constexpr std::string_view kFormStore = "FRM";
// The record of every copy of a check printed from the store (payroll/reprint.h).
inline constexpr std::string_view kReprintLog = "RPR";
}  // namespace ext

namespace form_store {

// The most a store may hold; a form that would pass it is not kept (journal::file_size_bound).
std::int64_t size_bound();

struct Form {
    std::int64_t voucher = 0;
    std::string check_number;  // 5 digits
    std::vector<platform::Page> pages;

    bool operator==(const Form&) const;
};

// The bytes of a form in the store.
std::string encode(const Form& form);

// What reading the form at a place found.
struct Found {
    enum class Kind {
        kForm,     // `form` holds it
        kMissing,  // no store, or the place lies past its end
        kDamaged,  // the bytes there are no whole form of the store (`why` says what is wrong)
    };
    Kind kind = Kind::kMissing;
    Form form;
    std::string why;  // kDamaged: "ITS TEXT FAILS ITS CHECK", for the screen
};

// The form whose bytes start `bytes` (more may follow). Pure: tested every cut and every byte.
Found decode(std::string_view bytes);

// Appends the form at the end of the store through `disk` (a write group) and gives the offset
// where it begins; -1 (nothing written) when it would pass size_bound().
platform::Result<std::int64_t> append(const platform::Disk& disk, const CommonBlock& block,
                                      const Form& form);

// The form kept at `place` for register voucher `voucher` carrying `check_number`. Reads only;
// a store that is not there is kMissing, never made.
platform::Result<Found> read(const platform::Disk& disk, const CommonBlock& block,
                             std::int64_t place, std::int64_t voucher,
                             std::string_view check_number);

}  // namespace form_store
}  // namespace common
