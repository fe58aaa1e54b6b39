// The employee record of .EMP and .WRK: the employee number, then the 54 fields of the employee
// form in form order (form field i is record field i for i = 1..54; form field 55, the
// employee number, is record field 0). 281 bytes, the sum of the widths. Every field is text.
#pragma once

#include "common/layout.h"

namespace common::emp {

enum Field : std::size_t {
    employee_number,  // form field 55
    department,       // form field 1
    last_name,
    first_name,
    middle_initial,
    street,
    city,
    state,
    zip_code,
    ssn,
    exemption_status,  // 10
    exemptions,
    pay_rate_1,
    pay_rate_2,
    pay_type_1,
    pay_type_2,
    wc_code,
    deduction_1,
    deduction_2,
    deduction_3,
    deduction_4,  // 20
    balance_3,
    balance_4,
    employee_frequency,
    phone_area,
    phone_exchange,
    phone_line,
    job_title,
    form_1099,
    birth_month,
    birth_day,  // 30
    birth_year,
    spouse_birth_month,
    spouse_birth_day,
    spouse_birth_year,
    anniversary_month,
    anniversary_day,
    anniversary_year,
    spouse_first_name,
    hire_month,
    hire_day,  // 40
    hire_year,
    last_raise_month,
    last_raise_day,
    last_raise_year,
    termination_month,
    termination_day,
    termination_year,
    withhold_fica,
    withhold_sdi,
    automatic_check,  // 50
    federal_tax_to_add,
    state_tax_to_add,
    fixed_federal_tax,
    fixed_state_tax,  // 54
    kFieldCount
};

const RecordLayout& layout();  // 281 bytes

// The record field of employee form field i (1..55), and back.
inline Field field_of_form(int form_field) {
    return form_field == 55 ? employee_number : static_cast<Field>(form_field);
}
inline int form_of_field(Field field) {
    return field == employee_number ? 55 : static_cast<int>(field);
}

}  // namespace common::emp
