// Compute gross from net: a bisection on the trial gross. Each trial withholds federal and
// state tax by the tables and FICA and SDI at their rates (capped at the annual maximums, as if
// this were the year's only check), rounds the five amounts separately and compares the net.
#include "main/gross_from_net.h"

#include "common/money.h"
#include "main/f_tax89.h"
#include "main/limits89.h"
#include "main/s_tax89.h"

namespace taly {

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
    // The net is compared with the target as the doubles they are. A rounded net (cents ×
    // 0.01) and the typed decimal can differ in their last bit, so a search may pass a gross
    // that gives the net; the federal column then takes the difference, as it does when the
    // separately rounded amounts step over a cent.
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

        if (trial.net_pay < target) low = trial.gross + kSearchStep;
        if (trial.net_pay > target) high = trial.gross - kSearchStep;
        if (trial.net_pay == target) low = high + 1;
        if (trial.iterations >= kMaximumIterations) low = high + 1;
    }
    // What the search could not close goes into the federal column.
    trial.federal_tax += common::round_cents(trial.net_pay) - common::round_cents(target);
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

}  // namespace taly
