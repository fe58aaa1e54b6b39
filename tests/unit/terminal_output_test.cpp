// The terminal's output by difference: what goes out for a frame, given the frame shown.
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace {

using platform::Colour;
using platform::render_screen;
using platform::Screen;

// Splits terminal output into the text it draws and checks that every byte below 32 (and 127)
// is the ESC of a CSI sequence; `stray` collects any other control byte.
struct Output {
    std::string text;
    std::string stray;
    int moves = 0;  // cursor addressing sequences (CSI ... H)
};

Output parse(const std::string& bytes) {
    Output out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < bytes.size() &&
                   (bytes[j] == '?' || bytes[j] == ';' || (bytes[j] >= '0' && bytes[j] <= '9')))
                ++j;
            if (j < bytes.size() && bytes[j] >= 0x40 && bytes[j] <= 0x7e) {
                if (bytes[j] == 'H') ++out.moves;
                i = j;
                continue;
            }
        }
        if (b < 32 || b == 127)
            out.stray += static_cast<char>(b);
        else
            out.text += static_cast<char>(b);
    }
    return out;
}

TEST(TerminalOutput, SecondIdenticalFrameSendsNothing) {
    Screen screen;
    screen.locate(5, 10);
    screen.print("GROSS PAY");
    std::string first = render_screen(nullptr, screen);
    EXPECT_NE(parse(first).text.find("GROSS PAY"), std::string::npos);
    EXPECT_EQ(render_screen(&screen, screen), "");
}

TEST(TerminalOutput, ChangedCellsAloneAreSent) {
    Screen shown;
    shown.set_cursor_visible(false);
    Screen wanted = shown;
    wanted.locate(10, 20);
    wanted.print("X");
    wanted.locate(25, 80);
    wanted.print("Y");
    wanted.locate(1, 1);
    std::string bytes = render_screen(&shown, wanted);
    Output out = parse(bytes);
    EXPECT_EQ(out.text, "XY");
    EXPECT_EQ(out.stray, "");
    EXPECT_NE(bytes.find("\x1b[10;20H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[25;80H"), std::string::npos);

    // A run of neighbours is one move; after the last column the position is not assumed.
    Screen run = wanted;
    run.locate(3, 79);
    run.print("ABCD");  // 79, 80, then row 4 columns 1 and 2
    std::string run_bytes = render_screen(&wanted, run);
    EXPECT_EQ(parse(run_bytes).text, "ABCD");
    EXPECT_NE(run_bytes.find("\x1b[3;79H"), std::string::npos);
    EXPECT_NE(run_bytes.find("\x1b[4;1H"), std::string::npos);
    EXPECT_EQ(parse(run_bytes).moves, 2);
}

TEST(TerminalOutput, NoCellByteReachesTheTerminalAsAControlCharacter) {
    Screen screen;
    std::string expected;
    int n = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        std::string bytes;
        for (int column = 1; column <= Screen::kColumns; ++column, ++n) {
            // Every byte value, the control range and 127 and 255 several times over.
            int value = n < 256 ? n : (n % 3 == 0 ? n % 32 : n % 3 == 1 ? 127 : 255);
            bytes += static_cast<char>(value);
        }
        screen.locate(row, 1);
        screen.print(bytes);
        expected += platform::cp437::to_utf8(bytes);
    }
    screen.set_cursor_visible(false);
    Output out = parse(render_screen(nullptr, screen));
    EXPECT_EQ(out.stray, "");
    EXPECT_EQ(out.text, expected);  // each cell as its glyph, in order

    // Byte 0 is drawn as a blank, 127 as ⌂, 1 as ☺.
    EXPECT_EQ(platform::cell_glyph(0), " ");
    EXPECT_EQ(platform::cell_glyph(127), "\xe2\x8c\x82");
    EXPECT_EQ(platform::cell_glyph(1), "\xe2\x98\xba");
}

