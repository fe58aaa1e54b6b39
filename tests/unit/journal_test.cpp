// The journal's bytes: a whole journal reads back as written; every cut reads as cut, every
// damaged byte of a whole one as damaged (never as cut, which would be dropped); a cleared
// header is no journal, whatever an older journal left behind it; and a journal may name only
// the package's own files within their sizes.
#include "common/journal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::journal::Decoded;
using common::journal::Image;
using common::journal::Journal;

Journal sample() {
    Journal j;
    j.name = "PRE-PAID CHECK 01237 EMPLOYEE 0012";
    j.mark = common::journal::PrintMark{"PRE-PAID CHECK", "01237", "0012", "06-15-1989"};
    Image absent{"000001.PND", Image::Kind::kAbsent, 0, {}, {}};
    Image whole{"000001.SET", Image::Kind::kWhole, 0, std::string(308, 'S'), {}};
    Image ranges{"000001.CHK", Image::Kind::kRanges, 94 * 3, {}, {{94, std::string(94, 'c')}}};
    j.images = {absent, whole, ranges};
    return j;
}

TEST(Journal, AWholeJournalReadsBackAsWritten) {
    const Journal j = sample();
    const Decoded d = common::journal::decode(common::journal::encode(j), "000001");
    ASSERT_EQ(d.kind, Decoded::Kind::kWhole) << d.why;
    EXPECT_EQ(d.journal, j);

    Journal plain = j;
    plain.mark.reset();
    EXPECT_EQ(common::journal::decode(common::journal::encode(plain), "000001").journal, plain);
}

TEST(Journal, EveryCutReadsAsCutAndEveryDamagedByteAsDamaged) {
    const std::string bytes = common::journal::encode(sample());
    EXPECT_EQ(common::journal::decode("", "000001").kind, Decoded::Kind::kNone);
    for (std::size_t length = 1; length < bytes.size(); ++length)
        EXPECT_EQ(common::journal::decode(bytes.substr(0, length), "000001").kind,
                  Decoded::Kind::kCut)
            << "cut at " << length;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (int flip : {0x01, 0x20, 0x80}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(static_cast<unsigned char>(damaged[at]) ^ flip);
            const Decoded d = common::journal::decode(damaged, "000001");
            EXPECT_EQ(d.kind, Decoded::Kind::kDamaged) << "byte " << at << " ^ " << flip;
            EXPECT_FALSE(d.why.empty());
        }
    }
    EXPECT_EQ(common::journal::decode(bytes + "x", "000001").kind, Decoded::Kind::kDamaged);
    EXPECT_EQ(common::journal::decode("not a journal at all", "000001").kind,
              Decoded::Kind::kDamaged);
}

TEST(Journal, OnlyThePackagesOwnFilesWithinTheirSizes) {
    struct Case {
        const char* name;
        Image::Kind kind;
        std::int64_t length;
        std::int64_t offset;
        bool allowed;
    };
    const Case cases[] = {
        {"000001.EMP", Image::Kind::kRanges, 281, 0, true},
        {"000001.emp", Image::Kind::kRanges, 281, 0, true},  // names match as DOS does
        {"000001.CMP", Image::Kind::kAbsent, 0, 0, true},
        {"000001.RUN", Image::Kind::kWhole, 0, 0, true},
        {"SETUP", Image::Kind::kWhole, 0, 0, false},          // a program
        {"DRIVE.FL", Image::Kind::kWhole, 0, 0, false},       // the configuration
        {"ROSTERLS.EXE", Image::Kind::kAbsent, 0, 0, false},  // deleting a program
        {"000002.EMP", Image::Kind::kRanges, 0, 0, false},    // another company
        {"000001.EXE", Image::Kind::kWhole, 0, 0, false},
        {"000001.JNL", Image::Kind::kWhole, 0, 0, false},  // the journal itself
        {"000001.KEY", Image::Kind::kRanges, 48, 36, true},
        {"000001.KEY", Image::Kind::kRanges, 48, 40, false},  // past the four counters
        {"000001.CHK", Image::Kind::kRanges, 0, 1LL << 40, false},
        {"000001.CHK", Image::Kind::kRanges, 1LL << 40, 0, false},
        {"000001.LDG", Image::Kind::kRanges, 4096, 4096, true},  // the ledger, a line added
        {"000001.L89", Image::Kind::kAbsent, 0, 0, true},        // a closed year's ledger
        {"000001.l00", Image::Kind::kWhole, 0, 0, true},
        {"000001.L8X", Image::Kind::kWhole, 0, 0, false},
        {"000001.LXX", Image::Kind::kWhole, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.offset));
        Journal j;
        j.name = "TEST";
        Image image{c.name, c.kind, c.length, {}, {}};
        if (c.kind == Image::Kind::kRanges) image.ranges = {{c.offset, std::string(12, 'k')}};
        j.images = {image};
        const Decoded d = common::journal::decode(common::journal::encode(j), "000001");
        EXPECT_EQ(d.kind, c.allowed ? Decoded::Kind::kWhole : Decoded::Kind::kDamaged) << d.why;
    }
    Journal big;
    big.name = "TEST";
    big.images = {Image{"000001.SET", Image::Kind::kWhole, 0, std::string(309, 'S'), {}}};
    EXPECT_EQ(common::journal::decode(common::journal::encode(big), "000001").kind,
              Decoded::Kind::kDamaged);
}

