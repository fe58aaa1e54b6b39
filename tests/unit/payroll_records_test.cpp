// The payroll files: records as exact bytes, appending counted records, deleting an entry with
// the shift, the year-to-date arithmetic, the last-nets file and the sort work file.
#include "common/payroll_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/counters.h"
#include "common/emp.h"
#include "common/mbf.h"
#include "common/names.h"
#include "common/record_io.h"
#include "platform/test_disks.h"
#include "tests/unit/data_drive.h"

namespace {

using common::Record;
using common::ext::kCounters;
using common::ext::kPayroll;
using common::ext::kPrepaid;

std::string spaces(std::size_t n) {
    return std::string(n, ' ');
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// A .PAY record of an entry with only regular hours at rate 1 and a gross of 515, built from
// the byte table: number, 170 entry characters, 7 spaces, nine singles.
std::string pay_bytes(std::string_view number) {
    std::string entry = "  8.00" + spaces(164);
    std::string amounts = bytes({0x00, 0xC0, 0x00, 0x8A}) + std::string(32, '\0');
    return std::string(number) + entry + spaces(7) + amounts;
}

Record pay_record(std::string_view number) {
    Record r(common::pay::layout());
    r.set_text(common::pay::employee_number, number);
    r.set_right(common::pay::entry_field(common::entry::reg_hours_1), "8.00");
    r.set_single(common::pay::gross, 515);
    for (std::size_t f = common::pay::federal_tax; f <= common::pay::deduction_4; ++f)
        r.set_single(f, 0);
    return r;
}

TEST(PayRecord, WrittenFromFieldsEqualsTheByteTable) {
    Record r = pay_record("0012");
    EXPECT_EQ(r.bytes(), pay_bytes("0012"));
    common::entry::Texts texts = common::entry_texts(r);
    EXPECT_EQ(texts[common::entry::reg_hours_1], "  8.00");
    EXPECT_EQ(texts[common::entry::deduction_override_4], spaces(7));
    Record copy(common::pre::layout());
    common::set_entry_texts(copy, texts);
    EXPECT_EQ(copy.bytes().substr(4, 170), r.bytes().substr(4, 170));
    EXPECT_EQ(r.single(common::pay::gross), 515.0f);
}

TEST(CheckRecord, WrittenFromFieldsEqualsTheByteTableAndTheVoidMarkChangesOneByte) {
    using namespace common::chk;
    Record r(layout());
    r.set_text(check_date, "06-15-89");
    for (std::size_t f = gross; f <= net_pay; ++f) r.set_single(f, 0);
    r.set_single(gross, 515);
    r.set_text(void_flag, "N");
    r.set_text(employee_number, "0012");
    r.set_text(wc_code, "8810");
    r.set_text(department, "01");
    r.set_text(check_number, "00500");
    for (std::size_t f : {reg_earnings, ot_earnings, dt_earnings, bonus_amount}) r.set_single(f, 0);
    r.set_int16(reg_hours, 8);
    r.set_int16(ot_hours, 300);
    r.set_int16(dt_hours, 0);
    std::string expected = "06-15-89" + bytes({0x00, 0xC0, 0x00, 0x8A}) + std::string(44, '\0') +
                           "N0012881001" + "00500" + std::string(12, '\0') +
                           bytes({8, 0, 0x2C, 0x01, 0, 0}) + std::string(4, '\0');
    ASSERT_EQ(r.bytes(), expected);
    EXPECT_FALSE(is_void(r));
    mark_void(r);
    EXPECT_TRUE(is_void(r));
    expected[56] = 'Y';
    EXPECT_EQ(r.bytes(), expected);
}

TEST(AppendCounted, RaisesTheCounterThenWritesTheRecord) {
    data_drive::DataDrive d;
    auto first = common::append_pay_record(d.disk, d.block, pay_record("0012"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 1);
    auto second = common::append_pay_record(d.disk, d.block, pay_record("0007"));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 2);
    EXPECT_EQ(d.file(kPayroll), pay_bytes("0012") + pay_bytes("0007"));
    EXPECT_EQ(d.file(kCounters), spaces(12) + " 2    " + spaces(6));

    auto pre = common::append_prepaid_record(d.disk, d.block, Record(common::pre::layout()));
    ASSERT_TRUE(pre);
    EXPECT_EQ(*pre, 1);
    EXPECT_EQ(d.file(kCounters), spaces(12) + " 2    " + spaces(6) + " 1    " + spaces(6));
    EXPECT_EQ(d.file(kPrepaid), spaces(217));
}

TEST(AppendCounted, TheRecordIsWrittenBeforeTheCounter) {
    data_drive::DataDrive d;
    d.put(kCounters, spaces(12) + " 0    " + spaces(30));
    platform::WriteLogDisk log(d.disk);
    ASSERT_TRUE(common::append_pay_record(log, d.block, pay_record("0012")));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"WRITE 000001.PAY #1 217", "WRITE 000001.KEY #2 12"}));
    // A record that cannot be written leaves the count as it was: it never counts a record the
    // file does not hold.
    platform::FaultyDisk full(d.disk, platform::DiskOp::kWrite, "000001.PAY");
    EXPECT_EQ(common::append_pay_record(full, d.block, pay_record("0007")).status().error(), 61);
    EXPECT_EQ(d.file(kCounters), spaces(12) + " 1    " + spaces(30));
    auto next = common::append_pay_record(d.disk, d.block, pay_record("0007"));
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, 2);
}

