// Compute gross from net: the search for the gross pay whose withholding leaves a wanted net,
// and the check of the calculator's four inputs. No year-to-date totals, meals, 401(k)
// deductions, add-on or fixed amounts enter it; the figures are meant to be typed as overrides.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace payroll {

// The figures the search ends with. federal_tax carries the difference the search leaves (a
// cent or so when no trial gross gives the net exactly), so that the rounded columns satisfy
// gross − federal − FICA − state − SDI = net; the gross carries it instead where the federal
// column would go below 0 or the status is exempt. Amounts are as the search holds them (gross and
// the taxes not rounded); show them through the two-decimal mask.
struct GrossFromNet {
    double gross = 0;
    double federal_tax = 0;
    double state_tax = 0;
    double fica = 0;
    double sdi = 0;
    double net_pay = 0;  // the target
    int iterations = 0;  // 1 to 100
};

// Bisection between target and twice the target. `status` "E" (exempt) withholds no federal or
// state income tax; "M", "S", "H" as in the tables. `on_iteration` (may be empty) is called
// after each trial with the iteration number, the trial gross and its net.
GrossFromNet gross_from_net_search(
    double target, char status, double exemptions, char frequency,
    const std::function<void(int iteration, double gross, double net)>& on_iteration = {});

// The first input refused, in the form's order, with its message and its field (1 net,
// 2 status, 3 exemptions, 4 frequency); nothing when all four are accepted. The texts are the
// form's field values.
struct GrossFromNetError {
    std::string_view message;
    int field;
};
std::optional<GrossFromNetError> validate_gross_from_net(std::string_view net,
                                                         std::string_view status,
                                                         std::string_view exemptions,
                                                         std::string_view frequency);

}  // namespace payroll
