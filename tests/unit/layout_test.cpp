// Record layouts as field tables: the lengths and offsets of every file's record against the
// byte tables of the files, and the field encodings of a Record as exact bytes.
#include "common/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/company_file.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/payroll_records.h"

namespace {

using common::Record;
using common::RecordLayout;

TEST(Layouts, RecordLengthsComeFromTheTables) {
    EXPECT_EQ(common::emp::layout().length(), 281u);
    EXPECT_EQ(common::counters::layout().length(), 12u);
    EXPECT_EQ(common::entry::layout().length(), 170u);
    EXPECT_EQ(common::pay::layout().length(), 170u + 47u);
    EXPECT_EQ(common::pre::layout().length(), 217u);
    EXPECT_EQ(common::chk::layout().length(), 94u);
    EXPECT_EQ(common::ytd::layout().length(), 458u);
    EXPECT_EQ(common::net::layout().length(), 9u);
    EXPECT_EQ(common::net::date_layout().length(), 9u);
    EXPECT_EQ(common::srt::layout().length(), 25u);
    EXPECT_EQ(common::company::layout().length(), 308u);
    EXPECT_EQ(common::company::layout().field_count(), 39u);
    EXPECT_EQ(common::emp::layout().field_count(), 55u);
    EXPECT_EQ(common::entry::layout().field_count(), 27u);
}

// The employee record: (1-based offset, width) of every field in file order, as the employee
// record table gives them; dates are three fields of 2, 2 and 4.
TEST(Layouts, EmployeeRecordMatchesItsTable) {
    const std::pair<int, int> table[] = {
        {1, 4},   {5, 2},   {7, 15},  {22, 10},  {32, 1},  {33, 25}, {58, 20},  {78, 2},
        {80, 10}, {90, 9},  {99, 1},  {100, 2},  {102, 7}, {109, 7}, {116, 1},  {117, 1},
        {118, 4}, {122, 7}, {129, 7}, {136, 7},  {143, 7}, {150, 8}, {158, 8},  {166, 1},
        {167, 3}, {170, 3}, {173, 4}, {177, 15}, {192, 1}, {193, 2}, {195, 2},  {197, 4},
        {201, 2}, {203, 2}, {205, 4}, {209, 2},  {211, 2}, {213, 4}, {217, 10}, {227, 2},
        {229, 2}, {231, 4}, {235, 2}, {237, 2},  {239, 4}, {243, 2}, {245, 2},  {247, 4},
        {251, 1}, {252, 1}, {253, 1}, {254, 7},  {261, 7}, {268, 7}, {275, 7},
    };
    const RecordLayout& layout = common::emp::layout();
    ASSERT_EQ(layout.field_count(), std::size(table));
    for (std::size_t i = 0; i < layout.field_count(); ++i) {
        EXPECT_EQ(layout.offset(i) + 1, static_cast<std::size_t>(table[i].first)) << i;
        EXPECT_EQ(layout.width(i), static_cast<std::size_t>(table[i].second)) << i;
    }
    EXPECT_EQ(layout.offset(common::emp::fixed_state_tax), 274u);
    EXPECT_EQ(layout.offset(common::emp::termination_year), 246u);
    EXPECT_EQ(common::emp::field_of_form(55), common::emp::employee_number);
    EXPECT_EQ(common::emp::field_of_form(23), common::emp::employee_frequency);
}

TEST(Layouts, PayrollEntryAndPayRecordMatchTheirTables) {
    // 1-based first bytes of the 27 entry fields within the 170.
    const int entry_starts[] = {1,  7,  13,  19,  26,  33,  39,  45,  51,  58,  65,  71,  79, 87,
                                95, 96, 100, 105, 106, 114, 122, 129, 137, 143, 150, 157, 164};
    const RecordLayout& entry = common::entry::layout();
    for (std::size_t i = 0; i < std::size(entry_starts); ++i)
        EXPECT_EQ(entry.offset(i) + 1, static_cast<std::size_t>(entry_starts[i])) << i;

    const RecordLayout& pay = common::pay::layout();
    EXPECT_EQ(pay.offset(common::pay::entry_field(common::entry::reg_hours_1)), 4u);
    EXPECT_EQ(pay.offset(common::pay::entry_field(common::entry::deduction_override_4)), 167u);
    EXPECT_EQ(pay.offset(common::pay::filler), 174u);
    EXPECT_EQ(pay.offset(common::pay::gross), 181u);
    EXPECT_EQ(pay.offset(common::pay::deduction_4), 213u);

    const RecordLayout& pre = common::pre::layout();
    EXPECT_EQ(pre.offset(common::pre::void_department), 174u);
    EXPECT_EQ(pre.offset(common::pre::void_wc_code), 176u);
    EXPECT_EQ(pre.offset(common::pre::entry_kind), 180u);
    EXPECT_EQ(pre.width(common::pre::unassigned), 36u);
}

TEST(Layouts, CheckRegisterMatchesItsTable) {
    using namespace common::chk;
    const std::pair<Field, int> starts[] = {
        {check_date, 1},       {gross, 9},        {net_pay, 53},    {void_flag, 57},
        {employee_number, 58}, {wc_code, 62},     {department, 66}, {check_number, 68},
        {reg_earnings, 73},    {dt_earnings, 81}, {reg_hours, 85},  {dt_hours, 89},
        {bonus_amount, 91},
    };
    for (const auto& [field, start] : starts)
        EXPECT_EQ(layout().offset(field) + 1, static_cast<std::size_t>(start)) << field;
}

TEST(Layouts, YearToDateGroupsMatchTheirTable) {
    using namespace common::ytd;
    const RecordLayout& l = layout();
    EXPECT_EQ(l.offset(money_field(Money::gross, 2)) + 1, 10u);
    EXPECT_EQ(l.offset(money_field(Money::gross, kYear)) + 1, 37u);
    EXPECT_EQ(l.offset(money_field(Money::federal_tax, 1)) + 1, 46u);
    EXPECT_EQ(l.offset(money_field(Money::state_tax, 1)) + 1, 91u);
    EXPECT_EQ(l.offset(money_field(Money::sdi, 1)) + 1, 136u);
    EXPECT_EQ(l.width(money_field(Money::sdi, kYear)), 7u);
    EXPECT_EQ(l.offset(money_field(Money::fica, 1)) + 1, 171u);
    EXPECT_EQ(l.offset(money_field(Money::tips, 1)) + 1, 211u);
    EXPECT_EQ(l.offset(money_field(Money::meals, 1)) + 1, 251u);
    EXPECT_EQ(l.offset(money_field(Money::futa_wages, 1)) + 1, 291u);
    EXPECT_EQ(l.offset(money_field(Money::sui_wages, kYear)) + 1, 363u);
    EXPECT_EQ(l.offset(weeks_field(1)) + 1, 371u);
    EXPECT_EQ(l.offset(weeks_field(4)) + 1, 377u);
    const int deduction_1[] = {379, 383, 387, 391, 395};
    for (int c = 1; c <= kYear; ++c)
        EXPECT_EQ(l.offset(deduction_field(1, c)) + 1,
                  static_cast<std::size_t>(deduction_1[c - 1]));
    EXPECT_EQ(l.offset(deduction_field(4, kYear)) + 1, 455u);
    EXPECT_EQ(l.field(money_field(Money::meals, 3)).name, "meals_q3");
    EXPECT_THROW(money_field(Money::gross, 6), std::out_of_range);
}

TEST(Layouts, CompanyRecordMatchesItsTable) {
    const int offsets[] = {0,   35,  70,  105, 140, 143, 146, 150, 151, 166, 181, 183, 184,
                           186, 187, 202, 217, 232, 247, 248, 251, 254, 257, 260, 263, 266,
                           269, 272, 275, 278, 281, 284, 287, 290, 293, 296, 299, 302, 305};
    const RecordLayout& l = common::company::layout();
    for (std::size_t i = 0; i < std::size(offsets); ++i)
        EXPECT_EQ(l.offset(i), static_cast<std::size_t>(offsets[i])) << "field " << i + 1;
}

// A small layout of every encoding, to show the bytes each setter leaves.
const RecordLayout& sample() {
    static const RecordLayout kSample("SAMPLE", {
                                                    {"name", 6, common::Encoding::kText},
                                                    {"amount", 7, common::Encoding::kMoneyText},
                                                    {"number", 5, common::Encoding::kNumberText},
                                                    {"single", 4, common::Encoding::kSingle},
                                                    {"hours", 2, common::Encoding::kInt16},
                                                });
    return kSample;
}

TEST(Record, FieldsWrittenGiveTheBytesAndReadBack) {
    Record r(sample());
    EXPECT_EQ(r.bytes(), std::string(24, ' '));
    r.set_text(0, "SMITHSONIAN");
    ASSERT_TRUE(r.set_money(1, 12.5));
    r.set_right(2, "8.00");
    r.set_single(3, 1.0);
    r.set_int16(4, -2);
    EXPECT_EQ(r.bytes(), std::string("SMITHS 12.5   8.00\0\0\0\x81\xFE\xFF", 24));
    EXPECT_EQ(r.text(0), "SMITHS");
    EXPECT_EQ(r.number(1), 12.5);
    EXPECT_EQ(r.number(2), 8.0);
    EXPECT_EQ(r.single(3), 1.0f);
    EXPECT_EQ(r.int16(4), -2);
    Record again(sample(), r.bytes());
    EXPECT_EQ(again.field_texts(), r.field_texts());
    EXPECT_EQ(again.field_texts()[1], " 12.5  ");
}

TEST(Record, MoneyTextThatDoesNotFitChangesNothing) {
    Record r(sample());
    r.set_text(1, " 5");
    EXPECT_FALSE(r.set_money(1, 99999.9));  // " 99999.9" is 8 characters
    EXPECT_EQ(r.text(1), " 5     ");
    EXPECT_TRUE(r.set_money(1, -9999.9));  // exactly 7
    EXPECT_EQ(r.text(1), "-9999.9");
}

TEST(Record, BlankAndDamagedBytesReadAsDefinedValues) {
    Record blank(sample());
    EXPECT_EQ(blank.number(1), 0);
    EXPECT_EQ(blank.single(3), 0.0f);  // four spaces count as zero
    EXPECT_EQ(blank.int16(4), 0x2020);
    Record nul(sample(), std::string(24, '\0'));
    EXPECT_EQ(nul.number(1), 0);
    EXPECT_EQ(nul.single(3), 0.0f);
    EXPECT_EQ(nul.int16(4), 0);
    Record garbage(sample(), std::string(6, '\xFF') + "ZZ9E999" + std::string(11, '\xFF'));
    EXPECT_EQ(garbage.number(1), 0);
    EXPECT_TRUE(std::isfinite(garbage.single(3)));
    Record short_one(sample(), "AB");
    EXPECT_EQ(short_one.bytes(), "AB" + std::string(22, ' '));
    Record long_one(sample(), std::string(100, 'X'));
    EXPECT_EQ(long_one.bytes().size(), 24u);
}

}  // namespace
