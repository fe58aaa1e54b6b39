// "Pre-pay or termination" through the real 1989TALY, headless: the form, the check printed to
// a file and read back byte for byte, the alignment prints and the check number they use up,
// the records written (.PRE, .CHK, .BAK, .EMP, .WRK, .KEY), the refusals that print and write
// nothing, a printer that stays dead, and a crash at each write of the recording.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/companion.h"
#include "common/ledger.h"
#include "tests/scenarios/books_check.h"
#include "tests/scenarios/crash_points.h"
#include "tests/scenarios/payroll_fixtures.h"

namespace {

using namespace payroll_fixtures;

constexpr const char* kPre = "C:\\PAY89\\000001.PRE";
constexpr const char* kChk = "C:\\PAY89\\000001.CHK";
constexpr const char* kPrinted = "C:\\PAY89\\CHECKS.PRN";
const std::string kToPrepay = "<Down><Down><Enter>";
// From field 1 to field n of the entry form.
std::string to_field(int n) {
    std::string keys;
    for (int i = 1; i < n; ++i) keys += "<Down>";
    return keys;
}

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
std::string lines(const std::vector<std::string>& text) {
    std::string out;
    for (const auto& l : text) out += l + "\r\n";
    return out;
}
std::string singles(const std::vector<double>& amounts) {
    std::string out;
    for (double a : amounts) out += common::mbf_bytes(a);
    return out;
}
std::string int16(int value) {
    const auto v = static_cast<std::uint16_t>(value);
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

// A demo-like company: 7 checks in the register, the last 01234; 2 pre-paid entries.
const std::string kRegisterBefore(7 * 94, 'r');
const std::string kPrepaidBefore(2 * 217, 'p');
std::string counters_with_register(const std::string& last_check) {
    return pad(" 1", 6) + pad(" 1", 6) + sp(12) + pad(" 2", 12) + pad(" 7", 6) + pad(last_check, 6);
}

class Prepay : public PayrollEntry {
  protected:
    void SetUp() override {
        PayrollEntry::SetUp();
        block.company_name = pad("DEMO", 35);
        block.owners = sp(35);
        block.company_address = pad("1 MAIN STREET", 35);
        block.company_city = pad("SACRAMENTO, CA 95814", 35);
        block.stub_mode = "C";
        block.check_printer = kPrinted;
        install({with(weekly_employee("0001", "SMITH"),
                      {{E::street, "12 ELM STREET"}, {E::city, "DAVIS"}, {E::zip_code, "95616"}})},
                {earlier()});
        machine.write(kKey, counters_with_register("01234"));
        machine.write(kChk, kRegisterBefore);
        machine.write(kPre, kPrepaidBefore);
    }

    // Quarter 2 and the year hold 1000.00 gross and 100.00 federal tax already.
    static std::string earlier() {
        std::string ytd(458, ' ');
        for (int column : {2, 5}) {
            put_money(ytd, kGross, column, " 1000");
            put_money(ytd, kFederal, column, " 100");
        }
        return ytd;
    }

    // Every data file, to show that nothing was written.
    std::vector<std::string> files() const {
        std::vector<std::string> all;
        for (const char* f : {kEmp, kWrk, kBak, kYtd, kKey, kChk, kPre})
            all.push_back(machine.read(f));
        return all;
    }
};

// A counters field read as VAL reads it.
long counter(const std::string& key, int record, int field) {
    const std::size_t at = static_cast<std::size_t>((record - 1) * 12 + field * 6);
    return key.size() < at + 6 ? 0 : std::atol(key.substr(at, 6).c_str());
}

// The weekly example (40 regular and 5 overtime hours at 10.00) as a termination check.
const std::string kTerminationKeys = "1<Enter>" + kWeeklyKeys + to_field(18 - 2) + "T<F7>";

// The stub of the weekly example with 1000.00 gross and 100.00 federal tax earlier this year.
std::vector<std::string> weekly_stub(const std::string& check_number) {
    return {
        "",
        pad("DEMO", 35),
        pad("1 MAIN STREET", 35) + sp(6) + pad("SACRAMENTO, CA 95814", 35),
        "",
        "EMP # 0001   JOHN Q SMITH  SINGLE-01 " + sp(16) + "   CHECK DATE: 06-15-1989",
        " SS # 123-45-6789" + sp(12) + "PAY RATE 1:   10.00     PERIOD ENDING: 06-15-1989",
        "REG-HOURS   40.00            PAY RATE 2:    0.00      CHECK NUMBER: " + check_number,
        "OT-HOURS     5.00",
        "DT-HOURS     0.00            ..CURRENT..                  ..Y.T.D..",
        "                      GROSS     475.00                     1475.00",
        "REG-EARN     400.00   FD-TAX     69.94                      169.94",
        "OT-EARN       75.00   FICA       35.67                       35.67",
        "DT-EARN        0.00   ST-TAX     16.65                       16.65",
        "BONUS/COMM     0.00   SDI         4.27                        4.27",
        "TIPS           0.00   TIPS        0.00                        0.00",
        "MEALS          0.00   MEALS       0.00                        0.00",
        sp(12) + "     UNION DUES" + "      10.00" + sp(28),
        sp(12) + "      401K PLAN" + "       0.00" + sp(16) + "*** NET PAY ***",
        sp(12) + "           LOAN" + "       0.00    * PRE-PAID *      338.47",
        sp(12) + "        UNIFORM" + "       0.00                NOT  NEGOTIABLE",
        "",
    };
}

std::vector<std::string> weekly_check() {
    std::vector<std::string> l(10);
    l.push_back(sp(40) + "06-15-1989" + sp(10) + "******$338.47");
    l.emplace_back();
    l.push_back("    THREE HUNDRED THIRTY EIGHT DOLLARS AND 47/100 CENTS");
    l.emplace_back();
    l.push_back("    JOHN Q " + pad("SMITH", 15));
    l.push_back("    " + pad("12 ELM STREET", 25));
    l.push_back("    DAVIS, CA  " + pad("95616", 10));
    l.resize(21);
    return l;
}

TEST_F(Prepay, ATerminationCheckPrintsAndIsRecordedByteForByte) {
    const std::string emp_before = machine.read(kEmp);
    auto result = run(kToPrepay + "<dump>" + kTerminationKeys + "<dump>P<dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(dumps[0].contains("SELECT AN EMPLOYEE")) << dumps[0].text_block();
    const ScreenDump& prompt = dumps[1];
    EXPECT_EQ(prompt.text(7, 47, 32), "             Gross Pay:   475.00") << prompt.text_block();
    EXPECT_EQ(prompt.text(16, 62, 17), "Net Pay:   338.47");
    EXPECT_EQ(prompt.trimmed(25),
              sp(11) + "Press any key to align checks, then 'P' to print checks...\xdb");
    // After the check: the selection screen for the next employee.
    EXPECT_TRUE(dumps[2].contains("SELECT AN EMPLOYEE")) << dumps[2].text_block();

    std::vector<std::string> page = weekly_stub("01235");
    for (const auto& l : weekly_check()) page.push_back(l);
    EXPECT_EQ(machine.read(kPrinted), lines(page));

    // .PRE: the count raised to 3, the entry as typed, the three trailing fields blank.
    const std::string entry =
        entry_text({{1, " 40.00"}, {2, "  5.00"}, {11, "100.00"}, {17, "01235"}, {18, "T"}});
    EXPECT_EQ(machine.read(kPre), kPrepaidBefore + "0001" + entry + sp(43));
    // .CHK record 8: the date as MM-DD-YY, the singles, "N", the codes, the whole hours.
    EXPECT_EQ(machine.read(kChk),
              kRegisterBefore + "06-15-89" +
                  singles({475, 69.94, 35.67, 16.65, 4.27, 0, 0, 10, 0, 0, 0, 338.47}) + "N" +
                  "0001" + "8810" + "01" + "01235" + singles({400, 75, 0}) + int16(40) + int16(5) +
                  int16(0) + singles({0}));
    // .BAK: the check posted to quarter 2 and the year.
    std::string ytd = weekly_example_ytd();
    for (int column : {2, 5}) {
        put_money(ytd, kGross, column, " 1475");
        put_money(ytd, kFederal, column, " 169.94");
    }
    EXPECT_EQ(machine.read(kBak), ytd);
    // The master gets the termination date (today); the working copy is the master record.
    // The balances become what is left, as money text.
    std::string terminated = emp_before;
    terminated.replace(149, 16, pad(" 0", 8) + pad(" 0", 8));
    terminated.replace(242, 8, "06151989");
    EXPECT_EQ(machine.read(kEmp), terminated);
    EXPECT_EQ(machine.read(kWrk), terminated);
    EXPECT_EQ(machine.read(kKey), counters_with_register("01234").substr(0, 24) + pad(" 3", 12) +
                                      pad(" 8", 6) + pad("01235", 6));
    // Paid the day it prints: the kept year-to-date holds it at once, as the working one does.
    EXPECT_EQ(machine.read(kYtd), ytd);
    EXPECT_TRUE(machine.exists("C:\\PAY89\\000001.PND"));
}

// F1 at the alignment prompt after F7: the panel of the check about to print, then the prompt
// exactly as it was; no form is used by it, and P prints the check as without it.
TEST_F(Prepay, F1AtTheAlignmentPromptExplainsTheCheckAndPrintsNothing) {
    auto result = run(kToPrepay + kTerminationKeys + "<dump><F1><dump>x<dump>P<F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const ScreenDump& panel = dumps[1];
    EXPECT_TRUE(panel.contains("WHY IS THE TAX THIS MUCH?")) << panel.text_block();
    EXPECT_EQ(panel.text(24, 1, 39), "THIS CHECK              69.94     16.65");
    EXPECT_EQ(panel.text(16, 41, 40), "THIS CHECK               35.67      4.27");
    EXPECT_EQ(dumps[2].rows, dumps[0].rows) << dumps[2].text_block();
    EXPECT_EQ(dumps[2].fg, dumps[0].fg);
    EXPECT_EQ(dumps[2].cursor_row, dumps[0].cursor_row);
    EXPECT_EQ(dumps[2].cursor_column, dumps[0].cursor_column);

    std::vector<std::string> page = weekly_stub("01235");
    for (const auto& l : weekly_check()) page.push_back(l);
    EXPECT_EQ(machine.read(kPrinted), lines(page));
}

struct AlignmentCase {
    const char* name;
    std::string typed;  // keys in field 17, over the number proposed; empty: that number
    std::string printed_as;
};

class Alignment : public Prepay, public ::testing::WithParamInterface<AlignmentCase> {};

// Two alignment prints before P use up two forms and their numbers.
TEST_P(Alignment, TwoTestPrintsRaiseTheNumberTheCheckPrintsAndIsStoredAs) {
    const AlignmentCase& c = GetParam();
    const std::string field_17 = c.typed.empty() ? "" : to_field(17 - 2) + c.typed;
    auto result = run(kToPrepay + "1<Enter><dump>" + kWeeklyKeys + field_17 + "<F7>xyP<F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].text(2, 27, 28), "\xb3  PRE-PAY OR TERMINATION  \xb3")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].trimmed(25), sp(22) + "F7: Process Data   F4: Abandon Entry");
    EXPECT_EQ(dumps[0].text(16, 28, 5), "01235");
    EXPECT_EQ(dumps[0].text(11, 28, 6), "100.00");

    std::vector<std::string> alignment(2);
    alignment[1] = "  *** THIS LINE SHOULD BE RIGHT BELOW THE PERFORATION ON THE CHECK STUB ***";
    alignment.resize(31);
    for (const char* letters :
         {"       #   #           #    #   ####      #    #####           #   #",
          "        # #            #    #  #    #     #    #    #           # #",
          "      #######          #    #  #    #     #    #    #         #######",
          "        # #            #    #  #    #     #    #    #           # #",
          "       #   #            #  #   #    #     #    #    #          #   #",
          "                         ##     ####      #    #####"})
        alignment.emplace_back(letters);
    alignment.push_back(sp(31) + "*** THIS LINE SHOULD BE PRINTED ON THE CHECK ***");
    alignment.resize(42);
    std::string expected = lines(alignment) + lines(alignment);
    expected += lines(weekly_stub(c.printed_as)) + lines(weekly_check());
    EXPECT_EQ(machine.read(kPrinted), expected);
    EXPECT_EQ(machine.read(kChk).substr(7 * 94 + 67, 5), c.printed_as);
    EXPECT_EQ(machine.read(kKey).substr(36, 12), pad(" 8", 6) + pad(c.printed_as, 6));
}

INSTANTIATE_TEST_SUITE_P(Prepay, Alignment,
                         ::testing::Values(AlignmentCase{"Proposed01235", "", "01237"},
                                           AlignmentCase{"Typed00500", "00500", "00502"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The keys from the misc reports menu (function code 10) to "Reprint a check", and back from
// it to the master menu.
const std::string kToReprint = "<Down><Down><Down><Down><Down><Enter>";
const std::string kReprintBack = "<F4><Up><Enter>";

// A page's lines with the amount in words of each check form (42 lines: the stub above the
// check) given way to the copy words; a form of the stub alone (21 lines) gets them on its
// first line.
std::vector<std::string> as_copy(std::vector<std::string> page, std::size_t form_lines) {
    for (std::size_t at = 0; at < page.size(); at += form_lines) {
        if (form_lines == 42) {
            EXPECT_TRUE(page[at + 33].ends_with("/100 CENTS")) << page[at + 33];
            page[at + 33] = "    COPY - NOT NEGOTIABLE";
        } else {
            EXPECT_EQ(page[at], "");
            page[at] = "COPY - NOT NEGOTIABLE";
        }
    }
    return page;
}

struct ReprintCase {
    const char* name;
    std::string stub_mode;
    std::string tests;  // the alignment prints before P
    std::string printed_as;
};

class Reprint : public Prepay, public ::testing::WithParamInterface<ReprintCase> {};

// A pre-paid check printed again through "Reprint a check": the copy is the check byte for byte
// as it printed (its number after any alignment print, the stub, the check) but for the amount
// in words, and it is recorded: a line in the reprint log and one in the ledger.
TEST_P(Reprint, APrePaidCheckPrintsAgainByteForByteButForTheCopyWords) {
    const ReprintCase& c = GetParam();
    block.stub_mode = c.stub_mode;
    run(kToPrepay + kTerminationKeys + c.tests + "P<F4>");
    const std::string first = machine.read(kPrinted);
    std::vector<std::string> check = weekly_stub(c.printed_as);
    if (c.stub_mode == "C")
        for (const auto& l : weekly_check()) check.push_back(l);
    ASSERT_TRUE(first.ends_with(lines(check))) << first;
    const std::string ledger_before = machine.read("C:\\PAY89\\000001.LDG");

    block.function_code = 10;
    auto result = run(kToReprint + "<dump>" + c.printed_as + "<Enter><dump>Y<dump>" + kReprintBack);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].text(2, 27, 27), "\xb3    REPRINT A CHECK      \xb3")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[1].trimmed(15), "    CHECK NUMBER: " + c.printed_as +
                                        "       CHECK DATE: 06-15-89        EMPLOYEE NUMBER: 0001")
        << dumps[1].text_block();
    EXPECT_TRUE(dumps[1].contains("PRINT A COPY OF THIS CHECK (Y/N)?...")) << dumps[1].text_block();
    EXPECT_TRUE(dumps[2].contains("COPY OF CHECK " + c.printed_as + " PRINTED"))
        << dumps[2].text_block();
    // The printer file is made anew for the copy: it holds the copy alone.
    EXPECT_EQ(machine.read(kPrinted), lines(as_copy(check, c.stub_mode == "C" ? 42 : 21)));
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.RPR"),
              "REPRINT|06-15-1989|10:30:00|000008|" + c.printed_as + "|0001\r\n");
    const std::string ledger = machine.read("C:\\PAY89\\000001.LDG");
    ASSERT_TRUE(ledger.starts_with(ledger_before));
    EXPECT_NE(ledger.find("|REPRINT CHECK " + c.printed_as + "|0001|" + c.printed_as + "||",
                          ledger_before.size()),
              std::string::npos)
        << ledger.substr(ledger_before.size());
    books::expect_books_agree(machine, "C:\\PAY89");
}

INSTANTIATE_TEST_SUITE_P(Prepay, Reprint,
                         ::testing::Values(ReprintCase{"StubAndCheck", "C", "", "01235"},
                                           ReprintCase{"AfterTwoAlignmentPrints", "C", "xy",
                                                       "01237"},
                                           ReprintCase{"StubAlone", "S", "", "01235"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct RefusalCase {
    const char* name;
    std::string keys;  // from field 1, ending in F7
    std::string message;
    int cursor_row, cursor_column;  // where editing goes on
};

class Refusal : public Prepay, public ::testing::WithParamInterface<RefusalCase> {};

// A refused check prints nothing and writes nothing; F4 on the form goes back to the selection
// screen, F4 there to the menu.
TEST_P(Refusal, NothingIsPrintedOrWrittenAndF4GoesBackToTheSelection) {
    const RefusalCase& c = GetParam();
    const std::vector<std::string> before = files();
    auto result = run(kToPrepay + "1<Enter>" + c.keys + "<dump><F4><dump><F4><dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(dumps[0].contains(c.message)) << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, c.cursor_row);
    EXPECT_EQ(dumps[0].cursor_column, c.cursor_column);
    EXPECT_FALSE(dumps[0].contains("Press any key to align checks"));
    EXPECT_TRUE(dumps[1].contains("SELECT AN EMPLOYEE")) << dumps[1].text_block();
    EXPECT_TRUE(dumps[2].contains("MASTER MENU")) << dumps[2].text_block();
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(machine.exists(kPrinted));
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.PND"));
}

INSTANTIATE_TEST_SUITE_P(
    Prepay, Refusal,
    ::testing::Values(
        // Deduction 1 overridden with 999.00, F7 in that field: editing goes on from field 1.
        RefusalCase{"NegativeNet", kWeeklyKeys + "/<Down><Down><Down><Down><Down>999<F7>",
                    "Net is negative, please correct this entry and press F7, or F4 to abandon", 6,
                    29},
        // 999.99 hours at a temporary rate of 2000.00: a net beyond what the words can say.
        RefusalCase{"AMillionOrMore", "999.99<Enter><Enter><Enter>2000<F7>",
                    "Net is 1,000,000.00 or more, please correct and press F7, or F4 to abandon",
                    10, 28},
        RefusalCase{"CheckNumberZero", to_field(17) + "0<F7>", "CHECK NUMBER MUST BE POSITIVE", 16,
                    28}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A printer that fails for good: the off-line prompt offers F4, which abandons the check; the
// form comes back with its values and nothing is posted. The form may have printed in part, so
// its number is recorded VOID in the register, and the operator is told to destroy it.
TEST_F(Prepay, APrinterThatStaysOffLineIsAbandonedAndItsFormRecordedVoid) {
    block.check_printer = "LPT2:";
    machine.env["KORVALDEN_LPT2"] = "/dev/full";
    const std::vector<std::string> before = files();
    auto result = run(kToPrepay + kTerminationKeys + "P<dump><F4><dump><F4><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& off_line = dumps[0];
    EXPECT_EQ(off_line.text(4, 8, 66),
              "Printer is off-line, please correct and press any key to continue.")
        << off_line.text_block();
    EXPECT_TRUE(off_line.contains("Any Key: Continue Printing   F4: Abandon This Check"));
    const ScreenDump& back = dumps[1];
    EXPECT_TRUE(back.contains("CHECK 01235 RECORDED VOID - DESTROY THE FORM")) << back.text_block();
    EXPECT_EQ(back.text(2, 27, 28), "\xb3  PRE-PAY OR TERMINATION  \xb3");
    EXPECT_EQ(back.text(6, 29, 6), " 40.00");
    EXPECT_EQ(back.text(6, 71, 1), "T");
    EXPECT_EQ(back.trimmed(25), sp(22) + "F7: Process Data   F4: Abandon Entry");
    const std::vector<std::string> after = files();
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i != 4 && i != 5) {  // all but .KEY and .CHK
            EXPECT_EQ(after[i], before[i]) << i;
        }
    ASSERT_EQ(after[5].size(), before[5].size() + 94);
    EXPECT_EQ(after[5].substr(before[5].size() + 56, 16), "Y0001      01235");
    EXPECT_EQ(counter(after[4], 4, 0), counter(before[4], 4, 0) + 1);
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.PND"));
    EXPECT_FALSE(machine.journal_pending("C:\\PAY89\\000001.JNL"));
}

// The recording is one write group: a crash just after any of its writes leaves, once 1989TALY
// has started again, every file as just before the recording (the check printed, nothing
// recorded, and the screen names the check to destroy) or as after it; the counters always
// count the records of .PRE and .CHK.
TEST_F(Prepay, ACrashAtEachWriteOfTheRecordingLeavesTheCheckRecordedWholeOrNotAtAll) {
    // The check printed outside the data folder, so that the folder holds only what is recorded.
    block.check_printer = "LPT2:";
    auto start = [this](const std::string& keys) {
        return [this, keys](Machine& m) {
            m.give_block(block);
            return m.run(kMain, keys);
        };
    };
    auto counters_match = [](const crash_points::Snapshot& files) {
        const std::string& key = files.at("000001.KEY");
        const std::string& chk = files.at("000001.CHK");
        EXPECT_EQ(counter(key, 3, 0) * 217, static_cast<long>(files.at("000001.PRE").size()));
        EXPECT_EQ(counter(key, 4, 0) * 94, static_cast<long>(chk.size()));
        if (chk.size() > kRegisterBefore.size()) {
            EXPECT_EQ(key.substr(42, 5), chk.substr(chk.size() - 94 + 67, 5));
            EXPECT_EQ(files.at("000001.EMP"), files.at("000001.WRK"));  // terminated in both
        }
    };
    const std::string name = "PRE-PAID CHECK 01235 EMPLOYEE 0001";
    // Taken back, the check that printed is recorded VOID: the next voucher, counters record 4,
    // its companion record; every other file as before the check.
    auto voided = [](const crash_points::Snapshot& before) {
        crash_points::Snapshot files = before;
        std::string& key = files.at("000001.KEY");
        const long voucher = counter(key, 4, 0) + 1;
        std::string count = " " + std::to_string(voucher);
        key.replace(36, 12, count + std::string(6 - count.size(), ' ') + "01235 ");
        std::string record = "06-15-89";
        record += std::string(12 * 4, '\0');  // the amounts, singles of 0
        record += "Y0001      01235";
        record += std::string(3 * 4 + 3 * 2 + 4, '\0');  // earnings, hours and bonus
        // The ledger (there was none before the check): the opening of the files as they were,
        // then the void's line.
        EXPECT_FALSE(before.count("000001.LDG"));
        auto held = [&](const char* file) {
            return files.count(file) ? files.at(file) : std::string();
        };
        const std::string master = held("000001.EMP");
        auto employee_of = [&](std::int64_t n) {
            const auto at = static_cast<std::size_t>(n - 1) * 281;
            return common::ledger::employee_number_of(at < master.size() ? master.substr(at, 281)
                                                                         : std::string());
        };
        std::string hex;
        for (char c : record) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[static_cast<unsigned char>(c) >> 4];
            hex += kDigits[static_cast<unsigned char>(c) & 15];
        }
        const platform::DateTime when{1989, 6, 15, 10, 30, 0};
        common::ledger::Chain chain(1, common::ledger::kNoDigest);
        std::string ledger;
        for (const auto& entry : common::ledger::opening(held("000001.YTD"), held("000001.BAK"),
                                                         held("000001.CHK"), employee_of))
            ledger += chain.line(when, entry);
        ledger += chain.line(
            when,
            {"VOID FORM 01235", {"0001"}, {"01235"}, "C" + std::to_string(voucher) + "=" + hex});
        files["000001.LDG"] = ledger;
        files.at("000001.CHK") += record;
        common::companion::Companion c;
        c.source = common::companion::Source::kUnrecorded;
        c.recorded_on = "06-15-1989";
        c.period_ending = "06-15-1989";
        files["000001.CMP"] = std::string(static_cast<std::size_t>(voucher - 1) * 128, ' ') +
                              common::companion::encode(c);
        return files;
    };
    crash_points::Case recording{"C:\\PAY89", name, start(kToPrepay + kTerminationKeys + "P"),
                                 start(""), counters_match};
    recording.taken_back = voided;
    const crash_points::Snapshot start_files = crash_points::snapshot(machine, "C:\\PAY89");
    const crash_points::GroupWrites writes =
        crash_points::crash_at_every_write_of_group(machine, recording);
    // The journal's header and trailer (its body just before), the pending mark, .PRE, counters
    // record 3, .CHK, .BAK, .YTD, .EMP, .WRK, counters record 4, the form store made with the
    // check's pages, the companion record (the file made, then its record), the ledger's line,
    // the journal cleared.
    EXPECT_EQ(writes.last - writes.first + 1, 16);

    // Stopped after .CHK: the operator is told which printed check to destroy.
    crash_points::crashed_at(machine, recording, start_files, writes.first + 5);
    RunResult again = start("")(machine);
    EXPECT_TRUE(crash_points::shows(
        again, "LAST OPERATION INTERRUPTED AND TAKEN BACK: PRE-PAID CHECK 01235 EMPLOYEE 0001"));
    EXPECT_TRUE(crash_points::shows(
        again, "CHECK 01235 PRINTED BUT NOT RECORDED: DESTROY IT AND PAY AGAIN"))
        << again.last().text_block();
}

}  // namespace
