// Fuzz target: the hand-over block decoder. Any bytes either decode to a block or are refused
// with an empty block; a decoded block encodes again to bytes that decode to the same bytes,
// and its function code is a whole number in range or kNoCode (never a cast of NaN, an
// infinity or 1e300).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_block.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    common::CommonBlock block;
    block.company_name = "LEFT OVER";
    if (!common::CommonBlock::deserialise(bytes, block)) {
        require(block.serialise() == common::CommonBlock{}.serialise());
        return 0;
    }
    const int code = block.code();
    const double f = block.function_code;
    if (code == common::CommonBlock::kNoCode)
        require(!(f >= -32768.0 && f <= 32767.0) || f != std::floor(f) || f == -1);
    else
        require(f == static_cast<double>(code));
    const std::string again = block.serialise();
    common::CommonBlock decoded;
    require(common::CommonBlock::deserialise(again, decoded));
    require(decoded.serialise() == again);
    return 0;
}
