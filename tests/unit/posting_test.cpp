// Posting over records: post_ytd, reverse_posting, the posting trace, store_employee_changes,
// the stored .PAY record and the pending-payroll mark. Expected texts and figures are written
// out here, not taken from the code.
#include "payroll/posting.h"

#include <gtest/gtest.h>

#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/mbf.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "main/main_program.h"
#include "tests/unit/data_drive.h"

namespace {

namespace emp = common::emp;
namespace ytd = common::ytd;
namespace pay = common::pay;
using common::entry::Field;
using payroll::PayResult;

common::Record blank_ytd() {
    return common::Record(ytd::layout());
}

common::entry::Texts entry_with(std::initializer_list<std::pair<Field, std::string>> values) {
    common::entry::Texts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = std::string(common::entry::layout().width(i), ' ');
    for (const auto& [field, value] : values) {
        const std::size_t width = common::entry::layout().width(field);
        texts[field] = std::string(width - value.size(), ' ') + value;
    }
    return texts;
}

PayResult check(double gross, char frequency = 'W') {
    PayResult result;
    result.gross = gross;
    result.reg_earnings = gross;
    result.federal_tax = 50.25;
    result.state_tax = 12.5;
    result.fica = 38.68;
    result.sdi = 4.64;
    result.pay_deduction = {10, 0, 0, 0};
    result.futa_wages = gross;
    result.sui_wages = gross;
    result.pay_frequency = frequency;
    return result;
}

// Bytes of the gross group: quarter 1 at 0, each 9 wide, the year at 36.
std::string gross_text(const common::Record& record, int column) {
    return record.bytes().substr(static_cast<std::size_t>(column - 1) * 9, 9);
}
std::string weeks_text(const common::Record& record, int quarter) {
    return record.bytes().substr(370 + static_cast<std::size_t>(quarter - 1) * 2, 2);
}

TEST(PostYtd, TwoChecksAddUpInTheQuarterAndTheYear) {
    common::Record record = blank_ytd();
    ASSERT_TRUE(payroll::post_ytd(record, 2, check(515), entry_with({})));
    EXPECT_EQ(gross_text(record, 2), " 515     ");
    EXPECT_EQ(gross_text(record, 5), " 515     ");
    EXPECT_EQ(gross_text(record, 1), std::string(9, ' '));  // other quarters untouched
    ASSERT_TRUE(payroll::post_ytd(record, 2, check(100), entry_with({})));
    EXPECT_EQ(gross_text(record, 2), " 615     ");
    EXPECT_EQ(gross_text(record, 5), " 615     ");
    EXPECT_EQ(weeks_text(record, 2), " 2");
    // Deduction 1 as singles: 20.00 in quarter 2 and the year.
    EXPECT_EQ(record.bytes().substr(382, 4), common::mbf_bytes(20));
    EXPECT_EQ(record.bytes().substr(394, 4), common::mbf_bytes(20));
}

TEST(PostYtd, WeeksByFrequencyAndTheTwoDigitWrap) {
    struct Case {
        char frequency;
        std::string before;
        std::string after;
    };
    const Case cases[] = {{'W', "  ", " 1"}, {'B', "  ", " 2"}, {'S', " 3", " 5"},
                          {'M', "98", "02"}, {'A', "  ", "52"}, {'D', " 7", " 7"}};
    for (const Case& c : cases) {
        common::Record record = blank_ytd();
        record.set_text(ytd::weeks_field(3), c.before);
        ASSERT_TRUE(payroll::post_ytd(record, 3, check(100, c.frequency), entry_with({})));
        EXPECT_EQ(weeks_text(record, 3), c.after) << c.frequency;
    }
}

TEST(PostYtd, ATotalThatWouldNotFitIsRefusedWithTheRecordUnchanged) {
    common::Record record = blank_ytd();
    record.set_text(ytd::money_field(ytd::Money::gross, 5), " 99999.99");
    const std::string before = record.bytes();
    ytd::PostingResult result = payroll::post_ytd(record, 2, check(515), entry_with({}));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.overflowing_field, "gross_year");
    EXPECT_EQ(record.bytes(), before);