TEST(AppendCounted, HostileCountsAreRefusedBeforeAnyWrite) {
    // Damaged counts, and counts above the records the file holds (none: no file).
    for (const char* count :
         {"999999", "99999 ", "-1    ", "NaN   ", "2.7   ", "&HFFFF", " 1    "}) {
        for (int counter : {common::counters::kPayroll, common::counters::kPrepaid}) {
            data_drive::DataDrive d;
            std::string counters = spaces(12 * (counter - 1)) + count + spaces(6);
            d.put(kCounters, counters);
            auto appended =
                counter == common::counters::kPayroll
                    ? common::append_pay_record(d.disk, d.block, pay_record("0012"))
                    : common::append_prepaid_record(d.disk, d.block, Record(common::pre::layout()));
            ASSERT_FALSE(appended) << count;
            EXPECT_EQ(appended.status().error(), 63) << count;
            EXPECT_NE(
                appended.status().context().find("000001.KEY record " + std::to_string(counter)),
                std::string::npos)
                << appended.status().context();
            EXPECT_EQ(d.file(kCounters), counters);
            EXPECT_FALSE(d.exists(kPayroll));
            EXPECT_FALSE(d.exists(kPrepaid));
        }
    }
}

TEST(CheckedCount, EachCounterAgainstTheLengthOfItsFile) {
    data_drive::DataDrive d;
    d.put(common::ext::kChecks, std::string(3 * 94 + 50, 'x'));  // 3 whole records
    d.put(kPayroll, std::string(2 * 217, ' '));
    auto count = [&](int record, std::string field) {
        field.resize(6, ' ');
        return common::checked_count(d.disk, d.block, record,
                                     common::CounterRecord{field, "00123"});
    };
    EXPECT_EQ(*count(common::counters::kRegister, " 3"), 3);
    EXPECT_EQ(count(common::counters::kRegister, " 4").status().context(),
              "C:\\000001.KEY record 4: 4 counted, 000001.CHK holds 3");
    EXPECT_EQ(*count(common::counters::kPayroll, ""), 0);
    EXPECT_EQ(*count(common::counters::kPayroll, "     2"), 2);
    EXPECT_EQ(count(common::counters::kPayroll, "+3").status().error(), 63);
    EXPECT_EQ(*count(common::counters::kPrepaid, "0"), 0);
    EXPECT_EQ(count(common::counters::kEmployees, "1 2").status().context(),
              "C:\\000001.KEY record 1: damaged employee count \"1 2   \"");
    EXPECT_EQ(count(5, "0").status().error(), 63);
}

class DeleteEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* number : {"0001", "0002", "0003"})
            ASSERT_TRUE(common::append_pay_record(d.disk, d.block, pay_record(number)));
    }
    data_drive::DataDrive d;
};

TEST_F(DeleteEntry, ShiftsTheLaterEntriesDownAndLeavesTheLastRecord) {
    ASSERT_TRUE(common::delete_pay_entry(d.disk, d.block, 2));
    EXPECT_EQ(d.file(kPayroll), pay_bytes("0001") + pay_bytes("0003") + pay_bytes("0003"));
    EXPECT_EQ(d.file(kCounters), spaces(12) + " 2    " + spaces(6));
}

TEST_F(DeleteEntry, TheLastEntryMovesNothing) {
    ASSERT_TRUE(common::delete_pay_entry(d.disk, d.block, 3));
    EXPECT_EQ(d.file(kPayroll), pay_bytes("0001") + pay_bytes("0002") + pay_bytes("0003"));
    EXPECT_EQ(d.file(kCounters), spaces(12) + " 2    " + spaces(6));
}

TEST_F(DeleteEntry, AnEntryOutsideTheCountIsRefused) {
    const std::string before = d.file(kPayroll) + d.file(kCounters);
    for (std::int64_t n : {0, 4, -1}) {
        EXPECT_EQ(common::delete_pay_entry(d.disk, d.block, n).error(), 63) << n;
        EXPECT_EQ(d.file(kPayroll) + d.file(kCounters), before);
    }
}

