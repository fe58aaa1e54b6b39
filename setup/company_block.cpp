// The company part of the shared block from the company fields.
#include "setup/company_block.h"

#include "common/money.h"
#include "common/names.h"

namespace setup {

namespace {

// Field i (1-based) of the form.
const std::string& company_field(const CompanyFields& fields, int i) {
    return fields[static_cast<std::size_t>(i - 1)];
}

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

constexpr int kFirstCondensedCode = 20;
constexpr int kFirstNormalCode = 30;
constexpr int kCodesPerMode = 10;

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
    auto f = [&](int i) -> const std::string& { return company_field(fields, i); };
    block.company_prefix = std::string(common::kCompanyPrefix);
    block.owners = f(1);
    block.company_name = f(2);
    block.company_address = f(3);
    block.company_city = f(4);
    block.company_phone = f(5) + " " + f(6) + "-" + f(7);
    block.pay_frequency = f(8);
    block.federal_id = f(9);
    block.state_id = f(10);
    block.sui_rate = rate_fraction(f(11), f(12));
    block.training_rate = rate_fraction(f(13), f(14));
    for (int d = 0; d < 4; ++d)
        block.deduction_names[static_cast<std::size_t>(d)] = right_aligned_name(f(15 + d));
    block.stub_mode = f(19);
    std::span<const std::string> all(fields);
    block.condensed_print = printer_codes(all.subspan(kFirstCondensedCode - 1, kCodesPerMode));
    block.normal_print = printer_codes(all.subspan(kFirstNormalCode - 1, kCodesPerMode));
}

}  // namespace setup
