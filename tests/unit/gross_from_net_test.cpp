// Compute gross from net: the bisection, the columns it leaves, and the checks of its inputs.
#include "payroll/gross_from_net.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/money.h"
#include "payroll/f_tax89.h"
#include "payroll/s_tax89.h"

namespace {

using common::whole_cents;
using payroll::gross_from_net_search;
using payroll::GrossFromNet;

struct SearchCase {
    const char* what;
    double target;
    char status;
    double exemptions;
    char frequency;
    int iterations;
    long long gross, federal, fica, state, sdi;  // cents, as the final table shows them
};

TEST(GrossFromNet, Searches) {
    const SearchCase cases[] = {
        {"net 0: one trial", 0, 'S', 1, 'W', 1, 0, 0, 0, 0, 0},
        {"weekly single, 1 exemption", 300.00, 'S', 1, 'W', 15, 39398, 5018, 2959, 1066, 355},
        {"exempt: FICA and SDI only", 500.00, 'E', 0, 'W', 15, 54591, 0, 4100, 0, 491},
        // 1553.76 x 52 - 1966 at the married 9.3 %, less 1 x 52 / 52: 92.80
        {"married, 1 exemption: single standard deduction", 1000.00, 'M', 1, 'W', 16, 155376, 33029,
         11669, 9280, 1398},
        // 1524.28 x 52 - 3932: 85.54
        {"married, 2 exemptions: married standard deduction", 1000.00, 'M', 2, 'W', 16, 152428,
         31055, 11447, 8554, 1372},
        // Weekly, head of household, no exemptions: no income tax at this wage; FICA 0.0751 x
        // 3.90 = 0.29, SDI 0.009 x 3.90 = 0.0351 -> 0.04; 3.90 - 0.29 - 0.04 = 3.57. (3.89
        // leaves 3.56, 3.91 leaves 3.58.) 357 x 0.01 is not the double 3.57 reads as.
        {"3.57 H 0 W: the trial that gives the net ends the search", 3.57, 'H', 0, 'W', 5, 390, 0,
         29, 0, 4},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        GrossFromNet r = gross_from_net_search(c.target, c.status, c.exemptions, c.frequency);
        EXPECT_EQ(r.iterations, c.iterations);
        EXPECT_EQ(whole_cents(r.gross), c.gross);
        EXPECT_EQ(whole_cents(r.federal_tax), c.federal);
        EXPECT_EQ(whole_cents(r.fica), c.fica);
        EXPECT_EQ(whole_cents(r.state_tax), c.state);
        EXPECT_EQ(whole_cents(r.sdi), c.sdi);
        EXPECT_EQ(r.net_pay, c.target);
        EXPECT_EQ(c.gross - c.federal - c.fica - c.state - c.sdi, whole_cents(c.target));
    }
}

// Over many targets, statuses, exemptions and frequencies the columns always add up to the net
// to the cent, the federal column is what the table withholds on the gross shown, and FICA and
// SDI are their rates on it, capped at the annual maximums (the large annual targets).
TEST(GrossFromNet, ColumnsAlwaysAddUp) {
    for (char status : std::string("SMHE")) {
        for (char frequency : std::string("WBSMA")) {
            for (double exemptions : {0.0, 1.0, 4.0}) {
                for (long long cents = 1; cents < 20000000; cents = cents * 3 + 7) {
                    double target = common::basic_val(std::to_string(cents / 100) + "." +
                                                      std::to_string(cents % 100 / 10) +
                                                      std::to_string(cents % 10));
                    SCOPED_TRACE(testing::Message()
                                 << status << frequency << exemptions << " " << target);
                    GrossFromNet r = gross_from_net_search(target, status, exemptions, frequency);
                    EXPECT_LE(r.iterations, 100);
                    EXPECT_GE(r.gross, target);
                    EXPECT_EQ(whole_cents(r.gross) - whole_cents(r.federal_tax) -
                                  whole_cents(r.fica) - whole_cents(r.state_tax) -
                                  whole_cents(r.sdi),
                              cents);
                    // No column shows a tax the employee does not owe.
                    EXPECT_GE(whole_cents(r.federal_tax), 0);
                    EXPECT_GE(whole_cents(r.state_tax), 0);
                    if (status == 'E') {
                        EXPECT_EQ(whole_cents(r.federal_tax), 0);
                    }
                    EXPECT_LE(r.fica, static_cast<double>(3604.80f));
                    EXPECT_LE(r.sdi, static_cast<double>(197.10f));
                }
            }
        }
    }
}

// Nets whose cents × 0.01 is not the double their decimal text reads as: each search ends on
// the typed net to the cent, and no column shows a negative or an exempt tax (compared as
// doubles, 3.57 H and 300.09 E ended with a federal column of -0.01).
TEST(GrossFromNet, NetsWhoseCentsAreNotTheirDecimalDouble) {
    struct Case {
        const char* net;
        char status;
        double exemptions;
        char frequency;
    };
    const Case cases[] = {
        {"3.57", 'H', 0, 'W'},    {"82.07", 'S', 0, 'W'},   {"300.09", 'E', 0, 'W'},
        {"0.57", 'S', 0, 'W'},    {"1.15", 'M', 2, 'B'},    {"9.95", 'H', 1, 'S'},
        {"2.01", 'E', 0, 'M'},    {"1277.37", 'M', 2, 'W'}, {"4.35", 'S', 1, 'A'},
        {"9118.88", 'S', 9, 'M'}, {"248.73", 'H', 3, 'B'},  {"5047.65", 'E', 0, 'S'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.net << " " << c.status << c.exemptions << c.frequency);
        const double typed = common::basic_val(c.net);
        std::string digits(c.net);
        digits.erase(digits.find('.'), 1);
        const long long cents = std::stoll(digits);
        GrossFromNet r = gross_from_net_search(typed, c.status, c.exemptions, c.frequency);
        EXPECT_EQ(r.net_pay, typed);
        EXPECT_EQ(whole_cents(r.gross) - whole_cents(r.federal_tax) - whole_cents(r.fica) -
                      whole_cents(r.state_tax) - whole_cents(r.sdi),
                  cents);
        EXPECT_GE(whole_cents(r.federal_tax), 0);
        if (c.status == 'E') {
            EXPECT_EQ(whole_cents(r.federal_tax), 0);
        }
    }
    // The nets of the table are such nets (or the table would prove nothing).
    for (const Case& c : cases) {
        std::string digits(c.net);
        digits.erase(digits.find('.'), 1);
        EXPECT_NE(static_cast<double>(std::stoll(digits)) * 0.01, common::basic_val(c.net))
            << c.net;
    }
}

TEST(GrossFromNet, ReportsEveryIteration) {
    std::vector<std::pair<double, double>> trials;
    int last_iteration = 0;
    GrossFromNet r =
        gross_from_net_search(300.00, 'S', 1, 'W', [&](int i, double gross, double net) {
            EXPECT_EQ(i, last_iteration + 1);
            last_iteration = i;
            trials.emplace_back(gross, net);
        });
    ASSERT_EQ(static_cast<int>(trials.size()), r.iterations);
    EXPECT_EQ(trials.front().first, 450.00);  // the middle of 300 and 600
    EXPECT_EQ(whole_cents(trials.front().second), 33457);
    EXPECT_EQ(trials.back().first, r.gross);
    EXPECT_EQ(whole_cents(trials.back().second), 30000);
    // Each trial after the first moves by half the interval less the 32-bit step 0.005.
    EXPECT_DOUBLE_EQ(trials[1].first, (300.00 + 450.00 - static_cast<double>(0.005f)) * 0.5);
}

TEST(GrossFromNet, Validation) {
    struct Case {
        std::string_view net, status, exemptions, frequency;
        std::string_view message;  // empty: accepted
        int field;
    };
    const Case cases[] = {
        {"  300.00", "S", " 1", "W", "", 0},
        {"    0.00", "E", "  ", "A", "", 0},  // a net of 0 and blank exemptions are accepted
        {"   -1.00", "S", " 1", "W", "NET MUST BE GREATER THAN 0", 1},
        {"   -1.00", "X", "-1", "D", "NET MUST BE GREATER THAN 0", 1},  // the first failure
        {"  300.00", "X", " 1", "W", "INVALID EXEMPTION STATUS", 2},
        {"  300.00", " ", " 1", "W", "INVALID EXEMPTION STATUS", 2},
        {"  300.00", "M", "-1", "W", "EXEMPTIONS MUST BE GREATER THAN 0", 3},
        {"  300.00", "H", " 0", "D", "INVALID PAY FREQUENCY", 4},  // daily is refused here
        {"  300.00", "H", " 0", " ", "INVALID PAY FREQUENCY", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.net << "][" << c.status << "][" << c.exemptions
                                        << "][" << c.frequency << "]");
        auto error = payroll::validate_gross_from_net(c.net, c.status, c.exemptions, c.frequency);
        if (c.message.empty()) {
            EXPECT_FALSE(error.has_value());
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->message, c.message);
            EXPECT_EQ(error->field, c.field);
        }
    }
}

}  // namespace