TEST_F(DeleteEntry, ACountBeyondTheFileIsRefusedAsDamage) {
    for (const char* count : {"99999 ", " 4    ", "2.5   "}) {
        d.put(kCounters, spaces(12) + count + spaces(6));
        const std::string before = d.file(kPayroll) + d.file(kCounters);
        EXPECT_EQ(common::delete_pay_entry(d.disk, d.block, 1).error(), 63) << count;
        EXPECT_EQ(d.file(kPayroll) + d.file(kCounters), before);
    }
}

// --- year-to-date ---------------------------------------------------------------------------

using common::ytd::Money;

TEST(YearToDate, ABlankRecordReadsAsZerosEverywhere) {
    Record blank(common::ytd::layout());
    for (int g = 0; g < common::ytd::kMoneyGroups; ++g)
        for (int c = 1; c <= common::ytd::kYear; ++c)
            EXPECT_EQ(common::ytd::money(blank, static_cast<Money>(g), c), 0);
    for (int q = 1; q <= 4; ++q) EXPECT_EQ(common::ytd::weeks(blank, q), 0);
    for (int k = 1; k <= 4; ++k)
        for (int c = 1; c <= common::ytd::kYear; ++c)
            EXPECT_EQ(common::ytd::deduction(blank, k, c), 0);
}

TEST(YearToDate, PostingAddsToTheQuarterAndTheYear) {
    Record ytd(common::ytd::layout());
    common::ytd::Amounts check;
    check.gross = 515;
    check.federal_tax = 41.2;
    check.sdi = 4.64;
    check.futa_wages = 515;
    check.deductions = {25, 0, 0.1, 0};
    ASSERT_TRUE(common::ytd::post_amounts(ytd, 2, check, 2));
    const auto& layout = common::ytd::layout();
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::gross, 2)), " 515     ");
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::gross, common::ytd::kYear)), " 515     ");
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::gross, 1)), spaces(9));
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::federal_tax, 2)), " 41.2    ");
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::sdi, 2)), " 4.64  ");
    EXPECT_EQ(ytd.text(common::ytd::weeks_field(2)), " 2");
    EXPECT_EQ(ytd.text(common::ytd::deduction_field(1, 2)), common::mbf_bytes(25));
    EXPECT_EQ(ytd.text(common::ytd::deduction_field(3, common::ytd::kYear)),
              common::mbf_bytes(0.1));
    EXPECT_EQ(ytd.text(common::ytd::deduction_field(2, 2)), std::string(4, '\0'));
    EXPECT_EQ(ytd.bytes().size(), layout.length());

    check.gross = 100;
    ASSERT_TRUE(common::ytd::post_amounts(ytd, 2, check, 2));
    EXPECT_EQ(common::ytd::money(ytd, Money::gross, common::ytd::kYear), 615);
    EXPECT_EQ(common::ytd::money(ytd, Money::federal_tax, 2), 82.4);
    // 0.1 + 0.1 read back from singles and rounded to cents.
    EXPECT_EQ(common::ytd::deduction(ytd, 3, 2), static_cast<float>(0.2));
    EXPECT_EQ(common::ytd::weeks(ytd, 2), 4);
}

TEST(YearToDate, TakingBackLeavesWeeksAndWagesAlone) {
    Record ytd(common::ytd::layout());
    common::ytd::Amounts check;
    check.gross = 515;
    check.tips = 12.5;
    check.futa_wages = 515;
    check.sui_wages = 515;
    check.deductions = {25, 0, 0, 0};
    ASSERT_TRUE(common::ytd::post_amounts(ytd, 2, check, 2));
    ASSERT_TRUE(common::ytd::take_back_amounts(ytd, 2, check));
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::gross, 2)), " 0       ");
    EXPECT_EQ(ytd.text(common::ytd::money_field(Money::tips, common::ytd::kYear)), " 0      ");
    EXPECT_EQ(common::ytd::money(ytd, Money::futa_wages, 2), 515);
    EXPECT_EQ(common::ytd::money(ytd, Money::sui_wages, common::ytd::kYear), 515);
    EXPECT_EQ(common::ytd::weeks(ytd, 2), 2);
    EXPECT_EQ(common::ytd::deduction(ytd, 1, 2), 0);
}

TEST(YearToDate, WeeksKeepTheLastTwoCharacters) {
    Record ytd(common::ytd::layout());
    ytd.set_text(common::ytd::weeks_field(4), "98");
    common::ytd::add_weeks(ytd, 4, 4);
    EXPECT_EQ(ytd.text(common::ytd::weeks_field(4)), "02");
    common::ytd::add_weeks(ytd, 1, 52);
    EXPECT_EQ(ytd.text(common::ytd::weeks_field(1)), "52");
    common::ytd::add_weeks(ytd, 3, 1);
    EXPECT_EQ(ytd.text(common::ytd::weeks_field(3)), " 1");
}

