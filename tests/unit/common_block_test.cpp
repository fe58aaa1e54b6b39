// The shared block travels whole; DRIVE.FL is read by its rule; the password check value.
#include "common/common_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/password_digest.h"
#include "common/read_drv.h"

namespace {

TEST(CommonBlock, SerialisesEveryValueExactly) {
    common::CommonBlock block;
    block.company_prefix = "000001";
    block.owners = std::string("A\0B", 3);
    block.condensed_print = std::string("\x00\x0f\x1b\xff", 4);
    block.sui_rate = 0.034;
    block.training_rate = 0.1 + 0.2;  // not a short decimal: must come back bit for bit
    block.function_code = 10;
    block.started = 1;
    block.deduction_names = {"   DEDUCTION #1", "", "      401K PLAN", std::string(15, ' ')};
    block.check_number = "00123";
    common::CommonBlock back;
    ASSERT_TRUE(common::CommonBlock::deserialise(block.serialise(), back));
    EXPECT_EQ(back, block);
}

TEST(CommonBlock, AnythingElseIsAnEmptyBlock) {
    common::CommonBlock back;
    back.function_code = 5;
    EXPECT_FALSE(common::CommonBlock::deserialise("", back));
    EXPECT_EQ(back, common::CommonBlock{});
    std::string bytes = common::CommonBlock{}.serialise();
    EXPECT_FALSE(common::CommonBlock::deserialise(bytes.substr(0, bytes.size() - 1), back));
    EXPECT_FALSE(common::CommonBlock::deserialise(bytes + "x", back));
    EXPECT_FALSE(common::CommonBlock::deserialise("KB1\xff\xff\xff\xff\xff\xff\xff\x7f", back));
    EXPECT_EQ(back, common::CommonBlock{});
}

// A hand-over block of hostile numbers: only whole numbers of a BASIC integer's range are
// codes. (Cast as they come, NaN and 1e300 were undefined behaviour; the sanitizer build
// aborts on such a cast.)
TEST(CommonBlock, OnlyAWholeIntegerIsAFunctionCode) {
    auto code_of = [](double value) {
        common::CommonBlock block;
        block.function_code = value;
        return block.code();
    };
    for (int whole : {9, 0, 32767, -32768}) EXPECT_EQ(code_of(whole), whole);
    const double inf = std::numeric_limits<double>::infinity();
    for (double damage :
         {32768.0, -32769.0, 2.5, std::nan(""), inf, -inf, 1e300, 2147483648.0, -2147483649.0})
        EXPECT_EQ(code_of(damage), common::CommonBlock::kNoCode) << damage;
}

TEST(ReadDrv, ReadingRuleOfTheLines) {
    EXPECT_EQ(common::drive_line_value("LPT3:"), "LPT3:");
    EXPECT_EQ(common::drive_line_value("\"COM1:9600,N,8,1,\""), "COM1:9600,N,8,1,");
    EXPECT_EQ(common::drive_line_value("   C:\\PAY89\\"), "C:\\PAY89\\");
    EXPECT_EQ(common::drive_line_value("\"unclosed"), "unclosed");
    EXPECT_EQ(common::drive_line_value("\"\" after"), "");
    EXPECT_EQ(common::drive_line_value(""), "");
    common::DriveConfig config = common::parse_drive_lines({"C:\\PAY89\\", "D:\\PAY89\\", "COL"});
    EXPECT_EQ(config.data_path, "D:\\PAY89\\");
    EXPECT_EQ(config.display_type, "COL");
    EXPECT_EQ(config.check_printer, "");
    EXPECT_EQ(config.password_check, "");
}

TEST(PasswordDigest, DigestFormAndLegacyLines) {
    std::string digest = common::password_digest("OPEN SESAME");
    ASSERT_TRUE(common::is_password_digest(digest));
    EXPECT_EQ(digest.find(','), std::string::npos);
    EXPECT_EQ(digest.find("OPEN"), std::string::npos);
    EXPECT_NE(common::password_digest("OPEN SESAME"), digest);  // salted
    EXPECT_TRUE(common::password_matches("OPEN SESAME", digest));
    EXPECT_FALSE(common::password_matches("OPEN SESAMe", digest));
    EXPECT_FALSE(common::password_matches("", digest));
    // A line 7 kept from an earlier release holds the password itself.
    EXPECT_TRUE(common::password_matches("ROSEBUD", "ROSEBUD"));
    EXPECT_FALSE(common::password_matches("ROSEBU", "ROSEBUD"));
    // A damaged digest matches nothing.
    EXPECT_FALSE(common::password_matches("OPEN SESAME", "$y$broken"));
}

}  // namespace