TEST(TerminalOutput, DosColoursBecomeAnsiColours) {
    struct Case {
        int fg, bg;
        const char* sequence;
    };
    const Case cases[] = {
        {7, 0, "\x1b[0;37;40m"},         {1, 0, "\x1b[0;34;40m"},  {4, 0, "\x1b[0;31;40m"},
        {6, 0, "\x1b[0;33;40m"},         {3, 5, "\x1b[0;36;45m"},  {8, 1, "\x1b[0;90;44m"},
        {14, 0, "\x1b[0;93;40m"},        {12, 4, "\x1b[0;91;41m"}, {15, 9, "\x1b[0;97;104m"},
        {0, 11, "\x1b[0;30;106m"},        // the colour set's highlight: a real bright background
        {11 + 16, 0, "\x1b[0;5;96;40m"},  // blinking light cyan, the message colour
        {0 + 16, 7, "\x1b[0;5;30;47m"},
    };
    for (const Case& c : cases) {
        Colour colour{static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg)};
        EXPECT_EQ(platform::colour_sequence(colour), c.sequence) << c.fg << "," << c.bg;
    }

    Screen shown;
    Screen wanted;
    wanted.set_colour(0, 11);
    wanted.print("H");
    wanted.set_colour(27, 0);
    wanted.print("B");
    std::string bytes = render_screen(&shown, wanted);
    EXPECT_NE(bytes.find("\x1b[0;30;106mH"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[0;5;96;40mB"), std::string::npos);
}

TEST(TerminalOutput, CursorPositionAndVisibility) {
    platform::TerminalControls controls;
    controls.hide_cursor = "<hide>";
    controls.show_cursor = "<show>";
    Screen shown;
    shown.locate(2, 3);

    Screen moved = shown;
    moved.locate(7, 8);
    EXPECT_EQ(render_screen(&shown, moved, controls), "\x1b[7;8H");

    Screen hidden = shown;
    hidden.set_cursor_visible(false);
    EXPECT_EQ(render_screen(&shown, hidden, controls), "<hide>");

    // Shown again: placed, since the terminal's cursor was not kept where the grid's was.
    EXPECT_EQ(render_screen(&hidden, shown, controls), "\x1b[2;3H<show>");

    // A typed character is drawn under the cursor, which then stands where the grid has it:
    // no hide, no show, no move.
    Screen typed = shown;
    typed.print("Z");
    EXPECT_EQ(render_screen(&shown, typed, controls), "\x1b[0;37;40mZ");

    // Many cells are drawn with the cursor hidden, and it is put back where the grid has it.
    Screen line = shown;
    line.locate(9, 1);
    line.print("0123456789");
    line.locate(2, 3);
    EXPECT_EQ(render_screen(&shown, line, controls),
              "<hide>\x1b[9;1H\x1b[0;37;40m0123456789\x1b[2;3H<show>");
}

// Kept from one update to the next, the terminal's colour and cursor place are not sent again:
// typing a field costs one byte a character after the first.
TEST(TerminalOutput, TheTerminalStateCarriesOverBetweenUpdates) {
    Screen shown;
    shown.set_colour(0, 11);
    shown.locate(7, 27);
    platform::TerminalState state;
    render_screen(nullptr, shown, {}, &state);
    Screen wanted = shown;
    wanted.print("A");
    EXPECT_EQ(render_screen(&shown, wanted, {}, &state), "\x1b[0;30;106mA");
    shown = wanted;
    wanted.print("B");
    EXPECT_EQ(render_screen(&shown, wanted, {}, &state), "B");
    shown = wanted;
    // A cell elsewhere in another colour: a move and the colour there, then back.
    wanted.set_colour(14, 1);
    wanted.locate(1, 70);
    wanted.print("X");
    wanted.locate(7, 29);
    EXPECT_EQ(render_screen(&shown, wanted, {}, &state), "\x1b[1;70H\x1b[0;93;44mX\x1b[7;29H");
    // A full redraw forgets what was known.
    std::string again = render_screen(nullptr, wanted, {}, &state);
    EXPECT_EQ(again.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

TEST(TerminalOutput, FullRedrawClearsAndDrawsEveryCell) {
    Screen screen;
    std::string bytes = render_screen(nullptr, screen);
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_EQ(parse(bytes).text, std::string(Screen::kRows * Screen::kColumns, ' '));
}

}  // namespace
