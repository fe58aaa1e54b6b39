// The companion of the check register: what the register's 94 bytes, all assigned, cannot hold
// about a check. Record n of data_path + prefix + ".CMP" (a file of this package's own, which
// no program of the DOS release reads) belongs to register record n (voucher n). A voucher
// without one (a check recorded before the file existed, or by another program) reads as
// Source::kUnknown, and the flows that need its figures say so rather than guess.
//
// 128 bytes of text, CR LF at the end, so the file can be read with any viewer:
//   version "1" (1), source (1), run id (16), entry (6), date recorded (10), period ending
//   (10), pay frequency (1), quarter posted (1), FUTA wages posted in cents (10), SUI wages
//   posted in cents (10), weeks posted (2), quarter of the void's reversal (1), date of the
//   void (10), reissue of voucher (6), reissued as voucher (6), place of the printed form in the
//   form store (12), blanks (23), CR LF (2).
// Numbers are right-aligned decimal text; blank reads as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/layout.h"
#include "platform/files.h"

namespace common {

namespace ext {
inline constexpr std::string_view kCompanion = "CMP";
}

namespace companion {

inline constexpr std::size_t kRecordLength = 128;

enum class Source : char {
    kUnknown = ' ',     // no companion record
    kRun = 'R',         // a check of a payroll run
    kPrepaid = 'P',     // a pre-paid or termination check
    kReissue = 'I',     // a voided check paid again ("Void a check"): its reissue_of names it
    kAlignment = 'A',   // an alignment form of a payroll run (void)
    kSpoiled = 'S',     // a run's form that did not print whole (void)
    kUnrecorded = 'U',  // a form that printed but whose recording was taken back (void)
    kEarlier = 'E',     // a check recorded before companion records were kept, since voided:
                        // its quarter is that of its date, its FUTA/SUI wages and weeks unknown
};

struct Companion {
    Source source = Source::kUnknown;
    std::string run_id;       // a run's form: the run's fingerprint (16 hex digits)
    std::int64_t entry = 0;   // a run's check: its .PAY reference; a pre-paid one: its .PRE record
    std::string recorded_on;  // MM-DD-YYYY, the system date when recorded
    std::string period_ending;  // MM-DD-YYYY
    char frequency = ' ';       // the pay frequency the check was paid at
    int quarter = 0;            // the quarter its posting went to (0: none, a void form)
    std::int64_t futa_cents = 0;
    std::int64_t sui_cents = 0;
    int weeks = 0;
    int void_quarter = 0;          // once voided: the quarter its reversal went to
    std::string voided_on;         // once voided: MM-DD-YYYY
    std::int64_t reissue_of = 0;   // a reissue: the voucher of the voided check it pays again
    std::int64_t reissued_as = 0;  // a voided check: the voucher of its reissue
    std::int64_t form_place = -1;  // offset of its printed text in the form store; -1 none

    bool known() const { return source != Source::kUnknown; }
    // A check that paid: of a run, pre-paid or a reissue (the other sources are void forms, or
    // a check recorded before companion records were kept).
    bool paid_check() const {
        return source == Source::kRun || source == Source::kPrepaid || source == Source::kReissue;
    }
    bool operator==(const Companion&) const = default;
};

std::string encode(const Companion& companion);
// A record of the file; kUnknown for a blank, short or unreadable one.
Companion decode(std::string_view record);

// Record `voucher` (kUnknown past the end). A missing file reads as empty.
platform::Result<Companion> read(const platform::Disk& disk, const CommonBlock& block,
                                 std::int64_t voucher);
// Writes record `voucher`; the records before it that the file does not hold yet are blank.
platform::Status write(const platform::Disk& disk, const CommonBlock& block, std::int64_t voucher,
                       const Companion& companion);

}  // namespace companion
}  // namespace common
