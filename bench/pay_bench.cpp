// Speed of the pay calculation: calculate_pay over a mixed payroll (hourly and salaried, every
// frequency and status, union rates, 401(k) plans, declining balances, tips, limits), without
// and with the trace of the "why is the tax this much?" panel, and one gross-from-net search.
// The heap allocations inside calculate_pay are counted (allocs_per_check): none either way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/emp_layout.h"
#include "payroll/calculate_pay.h"
#include "payroll/gross_from_net.h"

namespace {
std::size_t allocations = 0;  // the benchmarks run on one thread
}  // namespace

// Every allocation of this program is counted. (GCC takes the replaced pair for a mismatch.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace emp = common::emp;

struct Check {
    common::Record employee;
    common::entry::Texts entry;
    payroll::YtdTotals ytd;
};

void set_right(common::entry::Texts& entry, common::entry::Field field, std::string_view value) {
    std::string text(common::entry::layout().width(field), ' ');
    text.replace(text.size() - value.size(), value.size(), value);
    entry[field] = text;
}

std::vector<Check> mixed_payroll() {
    struct Row {
        std::string_view rate_1, type_1, rate_2, type_2, frequency, status, exemptions;
        std::string_view reg_hours, ot_hours, tips, deduction_3, balance_3;
        double ytd_gross;
    };
    const Row rows[] = {
        {"10.00", "H", "", "H", "W", "S", "1", "40", "5", "", "", "", 0},
        {"7.333", "H", "12.50", "H", "W", "M", "2", "38.5", "2", "45.00", "", "", 12000},
        {"800.00", "S", "", "H", "B", "H", "1", "80", "4", "", "50.00", "", 30000},
        {"1733.20", "S", "", "H", "S", "S", "0", "", "1", "", "100.00", "250.00", 47000},
        {"3000.00", "S", "", "H", "M", "M", "3", "", "", "", "", "", 52000},
        {"15.75", "H", "1.25", "U", "W", "M", "4", "40", "8", "", "", "", 6900},
        {"52000", "S", "", "H", "A", "S", "1", "", "", "", "", "", 0},
        {"95.00", "H", "", "H", "D", "S", "0", "8", "", "", "", "", 2000},
    };
    std::vector<Check> payroll;
    for (const Row& row : rows) {
        Check check{common::Record(emp::layout()), {}, {}};
        common::Record& e = check.employee;
        e.set_right(emp::pay_rate_1, row.rate_1);
        e.set_text(emp::pay_type_1, row.type_1);
        e.set_right(emp::pay_rate_2, row.rate_2);
        e.set_text(emp::pay_type_2, row.type_2);
        e.set_text(emp::employee_frequency, row.frequency);
        e.set_text(emp::exemption_status, row.status);
        e.set_right(emp::exemptions, row.exemptions);
        e.set_text(emp::withhold_fica, "Y");
        e.set_text(emp::withhold_sdi, "Y");
        e.set_right(emp::deduction_1, "10.00");
        e.set_right(emp::deduction_3, row.deduction_3);
        e.set_right(emp::balance_3, row.balance_3);
        check.entry[common::entry::bonus_percent] = "100.00";
        set_right(check.entry, common::entry::reg_hours_1, row.reg_hours);
        set_right(check.entry, common::entry::ot_hours_1, row.ot_hours);
        set_right(check.entry, common::entry::tips, row.tips);
        check.ytd = {row.ytd_gross * 0.0751, row.ytd_gross * 0.009, row.ytd_gross,
                     row.ytd_gross < 7000 ? row.ytd_gross : 7000,
                     row.ytd_gross < 7000 ? row.ytd_gross : 7000};
        payroll.push_back(std::move(check));
    }
    return payroll;
}

payroll::CompanyPaySettings mixed_company() {
    payroll::CompanyPaySettings company;
    company.pay_frequency = 'W';
    company.deduction_names = {"   DEDUCTION #1", "   DEDUCTION #2", "      401K PLAN",
                               "   DEDUCTION #4"};
    company.period_to = "06-30-1989";
    return company;
}

// `traced`: each check worked with its trace, as the entry screens do.
void calculate_mixed(benchmark::State& state, bool traced) {
    const std::vector<Check> payroll = mixed_payroll();
    const payroll::CompanyPaySettings company = mixed_company();
    payroll::PayTrace trace;
    std::size_t counted = 0;
    for (auto _ : state) {
        for (const Check& check : payroll) {
            common::Record working = check.employee;  // calculate_pay changes it in place
            const std::size_t before = allocations;
            payroll::PayResult result = payroll::calculate_pay(check.entry, working, check.ytd,
                                                               company, traced ? &trace : nullptr);
            counted += allocations - before;
            benchmark::DoNotOptimize(result);
            benchmark::DoNotOptimize(trace);
        }
    }
    const auto checks = state.iterations() * static_cast<long long>(payroll.size());
    state.SetItemsProcessed(checks);
    state.counters["allocs_per_check"] =
        static_cast<double>(counted) / static_cast<double>(checks > 0 ? checks : 1);
}

void BM_CalculatePayMixed(benchmark::State& state) {
    calculate_mixed(state, false);
}
BENCHMARK(BM_CalculatePayMixed);

void BM_CalculatePayMixedTraced(benchmark::State& state) {
    calculate_mixed(state, true);
}
BENCHMARK(BM_CalculatePayMixedTraced);

void BM_GrossFromNetSearch(benchmark::State& state) {
    for (auto _ : state) {
        payroll::GrossFromNet result = payroll::gross_from_net_search(300.00, 'S', 1, 'W');
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_GrossFromNetSearch);

}  // namespace
