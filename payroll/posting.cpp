#include "payroll/posting.h"

#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/mbf.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/record_io.h"
#include "common/write_group.h"

namespace payroll {

namespace {

namespace emp = common::emp;
namespace ytd = common::ytd;
namespace pay = common::pay;
using common::entry::Field;

// The trace as one 56-bit number, low byte first: FUTA cents and SUI cents, each offset by
// 2^20 in 21 bits, the weeks in 6 bits, four flags, the quarter in 3 bits (0: not known), and
// bit 55 set so that no trace reads as the spaces of an entry without one (a space has bit 7
// clear).
constexpr int kWageBits = 21;
constexpr long long kWageOffset = 1LL << (kWageBits - 1);
constexpr int kSuiShift = kWageBits;
constexpr int kWeeksShift = 2 * kWageBits;
constexpr int kFlagsShift = kWeeksShift + 6;
constexpr int kQuarterShift = kFlagsShift + 4;
constexpr int kMarkBit = 55;
static_assert(kQuarterShift + 3 == kMarkBit);

bool wages_fit(long long cents) {
    return cents >= -kWageOffset && cents < kWageOffset;
}

double entry_number(const common::entry::Texts& entry, Field field) {
    return common::basic_val(entry[field]);
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A money amount survives a single to the cent.
bool fits_single(double amount) {
    return common::whole_cents(common::mbf_decode(common::mbf_bytes(amount))) ==
           common::whole_cents(amount);
}

constexpr std::array<emp::Field, 2> kStanding = {emp::deduction_3, emp::deduction_4};
constexpr std::array<emp::Field, 2> kBalance = {emp::balance_3, emp::balance_4};
constexpr std::array<pay::Field, 2> kStoredDeduction = {pay::deduction_3, pay::deduction_4};

}  // namespace

int quarter_of_date(const std::string& date_text) {
    std::string month = date_text.substr(0, 2);
    int quarter = 1;
    if (month <= "12") quarter = 4;
    if (month <= "09") quarter = 3;
    if (month <= "06") quarter = 2;
    if (month <= "03") quarter = 1;
    return quarter;
}

int weeks_of_check(char pay_frequency) {
    switch (pay_frequency) {
        case 'W':
            return 1;
        case 'B':
        case 'S':
            return 2;
        case 'M':
            return 4;
        case 'A':
            return 52;
        default:
            return 0;
    }
}

std::optional<std::string> encode_trace(const PostingTrace& trace) {
    if (!wages_fit(trace.futa_cents) || !wages_fit(trace.sui_cents) || trace.weeks < 0 ||
        trace.weeks > 63 || trace.quarter < 0 || trace.quarter > 4)
        return std::nullopt;
    unsigned long long bits = static_cast<unsigned long long>(trace.futa_cents + kWageOffset);
    bits |= static_cast<unsigned long long>(trace.sui_cents + kWageOffset) << kSuiShift;
    bits |= static_cast<unsigned long long>(trace.weeks) << kWeeksShift;
    for (std::size_t k = 0; k < 2; ++k) {
        if (trace.counted_down[k]) bits |= 1ULL << (kFlagsShift + k);
        if (trace.standing_zeroed[k]) bits |= 1ULL << (kFlagsShift + 2 + k);
    }
    bits |= static_cast<unsigned long long>(trace.quarter) << kQuarterShift;
    bits |= 1ULL << kMarkBit;
    std::string bytes(kTraceWidth, '\0');
    for (std::size_t i = 0; i < kTraceWidth; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

std::optional<PostingTrace> decode_trace(std::string_view bytes) {
    if (bytes.size() != kTraceWidth) return std::nullopt;
    unsigned long long bits = 0;
    for (std::size_t i = 0; i < kTraceWidth; ++i)
        bits |= static_cast<unsigned long long>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    if ((bits >> kMarkBit & 1) == 0) return std::nullopt;
    const unsigned long long wage_mask = (1ULL << kWageBits) - 1;
    PostingTrace trace;
    trace.futa_cents = static_cast<long long>(bits & wage_mask) - kWageOffset;
    trace.sui_cents = static_cast<long long>((bits >> kSuiShift) & wage_mask) - kWageOffset;
    trace.weeks = static_cast<int>((bits >> kWeeksShift) & 63);
    for (std::size_t k = 0; k < 2; ++k) {
        trace.counted_down[k] = (bits >> (kFlagsShift + k) & 1) != 0;
        trace.standing_zeroed[k] = (bits >> (kFlagsShift + 2 + k) & 1) != 0;
    }
    const int quarter = static_cast<int>((bits >> kQuarterShift) & 7);
    trace.quarter = quarter <= 4 ? quarter : 0;
    return trace;
}

PostingTrace trace_of_check(const PayResult& pay, const common::Record& working_before,
                            int quarter) {
    PostingTrace trace;
    trace.quarter = quarter;
    trace.futa_cents = common::whole_cents(pay.futa_wages);
    trace.sui_cents = common::whole_cents(pay.sui_wages);
    trace.weeks = weeks_of_check(pay.pay_frequency);
    const std::array<double, 2> left = {pay.balance_left_3, pay.balance_left_4};
    for (std::size_t k = 0; k < 2; ++k) {
        // calculate_pay counts a balance down whenever the record holds one.
        trace.counted_down[k] = working_before.number(kBalance[k]) != 0;
        trace.standing_zeroed[k] = trace.counted_down[k] && left[k] == 0;
    }
    return trace;
}

common::ytd::Amounts posted_amounts(const PayResult& pay, const common::entry::Texts& entry) {
    using common::round_cents;
    ytd::Amounts amounts;
    amounts.gross = round_cents(pay.gross);
    amounts.federal_tax = round_cents(pay.federal_tax);
    amounts.state_tax = round_cents(pay.state_tax);
    amounts.sdi = round_cents(pay.sdi);
    amounts.fica = round_cents(pay.fica);
    amounts.tips = round_cents(entry_number(entry, Field::tips));
    amounts.meals = round_cents(entry_number(entry, Field::meals));
    amounts.futa_wages = round_cents(pay.futa_wages);
    amounts.sui_wages = round_cents(pay.sui_wages);
    for (std::size_t k = 0; k < 4; ++k) amounts.deductions[k] = round_cents(pay.pay_deduction[k]);
    return amounts;
}

common::ytd::Amounts stored_amounts(const common::Record& pay_record) {
    ytd::Amounts amounts;
    amounts.gross = pay_record.single(pay::gross);
    amounts.federal_tax = pay_record.single(pay::federal_tax);
    amounts.fica = pay_record.single(pay::fica);
    amounts.state_tax = pay_record.single(pay::state_tax);
    amounts.sdi = pay_record.single(pay::sdi);
    amounts.deductions = {pay_record.single(pay::deduction_1), pay_record.single(pay::deduction_2),
                          pay_record.single(pay::deduction_3), pay_record.single(pay::deduction_4)};
    amounts.tips = pay_record.number(pay::entry_field(Field::tips));
    amounts.meals = pay_record.number(pay::entry_field(Field::meals));
    return amounts;
}

common::ytd::PostingResult post_ytd(common::Record& ytd_record, int quarter, const PayResult& pay,
                                    const common::entry::Texts& entry) {
    const ytd::Amounts amounts = posted_amounts(pay, entry);
    common::Record work = ytd_record;
    ytd::PostingResult result =
        ytd::post_amounts(work, quarter, amounts, weeks_of_check(pay.pay_frequency));
    if (!result) return result;
    // A deduction total is a single: beyond 2^24 cents it would no longer hold its cents.
    for (int k = 1; k <= 4; ++k) {
        for (int column : {quarter, ytd::kYear}) {
            const std::size_t field = ytd::deduction_field(k, column);
            const double wanted =
                common::round_cents(ytd::deduction(ytd_record, k, column) +
                                    amounts.deductions[static_cast<std::size_t>(k - 1)]);
            if (common::whole_cents(work.single(field)) != common::whole_cents(wanted))
                return {false, work.layout().field(field).name};
        }
    }
    ytd_record = work;
    return result;
}

common::ytd::PostingResult reverse_posting(common::Record& ytd_record, int quarter,
                                           const common::Record& pay_record) {
    // An automatic-check entry (amounts blank, no tips or meals) posted nothing.
    const std::size_t amounts_start = pay_record.layout().offset(pay::gross);
    const ytd::Amounts stored = stored_amounts(pay_record);
    if (is_blank(std::string_view(pay_record.bytes()).substr(amounts_start)) && stored.tips == 0 &&
        stored.meals == 0)
        return {};
    const std::optional<PostingTrace> trace = decode_trace(pay_record.text(pay::filler));
    if (trace && trace->quarter != 0) quarter = trace->quarter;
    common::Record work = ytd_record;
    ytd::PostingResult result = ytd::take_back_amounts(work, quarter, stored);
    if (!result) return result;
    if (trace) {
        const std::pair<ytd::Money, long long> wages[] = {
            {ytd::Money::futa_wages, trace->futa_cents}, {ytd::Money::sui_wages, trace->sui_cents}};
        for (const auto& [group, cents] : wages) {
            if (!ytd::add_money(work, group, quarter, -static_cast<double>(cents) / 100))
                return {false, work.layout().field(ytd::money_field(group, quarter)).name};
        }
        ytd::take_back_weeks(work, quarter, trace->weeks);
    }
    ytd_record = work;
    return result;
}

void give_back_balances(common::Record& working, const common::Record& pay_record,
                        const common::Record& master) {
    std::optional<PostingTrace> trace = decode_trace(pay_record.text(pay::filler));
    if (!trace) return;
    for (std::size_t k = 0; k < 2; ++k) {
        if (!trace->counted_down[k]) continue;
        const double balance = working.number(kBalance[k]) + pay_record.single(kStoredDeduction[k]);
        working.set_text(kBalance[k], balance_text(balance, working.layout().width(kBalance[k])));
        if (trace->standing_zeroed[k]) working.set_text(kStanding[k], master.text(kStanding[k]));
    }
}

common::Record store_employee_changes(const common::Record& working,
                                      const common::entry::Texts& entry, const PayResult& pay,
                                      std::string_view period_to) {
    common::Record record = working;
    if (!pay.record_changed) return record;
    const std::optional<PeriodDate> date = period_date(period_to);
    struct Slot {
        Field perm_rate;
        emp::Field pay_rate;
    };
    const bool union_slot_2 = working.text(emp::pay_type_2) == "U";
    const Slot slots[] = {{Field::perm_rate_1, emp::pay_rate_1},
                          {Field::perm_rate_2, emp::pay_rate_2}};
    for (std::size_t i = 0; i < 2; ++i) {
        if (is_blank(entry[slots[i].perm_rate]) || (i == 1 && union_slot_2)) continue;
        record.set_text(slots[i].pay_rate, entry[slots[i].perm_rate]);
        if (date) {
            record.set_text(emp::last_raise_month, date->month);
            record.set_text(emp::last_raise_day, date->day);
            record.set_text(emp::last_raise_year, date->year);
        }
    }
    if (entry[Field::vac_term_flag] == "T" && date) {
        record.set_text(emp::termination_month, date->month);
        record.set_text(emp::termination_day, date->day);
        record.set_text(emp::termination_year, date->year);
    }
    const std::array<double, 2> left = {pay.balance_left_3, pay.balance_left_4};
    for (std::size_t k = 0; k < 2; ++k) {
        if (left[k] == 0 && working.number(kBalance[k]) != 0)
            record.set_text(kStanding[k], "   0.00");
        record.set_text(kBalance[k], balance_text(left[k], record.layout().width(kBalance[k])));
    }
    return record;
}

std::optional<common::Record> make_pay_record(std::string_view employee_number,
                                              const common::entry::Texts& entry,
                                              const PayResult& result, const PostingTrace& trace,
                                              std::string* refused) {
    auto refuse = [&](std::string_view what) -> std::optional<common::Record> {
        if (refused) *refused = std::string(what);
        return std::nullopt;
    };
    std::optional<std::string> trace_bytes = encode_trace(trace);
    if (!trace_bytes) return refuse("FUTA/SUI WAGES");
    common::Record record(pay::layout());
    record.set_text(pay::employee_number, employee_number);
    common::set_entry_texts(record, entry);
    record.set_text(pay::filler, *trace_bytes);
    const struct {
        pay::Field field;
        double amount;
        std::string_view name;
    } amounts[] = {
        {pay::gross, result.gross, "GROSS PAY"},
        {pay::federal_tax, result.federal_tax, "FEDERAL TAX"},
        {pay::fica, result.fica, "FICA"},
        {pay::state_tax, result.state_tax, "STATE TAX"},
        {pay::sdi, result.sdi, "SDI"},
        {pay::deduction_1, result.pay_deduction[0], "DEDUCTION 1"},
        {pay::deduction_2, result.pay_deduction[1], "DEDUCTION 2"},
        {pay::deduction_3, result.pay_deduction[2], "DEDUCTION 3"},
        {pay::deduction_4, result.pay_deduction[3], "DEDUCTION 4"},
    };
    for (const auto& a : amounts) {
        const double cents = common::round_cents(a.amount);
        if (!fits_single(cents)) return refuse(a.name);
        record.set_single(a.field, cents);
    }
    return record;
}

common::Record make_check_record(std::string_view check_date, std::string_view check_number,
                                 const PayResult& pay, const common::entry::Texts& entry,
                                 const common::Record& employee) {
    namespace chk = common::chk;
    common::Record record(chk::layout());
    std::string date(check_date);
    if (date.size() == 10) date = date.substr(0, 6) + date.substr(8, 2);
    record.set_text(chk::check_date, date);
    const struct {
        std::size_t field;
        double amount;
    } amounts[] = {
        {chk::gross, pay.gross},
        {chk::federal_tax, pay.federal_tax},
        {chk::fica, pay.fica},
        {chk::state_tax, pay.state_tax},
        {chk::sdi, pay.sdi},
        {chk::tips, entry_number(entry, Field::tips)},
        {chk::meals, entry_number(entry, Field::meals)},
        {chk::deduction_1, pay.pay_deduction[0]},
        {chk::deduction_2, pay.pay_deduction[1]},
        {chk::deduction_3, pay.pay_deduction[2]},
        {chk::deduction_4, pay.pay_deduction[3]},
        {chk::net_pay, pay.net_pay},
        {chk::reg_earnings, pay.reg_earnings},
        {chk::ot_earnings, pay.ot_earnings},
        {chk::dt_earnings, pay.dt_earnings},
        {chk::bonus_amount, pay.bonus_amount},
    };
    for (const auto& a : amounts) record.set_single(a.field, common::round_cents(a.amount));
    record.set_text(chk::void_flag, "N");
    record.set_text(chk::employee_number, employee.text(emp::employee_number));
    record.set_text(chk::wc_code, is_blank(entry[Field::entry_wc_code])
                                      ? employee.text(emp::wc_code)
                                      : std::string_view(entry[Field::entry_wc_code]));
    record.set_text(chk::department, employee.text(emp::department));
    record.set_text(chk::check_number, check_number);
    const RegisterHours hours = register_hours(entry);
    record.set_int16(chk::reg_hours, hours.regular);
    record.set_int16(chk::ot_hours, hours.overtime);
    record.set_int16(chk::dt_hours, hours.double_time);
    return record;
}

RegisterHours register_hours(const common::entry::Texts& entry) {
    auto hours = [&](Field slot_1, Field slot_2) {
        long long whole =
            common::whole_number(entry_number(entry, slot_1) + entry_number(entry, slot_2));
        if (whole > 32767) whole = 32767;
        if (whole < -32768) whole = -32768;
        return static_cast<std::int16_t>(whole);
    };
    return {hours(Field::reg_hours_1, Field::reg_hours_2),
            hours(Field::ot_hours_1, Field::ot_hours_2),
            hours(Field::dt_hours_1, Field::dt_hours_2)};
}

std::string entry_group_name(const common::Record& pay_record, std::int64_t reference) {
    if (reference == 0)
        return "ENTER PAYROLL FOR EMPLOYEE " + std::string(pay_record.text(pay::employee_number));
    return "MODIFY PAYROLL ENTRY #" + std::to_string(reference);
}

platform::Result<std::int64_t> write_entry(
    const platform::Disk& disk, const common::CommonBlock& block, std::int64_t employee_record,
    const std::optional<common::Record>& working, const common::Record& ytd_record,
    const common::Record& pay_record, std::int64_t reference) {
    common::WriteGroup group(disk, block, entry_group_name(pay_record, reference));
    platform::Status status = common::mark_payroll_pending(group, block);
    if (status && working)
        status = common::write_employee(group, block, employee_record, *working,
                                        common::ext::kWorkingEmployees);
    if (status)
        status = common::write_data_record(group, block, common::ext::kWorkingYearToDate,
                                           employee_record, ytd_record);
    if (!status) return status;
    platform::Result<std::int64_t> stored = reference;
    if (reference == 0)
        stored = common::append_pay_record(group, block, pay_record);
    else
        status =
            common::write_data_record(group, block, common::ext::kPayroll, reference, pay_record);
    if (!stored) return stored.status();
    if (!status) return status;
    status = group.commit();
    if (!status) return status;
    return stored;
}

}  // namespace payroll
