// AMENDRUN's parts: the order of the review against the exchange sort it replaces, and where a
// void's reversal stops fitting its entry fields.
#include "maintenance/amendrun.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/mbf.h"
#include "common/money.h"
#include "common/payroll_records.h"

namespace {

using amendrun::EntryRef;

// The exchange sort as the review's algorithm states it: i from n − 1 down to 1, j from 1 to i,
// neighbours swapped when the first key's value is greater.
void exchange_sort(std::vector<EntryRef>& list) {
    for (std::size_t i = list.size(); i-- > 1;)
        for (std::size_t j = 0; j < i; ++j)
            if (common::basic_val(list[j].key) > common::basic_val(list[j + 1].key))
                std::swap(list[j], list[j + 1]);
}

TEST(ReviewOrder, IsTheExchangeSortsOrder) {
    const std::vector<std::string> keys = {"0012", "12  ", " 12 ", "100 ", "0100", "  99",
                                           "    ", "0001", "-3  ", "ABCD", "9999", "12.5"};
    std::mt19937 random(1989);
    for (int round = 0; round < 200; ++round) {
        std::vector<EntryRef> entries;
        const std::size_t n = random() % 40;
        for (std::size_t i = 0; i < n; ++i)
            entries.push_back({keys[random() % keys.size()], static_cast<std::int64_t>(i + 1)});
        std::vector<EntryRef> expected = entries;
        exchange_sort(expected);
        amendrun::sort_entries(entries);
        ASSERT_EQ(entries.size(), expected.size());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(entries[i].record, expected[i].record) << "round " << round << " at " << i;
            EXPECT_EQ(entries[i].key, expected[i].key);
        }
    }
}

TEST(ReviewOrder, TwelveBeforeOneHundredAndOneEmployeeInReferenceOrder) {
    std::vector<EntryRef> entries = {{"100 ", 1}, {"0012", 2}, {"0100", 3}, {" 12 ", 4}};
    amendrun::sort_entries(entries);
    std::vector<std::int64_t> order;
    for (const EntryRef& e : entries) order.push_back(e.record);
    EXPECT_EQ(order, (std::vector<std::int64_t>{2, 4, 1, 3}));
}

// A register record with one amount set.
common::Record check_with(common::chk::Field field, double amount) {
    common::Record check(common::chk::layout());
    for (auto f : {common::chk::gross, common::chk::federal_tax, common::chk::fica,
                   common::chk::state_tax, common::chk::sdi, common::chk::tips, common::chk::meals,
                   common::chk::deduction_1, common::chk::deduction_2, common::chk::deduction_3,
                   common::chk::deduction_4, common::chk::net_pay, common::chk::reg_earnings,
                   common::chk::ot_earnings, common::chk::dt_earnings, common::chk::bonus_amount})
        check.set_single(f, 0);
    for (auto f : {common::chk::reg_hours, common::chk::ot_hours, common::chk::dt_hours})
        check.set_int16(f, 0);
    check.set_text(common::chk::employee_number, "0012");
    check.set_single(field, amount);
    return check;
}

struct FitCase {
    common::chk::Field field;
    double amount;
    const char* refused_field;  // empty: it fits
    const char* stored;         // the entry text when it fits
};

TEST(Reversal, AmountsFitTheirEntryFieldsWithTheSignSpaceOrRefuseNamingTheField) {
    using common::chk::Field;
    const FitCase cases[] = {
        {common::chk::gross, 9999.99, "", " 9999.99"},
        {common::chk::gross, 10000.5, "", " 10000.5"},
        {common::chk::gross, 10000.25, "gross_override", ""},
        {common::chk::fica, 999.99, "", " 999.99"},
        {common::chk::fica, -999.99, "", "-999.99"},
        {common::chk::fica, 1000.01, "fica_override", ""},
        {common::chk::sdi, 99.99, "", " 99.99"},
        {common::chk::sdi, 100.5, "", " 100.5"},
        {common::chk::sdi, 100.25, "sdi_override", ""},
        {common::chk::deduction_4, 1000.01, "deduction_override_4", ""},
        {common::chk::bonus_amount, 10000.01, "bonus_base", ""},
        {common::chk::tips, 9999.99, "", " 9999.99"},
    };
    const common::RecordLayout& pre = common::pre::layout();
    for (const FitCase& c : cases) {
        amendrun::Reversal reversal = amendrun::build_reversal(check_with(c.field, c.amount));
        if (*c.refused_field != '\0') {
            EXPECT_FALSE(reversal.record) << c.amount;
            EXPECT_EQ(reversal.overflowing_field, c.refused_field) << c.amount;
            continue;
        }
        ASSERT_TRUE(reversal.record) << c.amount << " " << reversal.overflowing_field;
        bool found = false;
        for (std::size_t i = 0; i < pre.field_count(); ++i)
            if (reversal.record->text(i) == c.stored) found = true;
        EXPECT_TRUE(found) << c.amount << " not stored as \"" << c.stored << "\"";
    }
}

}  // namespace
