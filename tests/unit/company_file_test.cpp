// The company information file on a temporary drive: the record as exact bytes, read back,
// rewrite, probe and the lengths of the older layouts.
#include "common/company_file.h"

#include <gtest/gtest.h>

#include <string>

#include "common/names.h"
#include "tests/unit/data_drive.h"

namespace {

using namespace common::company;

// The values a new company starts with, plus the required name fields.
Fields new_company() {
    Fields f;
    f[owners] = "OLSEN AND DAUGHTERS";
    f[company_name] = "NORDIC BAKERY";
    f[pay_frequency] = "W";
    f[sui_percent] = "03";
    f[sui_tenths] = "4";
    f[training_percent] = "00";
    f[training_tenths] = "1";
    for (int k = 0; k < 4; ++k) f[deduction_name_1 + k] = "DEDUCTION #" + std::to_string(k + 1);
    f[stub_mode] = "C";
    f[condensed_code_1] = "015";
    f[normal_code_1] = "018";
    return f;
}

TEST(CompanyFile, RecordFromTheDefaultsHasItsBytesInPlace) {
    data_drive::DataDrive d;
    EXPECT_EQ(probe_company(d.disk, d.block.data_path).error(), 53);
    ASSERT_TRUE(write_company(d.disk, d.block.data_path, new_company()));
    EXPECT_TRUE(probe_company(d.disk, d.block.data_path));
    const std::string bytes = d.file(common::ext::kCompany);
    ASSERT_EQ(bytes.size(), 308u);
    EXPECT_EQ(bytes.substr(0, 35), "OLSEN AND DAUGHTERS" + std::string(16, ' '));
    EXPECT_EQ(bytes.substr(35, 35), "NORDIC BAKERY" + std::string(22, ' '));
    EXPECT_EQ(bytes.substr(140, 10), std::string(10, ' '));
    EXPECT_EQ(bytes.substr(150, 1), "W");
    EXPECT_EQ(bytes.substr(181, 6), "034001");
    EXPECT_EQ(bytes.substr(187, 60),
              "DEDUCTION #1   DEDUCTION #2   DEDUCTION #3   DEDUCTION #4   ");
    EXPECT_EQ(bytes.substr(247, 1), "C");
    EXPECT_EQ(bytes.substr(248, 30), "015" + std::string(27, ' '));
    EXPECT_EQ(bytes.substr(278, 30), "018" + std::string(27, ' '));

    auto back = read_company(d.disk, d.block.data_path);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[deduction_name_3], "DEDUCTION #3   ");
    EXPECT_EQ((*back)[normal_code_1], "018");
    EXPECT_EQ((*back)[condensed_code_1 + 9], "   ");
    EXPECT_EQ((*back)[sui_percent], "03");
}

TEST(CompanyFile, RewritingKeepsOneRecordAndCutsLongTexts) {
    data_drive::DataDrive d;
    ASSERT_TRUE(write_company(d.disk, d.block.data_path, new_company()));
    Fields changed = new_company();
    changed[company_name] = std::string(50, 'X');
    ASSERT_TRUE(write_company(d.disk, d.block.data_path, changed));
    auto length = company_file_length(d.disk, d.block.data_path);
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, 308);
    EXPECT_EQ((*read_company(d.disk, d.block.data_path))[company_name], std::string(35, 'X'));
}

TEST(CompanyFile, OlderLayoutsAreKnownByLengthAndReadAsBlankFilledFields) {
    data_drive::DataDrive d;
    EXPECT_EQ(company_file_length(d.disk, d.block.data_path).status().error(), 53);
    d.put(common::ext::kCompany, std::string(kOlderLength272, 'A'));
    EXPECT_EQ(*company_file_length(d.disk, d.block.data_path), 272);
    auto fields = read_company(d.disk, d.block.data_path);
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[condensed_code_1 + 7], "AAA");  // offsets 269-271, the last bytes
    EXPECT_EQ((*fields)[condensed_code_1 + 8], "   ");  // offset 272, past the end
    EXPECT_EQ(file_name("C:\\PAY89\\"), "C:\\PAY89\\000001.SET");
}

}  // namespace