    // A deduction total a single cannot hold to the cent.
    common::Record big = blank_ytd();
    big.set_single(ytd::deduction_field(1, 5), 300000);
    PayResult odd = check(100);
    odd.pay_deduction = {0.01, 0, 0, 0};
    const std::string big_before = big.bytes();
    EXPECT_FALSE(payroll::post_ytd(big, 2, odd, entry_with({})));
    EXPECT_EQ(big.bytes(), big_before);
}

// The .PAY record of a check, with its trace.
common::Record stored(const PayResult& result, const common::entry::Texts& entry,
                      const common::Record& working = common::Record(emp::layout())) {
    std::optional<common::Record> record = payroll::make_pay_record(
        "0007", entry, result, payroll::trace_of_check(result, working, 2));
    EXPECT_TRUE(record.has_value());
    return record.value_or(common::Record(pay::layout()));
}

TEST(QuarterOfDate, EachMonthGoesToItsCalendarQuarter) {
    const int quarter_of_month[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int month = 1; month <= 12; ++month) {
        const std::string date = common::zero_pad(month, 2) + "-15-1989";
        EXPECT_EQ(payroll::quarter_of_date(date), quarter_of_month[month - 1]) << date;
    }
}

TEST(ReversePosting, TakesBackInTheQuarterItWasPostedTo) {
    common::Record record = blank_ytd();
    const common::entry::Texts entry = entry_with({{Field::tips, "12.00"}});
    const PayResult result = check(515);
    ASSERT_TRUE(payroll::post_ytd(record, 2, result, entry));
    // Accepted in quarter 2, deleted in quarter 3: its trace says quarter 2, so quarter 2 and
    // the year go down and quarter 3 is not touched.
    ASSERT_TRUE(payroll::reverse_posting(record, 3, stored(result, entry)));
    EXPECT_EQ(gross_text(record, 2), " 0       ");
    EXPECT_EQ(gross_text(record, 3), "         ");
    EXPECT_EQ(gross_text(record, 5), " 0       ");
    EXPECT_EQ(record.bytes().substr(210 + 8 * 4, 8), " 0      ");  // tips year

    // An entry whose trace does not say (stored before the trace held the quarter) is taken
    // back in the quarter of the day.
    common::Record older = blank_ytd();
    ASSERT_TRUE(payroll::post_ytd(older, 2, result, entry));
    common::Record pay_record = stored(result, entry);
    payroll::PostingTrace trace = *payroll::decode_trace(pay_record.text(pay::filler));
    trace.quarter = 0;
    pay_record.set_text(pay::filler, *payroll::encode_trace(trace));
    ASSERT_TRUE(payroll::reverse_posting(older, 3, pay_record));
    EXPECT_EQ(gross_text(older, 2), " 515     ");
    EXPECT_EQ(gross_text(older, 3), "-515     ");
}

TEST(ReversePosting, GivesEveryFieldBackAndTheWeeksWrapBackwards) {
    common::Record record = blank_ytd();
    for (int column = 1; column <= 5; ++column) {
        for (int g = 0; g < ytd::kMoneyGroups; ++g)
            record.set_text(ytd::money_field(static_cast<ytd::Money>(g), column), " 690.5");
        for (int k = 1; k <= 4; ++k) record.set_single(ytd::deduction_field(k, column), 25.5);
    }
    for (int q = 1; q <= 4; ++q) record.set_text(ytd::weeks_field(q), "98");
    const std::string before = record.bytes();
    const common::entry::Texts entry = entry_with({{Field::tips, "3.25"}, {Field::meals, "1.10"}});
    PayResult result = check(1234.56, 'M');
    result.pay_deduction = {1.11, 2.22, 3.33, 70.225};  // a union deduction of half a cent
    result.futa_wages = 99.5;
    result.sui_wages = 99.5;
    ASSERT_TRUE(payroll::post_ytd(record, 2, result, entry));
    EXPECT_EQ(weeks_text(record, 2), "02");
    ASSERT_TRUE(payroll::reverse_posting(record, 2, stored(result, entry)));
    EXPECT_EQ(record.bytes(), before);
}

