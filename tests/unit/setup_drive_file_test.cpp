// SETUP's DRIVE.FL pieces: the printer device line from the form fields and back, the seven
// lines, and the command words of the tail.
#include <gtest/gtest.h>

#include "setup/drive_file.h"
#include "setup/set.h"

namespace {

using setup::PrinterFields;

struct PrinterCase {
    PrinterFields fields;
    const char* line;  // as it stands in DRIVE.FL
};

class PrinterLine : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterLine, EncodesAndDecodesBackToTheSameFields) {
    const PrinterCase& c = GetParam();
    EXPECT_EQ(setup::printer_line(c.fields), c.line);
    EXPECT_EQ(setup::printer_fields(c.line), c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Setup, PrinterLine,
    ::testing::Values(PrinterCase{{"1", "9600", "N", "8", "1"}, "LPT1:"},
                      PrinterCase{{"3", "9600", "N", "8", "1"}, "LPT3:"},
                      PrinterCase{{"4", "9600", "N", "8", "1"}, "\"COM1:9600,N,8,1,\""},
                      PrinterCase{{"5", " 300", "E", "7", "2"}, "\"COM2: 300,E,7,2,\""},
                      PrinterCase{{"4", " 110", "S", "8", "2"}, "\"COM1: 110,S,8,2,\""}));

TEST(SetupPrinterLine, ParallelPortDropsTheSerialSettings) {
    EXPECT_EQ(setup::printer_line({"2", " 300", "E", "7", "2"}), "LPT2:");
    // And reads back with the serial defaults.
    EXPECT_EQ(setup::printer_fields("LPT2:"), (PrinterFields{"2", "9600", "N", "8", "1"}));
}

TEST(SetupPrinterLine, ReadsAnUnquotedSerialLineAndSurvivesShortOrOddLines) {
    EXPECT_EQ(setup::printer_fields("COM2:2400,O,8,1,"),
              (PrinterFields{"5", "2400", "O", "8", "1"}));
    // A serial line cut short: the missing positions give empty fields, no crash.
    EXPECT_EQ(setup::printer_fields("\"COM1:96"), (PrinterFields{"4", "96", "", "", ""}));
    // Not a printer the form knows: port 0, which the validation refuses.
    EXPECT_EQ(setup::printer_fields("PRN").port, "0");
    EXPECT_EQ(setup::printer_fields("").port, "0");
}

TEST(SetupDriveFile, SevenLinesWithThePasswordLineKept) {
    setup::Configuration configuration{"C:\\PAY89",
                                       "D:\\PAY89\\",
                                       false,
                                       {"4", "9600", "N", "8", "1"},
                                       {"2", "9600", "N", "8", "1"},
                                       ""};
    std::vector<std::string> expected = {"C:\\PAY89\\",
                                         "D:\\PAY89\\",
                                         "MON",
                                         "\"COM1:9600,N,8,1,\"",
                                         "LPT2:",
                                         "SINGLE-COMPANY VERSION 1.01F",
                                         ""};
    EXPECT_EQ(setup::drive_file_lines(configuration), expected);
    configuration.program_path = "A:\\";
    configuration.colour_display = true;
    EXPECT_EQ(setup::drive_file_lines(configuration)[0], "A:\\");
    EXPECT_EQ(setup::drive_file_lines(configuration)[2], "COL");
    configuration.password_line = "DIGEST";
    EXPECT_EQ(setup::drive_file_lines(configuration)[6], "DIGEST");
}

struct TailCase {
    const char* tail;
    setup::CommandWord word;
};

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, IsRecognisedAsTheFrameTakesIt) {
    EXPECT_EQ(setup::command_word(GetParam().tail), GetParam().word) << GetParam().tail;
}

INSTANTIATE_TEST_SUITE_P(
    Setup, CommandTail,
    ::testing::Values(TailCase{"", setup::CommandWord::kNone},
                      TailCase{"DELETE YTD", setup::CommandWord::kDeleteYtd},
                      TailCase{"   delete ytd", setup::CommandWord::kDeleteYtd},
                      TailCase{"DELETE YTD ", setup::CommandWord::kNone},
                      TailCase{"DELETE  YTD", setup::CommandWord::kNone},
                      TailCase{"DELETE YTD NOW", setup::CommandWord::kNone},
                      TailCase{"password", setup::CommandWord::kPassword},
                      TailCase{"NEWPASSWORDS", setup::CommandWord::kPassword},
                      TailCase{"DELETE YTD PASSWORD", setup::CommandWord::kPassword},
                      TailCase{"PASS WORD", setup::CommandWord::kNone}));

}  // namespace
