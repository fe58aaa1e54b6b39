// Fuzz target: the decimal read (VAL) of arbitrary text, and what is made of its value: the
// money text reads back as the same whole cents, and every print mask gives its width or
// an overflow after "%".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/money.h"
#include "common/print_mask.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = common::basic_val(text);
    require(std::isfinite(value));

    if (std::fabs(value) < 2e7) {  // round_cents holds below 2^31 cents
        std::string money = common::money_text(value);
        const long long cents = common::whole_cents(value);
        require(common::whole_cents(common::basic_val(money)) == cents);
        require(common::round_cents(value) == static_cast<double>(cents) * 0.01);
        // The cents are floor(100·x + 0.5) on the 2^-16 grid: y up to 2^-17 below a whole
        // number already counts as that number (.99499999 gives 100 cents). `slop` allows for
        // the rounding of y itself.
        const double y = 100.0 * value + 0.5;
        const double slop = (std::fabs(y) + 1) * 0x1p-50;
        const auto c = static_cast<double>(cents);
        require(y >= c - 0x1p-17 - slop && y <= c + 1 - 0x1p-17 + slop);
    }
    (void)common::basic_str(value);
    (void)common::whole_number(value);

    for (std::string_view mask : {"#####.##", "**$#######.##", "##", ".##", "\\  \\ ###.##"}) {
        std::string printed = common::print_using(mask, {value});
        require(printed.size() == mask.size() || printed.front() == '%' || mask.front() == '\\');
    }
    // The text itself as a mask, filled with the value and the text.
    std::string as_mask(text.substr(0, 200));
    (void)common::print_using(as_mask, {value, as_mask, value});
    return 0;
}
