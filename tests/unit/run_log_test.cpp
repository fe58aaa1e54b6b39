// The payroll run's progress file (.RUN): what the parser takes, what it refuses and why, and
// that no damage to the file makes it do more than refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batchrun/batchrun.h"

namespace {

const std::string kHeader =
    "KORVALDEN PAYROLL RUN 1|06-15-1989|06-15-1989|124|06-15-1989|2|7|123|6|0123456789ABCDEF\r\n";

std::string log_of(const std::vector<std::string>& lines) {
    std::string out = kHeader;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

TEST(RunLog, AWholeLogGivesItsHeaderReportLinesFormsAndSteps) {
    const std::string bytes =
        log_of({"N|3|0042|1|EMPLOYEE NOT ON FILE", "A|0|8|124", "S|0|9|125", "P|0|9|125",
                "S|1|10|126", "V|1|10|126", "S|1|11|127", "P|1|11|127", "M", "C", "R"});
    std::string why;
    const std::optional<batchrun::RunLog> log = batchrun::parse_run_log(bytes, &why);
    ASSERT_TRUE(log) << why;
    EXPECT_EQ(log->header.check_date, "06-15-1989");
    EXPECT_EQ(log->header.first_check, 124);
    EXPECT_EQ(log->header.quarter, 2);
    EXPECT_EQ(log->header.register_start, 7);
    EXPECT_EQ(log->header.last_check_start, 123);
    EXPECT_EQ(log->header.entry_count, 6);
    EXPECT_EQ(log->header.fingerprint, "0123456789ABCDEF");
    ASSERT_EQ(log->not_paid.size(), 1u);
    EXPECT_EQ(log->not_paid[0].reference, 3);
    EXPECT_EQ(log->not_paid[0].employee_number, "0042");
    EXPECT_TRUE(log->not_paid[0].stays);
    ASSERT_EQ(log->forms.size(), 7u);
    // One alignment form and three started checks used numbers 124 to 127; four register
    // records (the alignment, two printed, one spoiled) follow record 7.
    EXPECT_EQ(log->forms_used(), 4);
    EXPECT_EQ(log->next_number(), 128);
    EXPECT_EQ(log->next_voucher(), 12);
    EXPECT_TRUE(log->printed(0));
    EXPECT_TRUE(log->printed(1));
    EXPECT_EQ(log->unfinished_start(), nullptr);
    EXPECT_TRUE(log->masters_written && log->closed && log->summary_printed);
}

TEST(RunLog, WhatTheRunWritesReadsBackTheSame) {
    batchrun::RunHeader h;
    h.check_date = "06-15-1989";
    h.period_ending = "06-16-1989";
    h.first_check = 5;
    h.run_date = "06-17-1989";
    h.quarter = 3;
    h.register_start = 0;
    h.last_check_start = 4;
    h.entry_count = 2;
    h.fingerprint = "FFFFFFFFFFFFFFFF";
    // A reason holding the separator and a line end is cleaned, not able to break the line.
    const std::vector<batchrun::NotPaid> not_paid = {{2, "00|7", "BAD\r\nLINE", false}};
    const std::string bytes = batchrun::format_log_start(h, not_paid) +
                              batchrun::format_form_line({batchrun::FormEvent::kStarted, 0, 1, 5}) +
                              "\r\n";
    const std::optional<batchrun::RunLog> log = batchrun::parse_run_log(bytes);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->header, h);
    ASSERT_EQ(log->not_paid.size(), 1u);
    EXPECT_EQ(log->not_paid[0].employee_number, "00?7");
    EXPECT_EQ(log->not_paid[0].reason, "BAD??LINE");
    EXPECT_FALSE(log->not_paid[0].stays);
    ASSERT_NE(log->unfinished_start(), nullptr);
    EXPECT_EQ(log->unfinished_start()->number, 5);
}

// A power failure in the middle of an append leaves a last line without its line end: that
// line was not written, the rest stands.
TEST(RunLog, ALastLineCutShortIsNotPartOfTheLog) {
    const std::string whole = log_of({"S|0|8|124", "P|0|8|124", "M"});
    for (const std::string& cut :
         {whole.substr(0, whole.size() - 2), whole.substr(0, whole.size() - 3)}) {
        const std::optional<batchrun::RunLog> log = batchrun::parse_run_log(cut);
        ASSERT_TRUE(log);
        EXPECT_FALSE(log->masters_written);
        EXPECT_TRUE(log->printed(0));
    }
    const std::string started = log_of({"S|0|8|124"}) + "P|0|8|1";
    const std::optional<batchrun::RunLog> log = batchrun::parse_run_log(started);
    ASSERT_TRUE(log);
    ASSERT_NE(log->unfinished_start(), nullptr);
}

struct Refused {
    const char* name;
    std::string bytes;
    std::string why;
};

class RunLogRefusal : public ::testing::TestWithParam<Refused> {};

TEST_P(RunLogRefusal, IsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(batchrun::parse_run_log(GetParam().bytes, &why));
    EXPECT_EQ(why, GetParam().why);
}

std::string header_with(int field, const std::string& value) {
    std::vector<std::string> f = {"KORVALDEN PAYROLL RUN 1",
                                  "06-15-1989",
                                  "06-15-1989",
                                  "124",
                                  "06-15-1989",
                                  "2",
                                  "7",
                                  "123",
                                  "6",
                                  "0123456789ABCDEF"};
    f[static_cast<std::size_t>(field)] = value;
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "|" : "") + f[i];
    return line + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RunLogRefusal,
    ::testing::Values(
        Refused{"Empty", "", "IT IS EMPTY"},
        Refused{"HeaderCutShort", kHeader.substr(0, 40), "ITS FIRST LINE IS CUT SHORT"},
        Refused{"AnotherVersion", header_with(0, "KORVALDEN PAYROLL RUN 2"),
                "IT WAS WRITTEN BY ANOTHER VERSION (KORVALDEN PAYROLL RUN 2)"},
        Refused{"NotARunLog", std::string("MZ\x90\0\3\0\0\0\r\n", 10),
                "IT IS NOT A PAYROLL RUN'S PROGRESS FILE"},
        Refused{"HeaderFieldMissing", "KORVALDEN PAYROLL RUN 1|06-15-1989\r\n",
                "LINE 1 IS DAMAGED"},
        Refused{"QuarterFive", header_with(5, "5"), "LINE 1 IS DAMAGED"},
        Refused{"FirstCheckZero", header_with(3, "0"), "LINE 1 IS DAMAGED"},
        Refused{"FirstCheckPastFiveDigits", header_with(3, "100000"), "LINE 1 IS DAMAGED"},
        Refused{"CountTooLargeForANumber", header_with(6, "99999999999999999999"),
                "LINE 1 IS DAMAGED"},
        Refused{"NegativeCount", header_with(8, "-1"), "LINE 1 IS DAMAGED"},
        Refused{"DateNotADate", header_with(1, "6/15/89"), "LINE 1 IS DAMAGED"},
        Refused{"FingerprintDamaged", header_with(9, "0123456789ABCDEG"), "LINE 1 IS DAMAGED"},
        Refused{"UnknownLine", log_of({"S|0|8|124", "P|0|8|124", "X|1|2|3"}), "LINE 4 IS DAMAGED"},
        // The forms take the next voucher and check number, each in turn: a line that goes
        // back, skips, repeats or finishes a form never started is not this run's.
        Refused{"FormGoesBackwards", log_of({"S|0|8|124", "P|0|8|124", "S|0|1|1"}),
                "LINE 4 IS DAMAGED"},
        Refused{"FormSkipsAVoucher", log_of({"A|0|9|124"}), "LINE 2 IS DAMAGED"},
        Refused{"FormSkipsANumber", log_of({"A|0|8|125"}), "LINE 2 IS DAMAGED"},
        Refused{"PrintedNeverStarted", log_of({"P|0|8|124"}), "LINE 2 IS DAMAGED"},
        Refused{"PrintedAnotherCheck", log_of({"S|0|8|124", "P|1|8|124"}), "LINE 3 IS DAMAGED"},
        Refused{"StartedTwiceWithoutOutcome", log_of({"S|0|8|124", "S|1|8|125"}),
                "LINE 3 IS DAMAGED"},
        Refused{"ACheckPrintedTwice", log_of({"S|0|8|124", "P|0|8|124", "S|0|9|125", "P|0|9|125"}),
                "LINE 4 IS DAMAGED"},
        Refused{"ClosedBeforeTheMasters", log_of({"C"}), "LINE 2 IS DAMAGED"},
        Refused{"AFormAfterTheMasters", log_of({"M", "A|0|8|124"}), "LINE 3 IS DAMAGED"},
        Refused{"MastersWithACheckStarted", log_of({"S|0|8|124", "M"}), "LINE 3 IS DAMAGED"},
        Refused{"NotPaidAfterAForm", log_of({"A|0|8|124", "N|3|0042|1|WHY"}), "LINE 3 IS DAMAGED"},
        Refused{"RegisterCountPastFiveDigits", header_with(6, "100000"), "LINE 1 IS DAMAGED"},
        Refused{"FormNumberNotANumber", log_of({"S|0|8|12a"}), "LINE 2 IS DAMAGED"},
        Refused{"FormNegativeCheck", log_of({"S|-1|8|124"}), "LINE 2 IS DAMAGED"},
        Refused{"FormVoucherZero", log_of({"A|0|0|124"}), "LINE 2 IS DAMAGED"},
        Refused{"FormFieldMissing", log_of({"P|0|8"}), "LINE 2 IS DAMAGED"},
        Refused{"NotPaidStaysNeither", log_of({"N|3|0042|2|WHY"}), "LINE 2 IS DAMAGED"},
        Refused{"StepLineWithMore", log_of({"M|1"}), "LINE 2 IS DAMAGED"},
        Refused{"ABareLineFeed", kHeader + "M\nC\r\n", "LINE 2 IS DAMAGED"}),
    [](const auto& c) { return std::string(c.param.name); });

// Every cut of a whole log and every byte of it changed: the parser takes it or refuses it,
// never more (a sanitizer build would stop on a read out of bounds).
TEST(RunLog, EveryCutAndEveryByteChangedIsTakenOrRefused) {
    const std::string whole =
        log_of({"N|3|0042|1|EMPLOYEE NOT ON FILE", "A|0|8|124", "S|0|9|125", "P|0|9|125", "M"});
    int taken = 0;
    for (std::size_t length = 0; length <= whole.size(); ++length)
        if (batchrun::parse_run_log(whole.substr(0, length))) ++taken;
    // Everything from the header's line end on is a whole log.
    EXPECT_EQ(taken, static_cast<int>(whole.size() - kHeader.size() + 1));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (const char c : {'\0', '|', '\r', '\n', '9', '-'}) {
            std::string damaged = whole;
            damaged[at] = c;
            std::string why;
            if (!batchrun::parse_run_log(damaged, &why)) {
                EXPECT_FALSE(why.empty()) << at;
            }
        }
    }
}

}  // namespace
