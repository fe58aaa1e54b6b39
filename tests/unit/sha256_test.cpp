// SHA-256 against the FIPS 180-4 example digests, fed whole and in uneven pieces.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string every_byte_three_times() {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55, 56 and 64 bytes (sha256sum): the length just fits, just does not, a whole block.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        // Every byte value three times (hashlib): bytes above 127 are taken unsigned.
        {every_byte_three_times(),
         "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Sha256::of(c.input), c.digest) << c.input.size();
        platform::Sha256 pieces;
        for (std::size_t at = 0, step = 1; at < c.input.size(); at += step, step = step * 2 + 1)
            pieces.update(std::string_view(c.input).substr(at, step));
        EXPECT_EQ(pieces.hex_digest(), c.digest) << c.input.size();
    }
}

}  // namespace