TEST(ReversePosting, AnEntryWithoutTraceTakesBackOnlyTheNineAmountsAndAnAutomaticOneNothing) {
    common::Record record = blank_ytd();
    const PayResult result = check(200);
    ASSERT_TRUE(payroll::post_ytd(record, 2, result, entry_with({})));
    common::Record entry = stored(result, entry_with({}));
    entry.set_text(pay::filler, "       ");  // as another program stores it
    ASSERT_TRUE(payroll::reverse_posting(record, 2, entry));
    EXPECT_EQ(gross_text(record, 2), " 0       ");
    EXPECT_EQ(record.bytes().substr(290 + 8, 8), " 200    ");  // FUTA wages quarter 2 stay
    EXPECT_EQ(weeks_text(record, 2), " 1");

    common::Record automatic(pay::layout());
    automatic.set_text(pay::employee_number, "0007");
    common::Record untouched = blank_ytd();
    ASSERT_TRUE(payroll::reverse_posting(untouched, 2, automatic));
    EXPECT_EQ(untouched.bytes(), std::string(458, ' '));
}

TEST(PostingTrace, RoundTripsAndSpacesHoldNone) {
    const payroll::PostingTrace traces[] = {
        {0, 0, 0, {}, {}},
        {700000, 699999, 52, {true, false}, {true, false}},
        {-700000, -1, 4, {false, true}, {false, true}},
        {1048575, -1048576, 63, {true, true}, {true, true}},
    };
    for (const payroll::PostingTrace& trace : traces) {
        std::optional<std::string> bytes = payroll::encode_trace(trace);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->size(), 7u);
        EXPECT_NE(*bytes, std::string(7, ' '));
        EXPECT_EQ(payroll::decode_trace(*bytes), trace);
    }
    EXPECT_FALSE(payroll::decode_trace(std::string(7, ' ')).has_value());
    EXPECT_FALSE(payroll::encode_trace({1048576, 0, 1, {}, {}}).has_value());
}

TEST(MakePayRecord, StoresCentsAndRefusesWhatASingleCannotHold) {
    PayResult result = check(475);
    result.pay_deduction = {10, 0, 0, 70.225};
    common::Record record = stored(result, entry_with({{Field::reg_hours_1, "40.00"}}));
    EXPECT_EQ(record.bytes().substr(0, 4), "0007");
    EXPECT_EQ(record.bytes().substr(4, 6), " 40.00");
    EXPECT_EQ(record.bytes().substr(181, 4), common::mbf_bytes(475));
    EXPECT_EQ(record.bytes().substr(213, 4), common::mbf_bytes(70.23));

    std::string refused;
    EXPECT_FALSE(payroll::make_pay_record("0007", entry_with({}), check(200000.01),
                                          payroll::PostingTrace{}, &refused));
    EXPECT_EQ(refused, "GROSS PAY");
}

common::Record employee() {
    common::Record record(emp::layout());
    record.set_text(emp::pay_rate_1, "  10.00");
    record.set_text(emp::pay_rate_2, "   2.50");
    record.set_text(emp::pay_type_1, "H");
    record.set_text(emp::pay_type_2, "H");
    record.set_text(emp::deduction_3, "  30.00");
    record.set_text(emp::balance_3, "   20.00");
    return record;
}

