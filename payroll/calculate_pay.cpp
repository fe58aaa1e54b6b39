// The pay calculation of one check. Steps, in this order, each seeing the results of the earlier
// ones:
//   1 record_changed := 0          7 federal tax on the taxable gross (f_tax89)
//   2 effective pay frequency      8 state tax on the taxable gross (s_tax89)
//   3 earnings of the rate slots   9 FICA and SDI on the full gross (limits89)
//   4 bonus, gross, override       10 form-1099 payees: nothing withheld
//   5 deductions and balances      11 annual limits, FUTA and SUI wages (limits89)
//   6 taxable gross (401(k))       12 rounding to cents and net pay
// All arithmetic is double; hours and rates are read from their texts where they are used.
#include "payroll/calculate_pay.h"

#include "common/emp_layout.h"
#include "common/money.h"
#include "payroll/f_tax89.h"
#include "payroll/s_tax89.h"
#include "platform/calendar.h"

namespace payroll {

namespace {

namespace emp = common::emp;
using EntryField = common::entry::Field;
using enum common::entry::Field;

char letter(const common::Record& record, emp::Field field) {
    return record.text(field)[0];
}

// The entry texts read as the calculation reads them, each once: a value of only spaces (or
// empty) is blank; numbers are VAL of the text (blank reads 0).
class EntryView {
  public:
    explicit EntryView(const common::entry::Texts& texts) : texts_(texts) {
        for (std::size_t i = 0; i < common::entry::kFieldCount; ++i) {
            blank_[i] = texts[i].find_first_not_of(' ') == std::string::npos;
            number_[i] = blank_[i] ? 0 : common::basic_val(texts[i]);
        }
    }
    std::string_view text(EntryField field) const { return texts_[field]; }
    bool is_blank(EntryField field) const { return blank_[field]; }
    double number(EntryField field) const { return number_[field]; }
    // The first character of a one-letter value; a space when blank.
    char letter(EntryField field) const { return texts_[field].empty() ? ' ' : texts_[field][0]; }

