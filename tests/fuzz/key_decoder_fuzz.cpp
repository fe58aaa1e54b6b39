// Fuzz target: terminal key decoding. Any bytes, fed in any pieces with time-outs between, give
// only DOS key texts (one character, or character 0 and a scan code), and nothing is held once
// the last time-out has passed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::KeyDecoder decoder;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte of each piece says how long the piece is and whether a wait follows it.
    while (!bytes.empty()) {
        auto control = static_cast<unsigned char>(bytes[0]);
        bytes.remove_prefix(1);
        std::size_t length = control & 0x1f;
        std::string_view piece = bytes.substr(0, length);
        bytes.remove_prefix(piece.size());
        decoder.feed(piece);
        if (control & 0x80) decoder.time_out();
        while (auto key = decoder.take_key()) {
            require(key->size() == 1 || (key->size() == 2 && (*key)[0] == '\0'));
        }
    }
    decoder.time_out();
    while (auto key = decoder.take_key())
        require(key->size() == 1 || (key->size() == 2 && (*key)[0] == '\0'));
    require(!decoder.waiting());
    return 0;
}