TEST(YearToDate, ATotalThatWouldNotFitIsRefusedAndNothingChanges) {
    Record ytd(common::ytd::layout());
    ytd.set_text(common::ytd::money_field(Money::federal_tax, common::ytd::kYear), " 99999.99");
    const std::string before = ytd.bytes();
    common::ytd::Amounts check;
    check.gross = 515;
    check.federal_tax = 0.02;  // " 100000.01" is 10 characters in a field of 9
    check.deductions = {25, 0, 0, 0};
    common::ytd::PostingResult result = common::ytd::post_amounts(ytd, 1, check, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.overflowing_field, "federal_tax_year");
    EXPECT_EQ(ytd.bytes(), before);
    EXPECT_FALSE(common::ytd::add_money(ytd, Money::federal_tax, 1, 0.02));
    EXPECT_EQ(ytd.bytes(), before);
    // A total that fits without its cents is not cut: 100000 is " 100000".
    check.federal_tax = 0.01;
    ASSERT_TRUE(common::ytd::post_amounts(ytd, 1, check, 1));
    EXPECT_EQ(common::ytd::money(ytd, Money::federal_tax, common::ytd::kYear), 100000);
}

TEST(YearToDate, GarbageAndHugeSinglesStayDefined) {
    Record ytd(common::ytd::layout(), std::string(458, '\xFF'));
    common::ytd::Amounts check;
    check.deductions = {1, 1, 1, 1};
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(common::ytd::deduction(ytd, k, 1)));
    common::ytd::add_deduction(ytd, 1, 1, 1);
    EXPECT_TRUE(std::isfinite(common::ytd::deduction(ytd, 1, 1)));
    EXPECT_EQ(common::ytd::money(ytd, Money::gross, 1), 0);
}

// --- last nets ------------------------------------------------------------------------------

std::string net_amount(std::string_view number, double net, char mark) {
    return std::string(number) + common::mbf_bytes(net) + std::string(1, mark);
}

TEST(LastNets, AmountsAndTheThreeTrailingDates) {
    const std::string file = net_amount("0012", 412.34, ' ') + net_amount("0007", -5, '2') +
                             "06151989 " + "06161989 " + "06301989 ";
    common::net::LastNets nets = common::net::decode_last_nets(file);
    ASSERT_EQ(nets.amounts.size(), 2u);
    EXPECT_EQ(nets.amounts[0].employee_number, "0012");
    EXPECT_EQ(nets.amounts[0].net_pay, 412.34f);
    EXPECT_FALSE(nets.amounts[0].blinks());
    EXPECT_EQ(nets.amounts[1].net_pay, -5.0f);
    EXPECT_TRUE(nets.amounts[1].blinks());
    EXPECT_EQ(nets.run_date, "06-15-1989");
    EXPECT_EQ(nets.check_date, "06-16-1989");
    EXPECT_EQ(nets.period_ending, "06-30-1989");

    data_drive::DataDrive d;
    d.put(common::ext::kLastNets, file + "0099");  // a partial last record is no record
    auto read = common::net::read_last_nets(d.disk, d.block);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->amounts.size(), 2u);
    EXPECT_EQ(read->amounts[1].employee_number, "0007");
    EXPECT_EQ(read->period_ending, "06-30-1989");
}

TEST(LastNets, MarksOtherThanTwoShowPlainly) {
    for (char mark : {' ', '0', '1', 'X', '\0'})
        EXPECT_FALSE((common::net::Amount{"0001", 1, std::string(1, mark)}.blinks())) << mark;
}

TEST(LastNets, ThreeRecordsOrFewerHoldNoAmounts) {
    for (std::size_t records : {0u, 1u, 3u}) {
        common::net::LastNets nets = common::net::decode_last_nets(std::string(records * 9, '1'));
        EXPECT_TRUE(nets.amounts.empty());
        EXPECT_EQ(nets.run_date, "01-01-1989");
    }
    EXPECT_EQ(common::net::amount_count(4), 1);
    EXPECT_EQ(common::net::amount_count(-7), 0);
    data_drive::DataDrive d;
    auto missing = common::net::read_last_nets(d.disk, d.block);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->amounts.empty());
    EXPECT_EQ(missing->check_date, "01-01-1989");
}

// --- sort work file -------------------------------------------------------------------------

TEST(SortRecord, KeyRecordNumberAndLineEnd) {
    Record r = common::srt::make("891215SMITH", 12);
    EXPECT_EQ(r.bytes(), "891215SMITH" + spaces(8) + bytes({0x00, 0x00, 0x40, 0x84}) + "\r\n");
    EXPECT_EQ(common::srt::register_record(r), 12);
    EXPECT_EQ(common::srt::register_record(Record(common::srt::layout())), 0);
}

}  // namespace
