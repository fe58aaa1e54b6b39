// Code page 437: every byte is drawn as a glyph, never as a control character, and the glyphs
// read back as their bytes.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

namespace cp437 = platform::cp437;

TEST(Cp437, NoByteIsDrawnAsAControlCharacter) {
    for (int b = 0; b < 256; ++b) {
        std::string_view glyph = cp437::glyph(static_cast<unsigned char>(b));
        ASSERT_FALSE(glyph.empty()) << b;
        for (char c : glyph) {
            auto u = static_cast<unsigned char>(c);
            EXPECT_TRUE(u >= 32 && u != 127) << "byte " << b;
        }
        // Bytes that are not ASCII text come out as one multi-byte UTF-8 character.
        EXPECT_TRUE(b == 0 || (b >= 32 && b < 127) || glyph.size() > 1) << b;
    }
}

TEST(Cp437, GlyphsReadBackAsTheirBytes) {
    for (int b = 1; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(cp437::from_utf8(cp437::glyph(byte)), std::string(1, static_cast<char>(byte)))
            << b;
    }
    EXPECT_EQ(cp437::to_utf8(std::string("\xc9\xcd\xbb\x01\x0f\x1b\xb0\xe1\xff\x00", 10)),
              "╔═╗☺☼←░ß\u00a0 ");
}

TEST(Cp437, TextWithoutAGlyphOrBrokenUtf8BecomesQuestionMarks) {
    EXPECT_EQ(cp437::from_utf8("€ ok"), "? ok");
    EXPECT_EQ(cp437::from_utf8("a\xe2\x95"), "a??");  // a sequence cut short
    EXPECT_EQ(cp437::from_utf8("\x80z"), "?z");       // a lone continuation byte
    EXPECT_EQ(cp437::from_utf8("\xe2z\xc9"), "?z?");
    EXPECT_EQ(cp437::from_utf8("caf\xc3\xa9"), "caf\x82");
}

}  // namespace
