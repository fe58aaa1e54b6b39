// The company part of the shared block from the company fields.
#include "setup/company_block.h"

#include "common/money.h"
#include "common/names.h"

namespace setup {

namespace {

// A rate from its whole-percent field and its tenths digit, as a fraction.
double rate_fraction(const std::string& whole_percent, const std::string& tenths) {
    double whole = static_cast<double>(common::whole_number(common::basic_val(whole_percent)));
    return (whole + common::basic_val(tenths) / 10) / 100;
}

// The description without its trailing blanks, right-aligned to 15 characters.
std::string right_aligned_name(const std::string& description) {
    constexpr std::size_t kWidth = 15;
    std::string name = common::rtrim(description);
    if (name.size() >= kWidth) return name.substr(0, kWidth);
    return std::string(kWidth - name.size(), ' ') + name;
}

}  // namespace

std::string printer_codes(std::span<const std::string> code_fields) {
    std::string codes;
    for (const std::string& field : code_fields) {
        if (field.find_first_not_of(' ') == std::string::npos) continue;
        long long code = common::whole_number(common::basic_val(field));
        if (code < 0 || code > 255) continue;
        codes += static_cast<char>(static_cast<unsigned char>(code));
    }
    return codes;
}

void fill_company_part(const CompanyFields& fields, common::CommonBlock& block) {
    namespace f = common::company;
    block.company_prefix = std::string(common::kCompanyPrefix);
    block.owners = fields[f::owners];
    block.company_name = fields[f::company_name];
    block.company_address = fields[f::street_address];
    block.company_city = fields[f::city_state_zip];
    block.company_phone =
        fields[f::phone_area] + " " + fields[f::phone_exchange] + "-" + fields[f::phone_number];
    block.pay_frequency = fields[f::pay_frequency];
    block.federal_id = fields[f::federal_id];
    block.state_id = fields[f::state_id];
    block.sui_rate = rate_fraction(fields[f::sui_percent], fields[f::sui_tenths]);
    block.training_rate = rate_fraction(fields[f::training_percent], fields[f::training_tenths]);
    for (std::size_t d = 0; d < block.deduction_names.size(); ++d)
        block.deduction_names[d] = right_aligned_name(fields[f::deduction_name_1 + d]);
    block.stub_mode = fields[f::stub_mode];
    std::span<const std::string> all(fields);
    block.condensed_print = printer_codes(all.subspan(f::condensed_code_1, f::kPrinterCodes));
    block.normal_print = printer_codes(all.subspan(f::normal_code_1, f::kPrinterCodes));
}

}  // namespace setup
