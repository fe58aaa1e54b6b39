// The form store: a form's bytes and back, every cut and every changed byte refused; appends at
// the end through a write group, and reads that name the check they expect; the companion
// record's reissue links, form place and the reissue source.
#include "common/form_store.h"

#include <gtest/gtest.h>

#include <string>

#include "common/companion.h"
#include "common/write_group.h"
#include "data_drive.h"

namespace {

namespace fs = common::form_store;

fs::Form sample() {
    platform::Page stub = platform::Page::of_lines({"", "DEMO", "EMP # 0001  CHECK NUMBER: 01237"});
    stub.hold_first = true;
    platform::Page check =
        platform::Page::of_lines({"", "    ONE HUNDRED DOLLARS AND 00/100 CENTS"});
    check.codes("\x0c\x0f");  // bytes that are no line: a form feed and a print code
    return {12, "01237", {stub, check}};
}

TEST(FormStore, AFormReadsBackAsItWasWritten) {
    const fs::Form form = sample();
    const std::string bytes = fs::encode(form);
    EXPECT_TRUE(bytes.starts_with("KVFORM1|000012|01237|2|")) << bytes;
    const fs::Found found = fs::decode(bytes + "KVFORM1|the next form");
    ASSERT_EQ(found.kind, fs::Found::Kind::kForm) << found.why;
    EXPECT_EQ(found.form, form);
    EXPECT_TRUE(found.form.pages[0].hold_first);
    EXPECT_FALSE(found.form.pages[1].hold_first);
    EXPECT_EQ(fs::decode("").kind, fs::Found::Kind::kMissing);
}

// A form cut anywhere, or with any byte changed, is never taken for a form.
TEST(FormStore, EveryCutAndEveryChangedByteIsDamage) {
    const std::string bytes = fs::encode(sample());
    for (std::size_t cut = 1; cut < bytes.size(); ++cut)
        EXPECT_EQ(fs::decode(bytes.substr(0, cut)).kind, fs::Found::Kind::kDamaged) << cut;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        const fs::Found found = fs::decode(changed);
        // The voucher's and the check number's digits may read as another number: that form is
        // refused by read(), which names the check it wants.
        if (found.kind == fs::Found::Kind::kForm) {
            EXPECT_TRUE(found.form.voucher != 12 || found.form.check_number != "01237") << at;
            fs::Form same = sample();
            same.voucher = found.form.voucher;
            same.check_number = found.form.check_number;
            EXPECT_EQ(found.form, same) << at;
        } else {
            EXPECT_EQ(found.kind, fs::Found::Kind::kDamaged) << at;
        }
    }
}

TEST(FormStore, AppendsAtTheEndInsideAGroupAndReadsOnlyTheCheckAsked) {
    data_drive::DataDrive d;
    fs::Form first = sample();
    fs::Form second = sample();
    second.voucher = 13;
    second.check_number = "01238";
    std::int64_t places[2] = {};
    for (int i = 0; i < 2; ++i) {
        common::WriteGroup group(d.disk, d.block, "TEST FORM");
        platform::Result<std::int64_t> place = fs::append(group, d.block, i == 0 ? first : second);
        ASSERT_TRUE(place) << place.status().context();
        places[i] = *place;
        ASSERT_TRUE(group.commit());
    }
    EXPECT_EQ(places[0], 0);
    EXPECT_EQ(places[1], static_cast<std::int64_t>(fs::encode(first).size()));
    EXPECT_EQ(d.file("FRM"), fs::encode(first) + fs::encode(second));

    auto read = [&](std::int64_t place, std::int64_t voucher, const char* check) {
        platform::Result<fs::Found> found = fs::read(d.disk, d.block, place, voucher, check);
        EXPECT_TRUE(found) << found.status().context();
        return found ? *found : fs::Found{};
    };
    EXPECT_EQ(read(places[1], 13, "01238").form, second);
    const fs::Found other = read(places[0], 13, "01238");
    EXPECT_EQ(other.kind, fs::Found::Kind::kDamaged);
    EXPECT_EQ(other.why, "IT IS THE FORM OF ANOTHER CHECK");
    EXPECT_EQ(read(5, 12, "01237").kind, fs::Found::Kind::kDamaged);  // inside a form
    EXPECT_EQ(read(d.file("FRM").size(), 12, "01237").kind, fs::Found::Kind::kMissing);

    // A group that is not committed adds nothing; a store that is not there is not made.
    {
        common::WriteGroup group(d.disk, d.block, "TEST FORM");
        ASSERT_TRUE(fs::append(group, d.block, first));
    }
    EXPECT_EQ(d.file("FRM"), fs::encode(first) + fs::encode(second));
    data_drive::DataDrive empty;
    platform::Result<fs::Found> none = fs::read(empty.disk, empty.block, 0, 12, "01237");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind, fs::Found::Kind::kMissing);
    EXPECT_FALSE(empty.exists("FRM"));
}

TEST(Companion, AReissueAndItsLinksAndFormPlaceReadBack) {
    common::companion::Companion c;
    c.source = common::companion::Source::kReissue;
    c.recorded_on = "07-05-1989";
    c.period_ending = "06-15-1989";
    c.frequency = 'W';
    c.quarter = 3;
    c.futa_cents = 47500;
    c.weeks = 1;
    c.reissue_of = 8;
    c.form_place = 123456;
    const std::string record = common::companion::encode(c);
    ASSERT_EQ(record.size(), common::companion::kRecordLength);
    EXPECT_EQ(record.substr(1, 1), "I");
    EXPECT_EQ(record.substr(79, 24), "     8     0      123456");
    EXPECT_EQ(common::companion::decode(record), c);
    EXPECT_TRUE(common::companion::decode(record).paid_check());
    c.source = common::companion::Source::kSpoiled;
    EXPECT_FALSE(c.paid_check());
}

}  // namespace
