// Fuzz target: MBF singles. Every 4 bytes decode to a finite value, and a value decoded from a
// normal exponent (3 and up) encodes back to the same bytes. Any 8 bytes taken as a double
// encode to bytes that decode to that double rounded to 24 bits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/mbf.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    float value = common::mbf_decode(bytes);
    require(std::isfinite(value));
    if (size >= 4 && data[3] >= 3) require(common::mbf_bytes(value) == bytes.substr(0, 4));
    if (size >= 4 && data[3] == 0) require(value == 0.0f);

    if (size >= 8) {
        double wide = 0;
        std::memcpy(&wide, data, sizeof wide);
        float back = common::mbf_decode(common::mbf_bytes(wide));
        require(std::isfinite(back));
        if (std::isfinite(wide) && std::fabs(wide) >= 0x1p-120 && std::fabs(wide) < 0x1p126)
            require(back == static_cast<float>(wide));
    }
    return 0;
}
