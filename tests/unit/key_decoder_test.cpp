// The terminal key decoder: the byte streams of xterm, tmux / screen, rxvt and the Linux console
// give the same DOS key texts, whole or split across reads; a lone Esc waits for the time-out;
// unknown sequences vanish whole.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

using platform::KeyDecoder;
namespace keys = platform::keys;

std::vector<std::string> decode(KeyDecoder& decoder, const std::string& bytes) {
    decoder.feed(bytes);
    std::vector<std::string> out;
    while (auto key = decoder.take_key()) out.push_back(*key);
    return out;
}

std::vector<std::string> decode(const std::string& bytes) {
    KeyDecoder decoder;
    return decode(decoder, bytes);
}

std::vector<std::string> names(const std::vector<std::string>& keys_in) {
    std::vector<std::string> out;
    for (const auto& key : keys_in) out.push_back(keys::key_name(key));
    return out;
}

struct KeyStreams {
    const char* label;
    std::string key;
    std::vector<std::string> streams;  // xterm (plain, application, modified), tmux, rxvt, linux
};

const std::vector<KeyStreams>& key_table() {
    static const std::vector<KeyStreams> table = {
        {"F1", keys::kF1, {"\x1bOP", "\x1b[1;2P", "\x1bO2P", "\x1b[11~", "\x1b[[A", "\x1b[11^"}},
        {"F5", keys::kF5, {"\x1b[15~", "\x1b[15;5~", "\x1b[[E"}},
        {"F7", keys::kF7, {"\x1b[18~", "\x1b[18;2~", "\x1b[18^", "\x1b[18$"}},
        {"F10", keys::kF10, {"\x1b[21~", "\x1b[21;3~", "\x1b[21@"}},
        {"Up", keys::kUp, {"\x1b[A", "\x1bOA", "\x1b[1;5A", "\x1b[a", "\x1bOa"}},
        {"Down", keys::kDown, {"\x1b[B", "\x1bOB", "\x1b[1;2B", "\x1b[b"}},
        {"Left", keys::kLeft, {"\x1b[D", "\x1bOD", "\x1b[1;3D", "\x1bOd"}},
        {"Right", keys::kRight, {"\x1b[C", "\x1bOC", "\x1b[1;5C", "\x1b[c"}},
        {"Home", keys::kHome, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1b[1;5H"}},
        {"End", keys::kEnd, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~", "\x1b[4;2~"}},
        {"Ins", keys::kIns, {"\x1b[2~", "\x1b[2;5~", "\x1b[2$"}},
        {"Del", keys::kDel, {"\x1b[3~", "\x1b[3;5~", "\x1b[3^"}},
        {"PgUp", keys::kPgUp, {"\x1b[5~", "\x1b[5;2~"}},
        {"PgDn", keys::kPgDn, {"\x1b[6~", "\x1b[6;5~"}},
        {"Enter", keys::kEnter, {"\r", "\n", "\x1bOM"}},
        {"Backspace", keys::kBackspace, {"\x7f", "\b"}},
        {"Tab", keys::kTab, {"\t"}},
        {"Ctrl+S", keys::ctrl('S'), {"\x13"}},
        {"Ctrl+C", keys::ctrl('C'), {"\x03"}},
        {"letter", "a", {"a"}},
        {"keypad digit", "7", {"7", "\x1bOw"}},
    };
    return table;
}

TEST(KeyDecoder, EveryTerminalFormGivesTheSameKeyWholeOrByteByByte) {
    for (const KeyStreams& row : key_table()) {
        for (const std::string& stream : row.streams) {
            SCOPED_TRACE(std::string(row.label) + " from " + keys::key_name(stream));
            EXPECT_EQ(decode(stream), std::vector<std::string>{row.key});

            KeyDecoder split;
            std::vector<std::string> got;
            for (char byte : stream) {
                auto part = decode(split, std::string(1, byte));
                got.insert(got.end(), part.begin(), part.end());
            }
            EXPECT_EQ(got, std::vector<std::string>{row.key});
            EXPECT_FALSE(split.waiting());
        }
    }
}

TEST(KeyDecoder, BackToBackSequencesInOneReadSplitAtTheirBoundaries) {
    std::string all;
    std::vector<std::string> expected;
    for (const KeyStreams& row : key_table())
        for (const std::string& stream : row.streams) {
            all += stream;
            expected.push_back(row.key);
        }
    EXPECT_EQ(names(decode(all)), names(expected));
}

TEST(KeyDecoder, LoneEscComesOnlyAfterTheTimeOut) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b").empty());
    EXPECT_TRUE(decoder.waiting());
    decoder.time_out();
    EXPECT_EQ(decoder.take_key(), keys::kEsc);
    EXPECT_FALSE(decoder.waiting());

    // Esc pressed twice, and Esc before a sequence: each Esc is a key of its own.
    EXPECT_EQ(names(decode(decoder, "\x1b\x1b\x1b[A")),
              (std::vector<std::string>{"<Esc>", "<Esc>", "<Up>"}));
    EXPECT_TRUE(decode(decoder, "\x1b\x1b").size() == 1 && decoder.waiting());
    decoder.time_out();
    EXPECT_EQ(decoder.take_key(), keys::kEsc);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsForItsEnd) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b[1").empty());
    EXPECT_TRUE(decoder.waiting());
    EXPECT_TRUE(decode(decoder, ";5").empty());
    EXPECT_EQ(decode(decoder, "Ax"), (std::vector<std::string>{keys::kUp, "x"}));
    EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, UnfinishedSequenceAtTheTimeOutIsDropped) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b[2").empty());
    decoder.time_out();
    EXPECT_FALSE(decoder.has_key());
    EXPECT_EQ(decode(decoder, "~"), std::vector<std::string>{"~"});
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    const std::vector<std::string> unknown = {
        "\x1b[99~",       // no such key
        "\x1b[23~",       // F11
        "\x1b[27;5;13~",  // xterm modifyOtherKeys
        "\x1b[?1;2c",     // a device attributes answer
        "\x1b[1;5E",      // keypad 5
        "\x1bOE",         // keypad 5, application mode
        "\x1b[[Z",        // Linux console, no such key
        "\x1bx",          // Alt+x
        "\x1b[M",         // CSI with no meaning as a key
    };
    for (const std::string& sequence : unknown) {
        SCOPED_TRACE(keys::key_name(sequence));
        KeyDecoder decoder;
        EXPECT_EQ(decode(decoder, sequence + "k"), std::vector<std::string>{"k"});
        EXPECT_FALSE(decoder.waiting());
    }
}

TEST(KeyDecoder, OverlongGarbageIsDroppedInsteadOfHeldForever) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b[" + std::string(40, '1')).empty());
    EXPECT_FALSE(decoder.waiting());
    EXPECT_EQ(decode(decoder, "q"), std::vector<std::string>{"q"});
}

TEST(KeyDecoder, ControlCharacterEndsASequenceAndStaysAKey) {
    // ESC [ then Enter: the broken sequence goes, the Enter stays.
    EXPECT_EQ(decode("\x1b[\r"), std::vector<std::string>{keys::kEnter});
}

TEST(KeyDecoder, Utf8InputBecomesTheCp437ByteOrNothing) {
    struct Case {
        std::string bytes;
        std::vector<std::string> keys_out;
    };
    const std::vector<Case> cases = {
        {"\xc3\xa9", {"\x82"}},        // é
        {"\xe2\x96\x88", {"\xdb"}},    // █
        {"\xc3\x87k", {"\x80", "k"}},  // Ç then k
        {"\xe2\x82\xacm", {"m"}},      // € has no CP437 glyph
        {"\xe2\x98\xban", {"n"}},      // ☺ is the glyph of 1: not a Ctrl+A
        {"\xe2\x8c\x82p", {"p"}},      // ⌂, the glyph of 127
        {"\xc1\x81q", {"q"}},          // over-long A
        {"\xe0\x81\x81r", {"r"}},      // over-long A, three bytes
        {"\x80\xbfs", {"s"}},          // stray continuation bytes
        {"\xc3t", {"t"}},              // a lead broken off by a plain character
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(decode(cases[i].bytes), cases[i].keys_out);
    }

    KeyDecoder split;
    EXPECT_TRUE(decode(split, "\xe2\x96").empty());
    EXPECT_TRUE(split.waiting());
    EXPECT_EQ(decode(split, "\x88"), std::vector<std::string>{"\xdb"});
}

TEST(KeyDecoder, NulIsCtrlAtAsDosReportsIt) {
    auto got = decode(std::string(1, '\0'));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(keys::is_extended(got[0]));
    EXPECT_EQ(keys::scan_code(got[0]), 3);
}

TEST(KeyDecoder, TerminfoStringsAddOrReplaceSequences) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b[29~").empty());
    decoder.add_sequence("\x1b[29~", keys::kF10);
    EXPECT_EQ(decode(decoder, "\x1b[29~"), std::vector<std::string>{keys::kF10});
    decoder.add_sequence("\x1b[1~", keys::kIns);  // this terminal's Ins, say
    EXPECT_EQ(decode(decoder, "\x1b[1~"), std::vector<std::string>{keys::kIns});

    // Strings that are not one whole escape sequence are not taken.
    decoder.add_sequence("\x7f", keys::kDel);
    decoder.add_sequence("\x1b[5", keys::kF1);
    decoder.add_sequence("\x1b[5~x", keys::kF1);
    EXPECT_EQ(decode(decoder, "\x7f\x1b[5~"),
              (std::vector<std::string>{keys::kBackspace, keys::kPgUp}));
}

}  // namespace
