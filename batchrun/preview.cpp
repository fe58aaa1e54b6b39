// The run's preview (batchrun.h): what the plan will print, in lines of 78 columns that the
// screen pages through and the register printer prints as they are.
#include <string>

#include "batchrun/batchrun.h"
#include "common/check_register.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/print_mask.h"

namespace batchrun {

namespace {

namespace chk = common::chk;
namespace emp = common::emp;

// A line: check number, employee number, name, then five amounts of 11 columns: gross, taxes,
// tips and meals, deductions, net pay (78 columns in all).
constexpr std::string_view kAmountsMask = " #######.## #######.## #######.## #######.## #######.##";
constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kBeforeAmounts = 5 + 1 + 4 + 1 + kNameWidth;

std::string amounts(double gross, double taxes, double tips_and_meals, double deductions,
                    double net) {
    return common::print_using(kAmountsMask, {gross, taxes, tips_and_meals, deductions, net});
}

double dollars(long long cents) {
    return static_cast<double>(cents) / 100;
}

std::string name_of(const common::Record& employee) {
    std::string name = common::rtrim(employee.text(emp::first_name)) + " " +
                       common::rtrim(employee.text(emp::last_name));
    name.resize(kNameWidth, ' ');
    return name;
}

// One planned check from its register record, as the run summary reads the register.
std::string check_line(const common::Record& r, const PlannedCheck& check) {
    auto s = [&](std::size_t field) { return static_cast<double>(r.single(field)); };
    return std::string(r.text(chk::check_number)) + " " +
           std::string(r.text(chk::employee_number)) + " " + name_of(check.employee) +
           amounts(s(chk::gross),
                   s(chk::federal_tax) + s(chk::fica) + s(chk::state_tax) + s(chk::sdi),
                   s(chk::tips) + s(chk::meals),
                   s(chk::deduction_1) + s(chk::deduction_2) + s(chk::deduction_3) +
                       s(chk::deduction_4),
                   s(chk::net_pay));
}

}  // namespace

std::vector<common::Record> planned_register_records(const RunHeader& header, const Plan& plan) {
    std::vector<common::Record> records;
    records.reserve(plan.checks.size());
    for (std::size_t i = 0; i < plan.checks.size(); ++i)
        records.push_back(register_record(header, plan.checks[i],
                                          header.first_check + static_cast<long long>(i)));
    return records;
}

Preview preview_of(const common::CommonBlock& block, const RunLog& log, const Plan& plan) {
    const RunHeader& h = log.header;
    const std::vector<common::Record> records = planned_register_records(h, plan);
    Preview p;
    p.totals = totals_of(records);
    p.heading = {
        "PAYROLL RUN PREVIEW   " + common::rtrim(block.company_name),
        "CHECK DATE: " + h.check_date + "   PERIOD ENDING: " + h.period_ending +
            "   FIRST CHECK: " + common::zero_pad(h.first_check, 5),
        "",
        std::string("CHECK EMP# NAME").append(kBeforeAmounts - 15, ' ') +
            "      GROSS      TAXES TIPS/MEALS DEDUCTIONS    NET PAY",
    };
    for (std::size_t i = 0; i < records.size(); ++i)
        p.body.push_back(check_line(records[i], plan.checks[i]));
    if (!log.not_paid.empty()) {
        p.body.emplace_back();
        p.body.push_back("ENTRIES NOT PAID: " + std::to_string(log.not_paid.size()));
        for (const NotPaid& n : log.not_paid)
            p.body.push_back("  ENTRY " + std::to_string(n.reference) + "  EMPLOYEE " +
                             (n.employee_number.empty() ? std::string("----") : n.employee_number) +
                             "  " + n.reason + (n.stays ? "  (STAYS IN THE PAYROLL)" : ""));
    }

    const RunTotals& t = p.totals;
    std::string count =
        "TOTALS  " + std::to_string(t.checks) + (t.checks == 1 ? " CHECK" : " CHECKS");
    count.resize(kBeforeAmounts, ' ');
    p.summary.push_back(
        count + amounts(dollars(t.gross), dollars(t.federal_tax + t.fica + t.state_tax + t.sdi),
                        dollars(t.tips_and_meals), dollars(t.deductions), dollars(t.net)));
    p.summary.push_back(common::print_using(
        "  TAXES: FEDERAL #######.##  FICA ######.##  STATE "
        "######.##  SDI #####.##",
        {dollars(t.federal_tax), dollars(t.fica), dollars(t.state_tax), dollars(t.sdi)}));
    const long long forms = static_cast<long long>(plan.checks.size());
    if (forms == 0) {
        p.summary.push_back("CHECK FORMS: NONE - NO CHECK TO PRINT");
    } else {
        p.summary.push_back("CHECK FORMS: " + std::to_string(forms) +
                            (block.stub_mode == "C" ? " (STUB AND CHECK)" : " (STUB ONLY)") +
                            ", NUMBERS " + common::zero_pad(h.first_check, 5) + " TO " +
                            common::zero_pad(h.first_check + forms - 1, 5) + " + ALIGNMENT FORMS");
    }
    return p;
}

}  // namespace batchrun