// The file is written over in place (journal.h): the body behind a cleared header with its
// trailer's place zero, flushed, then the header and the trailer. Every state a crash can leave
// over an older, longer journal reads as none or cut, a trailer torn at a sector's edge too; a
// valid header over a body it does not cover, or a trailer cut off any sector's edge, was never
// written so and is damaged.
TEST(Journal, AJournalWrittenInPlaceOverAnOlderOneIsNoneCutOrWhole) {
    using Kind = Decoded::Kind;
    Journal older = sample();
    older.name = "AN OLDER, LONGER GROUP OF ANOTHER DAY";
    older.images.push_back(Image{"000001.EMP", Image::Kind::kWhole, 0, std::string(600, 'e'), {}});
    const std::string old_bytes = common::journal::encode(older);
    Journal newer = sample();
    newer.images.pop_back();
    const std::size_t h = common::journal::kHeaderSize, t = common::journal::kTrailerSize;
    // Its trailer across the edge of a sector, 8 bytes on each side.
    const std::size_t at = common::journal::encode(newer).size() - t;
    newer.name += std::string((512 + 504 - at % 512) % 512, '.');
    const std::string bytes = common::journal::encode(newer);
    ASSERT_EQ((bytes.size() - t) % 512, 504u);
    ASSERT_GT(old_bytes.size(), bytes.size());
    const std::string zeros_h(h, '\0'), zeros_t(t, '\0');
    const std::string header = bytes.substr(0, h);
    const std::string body = bytes.substr(h, bytes.size() - h - t);
    const std::string trailer = bytes.substr(bytes.size() - t);
    const std::string old_cleared = zeros_h + old_bytes.substr(h);
    // The new body laid over the cleared older journal, before the file is cut to its length.
    const std::string over_old = zeros_h + body + zeros_t + old_cleared.substr(bytes.size());
    std::string damaged_body = body;
    damaged_body[body.size() / 2] = static_cast<char>(damaged_body[body.size() / 2] ^ 0x20);
    struct Case {
        const char* state;
        std::string file;
        Kind kind;
    };
    const Case cases[] = {
        {"an empty file", "", Kind::kNone},
        {"a short file of zeros", std::string(5, '\0'), Kind::kNone},
        {"the older journal cleared", old_cleared, Kind::kNone},
        {"the new body over it, not yet cut", over_old, Kind::kNone},
        {"cut to the new length", zeros_h + body + zeros_t, Kind::kNone},
        {"the trailer before the header", zeros_h + body + trailer, Kind::kNone},
        {"the header before the trailer", header + body + zeros_t, Kind::kCut},
        {"both", bytes, Kind::kWhole},
        {"the new header over the older body", header + old_bytes.substr(h), Kind::kDamaged},
        {"the new header over the older body cut to the new length",
         header + old_bytes.substr(h, body.size()) + zeros_t, Kind::kDamaged},
        {"a header over a body damaged since", header + damaged_body + zeros_t, Kind::kDamaged},
        {"the trailer's first sector", header + body + trailer.substr(0, 8) + std::string(8, '\0'),
         Kind::kCut},
        {"the trailer's second sector", header + body + std::string(8, '\0') + trailer.substr(8),
         Kind::kCut},
        {"a trailer cut off a sector's edge",
         header + body + trailer.substr(0, 4) + std::string(12, '\0'), Kind::kDamaged},
        {"a torn trailer over a damaged body",
         header + damaged_body + trailer.substr(0, 8) + std::string(8, '\0'), Kind::kDamaged},
    };
    for (const Case& c : cases) {
        const Decoded d = common::journal::decode(c.file, "000001");
        EXPECT_EQ(d.kind, c.kind) << c.state << ": " << d.why;
        EXPECT_EQ(common::journal::pending(c.file), c.kind != Kind::kNone) << c.state;
        if (c.kind == Kind::kWhole) {
            EXPECT_EQ(d.journal, newer);
        }
    }
}

// A journal of the release before (no trailer, no mark) is still put back; one that fails its
// check counts as cut, as it did then.
TEST(Journal, AJournalOfTheReleaseBeforeIsStillRead) {
    auto put = [](std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string body;
    put(body, 4, 8);
    body += "TEST";
    put(body, 1, 4);
    put(body, 10, 8);
    body += "000001.PND";
    body += static_cast<char>(0);
    put(body, 0, 8);
    // CRC-32 of the body, worked out bit by bit.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : body) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    std::string old = "KVJOURNAL1\r\n";
    put(old, body.size(), 8);
    put(old, crc, 4);
    old += body;
    const Decoded d = common::journal::decode(old, "000001");
    ASSERT_EQ(d.kind, Decoded::Kind::kWhole) << d.why;
    EXPECT_EQ(d.journal.name, "TEST");
    ASSERT_EQ(d.journal.images.size(), 1u);
    EXPECT_EQ(d.journal.images[0].name, "000001.PND");
    std::string damaged = old;
    damaged.back() = 'x';
    EXPECT_EQ(common::journal::decode(damaged, "000001").kind, Decoded::Kind::kCut);
}

}  // namespace
