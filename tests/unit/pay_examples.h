// The 1989 worked checks that the trace and the "why is the tax this much?" panel are proved
// on: a weekly single, a married biweekly, a check over the FICA limit and one with a 401(k).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/emp_layout.h"
#include "common/payroll_records.h"
#include "payroll/calculate_pay.h"

namespace pay_examples {

namespace emp = common::emp;
namespace entry = common::entry;

using EmployeeFields = std::initializer_list<std::pair<emp::Field, std::string_view>>;
using EntryValues = std::initializer_list<std::pair<entry::Field, std::string_view>>;

// The worked example's employee (weekly, hourly at 10.00, single with 1 exemption, FICA and SDI
// withheld, standing deduction 1 of 10.00), then the given fields right-aligned.
inline common::Record employee(EmployeeFields fields = {}) {
    common::Record record(emp::layout());
    record.set_text(emp::employee_number, "0012");
    record.set_text(emp::first_name, "JOHN");
    record.set_text(emp::middle_initial, "Q");
    record.set_text(emp::last_name, "SMITH");
    record.set_text(emp::exemption_status, "S");
    record.set_right(emp::exemptions, "1");
    record.set_right(emp::pay_rate_1, "10.00");
    record.set_text(emp::pay_type_1, "H");
    record.set_text(emp::pay_type_2, "H");
    record.set_text(emp::employee_frequency, "W");
    record.set_text(emp::withhold_fica, "Y");
    record.set_text(emp::withhold_sdi, "Y");
    record.set_right(emp::deduction_1, "10.00");
    for (auto [field, value] : fields) record.set_right(field, value);
    return record;
}

// A new entry (blank values, 100.00 in the commission percent), then the given values
// right-aligned as the form editor leaves them.
inline entry::Texts make_entry(EntryValues values = {}) {
    entry::Texts texts;
    for (std::size_t i = 0; i < entry::kFieldCount; ++i)
        texts[i].assign(entry::layout().width(i), ' ');
    texts[entry::bonus_percent] = "100.00";
    for (auto [field, value] : values) {
        std::string& text = texts[field];
        text.assign(text.size(), ' ');
        const std::size_t length = std::min(value.size(), text.size());
        text.replace(text.size() - length, length, value.substr(0, length));
    }
    return texts;
}

inline payroll::CompanyPaySettings company(std::string_view name_3 = "           LOAN") {
    payroll::CompanyPaySettings settings;
    settings.pay_frequency = 'W';
    settings.deduction_names = {"     UNION DUES", "      401K PLAN", std::string(name_3),
                                "        UNIFORM"};
    settings.period_to = "06-30-1989";
    return settings;
}

struct Example {
    const char* what;
    common::Record employee;
    entry::Texts entry;
    payroll::YtdTotals ytd;
    payroll::CompanyPaySettings company;
};

inline std::vector<Example> worked_examples() {
    return {
        // 40 hours and 5 overtime at 10.00: gross 475.00, federal 69.94, state 16.65.
        {"weekly single",
         employee(),
         make_entry({{entry::reg_hours_1, "40"}, {entry::ot_hours_1, "5"}}),
         {},
         company()},
        // A salary of 1600.00 every two weeks, married with 2 exemptions.
        {"married biweekly",
         employee({{emp::pay_rate_1, "1600.00"},
                   {emp::pay_type_1, "S"},
                   {emp::employee_frequency, "B"},
                   {emp::exemption_status, "M"},
                   {emp::exemptions, "2"}}),
         make_entry(),
         {},
         company()},
        // The weekly check with 3600.00 FICA withheld this year: 4.80 left under 3604.80, and
        // the FUTA and SUI wages at their 7,000.00.
        {"over the FICA limit",
         employee(),
         make_entry({{entry::reg_hours_1, "40"}, {entry::ot_hours_1, "5"}}),
         {3600.00, 100.00, 47900.00, 7000.00, 7000.00},
         company()},
        // A gross of 1000.00 with 50.00 to a 401(k) plan (deduction 3): income taxes on 950.00.
        {"401(k)",
         employee({{emp::deduction_3, "50.00"}}),
         make_entry({{entry::gross_override, "1000.00"}}),
         {},
         company("      401K PLAN")},
    };
}

// One check worked with its trace.
struct Traced {
    payroll::PayResult pay;
    payroll::PayTrace trace;
    common::Record employee;  // as the calculation left it
};

inline Traced traced(const Example& example) {
    Traced t{{}, {}, example.employee};
    t.pay =
        payroll::calculate_pay(example.entry, t.employee, example.ytd, example.company, &t.trace);
    return t;
}

}  // namespace pay_examples
