// The annual limits of one check (LIMITS89).
#include "payroll/limits89.h"

#include "common/payroll_records.h"

namespace payroll {

namespace {

// What is left of an annual maximum: the amount lowered by what the year would pass the
// maximum by, never below 0; an amount that does not reach the maximum is unchanged.
// `reached` (when given) says whether it was lowered.
double within_annual_limit(double amount, double year_to_date, double limit,
                           bool* reached = nullptr) {
    double total = year_to_date + amount;
    if (reached != nullptr) *reached = total > limit;
    if (total > limit) {
        amount -= total - limit;
        if (amount < 0) amount = 0;
    }
    return amount;
}

// Taxable wages of a check under the 7,000-dollar wage base. `wages` is what the check adds
// (gross less meals for FUTA, gross for SUI); a negative gross replaces it: when the year's
// wages stand at the base exactly, only the part of the correction that brings the year's gross
// under the base counts, otherwise the whole (negative) gross.
double taxable_wages(double wages, double gross, double ytd_wages, double ytd_gross,
                     bool* reached = nullptr) {
    double taxable = within_annual_limit(wages, ytd_wages, kUnemploymentWageBase, reached);
    if (gross < 0) {
        if (ytd_wages == kUnemploymentWageBase) {
            double total = ytd_gross + gross;
            taxable = total < kUnemploymentWageBase ? total - kUnemploymentWageBase : 0;
        } else {
            taxable = gross;
        }
    }
    return taxable;
}

}  // namespace

YtdTotals ytd_totals(const common::Record& ytd_record) {
    using common::ytd::Money;
    auto year = [&](Money group) {
        return common::ytd::money(ytd_record, group, common::ytd::kYear);
    };
    YtdTotals totals;
    totals.fica = year(Money::fica);
    totals.sdi = year(Money::sdi);
    totals.gross = year(Money::gross);
    totals.futa_wages = year(Money::futa_wages);
    totals.sui_wages = year(Money::sui_wages);
    return totals;
}

double fica_of_check(double gross, double meals, char withhold_fica, bool has_override,
                     double override_amount) {
    if (has_override) return override_amount;
    return withhold_fica == 'Y' ? (gross - meals) * kFicaRate : 0;
}

double sdi_of_check(double gross, char withhold_sdi, bool has_override, double override_amount) {
    if (has_override) return override_amount;
    return withhold_sdi == 'Y' ? gross * kSdiRate : 0;
}

LimitedAmounts apply_limits(const LimitInput& check, const YtdTotals& ytd, LimitsTrace* trace) {
    auto reached = [trace](LimitTrace LimitsTrace::*limit) {
        return trace != nullptr ? &(trace->*limit).limit_reached : nullptr;
    };
    LimitedAmounts limited;
    limited.fica =
        within_annual_limit(check.fica, ytd.fica, kFicaAnnualLimit, reached(&LimitsTrace::fica));
    limited.sdi =
        within_annual_limit(check.sdi, ytd.sdi, kSdiAnnualLimit, reached(&LimitsTrace::sdi));
    bool payee_1099 = check.form_1099 == '1';
    const bool futa_counted = check.withhold_fica != 'N' && !payee_1099;
    const bool sui_counted = check.withhold_sdi == 'Y' && !payee_1099;
    if (futa_counted) {
        limited.futa_wages = taxable_wages(check.gross - check.meals, check.gross, ytd.futa_wages,
                                           ytd.gross, reached(&LimitsTrace::futa));
    }
    if (sui_counted) {
        limited.sui_wages = taxable_wages(check.gross, check.gross, ytd.sui_wages, ytd.gross,
                                          reached(&LimitsTrace::sui));
    }
    if (trace != nullptr) {
        auto note = [](LimitTrace& t, double before, double year_to_date, double limit,
                       double amount) {
            t.before_limit = before;
            t.year_to_date = year_to_date;
            t.limit = limit;
            t.left = limit - year_to_date;
            t.amount = amount;
        };
        note(trace->fica, check.fica, ytd.fica, kFicaAnnualLimit, limited.fica);
        trace->fica.wage_base = kFicaWageBase;
        note(trace->sdi, check.sdi, ytd.sdi, kSdiAnnualLimit, limited.sdi);
        trace->sdi.wage_base = kSdiWageBase;
        trace->futa.subject = futa_counted;
        trace->futa.wages = check.gross - check.meals;
        trace->futa.wage_base = kUnemploymentWageBase;
        trace->sui.subject = sui_counted;
        trace->sui.wages = check.gross;
        trace->sui.wage_base = kUnemploymentWageBase;
        if (futa_counted)
            note(trace->futa, trace->futa.wages, ytd.futa_wages, kUnemploymentWageBase,
                 limited.futa_wages);
        if (sui_counted)
            note(trace->sui, trace->sui.wages, ytd.sui_wages, kUnemploymentWageBase,
                 limited.sui_wages);
    }
    return limited;
}

}  // namespace payroll
