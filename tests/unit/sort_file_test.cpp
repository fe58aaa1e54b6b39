// The lists program's sort: its exact order (equal keys included) worked by hand, the sort work
// file's bytes, and the report writer's text helpers (its pages: report_writer_test.cpp).
#include "common/sort_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/names.h"
#include "common/report_writer.h"
#include "lists/rosterls.h"
#include "tests/unit/data_drive.h"

namespace {

// C A A B: gap 2 exchanges C with the second A, so the two A's end in the reverse of their
// first order (a stable sort would keep them); gap 1 then only moves B before C.
TEST(SortEntries, HalvingGapsLeaveEqualKeysInTheOrderTheAlgorithmGives) {
    std::vector<rosterls::NameEntry> table = {{"C", 1}, {"A", 2}, {"A", 3}, {"B", 4}};
    rosterls::sort_name_table(table);
    std::vector<std::int64_t> order;
    for (const auto& e : table) order.push_back(e.record);
    EXPECT_EQ(order, (std::vector<std::int64_t>{3, 2, 4, 1}));
}

TEST(SortEntries, KeysCompareByCharacterCodeBlankFirst) {
    std::vector<rosterls::NameEntry> table = {{"SMITH          JOHN      ", 1},
                                              {"SMITH          ANN       ", 2},
                                              {" ZED           A         ", 3},
                                              {"9LIVES         A         ", 4},
                                              {"Smith          A         ", 5}};
    rosterls::sort_name_table(table);
    std::vector<std::int64_t> order;
    for (const auto& e : table) order.push_back(e.record);
    EXPECT_EQ(order, (std::vector<std::int64_t>{3, 4, 2, 1, 5}));
}

TEST(SortWorkFile, RecordsAreKeyRecordNumberAsASingleAndCrLfSortedInTheFile) {
    data_drive::DataDrive d;
    const std::string path = common::data_file(d.block, common::ext::kSort);
    auto file = common::SortWorkFile::create(d.disk, path, 4);
    ASSERT_TRUE(file);
    file->set(1, "C", 1);
    file->set(2, "A", 2);
    file->set(3, "A", 3);
    file->set(4, "B", 4);
    file->sort();
    EXPECT_EQ(file->register_record(1), 3);
    EXPECT_EQ(file->key(4), "C" + std::string(18, ' '));
    ASSERT_TRUE(file->close());
    // MBF singles: 1 = 00 00 00 81, 2 = 00 00 00 82, 3 = 00 00 40 82, 4 = 00 00 00 83.
    auto record = [](char key, std::string single) {
        return std::string(1, key) + std::string(18, ' ') + single + "\r\n";
    };
    using namespace std::string_literals;
    EXPECT_EQ(d.file(common::ext::kSort),
              record('A', "\0\0\x40\x82"s) + record('A', "\0\0\0\x82"s) +
                  record('B', "\0\0\0\x83"s) + record('C', "\0\0\0\x81"s));
}

TEST(SortWorkFile, IsMadeExactlyAsLongAsTheSelectionOverAnOlderLongerFile) {
    data_drive::DataDrive d;
    d.put(common::ext::kSort, std::string(25 * 10, 'x'));
    auto file = common::SortWorkFile::create(d.disk, common::data_file(d.block, "SRT"), 2);
    ASSERT_TRUE(file);
    file->set(1, "B", 7);
    file->set(2, "A", 8);
    file->sort();
    ASSERT_TRUE(file->close());
    EXPECT_EQ(d.file(common::ext::kSort).size(), 50u);
    EXPECT_EQ(d.file(common::ext::kSort).substr(0, 19), "A" + std::string(18, ' '));
    auto empty = common::SortWorkFile::create(d.disk, common::data_file(d.block, "SRT"), 0);
    ASSERT_TRUE(empty);
    empty->sort();
    ASSERT_TRUE(empty->close());
    EXPECT_EQ(d.file(common::ext::kSort), "");
}

TEST(ReportWriter, TextHelpersCentreWithAHalfGoingUpAndPlaceTextsAtColumns) {
    EXPECT_EQ(common::centred_text("EMPLOYEE LISTING BY LAST NAME", 132),
              std::string(52, ' ') + "EMPLOYEE LISTING BY LAST NAME");
    EXPECT_EQ(common::centred_text("AB", 6), "  AB");
    std::string line = "NAME";
    common::put_at(line, 8, "X");
    EXPECT_EQ(line, "NAME   X");
    common::put_at(line, 3, "Y");  // already past the column: the text follows
    EXPECT_EQ(line, "NAME   XY");
    common::CommonBlock block;
    block.owners = "OWNERS";
    block.company_name = "CO";
    auto lines = common::company_lines(block, "12-15-1989", 3, 11);
    EXPECT_EQ(lines[0], "OWNERS    DATE:  12-15-1989");
    EXPECT_EQ(lines[1], "CO        PAGE:  3 ");
}

TEST(DateKey, IsYearMonthDayOfATwoDigitYearDate) {
    EXPECT_EQ(rosterls::date_key("12-31-89"), "891231");
    EXPECT_EQ(rosterls::date_key("01-02-90"), "900102");
    EXPECT_LT(rosterls::date_key("12-31-89"), rosterls::date_key("01-02-90"));
}

}  // namespace

namespace {

// The sort of the work file walks back by moving records rather than exchanging them; over
// keys with many equal ones and bytes above 127 it must leave exactly the order of the
// exchanges, payload included.
TEST(SortEntries, TheWorkFileSortGivesTheOrderOfTheExchangesExactly) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int n : {0, 1, 2, 3, 7, 64, 100, 1000, 1023}) {
        std::string records;
        for (int r = 0; r < n; ++r) {
            std::string key(19, ' ');
            key[3] = static_cast<char>('A' + next() % 3);
            key[10] = static_cast<char>(next() % 2 ? '\xe9' : 'z');
            key[18] = static_cast<char>('0' + next() % 2);
            records += key + std::to_string(100000 + r).substr(0, 4) + "\r\n";
        }
        std::vector<std::string> by_exchanges;
        for (int r = 0; r < n; ++r) by_exchanges.push_back(records.substr(25 * r, 25));
        common::sort_entries(
            n,
            [&](std::int64_t i, std::int64_t k) {
                auto a = reinterpret_cast<const unsigned char*>(by_exchanges[i - 1].data());
                auto b = reinterpret_cast<const unsigned char*>(by_exchanges[k - 1].data());
                return std::lexicographical_compare(b, b + 19, a, a + 19);
            },
            [&](std::int64_t i, std::int64_t k) {
                std::swap(by_exchanges[i - 1], by_exchanges[k - 1]);
            });
        common::sort_records(records, 25, 19);
        std::string expected;
        for (const auto& r : by_exchanges) expected += r;
        EXPECT_EQ(records, expected) << n;
    }
}

}  // namespace
