// Compute gross from net: a bisection on the trial gross. Each trial withholds federal and
// state tax by the tables and FICA and SDI at their rates (capped at the annual maximums, as if
// this were the year's only check), rounds the five amounts separately and compares the net.
#include "payroll/gross_from_net.h"

#include "common/money.h"
#include "payroll/f_tax89.h"
#include "payroll/limits89.h"
#include "payroll/s_tax89.h"

namespace payroll {

namespace {

// A hair under half a cent: the interval ends move past the trial gross by this much.
constexpr double kSearchStep = 0.005f;
constexpr int kMaximumIterations = 100;

bool one_of(std::string_view text, std::string_view letters) {
    return !text.empty() && letters.find(text[0]) != std::string_view::npos;
}

}  // namespace

GrossFromNet gross_from_net_search(
    double target, char status, double exemptions, char frequency,
    const std::function<void(int iteration, double gross, double net)>& on_iteration) {
    // The net is compared with the target in whole cents: a rounded net (cents × 0.01) and the
    // typed decimal can differ in their last bit (8207 × 0.01 is not the double of 82.07), and
    // as doubles the equality would never hold and the search would pass the gross it wants.
    const long long target_cents = common::whole_cents(target);
    GrossFromNet trial;
    double low = target;
    double high = 2 * target;
    while (low <= high) {
        ++trial.iterations;
        trial.gross = (low + high) * 0.5;
        if (status != 'E') {
            trial.federal_tax = federal_withholding(trial.gross, status, exemptions, frequency);
            trial.state_tax = state_withholding(trial.gross, status, exemptions, frequency);
        } else {
            trial.federal_tax = 0;
            trial.state_tax = 0;
        }
        trial.fica = kFicaRate * trial.gross;
        if (trial.fica > kFicaAnnualLimit) trial.fica = kFicaAnnualLimit;
        trial.sdi = kSdiRate * trial.gross;
        if (trial.sdi > kSdiAnnualLimit) trial.sdi = kSdiAnnualLimit;
        trial.net_pay = common::round_cents(
            common::round_cents(trial.gross) - common::round_cents(trial.federal_tax) -
            common::round_cents(trial.state_tax) - common::round_cents(trial.fica) -
            common::round_cents(trial.sdi));
        if (on_iteration) on_iteration(trial.iterations, trial.gross, trial.net_pay);

        const long long net_cents = common::whole_cents(trial.net_pay);
        if (net_cents < target_cents) low = trial.gross + kSearchStep;
        if (net_cents > target_cents) high = trial.gross - kSearchStep;
        if (net_cents == target_cents) low = high + 1;
        if (trial.iterations >= kMaximumIterations) low = high + 1;
    }
    // What the search could not close (a cent or so where the separately rounded amounts step
    // over the net) goes into the federal column; where that would show a tax the employee
    // does not owe (a negative one, or any for an exempt status) it goes into the gross.
    const long long left_cents = common::whole_cents(trial.net_pay) - target_cents;
    if (left_cents != 0) {
        const long long federal_cents = common::whole_cents(trial.federal_tax);
        if (status == 'E' || federal_cents + left_cents < 0) {
            trial.gross = static_cast<double>(common::whole_cents(trial.gross) - left_cents) * 0.01;
        } else {
            trial.federal_tax = static_cast<double>(federal_cents + left_cents) * 0.01;
        }
    }
    trial.net_pay = target;
    return trial;
}

std::optional<GrossFromNetError> validate_gross_from_net(std::string_view net,
                                                         std::string_view status,
                                                         std::string_view exemptions,
                                                         std::string_view frequency) {
    if (common::basic_val(net) < 0) return GrossFromNetError{"NET MUST BE GREATER THAN 0", 1};
    if (!one_of(status, "ESHM")) return GrossFromNetError{"INVALID EXEMPTION STATUS", 2};
    if (common::basic_val(exemptions) < 0) {
        return GrossFromNetError{"EXEMPTIONS MUST BE GREATER THAN 0", 3};
    }
    // Daily pay is not offered here, although the prompt lists it.
    if (!one_of(frequency, "AMSBW")) return GrossFromNetError{"INVALID PAY FREQUENCY", 4};
    return std::nullopt;
}

}  // namespace payroll
