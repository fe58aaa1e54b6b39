// Fuzz target: the last-nets file. Any bytes decode to records − 3 amounts (none for three
// records or fewer), finite net amounts and three dates of ten characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/payroll_records.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    common::net::LastNets nets = common::net::decode_last_nets(bytes);
    const auto records = static_cast<std::int64_t>(size / 9);
    require(static_cast<std::int64_t>(nets.amounts.size()) == (records > 3 ? records - 3 : 0));
    for (const common::net::Amount& amount : nets.amounts) {
        require(std::isfinite(amount.net_pay));
        require(amount.employee_number.size() == 4 && amount.mark.size() == 1);
        (void)amount.blinks();
    }
    require(nets.run_date.size() == 10 && nets.check_date.size() == 10 &&
            nets.period_ending.size() == 10);
    return 0;
}