TEST(StoreEmployeeChanges, RaiseTerminationAndARunOutBalance) {
    const common::Record working = employee();
    const common::entry::Texts entry = entry_with({{Field::perm_rate_1, "12.50"},
                                                   {Field::temp_rate_1, "15.00"},
                                                   {Field::perm_rate_2, "3.00"},
                                                   {Field::vac_term_flag, "T"}});
    PayResult result;
    result.record_changed = true;
    result.balance_left_3 = 0;  // 20.00 owed, 30.00 standing: the balance ran out
    common::Record changed = payroll::store_employee_changes(working, entry, result, "06-30-1989");
    EXPECT_EQ(changed.text(emp::pay_rate_1), "  12.50");  // the permanent rate, not the temporary
    EXPECT_EQ(changed.text(emp::pay_rate_2), "   3.00");
    EXPECT_EQ(changed.text(emp::last_raise_month), "06");
    EXPECT_EQ(changed.text(emp::last_raise_day), "30");
    EXPECT_EQ(changed.text(emp::last_raise_year), "1989");
    EXPECT_EQ(std::string(changed.text(emp::termination_month)) +
                  std::string(changed.text(emp::termination_day)) +
                  std::string(changed.text(emp::termination_year)),
              "06301989");
    EXPECT_EQ(changed.text(emp::deduction_3), "   0.00");
    EXPECT_EQ(changed.text(emp::balance_3), " 0      ");
    EXPECT_EQ(changed.text(emp::balance_4), " 0      ");

    // Nothing unless record_changed.
    result.record_changed = false;
    EXPECT_EQ(payroll::store_employee_changes(working, entry, result, "06-30-1989").bytes(),
              working.bytes());
}

TEST(StoreEmployeeChanges, APermanentChangeForAUnionSlotIsNotKept) {
    common::Record working = employee();
    working.set_text(emp::pay_type_2, "U");
    PayResult result;
    result.record_changed = true;
    common::Record changed = payroll::store_employee_changes(
        working, entry_with({{Field::perm_rate_2, "3.00"}}), result, "06-30-1989");
    EXPECT_EQ(changed.text(emp::pay_rate_2), "   2.50");
    EXPECT_EQ(changed.text(emp::last_raise_month), "  ");
}

TEST(GiveBackBalances, TheConsumedBalanceAndTheStandingAmountComeBack) {
    const common::Record master = employee();
    common::Record working = employee();
    PayResult result = check(300);
    result.pay_deduction = {0, 0, 20, 0};
    result.balance_left_3 = 0;
    result.record_changed = true;
    const common::Record entry = stored(result, entry_with({}), working);
    working = payroll::store_employee_changes(working, entry_with({}), result, "06-15-1989");
    ASSERT_EQ(working.text(emp::deduction_3), "   0.00");
    payroll::give_back_balances(working, entry, master);
    EXPECT_EQ(working.text(emp::balance_3), " 20     ");  // the amount, as money text
    EXPECT_EQ(working.text(emp::deduction_3), "  30.00");
}

TEST(RegisterHours, BothSlotsAddedAndAHalfGoesUp) {
    payroll::RegisterHours hours =
        payroll::register_hours(entry_with({{Field::reg_hours_1, "7.50"},
                                            {Field::reg_hours_2, "0.75"},
                                            {Field::ot_hours_1, "0.50"},
                                            {Field::dt_hours_2, "2.40"}}));
    EXPECT_EQ(hours.regular, 8);
    EXPECT_EQ(hours.overtime, 1);
    EXPECT_EQ(hours.double_time, 2);
}

TEST(CompanyPaySettings, FromTheBlockInOnePlace) {
    common::CommonBlock block;
    block.deduction_names = {"A", "B", "      401K PLAN", "D"};
    payroll::CompanyPaySettings settings = payroll::company_pay_settings(block, "06-15-1989");
    EXPECT_EQ(settings.pay_frequency, ' ');  // never a silent "W"
    EXPECT_EQ(settings.period_to, "06-15-1989");
    EXPECT_EQ(settings.deduction_names[2], "      401K PLAN");
    block.pay_frequency = "B";
    block.period_to = "12-31-89";  // the period selection's two-digit year
    EXPECT_EQ(payroll::company_pay_settings(block, "06-15-1989").period_to, "06-15-1989");
    block.period_to = "06-30-1989";
    settings = payroll::company_pay_settings(block, "06-15-1989");
    EXPECT_EQ(settings.pay_frequency, 'B');
    EXPECT_EQ(settings.period_to, "06-30-1989");
}