  private:
    const common::entry::Texts& texts_;
    std::array<bool, common::entry::kFieldCount> blank_{};
    std::array<double, common::entry::kFieldCount> number_{};
};

// The entry and employee fields of one rate slot.
struct RateSlot {
    EntryField reg_hours;
    EntryField ot_hours;
    EntryField dt_hours;
    EntryField temp_rate;
    EntryField perm_rate;
    emp::Field pay_rate;
    emp::Field pay_type;
};

constexpr std::array<RateSlot, 2> kRateSlots = {{
    {reg_hours_1, ot_hours_1, dt_hours_1, temp_rate_1, perm_rate_1, emp::pay_rate_1,
     emp::pay_type_1},
    {reg_hours_2, ot_hours_2, dt_hours_2, temp_rate_2, perm_rate_2, emp::pay_rate_2,
     emp::pay_type_2},
}};

// Salaried overtime and double time: salary × hours × factor ÷ divisor. The twice-a-month and
// monthly factors (1.5 and 2 over 86.66 and 173.33 hours) are 32-bit floats; a frequency not
// listed (daily) earns none.
struct SalariedOvertime {
    char frequency;
    double overtime_factor;
    double double_time_factor;
    double divisor;
};

constexpr std::array<SalariedOvertime, 5> kSalariedOvertime = {{
    {'W', 1.5, 2, 40},
    {'B', 1.5, 2, 80},
    {'S', 0.017309023f, 0.023078697f, 1},
    {'M', 0.008654012f, 0.011538683f, 1},
    {'A', 1.5, 2, 2080},
}};

const SalariedOvertime* salaried_overtime(char frequency) {
    for (const SalariedOvertime& row : kSalariedOvertime) {
        if (row.frequency == frequency) return &row;
    }
    return nullptr;
}

struct SlotEarnings {
    double regular = 0;
    double overtime = 0;
    double double_time = 0;
};

// Step 3 for one slot: the rate changes into the in-memory record, then the earnings.
SlotEarnings slot_earnings(const RateSlot& slot, const EntryView& entry, common::Record& employee,
                           char frequency, const std::optional<PeriodDate>& raise_date,
                           PayResult& result) {
    if (!entry.is_blank(slot.perm_rate)) {
        employee.set_text(slot.pay_rate, entry.text(slot.perm_rate));
        if (raise_date) {
            employee.set_text(emp::last_raise_month, raise_date->month);
            employee.set_text(emp::last_raise_day, raise_date->day);
            employee.set_text(emp::last_raise_year, raise_date->year);
        }
        result.record_changed = true;
    }
    // The temporary rate is paid on this check; the permanent one (set above) is what stays.
    if (!entry.is_blank(slot.temp_rate)) {
        employee.set_text(slot.pay_rate, entry.text(slot.temp_rate));
    }

    SlotEarnings earnings;
    char type = letter(employee, slot.pay_type);
    if (type == 'H') {
        earnings.regular =
            common::round_cents(employee.number(slot.pay_rate) * entry.number(slot.reg_hours));
        earnings.overtime =
            common::round_cents(employee.number(slot.pay_rate) * entry.number(slot.ot_hours) * 1.5);
        earnings.double_time =
            common::round_cents(employee.number(slot.pay_rate) * entry.number(slot.dt_hours) * 2);
    } else if (type == 'S') {
        // The rate is the salary of one pay period, whatever the hours.
        earnings.regular = employee.number(slot.pay_rate);
        if (const SalariedOvertime* row = salaried_overtime(frequency)) {
            earnings.overtime = employee.number(slot.pay_rate) * entry.number(slot.ot_hours) *
                                row->overtime_factor / row->divisor;
            earnings.double_time = employee.number(slot.pay_rate) * entry.number(slot.dt_hours) *
                                   row->double_time_factor / row->divisor;
        }
    }
    return earnings;
}

// Step 5, for deduction 3 or 4 with a declining balance: what is left; a deduction larger
// than what is owed (the balance would change sign) takes only what is owed.
void count_down_balance(double balance, double& deduction, double& balance_left) {
    balance_left = balance - deduction;
    if ((balance < 0 && balance_left > 0) || (balance > 0 && balance_left < 0)) {
        deduction = balance;
        balance_left = 0;
    }
}

}  // namespace

std::optional<PeriodDate> period_date(std::string_view period_to) {
    if (period_to.size() != 10 || period_to[2] != '-' || period_to[5] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (period_to[i] < '0' || period_to[i] > '9') return std::nullopt;
    }
    int month = (period_to[0] - '0') * 10 + (period_to[1] - '0');
    int day = (period_to[3] - '0') * 10 + (period_to[4] - '0');
    int year = 0;
    for (std::size_t i = 6; i < 10; ++i) year = year * 10 + (period_to[i] - '0');
    if (!platform::calendar::is_valid_date(month, day, year)) return std::nullopt;
    return PeriodDate{std::string(period_to.substr(0, 2)), std::string(period_to.substr(3, 2)),
                      std::string(period_to.substr(6, 4))};
}

CompanyPaySettings company_pay_settings(const common::CommonBlock& block, std::string_view today) {
    CompanyPaySettings settings;
    settings.pay_frequency = block.pay_frequency.empty() ? ' ' : block.pay_frequency[0];
    settings.deduction_names = block.deduction_names;
    settings.period_to = period_date(block.period_to) ? block.period_to : std::string(today);
    return settings;
}

std::string balance_text(double balance, std::size_t width) {
    std::string text = common::money_text(balance);
    if (text.size() > width && text[0] == ' ') text.erase(0, 1);
    return text;
}

PayResult calculate_pay(const common::entry::Texts& payroll_entry, common::Record& employee,
                        const YtdTotals& ytd, const CompanyPaySettings& company, PayTrace* trace) {
    const EntryView entry(payroll_entry);
    if (trace != nullptr) *trace = PayTrace{};

    // Step 1.
    PayResult result;
    result.record_changed = false;

    // Step 2: the employee's frequency, else the company's; an alternate one for this pay only.
    if (letter(employee, emp::employee_frequency) == ' ') {
        employee.set_text(emp::employee_frequency, std::string(1, company.pay_frequency));
    }
    if (entry.letter(alt_frequency) != ' ') {
        employee.set_text(emp::employee_frequency, std::string(1, entry.letter(alt_frequency)));
    }
    const char frequency = letter(employee, emp::employee_frequency);
    result.pay_frequency = frequency;
    if (trace != nullptr) {
        trace->frequency = frequency;
        trace->periods = pay_periods_per_year(frequency);
    }

    // Step 3: with a union rate in slot 2 only slot 1 is worked, and every slot-1 hour earns
    // the union rate once more.
    if (entry.letter(vac_term_flag) != ' ') result.record_changed = true;
    const bool union_rate = letter(employee, emp::pay_type_2) == 'U';
    std::size_t slots = 2;
    if (union_rate) {
        slots = 1;
        result.union_amount =
            (entry.number(reg_hours_1) + entry.number(ot_hours_1) + entry.number(dt_hours_1)) *
            employee.number(emp::pay_rate_2);
    }
    const std::optional<PeriodDate> raise_date = period_date(company.period_to);
    for (std::size_t i = 0; i < slots; ++i) {
        SlotEarnings earnings =
            slot_earnings(kRateSlots[i], entry, employee, frequency, raise_date, result);
        result.reg_earnings += earnings.regular;
        result.ot_earnings += earnings.overtime;
        result.dt_earnings += earnings.double_time;
    }

    // Step 4: the gross, added in this order.
    result.bonus_amount = entry.number(bonus_base) * entry.number(bonus_percent) / 100;
    const double tips_amount = entry.number(tips);
    const double meals_amount = entry.number(meals);
    double gross = tips_amount + meals_amount + result.reg_earnings + result.ot_earnings +
                   result.dt_earnings + result.bonus_amount + result.union_amount;
    if (!entry.is_blank(gross_override)) gross = entry.number(gross_override);
    if (result.reg_earnings == 0) result.reg_earnings = gross;
    if (trace != nullptr) {
        trace->gross = gross;
        trace->gross_overridden = !entry.is_blank(gross_override);
        trace->tips = tips_amount;
        trace->meals = meals_amount;
    }

    // Step 5: deductions; a union rate's amount is taken off again as deduction 4.
    static constexpr std::array<EntryField, 4> kOverrides = {
        deduction_override_1, deduction_override_2, deduction_override_3, deduction_override_4};
    static constexpr std::array<emp::Field, 4> kStanding = {emp::deduction_1, emp::deduction_2,
                                                            emp::deduction_3, emp::deduction_4};
    std::array<double, 4>& deduction = result.pay_deduction;
    for (std::size_t k = 0; k < 4; ++k) {
        deduction[k] = entry.is_blank(kOverrides[k]) ? employee.number(kStanding[k])
                                                     : entry.number(kOverrides[k]);
    }
    if (union_rate) deduction[3] = result.union_amount;
    const double balance_3 = employee.number(emp::balance_3);
    const double balance_4 = employee.number(emp::balance_4);
    if (balance_3 != 0 || balance_4 != 0) {
        const common::RecordLayout& layout = employee.layout();
        if (balance_3 != 0) {
            count_down_balance(balance_3, deduction[2], result.balance_left_3);
            employee.set_text(emp::balance_3,
                              balance_text(result.balance_left_3, layout.width(emp::balance_3)));
        }
        if (balance_4 != 0) {
            count_down_balance(balance_4, deduction[3], result.balance_left_4);
            employee.set_text(emp::balance_4,
                              balance_text(result.balance_left_4, layout.width(emp::balance_4)));
        }
        result.record_changed = true;
    }

    // Step 6: income taxes are on the gross less the 401(k) deductions (3 and 4 only).
    double taxable_gross = gross;
    const bool pretax_3 = common::is_401k_deduction(3, company.deduction_names[2]);
    const bool pretax_4 = common::is_401k_deduction(4, company.deduction_names[3]);
    if (pretax_3) taxable_gross -= deduction[2];
    if (pretax_4) taxable_gross -= deduction[3];
    if (taxable_gross < 0) taxable_gross = 0;
    if (trace != nullptr) {
        trace->pretax_401k = {pretax_3 ? deduction[2] : 0, pretax_4 ? deduction[3] : 0};
        trace->taxable_gross = taxable_gross;
    }

    // Steps 7 and 8.
    double federal_tax =
        federal_tax_of_check(taxable_gross, employee, frequency, entry.text(federal_override),
                             trace != nullptr ? &trace->federal : nullptr);
    double state_tax =
        state_tax_of_check(taxable_gross, employee, frequency, entry.text(state_override),
                           trace != nullptr ? &trace->state : nullptr);

    // Step 9: on the full gross, not yet rounded.
    double fica = fica_of_check(gross, meals_amount, letter(employee, emp::withhold_fica),
                                !entry.is_blank(fica_override), entry.number(fica_override));
    double sdi = sdi_of_check(gross, letter(employee, emp::withhold_sdi),
                              !entry.is_blank(sdi_override), entry.number(sdi_override));
    if (trace != nullptr) {
        LimitTrace& f = trace->limits.fica;
        f.subject = letter(employee, emp::withhold_fica) == 'Y';
        f.overridden = !entry.is_blank(fica_override);
        f.wages = gross - meals_amount;
        f.rate = kFicaRate;
        LimitTrace& s = trace->limits.sdi;
        s.subject = letter(employee, emp::withhold_sdi) == 'Y';
        s.overridden = !entry.is_blank(sdi_override);
        s.wages = gross;
        s.rate = kSdiRate;
    }

    // Step 10: a form-1099 payee has nothing withheld, overrides and fixed amounts included.
    const char form_1099 = letter(employee, emp::form_1099);
    if (trace != nullptr) trace->form_1099 = form_1099 == '1';
    if (form_1099 == '1') {
        federal_tax = 0;
        fica = 0;
        state_tax = 0;
        sdi = 0;
    }

    // Step 11.
    LimitInput check;
    check.gross = gross;
    check.meals = meals_amount;
    check.fica = fica;
    check.sdi = sdi;
    check.withhold_fica = letter(employee, emp::withhold_fica);
    check.withhold_sdi = letter(employee, emp::withhold_sdi);
    check.form_1099 = form_1099;
    LimitedAmounts limited = apply_limits(check, ytd, trace != nullptr ? &trace->limits : nullptr);
    result.futa_wages = limited.futa_wages;
    result.sui_wages = limited.sui_wages;

    // Step 12: round the gross and the taxes (not the deductions, typed with cents); tips and
    // meals are part of the gross but were already received.
    result.gross = common::round_cents(gross);
    result.federal_tax = common::round_cents(federal_tax);
    result.fica = common::round_cents(limited.fica);
    result.state_tax = common::round_cents(state_tax);
    result.sdi = common::round_cents(limited.sdi);
    result.net_pay = common::round_cents(
        result.gross - tips_amount - meals_amount - result.federal_tax - result.fica -
        result.state_tax - result.sdi - deduction[0] - deduction[1] - deduction[2] - deduction[3]);
    return result;
}

}  // namespace payroll
