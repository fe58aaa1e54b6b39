// Filling the company part of the shared block from the 39 company fields.
#include <gtest/gtest.h>

#include "setup/company_block.h"

namespace {

using setup::CompanyFields;

// Fields of their widths as the form leaves them; the defaults of a new company.
CompanyFields new_company() {
    const int widths[] = {35, 35, 35, 35, 3, 3, 4, 1, 15, 15, 2, 1, 2, 1, 15, 15, 15, 15, 1, 3,
                          3,  3,  3,  3,  3, 3, 3, 3, 3,  3,  3, 3, 3, 3, 3,  3,  3,  3,  3};
    CompanyFields fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = std::string(static_cast<std::size_t>(widths[i]), ' ');
    auto set = [&](int field, std::string value) {
        value.resize(fields[static_cast<std::size_t>(field - 1)].size(), ' ');
        fields[static_cast<std::size_t>(field - 1)] = value;
    };
    set(2, "ACME TOOL CO");
    set(3, "12 MAIN ST");
    set(4, "FRESNO, CA 93721");
    set(8, "W");
    set(11, "03");
    set(12, "4");
    set(13, "00");
    set(14, "1");
    set(15, "DEDUCTION #1");
    set(16, "DEDUCTION #2");
    set(17, "DEDUCTION #3");
    set(18, "DEDUCTION #4");
    set(19, "C");
    set(20, "015");
    set(30, "018");
    return fields;
}

TEST(SetupCompanyBlock, FillsEveryCompanyValueAndLeavesTheRest) {
    CompanyFields fields = new_company();
    fields[0] = "SMITH & JONES" + std::string(22, ' ');
    fields[4] = "209";
    fields[5] = "555";
    fields[6] = "1234";
    fields[8] = "94-1234567     ";
    fields[9] = "123-4567-8     ";
    common::CommonBlock block;
    block.program_path = "C:\\PAY89\\";
    block.function_code = 3;
    block.check_number = "00012";
    common::CommonBlock before = block;

    setup::fill_company_part(fields, block);
    EXPECT_EQ(block.company_prefix, "000001");
    EXPECT_EQ(block.owners, fields[0]);
    EXPECT_EQ(block.company_name, "ACME TOOL CO" + std::string(23, ' '));
    EXPECT_EQ(block.company_address.size(), 35u);
    EXPECT_EQ(block.company_city, "FRESNO, CA 93721" + std::string(19, ' '));
    EXPECT_EQ(block.company_phone, "209 555-1234");
    EXPECT_EQ(block.pay_frequency, "W");
    EXPECT_EQ(block.federal_id, "94-1234567     ");
    EXPECT_EQ(block.state_id, "123-4567-8     ");
    EXPECT_DOUBLE_EQ(block.sui_rate, 0.034);
    EXPECT_DOUBLE_EQ(block.training_rate, 0.001);
    EXPECT_EQ(block.deduction_names[0], "   DEDUCTION #1");
    EXPECT_EQ(block.deduction_names[3], "   DEDUCTION #4");
    EXPECT_EQ(block.stub_mode, "C");
    EXPECT_EQ(block.condensed_print, "\x0f");
    EXPECT_EQ(block.normal_print, "\x12");

    // Nothing outside the company part moves.
    common::CommonBlock outside = block;
    outside.company_prefix = before.company_prefix;
    outside.owners = before.owners;
    outside.company_name = before.company_name;
    outside.company_address = before.company_address;
    outside.company_city = before.company_city;
    outside.company_phone = before.company_phone;
    outside.pay_frequency = before.pay_frequency;
    outside.federal_id = before.federal_id;
    outside.state_id = before.state_id;
    outside.sui_rate = before.sui_rate;
    outside.training_rate = before.training_rate;
    outside.deduction_names = before.deduction_names;
    outside.stub_mode = before.stub_mode;
    outside.condensed_print = before.condensed_print;
    outside.normal_print = before.normal_print;
    EXPECT_EQ(outside, before);
}

TEST(SetupCompanyBlock, BlankPhoneAndDescriptionsKeepTheirWidths) {
    CompanyFields fields = new_company();
    fields[14] = std::string(15, ' ');
    fields[15] = "UNION     " + std::string(5, ' ');
    fields[16] = "CREDIT UNION #3";
    common::CommonBlock block;
    setup::fill_company_part(fields, block);
    EXPECT_EQ(block.company_phone, "    " + std::string(3, ' ') + "-    ");
    EXPECT_EQ(block.company_phone.size(), 12u);
    EXPECT_EQ(block.deduction_names[0], std::string(15, ' '));
    EXPECT_EQ(block.deduction_names[1], std::string(10, ' ') + "UNION");
    EXPECT_EQ(block.deduction_names[2], "CREDIT UNION #3");
}

struct RateCase {
    const char* whole;
    const char* tenths;
    double fraction;
};

class Rates : public ::testing::TestWithParam<RateCase> {};

TEST_P(Rates, AreFractionsOfWholePercentAndTenths) {
    CompanyFields fields = new_company();
    fields[10] = GetParam().whole;
    fields[11] = GetParam().tenths;
    fields[12] = GetParam().whole;
    fields[13] = GetParam().tenths;
    common::CommonBlock block;
    setup::fill_company_part(fields, block);
    EXPECT_DOUBLE_EQ(block.sui_rate, GetParam().fraction);
    EXPECT_DOUBLE_EQ(block.training_rate, GetParam().fraction);
}

INSTANTIATE_TEST_SUITE_P(Setup, Rates,
                         ::testing::Values(RateCase{"03", "4", 0.034}, RateCase{" 3", "4", 0.034},
                                           RateCase{"00", "1", 0.001}, RateCase{"  ", " ", 0.0},
                                           RateCase{"12", " ", 0.12}, RateCase{"5 ", "9", 0.059}));

TEST(SetupCompanyBlock, PrinterCodesSkipBlanksAndValuesOutsideAByte) {
    const std::string codes[] = {"027", " 15", "   ", "256", " -1",
                                 "255", "  0", "1.6", "   ", "   "};
    EXPECT_EQ(setup::printer_codes(codes), std::string("\x1b\x0f\xff\x00\x02", 5));
    const std::string none[] = {"   ", "   "};
    EXPECT_EQ(setup::printer_codes(none), "");

    CompanyFields fields = new_company();
    fields[19] = "027";
    fields[20] = " 15";
    fields[29] = "   ";
    fields[38] = " 18";
    common::CommonBlock block;
    setup::fill_company_part(fields, block);
    EXPECT_EQ(block.condensed_print, "\x1b\x0f");
    EXPECT_EQ(block.normal_print, "\x12");
}

}  // namespace