TEST(PendingPayroll, TheMarkOrAnEntryCountMakeItPending) {
    data_drive::DataDrive drive;
    EXPECT_FALSE(common::payroll_pending(drive.disk, drive.block));  // a new installation
    drive.put("KEY", std::string(48, ' '));
    EXPECT_FALSE(common::payroll_pending(drive.disk, drive.block));
    ASSERT_TRUE(common::mark_payroll_pending(drive.disk, drive.block));
    EXPECT_TRUE(drive.exists("PND"));
    EXPECT_TRUE(common::payroll_pending(drive.disk, drive.block));
    ASSERT_TRUE(common::clear_payroll_pending(drive.disk, drive.block));
    EXPECT_FALSE(common::payroll_pending(drive.disk, drive.block));
    EXPECT_TRUE(common::clear_payroll_pending(drive.disk, drive.block));  // already clear
    drive.put("KEY", std::string(12, ' ') + " 3" + std::string(34, ' '));
    EXPECT_TRUE(common::payroll_pending(drive.disk, drive.block));
}

}  // namespace

namespace {

TEST(CheckRegisterRecord, TheBytesOfAPrintedCheck) {
    // The weekly example: rate 10.00, 40 regular and 5 overtime hours (7.5 + 0.75 regular hours
    // would round to 8; here 40 and 5), deduction 1 of 10.00, tips 0, a W/C code typed.
    common::entry::Texts entry;
    for (std::size_t i = 0; i < entry.size(); ++i)
        entry[i] = std::string(common::entry::layout().field(i).width, ' ');
    entry[common::entry::reg_hours_1] = " 39.50";
    entry[common::entry::reg_hours_2] = "  0.50";
    entry[common::entry::ot_hours_1] = "  5.00";
    entry[common::entry::entry_wc_code] = "8810";
    payroll::PayResult pay;
    pay.gross = 475.00;
    pay.federal_tax = 69.94;
    pay.fica = 35.67;
    pay.state_tax = 16.65;
    pay.sdi = 4.27;
    pay.pay_deduction = {10.00, 0, 70.225, 0};
    pay.net_pay = 338.47;
    pay.reg_earnings = 400.00;
    pay.ot_earnings = 75.00;
    common::Record employee(common::emp::layout());
    employee.set_text(common::emp::employee_number, "0012");
    employee.set_text(common::emp::department, "07");
    employee.set_text(common::emp::wc_code, "9999");

    common::Record check = payroll::make_check_record("06-15-1989", "01235", pay, entry, employee);
    namespace chk = common::chk;
    EXPECT_EQ(check.bytes().size(), 94u);
    EXPECT_EQ(check.text(chk::check_date), "06-15-89");
    EXPECT_EQ(check.bytes().substr(8, 4), common::mbf_bytes(475.00));
    EXPECT_FLOAT_EQ(check.single(chk::net_pay), 338.47f);
    EXPECT_FLOAT_EQ(check.single(chk::deduction_3), 70.23f);  // to the cent, as posted
    EXPECT_EQ(check.text(chk::void_flag), "N");
    EXPECT_EQ(check.text(chk::employee_number), "0012");
    EXPECT_EQ(check.text(chk::wc_code), "8810");  // the entry's, not the employee's
    EXPECT_EQ(check.text(chk::department), "07");
    EXPECT_EQ(check.text(chk::check_number), "01235");
    EXPECT_EQ(check.int16(chk::reg_hours), 40);
    EXPECT_EQ(check.int16(chk::ot_hours), 5);
    EXPECT_EQ(check.int16(chk::dt_hours), 0);
    EXPECT_EQ(check.bytes().substr(84, 2), std::string("\x28\x00", 2));

    entry[common::entry::entry_wc_code] = "    ";
    EXPECT_EQ(
        payroll::make_check_record("06-15-89", "01235", pay, entry, employee).text(chk::wc_code),
        "9999");
}

}  // namespace
