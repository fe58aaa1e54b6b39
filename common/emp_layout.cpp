#include "common/emp_layout.h"

namespace common::emp {

const RecordLayout& layout() {
    using E = Encoding;
    static const RecordLayout kLayout("EMP", {
        {"employee_number", 4, E::kText},    {"department", 2, E::kText},
        {"last_name", 15, E::kText},         {"first_name", 10, E::kText},
        {"middle_initial", 1, E::kText},     {"street", 25, E::kText},
        {"city", 20, E::kText},              {"state", 2, E::kText},
        {"zip_code", 10, E::kText},          {"ssn", 9, E::kText},
        {"exemption_status", 1, E::kText},   {"exemptions", 2, E::kNumberText},
        {"pay_rate_1", 7, E::kNumberText},   {"pay_rate_2", 7, E::kNumberText},
        {"pay_type_1", 1, E::kText},         {"pay_type_2", 1, E::kText},
        {"wc_code", 4, E::kText},            {"deduction_1", 7, E::kNumberText},
        {"deduction_2", 7, E::kNumberText},  {"deduction_3", 7, E::kNumberText},
        {"deduction_4", 7, E::kNumberText},  {"balance_3", 8, E::kNumberText},
        {"balance_4", 8, E::kNumberText},    {"employee_frequency", 1, E::kText},
        {"phone_area", 3, E::kNumberText},   {"phone_exchange", 3, E::kNumberText},
        {"phone_line", 4, E::kNumberText},   {"job_title", 15, E::kText},
        {"form_1099", 1, E::kText},          {"birth_month", 2, E::kNumberText},
        {"birth_day", 2, E::kNumberText},    {"birth_year", 4, E::kNumberText},
        {"spouse_birth_month", 2, E::kNumberText}, {"spouse_birth_day", 2, E::kNumberText},
        {"spouse_birth_year", 4, E::kNumberText},  {"anniversary_month", 2, E::kNumberText},
        {"anniversary_day", 2, E::kNumberText},    {"anniversary_year", 4, E::kNumberText},
        {"spouse_first_name", 10, E::kText}, {"hire_month", 2, E::kNumberText},
        {"hire_day", 2, E::kNumberText},     {"hire_year", 4, E::kNumberText},
        {"last_raise_month", 2, E::kNumberText}, {"last_raise_day", 2, E::kNumberText},
        {"last_raise_year", 4, E::kNumberText},  {"termination_month", 2, E::kNumberText},
        {"termination_day", 2, E::kNumberText},  {"termination_year", 4, E::kNumberText},
        {"withhold_fica", 1, E::kText},      {"withhold_sdi", 1, E::kText},
        {"automatic_check", 1, E::kText},    {"federal_tax_to_add", 7, E::kNumberText},
        {"state_tax_to_add", 7, E::kNumberText}, {"fixed_federal_tax", 7, E::kNumberText},
        {"fixed_state_tax", 7, E::kNumberText},
    });
    return kLayout;
}

}  // namespace common::emp
