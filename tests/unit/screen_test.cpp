// The 80 × 25 screen grid and BASIC's PRINT: running on past column 80, scrolling on a line end
// at row 25, colours per cell.
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

using platform::Colour;
using platform::Screen;

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(Screen, PrintingRunsOnPastColumn80ToTheNextRow) {
    Screen screen;
    screen.locate(3, 75);
    screen.print("ABCDEFGHIJ");
    EXPECT_EQ(screen.text_at(3, 75, 6), "ABCDEF");
    EXPECT_EQ(screen.text_at(4, 1, 5), "GHIJ ");
    EXPECT_EQ(screen.row(), 4);
    EXPECT_EQ(screen.column(), 5);

    // Exactly 80 characters and a line end: the next row, not a blank one between.
    screen.locate(10, 1);
    screen.print_line(std::string(80, '='));
    EXPECT_EQ(screen.row(), 11);
    EXPECT_EQ(screen.column(), 1);
    screen.print("X");
    EXPECT_EQ(screen.text_at(11, 1, 1), "X");
    // A full row printed with ';' leaves the cursor on it until the next character.
    screen.locate(12, 71);
    screen.print(std::string(10, '-'));
    EXPECT_EQ(screen.row(), 12);
    EXPECT_EQ(screen.column(), 80);
}

TEST(Screen, ALineEndOnRow25ScrollsTheScreenUp) {
    Screen screen;
    for (int r = 1; r <= 25; ++r) {
        screen.locate(r, 1);
        screen.print("ROW " + std::to_string(r));
    }
    screen.set_colour(7, 1);
    screen.locate(25, 1);
    screen.print_line("LAST");
    EXPECT_EQ(screen.row_bytes(1), "ROW 2" + blanks(75));
    EXPECT_EQ(screen.row_bytes(24), "LAST25" + blanks(74));
    EXPECT_EQ(screen.row_bytes(25), blanks(80));
    EXPECT_EQ(screen.at(25, 1).colour, (Colour{7, 1}));  // the new row in the current colour
    EXPECT_EQ(screen.row(), 25);
    EXPECT_EQ(screen.column(), 1);

    // Running on past the last cell of row 25 scrolls too.
    screen.locate(25, 79);
    screen.print("YZ!");
    EXPECT_EQ(screen.text_at(24, 79, 2), "YZ");
    EXPECT_EQ(screen.text_at(25, 1, 2), "! ");
    EXPECT_EQ(screen.row_bytes(23), "LAST25" + blanks(74));
}

TEST(Screen, CellsKeepTheirByteAndColour) {
    Screen screen;
    screen.set_colour(30, 1);  // 14 blinking on blue
    screen.print(std::string("\x01\xc9", 2));
    screen.set_colour(-1, 17);
    screen.print("x");
    EXPECT_EQ(screen.at(1, 1).ch, 0x01);
    EXPECT_EQ(screen.at(1, 2).ch, 0xc9);
    EXPECT_TRUE(screen.at(1, 2).colour.blinking());
    EXPECT_EQ(screen.at(1, 2).colour.base_fg(), 14);
    EXPECT_EQ(screen.at(1, 3).colour, (Colour{31, 1}));

    screen.set_colour(0, 3);
    screen.locate(7, 7);
    screen.clear();  // CLS: blanks in the current colour, cursor home
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
    for (int r : {1, 25})
        for (int c : {1, 80}) EXPECT_EQ(screen.at(r, c), (platform::Cell{' ', Colour{0, 3}}));
    screen.locate(99, -4);
    EXPECT_EQ(screen.row(), 25);
    EXPECT_EQ(screen.column(), 1);
}

}  // namespace
