// Check printing: the stub and check as printed bytes (CR LF, masks, columns), the alignment loop
// and its check numbers, the amount in words, the printer's failures through the off-line
// prompt and the way out of a printer that stays dead.
#include "payroll/pr_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/emp_layout.h"
#include "common/payroll_records.h"
#include "pdf_rig.h"
#include "platform/console_headless.h"
#include "platform/pdf_printout.h"
#include "platform/printer.h"
#include "platform_rig.h"

namespace {

namespace emp = common::emp;
namespace ytd = common::ytd;
using payroll::CheckPrintOutcome;
using platform::Status;
namespace dos_error = platform::dos_error;

std::string pad(std::string_view text, std::size_t width) {
    std::string out(text);
    out.resize(width, ' ');
    return out;
}
std::string sp(std::size_t n) {
    return std::string(n, ' ');
}

// The bytes of these lines as the printer receives them.
std::string printed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}
std::vector<std::string> blank_lines(std::size_t n) {
    return std::vector<std::string>(n);
}
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Fails the writes numbered first..last (1-based; last 0 = for good) as an off-line printer.
class OffLine : public platform::PrinterDevice {
  public:
    OffLine(std::string* into, int first, int last, int error = dos_error::kOutOfPaper)
        : inner_(platform::make_string_device(into)), first_(first), last_(last), error_(error) {}
    Status write(std::string_view bytes) override {
        ++writes_;
        if (writes_ >= first_ && (last_ == 0 || writes_ <= last_))
            return Status(error_, "off line");
        return inner_->write(bytes);
    }

  private:
    std::unique_ptr<platform::PrinterDevice> inner_;
    int first_, last_, error_;
    int writes_ = 0;
};

// A kit on a headless console fed from a key script; the screen's rows 4 and 25 are noted each
// time a key is read, so a test can see the prompt a key answered.
struct Rig {
    Rig()
        : console("TEST", platform::DateTime{}, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      row4_at_key.push_back(console.screen().text_at(4, 1, 80));
                      row25_at_key.push_back(console.screen().text_at(25, 1, 80));
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          disk(platform::DriveMap{}),
          kit(console, disk, block, common::KitVariant::main_program()) {
        kit.choose_colours();
    }

    std::string script;
    std::size_t pos = 0;
    std::vector<std::string> row4_at_key, row25_at_key;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    common::Kit kit;
};

// The weekly example: rate 10.00, 40 hours and 5 overtime, single with one exemption, a
// 15-character last name and a 10-character first name.
struct Check {
    Check() {
        block.owners = sp(35);
        block.company_name = pad("KORVALDEN DEMO COMPANY", 35);
        block.company_address = pad("1200 HARBOR BLVD", 35);
        block.company_city = pad("OAKLAND, CA 94607", 35);
        block.deduction_names = {"     UNION DUES", "   CREDIT UNION", "      401K PLAN",
                                 "           LOAN"};
        block.period_from = "06-30-1989";
        block.period_to = "06-30-1989";
        block.check_number = "01235";
        block.stub_mode = "C";

        employee.set_text(emp::employee_number, "0007");
        employee.set_text(emp::last_name, "FITZWILLIAMSONS");
        employee.set_text(emp::first_name, "MAXIMILIAN");
        employee.set_text(emp::middle_initial, "Q");
        employee.set_text(emp::street, "742 EVERGREEN TERRACE");
        employee.set_text(emp::city, "ALAMEDA");
        employee.set_text(emp::state, "CA");
        employee.set_text(emp::zip_code, "94501");
        employee.set_text(emp::ssn, "123456789");
        employee.set_text(emp::exemption_status, "S");
        employee.set_right(emp::exemptions, "1");
        employee.set_right(emp::pay_rate_1, "10.00");
        employee.set_right(emp::pay_rate_2, "12.00");
        employee.set_text(emp::pay_type_1, "H");

        for (auto& text : entry) text = "";
        entry[common::entry::reg_hours_1] = " 40.00";
        entry[common::entry::ot_hours_1] = "  5.00";
        entry[common::entry::bonus_percent] = "100.00";

        pay.gross = 475.00;
        pay.reg_earnings = 400.00;
        pay.ot_earnings = 75.00;
        pay.federal_tax = 69.94;
        pay.state_tax = 16.65;
        pay.fica = 35.67;
        pay.sdi = 4.27;
        pay.pay_deduction = {10.00, 0, 0, 0};
        pay.net_pay = 338.47;

        ytd::Amounts year;
        year.gross = 9975.00;
        year.federal_tax = 1469.94;
        year.state_tax = 349.65;
        year.fica = 750.17;
        year.sdi = 89.77;
        EXPECT_TRUE(ytd::post_amounts(ytd_record, 2, year, 1));
    }

    payroll::CheckFigures figures() const {
        return {pay, entry, employee, ytd_record, payroll::rates_as_paid(entry, employee)};
    }

    common::CommonBlock block;
    common::Record employee{emp::layout()};
    common::entry::Texts entry;
    payroll::PayResult pay;
    common::Record ytd_record{ytd::layout()};
};

// The weekly example's stub, line by line.
std::vector<std::string> weekly_stub() {
    return {
        "",
        pad("KORVALDEN DEMO COMPANY", 35),
        pad("1200 HARBOR BLVD", 35) + sp(6) + pad("OAKLAND, CA 94607", 35),
        "",
        "EMP # 0007   MAXIMILIAN Q FITZWILLIAMSONS  SINGLE-01    CHECK DATE: 06-30-1989",
        " SS # 123-45-6789            PAY RATE 1:   10.00     PERIOD ENDING: 06-30-1989",
        "REG-HOURS   40.00            PAY RATE 2:   12.00      CHECK NUMBER: 01235",
        "OT-HOURS     5.00",
        "DT-HOURS     0.00            ..CURRENT..                  ..Y.T.D..",
        sp(22) + "GROSS     475.00" + sp(21) + "9975.00",
        "REG-EARN     400.00   FD-TAX     69.94" + sp(21) + "1469.94",
        "OT-EARN       75.00   FICA       35.67" + sp(22) + "750.17",
        "DT-EARN        0.00   ST-TAX     16.65" + sp(22) + "349.65",
        "BONUS/COMM     0.00   SDI         4.27" + sp(23) + "89.77",
        "TIPS           0.00   TIPS        0.00" + sp(24) + "0.00",
        "MEALS          0.00   MEALS       0.00" + sp(24) + "0.00",
        sp(12) + "     UNION DUES      10.00" + sp(28),
        sp(12) + "   CREDIT UNION       0.00" + sp(16) + "*** NET PAY ***",
        sp(12) + "      401K PLAN       0.00    * PRE-PAID *      338.47",
        sp(12) + "           LOAN       0.00" + sp(16) + "NOT  NEGOTIABLE",
        "",
    };
}

std::vector<std::string> weekly_check() {
    return joined({blank_lines(10),
                   {sp(40) + "06-30-1989" + sp(10) + "******$338.47", "",
                    "    THREE HUNDRED THIRTY EIGHT DOLLARS AND 47/100 CENTS", "",
                    "    MAXIMILIAN Q FITZWILLIAMSONS", "    " + pad("742 EVERGREEN TERRACE", 25),
                    "    ALAMEDA, CA  " + pad("94501", 10)},
                   blank_lines(4)});
}

std::vector<std::string> alignment_stub() {
    return joined(
        {{"", "  *** THIS LINE SHOULD BE RIGHT BELOW THE PERFORATION ON THE CHECK STUB ***"},
         blank_lines(19)});
}
std::vector<std::string> alignment_check() {
    return joined(
        {blank_lines(10),
         {"       #   #           #    #   ####      #    #####           #   #",
          "        # #            #    #  #    #     #    #    #           # #",
          "      #######          #    #  #    #     #    #    #         #######",
          "        # #            #    #  #    #     #    #    #           # #",
          "       #   #            #  #   #    #     #    #    #          #   #",
          "                         ##     ####      #    #####",
          "                               *** THIS LINE SHOULD BE PRINTED ON THE CHECK ***"},
         blank_lines(4)});
}

// Prints through align_and_print on a string printer with the given keys.
struct Printing {
    explicit Printing(const Check& check, std::string keys,
                      std::unique_ptr<platform::PrinterDevice> sink = nullptr) {
        rig.block = check.block;
        rig.script = std::move(keys);
        if (!sink) sink = platform::make_string_device(&out);
        payroll::CheckPrinter printer(
            platform::Printout(std::make_unique<platform::TextPrinter>(std::move(sink), 90)));
        outcome = payroll::align_and_print(rig.kit, printer, check.figures(), register_count);
        printer_left_open = printer.is_open();
    }
    Rig rig;
    std::string out;
    std::int64_t register_count = 41;
    CheckPrintOutcome outcome{};
    bool printer_left_open = true;
};

TEST(CheckPrint, TheWeeklyStubAndCheckByteForByte) {
    Check check;
    Printing p(check, "P");
    EXPECT_EQ(p.outcome, CheckPrintOutcome::kPrinted);
    EXPECT_EQ(p.out, printed(joined({weekly_stub(), weekly_check()})));
    EXPECT_EQ(p.register_count, 42);  // the stub counts the check in the register
    EXPECT_FALSE(p.printer_left_open);
    EXPECT_EQ(p.rig.block.check_number, "01235");
    // Current amounts end in column 38, year-to-date ones and the net in 66, the check date
    // starts in 54 even with names of 15 and 10 characters.
    std::vector<std::string> stub = weekly_stub();
    EXPECT_EQ(stub[4].find("   CHECK DATE: "), 53u);
    for (int line = 10; line <= 19; ++line) {
        std::string_view l = stub[static_cast<std::size_t>(line - 1)];
        EXPECT_NE(l[37], ' ') << line;
        EXPECT_EQ(l.substr(38, 2), "  ") << line;
    }
    for (int line : {10, 11, 12, 13, 14, 15, 16, 19})
        EXPECT_EQ(stub[static_cast<std::size_t>(line - 1)].size(), 66u) << line;
}

TEST(CheckPrint, ASalariedCheckWithDeductionsAndOwners) {
    Check check;
    check.block.owners = pad("ELLA KORVALDEN", 35);
    check.employee.set_text(emp::last_name, "LEE");
    check.employee.set_text(emp::first_name, "ANN");
    check.employee.set_text(emp::middle_initial, " ");
    check.employee.set_text(emp::exemption_status, "M");
    check.employee.set_right(emp::exemptions, "12");
    check.employee.set_right(emp::pay_rate_1, "1250.00");
    check.employee.set_text(emp::pay_type_1, "S");
    check.entry[common::entry::reg_hours_1] = "";
    check.entry[common::entry::ot_hours_1] = "";
    check.entry[common::entry::temp_rate_2] = "  14.50";  // the rate as paid in this check
    check.pay.gross = 1250.00;
    check.pay.reg_earnings = 1250.00;
    check.pay.ot_earnings = 0;
    check.pay.federal_tax = 180.23;
    check.pay.state_tax = 40.10;
    check.pay.fica = 93.88;
    check.pay.sdi = 11.25;
    check.pay.pay_deduction = {25.00, 100.00, 50.50, 7.25};
    check.pay.net_pay = 741.79;
    Printing p(check, "P");
    ASSERT_EQ(p.outcome, CheckPrintOutcome::kPrinted);

    std::vector<std::string> stub = weekly_stub();
    stub[1] = pad("ELLA KORVALDEN", 35) + sp(6) + pad("KORVALDEN DEMO COMPANY", 35);
    stub[4] = "EMP # 0007   ANN   LEE MARRIED-12 " + sp(19) + "   CHECK DATE: 06-30-1989";
    stub[5] = " SS # 123-45-6789            PAY RATE 1: 1250.00     PERIOD ENDING: 06-30-1989";
    stub[6] = "REG-HOURS    0.00            PAY RATE 2:   14.50      CHECK NUMBER: 01235";
    stub[7] = "OT-HOURS     0.00";
    stub[9] = sp(22) + "GROSS    1250.00" + sp(21) + "9975.00";
    stub[10] = "REG-EARN    1250.00   FD-TAX    180.23" + sp(21) + "1469.94";
    stub[11] = "OT-EARN        0.00   FICA       93.88" + sp(22) + "750.17";
    stub[12] = "DT-EARN        0.00   ST-TAX     40.10" + sp(22) + "349.65";
    stub[13] = "BONUS/COMM     0.00   SDI        11.25" + sp(23) + "89.77";
    stub[16] = sp(12) + "     UNION DUES      25.00" + sp(28);
    stub[17] = sp(12) + "   CREDIT UNION     100.00" + sp(16) + "*** NET PAY ***";
    stub[18] = sp(12) + "      401K PLAN      50.50    * PRE-PAID *      741.79";
    stub[19] = sp(12) + "           LOAN       7.25" + sp(16) + "NOT  NEGOTIABLE";
    std::vector<std::string> paper = weekly_check();
    paper[10] = sp(40) + "06-30-1989" + sp(10) + "******$741.79";
    paper[12] = "    SEVEN HUNDRED FORTY ONE DOLLARS AND 79/100 CENTS";
    paper[14] = "    ANN   " + pad("LEE", 15);
    EXPECT_EQ(p.out, printed(joined({stub, paper})));
}

TEST(CheckPrint, VacationAndTerminationChecksLabelTheirEarnings) {
    struct Case {
        const char* flag;
        const char* earnings_line;
    } cases[] = {
        {"V", "VAC-EARN     400.00   FD-TAX     69.94"},
        {"T", "REG-EARN     400.00   FD-TAX     69.94"},
    };
    for (const Case& c : cases) {
        Check check;
        check.entry[common::entry::vac_term_flag] = c.flag;
        check.entry[common::entry::bonus_base] = "  80.00";
        check.entry[common::entry::bonus_percent] = " 12.50";
        check.entry[common::entry::tips] = "  20.00";
        check.entry[common::entry::meals] = "   3.50";
        check.entry[common::entry::dt_hours_2] = "  2.00";
        check.ytd_record = common::Record(ytd::layout());
        ytd::Amounts year;
        year.gross = 475.00;
        year.federal_tax = 69.94;
        year.state_tax = 16.65;
        year.fica = 35.67;
        year.sdi = 4.27;
        year.tips = 120.00;
        year.meals = 13.50;
        ASSERT_TRUE(ytd::post_amounts(check.ytd_record, 2, year, 1));
        Printing p(check, "p");
        ASSERT_EQ(p.outcome, CheckPrintOutcome::kPrinted);

        std::vector<std::string> stub = weekly_stub();
        stub[8] = "DT-HOURS     2.00            ..CURRENT..                  ..Y.T.D..";
        stub[9] = sp(22) + "GROSS     475.00" + sp(22) + "475.00";
        stub[10] = std::string(c.earnings_line) + sp(23) + "69.94";
        stub[11] = "OT-EARN       75.00   FICA       35.67" + sp(23) + "35.67";
        stub[12] = "DT-EARN        0.00   ST-TAX     16.65" + sp(23) + "16.65";
        stub[13] = "BONUS/COMM    10.00   SDI         4.27" + sp(24) + "4.27";
        stub[14] = "TIPS          20.00   TIPS       20.00" + sp(22) + "120.00";
        stub[15] = "MEALS          3.50   MEALS       3.50" + sp(23) + "13.50";
        EXPECT_EQ(p.out, printed(joined({stub, weekly_check()}))) << c.flag;
    }
}

// A gross override alone: calculate_pay reports the gross as the regular earnings, and so does
// the stub.
TEST(CheckPrint, AGrossOverrideOnlyCheckShowsTheGrossAsRegularEarnings) {
    Check check;
    check.entry[common::entry::reg_hours_1] = "";
    check.entry[common::entry::ot_hours_1] = "";
    check.entry[common::entry::gross_override] = " 500.00";
    check.employee.set_text(emp::withhold_fica, "Y");
    check.employee.set_text(emp::withhold_sdi, "Y");
    payroll::CompanyPaySettings company;
    company.deduction_names = check.block.deduction_names;
    company.period_to = check.block.period_to;
    common::Record working = check.employee;
    check.pay = payroll::calculate_pay(check.entry, working, payroll::ytd_totals(check.ytd_record),
                                       company);
    ASSERT_GT(check.pay.net_pay, 0);
    const std::vector<std::string> stub = payroll::stub_page(check.block, check.figures()).lines();
    ASSERT_EQ(stub.size(), 21u);
    EXPECT_EQ(stub[9].substr(0, 38), sp(22) + "GROSS     500.00");
    EXPECT_EQ(stub[10].substr(0, 19), "REG-EARN     500.00");
    EXPECT_EQ(stub[11].substr(0, 19), "OT-EARN        0.00");
}

TEST(CheckPrint, StubModeSPrintsTheStubAloneAfterAnAlignmentFormWithoutVoid) {
    Check check;
    check.block.stub_mode = "S";
    Printing p(check, "xP");
    EXPECT_EQ(p.outcome, CheckPrintOutcome::kPrinted);
    std::vector<std::string> stub = weekly_stub();
    stub[6] = "REG-HOURS   40.00            PAY RATE 2:   12.00      CHECK NUMBER: 01236";
    EXPECT_EQ(p.out, printed(joined({alignment_stub(), stub})));
    EXPECT_EQ(p.rig.block.check_number, "01236");
}

TEST(CheckPrint, EachTestPrintRaisesTheCheckNumber) {
    struct Case {
        const char* proposed;
        const char* keys;
        const char* printed_as;
        int test_prints;
    } cases[] = {
        {"01235", "a<F4>P", "01237", 2},  // the last number 01234 proposed; F4 is a key too
        {"00500", "<Enter> p", "00502", 2},
        {"99998", "P", "99998", 0},
    };
    for (const Case& c : cases) {
        Check check;
        check.block.check_number = c.proposed;
        Printing p(check, c.keys);
        ASSERT_EQ(p.outcome, CheckPrintOutcome::kPrinted) << c.keys;
        EXPECT_EQ(p.rig.block.check_number, c.printed_as);
        std::vector<std::string> stub = weekly_stub();
        stub[6] =
            std::string("REG-HOURS   40.00            PAY RATE 2:   12.00      CHECK NUMBER: ") +
            c.printed_as;
        std::vector<std::string> expected;
        for (int i = 0; i < c.test_prints; ++i)
            expected = joined({expected, alignment_stub(), alignment_check()});
        expected = joined({expected, stub, weekly_check()});
        EXPECT_EQ(p.out, printed(expected)) << c.keys;
        // The prompt was on row 25 for each key.
        EXPECT_NE(p.rig.row25_at_key.front().find(
                      "Press any key to align checks, then 'P' to print checks..."),
                  std::string::npos);
    }
}

TEST(CheckPrint, AmountsInWords) {
    struct Case {
        double amount;
        const char* line;  // the check's words line
    } cases[] = {
        {125.00, "    ONE HUNDRED TWENTY FIVE DOLLARS AND  0/100 CENTS"},
        {105.00, "    ONE HUNDRED FIVE  DOLLARS AND  0/100 CENTS"},
        {20.00, "    TWENTY  DOLLARS AND  0/100 CENTS"},
        {0.75, "     DOLLARS AND 75/100 CENTS"},
        {0.05, "     DOLLARS AND  5/100 CENTS"},
        {13.00, "    THIRTEEN  DOLLARS AND  0/100 CENTS"},
        {10.00, "    TEN  DOLLARS AND  0/100 CENTS"},
        {110.00, "    ONE HUNDRED TEN  DOLLARS AND  0/100 CENTS"},
        {10010.00, "    TEN THOUSAND TEN  DOLLARS AND  0/100 CENTS"},
        {21000.50, "    TWENTY ONE THOUSAND  DOLLARS AND 50/100 CENTS"},
        {115000.00, "    ONE HUNDRED FIFTEEN THOUSAND  DOLLARS AND  0/100 CENTS"},
        {100000.00, "    ONE HUNDRED THOUSAND  DOLLARS AND  0/100 CENTS"},
        {7007.07, "    SEVEN THOUSAND SEVEN  DOLLARS AND  7/100 CENTS"},
        {40000.00, "    FORTY  THOUSAND  DOLLARS AND  0/100 CENTS"},  // the steps' own spaces
        {1234.56, "    ONE THOUSAND TWO HUNDRED THIRTY FOUR DOLLARS AND 56/100 CENTS"},
        {999999.99,
         "    NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE DOLLARS AND 99/100 CENTS"},
    };
    for (const Case& c : cases) {
        Check check;
        check.pay.net_pay = c.amount;
        const std::vector<std::string> paper =
            payroll::check_page(check.block, check.figures()).lines();
        ASSERT_EQ(paper.size(), 21u);
        EXPECT_EQ(paper[12], c.line) << c.amount;
    }
    Check check;
    check.pay.net_pay = 1234.56;
    EXPECT_EQ(payroll::check_page(check.block, check.figures()).line_text(10),
              sp(40) + "06-30-1989" + sp(10) + "*****$1234.56");
}

TEST(CheckPrint, AMillionOrMoreIsRefusedBeforeAnythingPrints) {
    EXPECT_TRUE(payroll::amount_fits_check(999999.99));
    EXPECT_TRUE(payroll::amount_fits_check(0));
    EXPECT_FALSE(payroll::amount_fits_check(999999.995));  // rounds to a million
    EXPECT_FALSE(payroll::amount_fits_check(1000000.00));
    EXPECT_FALSE(payroll::amount_fits_check(-0.01));
    EXPECT_THROW(payroll::amount_in_words(1000000.00), std::out_of_range);
    EXPECT_LE(payroll::kAmountTooLargeMessage.size(), 78u);

    Check check;
    check.pay.net_pay = 1250000.00;
    Printing p(check, "");  // no key is read
    EXPECT_EQ(p.outcome, CheckPrintOutcome::kRefused);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.register_count, 41);
    EXPECT_FALSE(p.printer_left_open);
}

TEST(CheckPrint, AnOffLinePrinterHoldsTheStubUntilItPrints) {
    Check check;
    std::string out;
    // The first two tries of the stub's first line fail; the operator corrects the printer.
    Printing p(check, "P  ", std::make_unique<OffLine>(&out, 1, 2));
    EXPECT_EQ(p.outcome, CheckPrintOutcome::kPrinted);
    EXPECT_EQ(out, printed(joined({weekly_stub(), weekly_check()})));
    EXPECT_EQ(p.rig.console.beeps(), 2);
    ASSERT_EQ(p.rig.row4_at_key.size(), 3u);
    EXPECT_NE(p.rig.row4_at_key[1].find(
                  "Printer is off-line, please correct and press any key to continue."),
              std::string::npos);
    EXPECT_NE(p.rig.row25_at_key[1].find("F4: Abandon This Check"), std::string::npos);
    // The prompt is gone once printing goes on.
    EXPECT_EQ(p.rig.console.screen().text_at(4, 1, 80), sp(80));
}

TEST(CheckPrint, ALaterLineThatFailsIsLostAndTheRestPrints) {
    Check check;
    std::string out;
    Printing p(check, "P ", std::make_unique<OffLine>(&out, 5, 5));
    EXPECT_EQ(p.outcome, CheckPrintOutcome::kPrinted);
    std::vector<std::string> stub = weekly_stub();
    stub.erase(stub.begin() + 4);  // the employee line
    EXPECT_EQ(out, printed(joined({stub, weekly_check()})));
}

TEST(CheckPrint, F4AtTheOffLinePromptAbandonsTheCheck) {
    struct Case {
        const char* keys;
        int first_failing;
        std::size_t lines_out;
    } cases[] = {
        {"P <F4>", 1, 0},   // a printer that stays dead: tried twice, then abandoned
        {"P<F4>", 25, 24},  // during the check: the rest is not sent
        {"x<F4>", 3, 2},    // during an alignment form
    };
    for (const Case& c : cases) {
        Check check;
        std::string out;
        Printing p(check, c.keys, std::make_unique<OffLine>(&out, c.first_failing, 0));
        EXPECT_EQ(p.outcome, CheckPrintOutcome::kAbandoned) << c.keys;
        EXPECT_FALSE(p.printer_left_open);
        EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.lines_out)
            << c.keys;
        EXPECT_EQ(p.rig.pos, p.rig.script.size()) << c.keys;
        EXPECT_EQ(p.rig.console.screen().text_at(25, 1, 80), sp(80)) << c.keys;
    }
}

// An error the trap only records leaves no prompt to bring the printer back: the check is given
// up rather than reported as printed, even on the stub's held first line.
TEST(CheckPrint, AFailureThePromptCannotMendGivesTheCheckUp) {
    for (int first_failing : {1, 5}) {
        Check check;
        std::string out;
        Printing p(check, "P",
                   std::make_unique<OffLine>(&out, first_failing, 0, dos_error::kPermissionDenied));
        EXPECT_EQ(p.outcome, CheckPrintOutcome::kAbandoned) << first_failing;
        std::vector<std::string> before = weekly_stub();
        before.resize(static_cast<std::size_t>(first_failing - 1));
        EXPECT_EQ(out, printed(before));
        EXPECT_EQ(p.rig.console.beeps(), 0);
    }
}

TEST(CheckPrint, DevFullIsOffLineAndTheOperatorCanGiveUp) {
    platform_rig::TempMachine machine("C");

    Check check;
    Rig rig;
    rig.disk = platform::HostDisk(machine.map(platform_rig::printers({{"LPT1", "/dev/full"}})));
    rig.block = check.block;
    rig.block.check_printer = "LPT1:";
    rig.script = "P <F4>";
    payroll::CheckPrinter printer = payroll::open_check_printer(rig.kit);
    ASSERT_TRUE(printer.is_open());
    std::int64_t register_count = 0;
    EXPECT_EQ(payroll::align_and_print(rig.kit, printer, check.figures(), register_count),
              CheckPrintOutcome::kAbandoned);
    EXPECT_EQ(rig.console.beeps(), 2);
}

TEST(CheckPrint, TheCheckPrinterOfEachDeviceText) {
    platform_rig::TempMachine machine("C");
    const std::string lpt_file = machine.root() + "/lpt2.out";
    const std::string com_file = machine.root() + "/com1.out";
    platform_rig::write_host(machine.host('C', "CHECKS.PRN"), "an old printout\r\n");
    const std::string wide(95, 'X');
    struct Case {
        const char* device;
        std::string host;
        std::string bytes;
    } cases[] = {
        {"LPT2:", lpt_file, wide.substr(0, 90) + "\r\n" + wide.substr(90) + "\r\n"},
        {"COM1:9600,N,8,1,", com_file, wide + "\r\n"},
        {"C:\\CHECKS.PRN", machine.host('C', "CHECKS.PRN"), wide + "\r\n"},  // made anew
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.disk = platform::HostDisk(
            machine.map(platform_rig::printers({{"LPT2", lpt_file}, {"COM1", com_file}})));
        rig.block.check_printer = c.device;
        payroll::CheckPrinter printer = payroll::open_check_printer(rig.kit);
        ASSERT_TRUE(printer.is_open()) << c.device;
        EXPECT_EQ(printer.send(rig.kit, platform::Page::of_lines({wide})),
                  CheckPrintOutcome::kPrinted);
        EXPECT_EQ(printer.close(rig.kit), CheckPrintOutcome::kPrinted);
        EXPECT_EQ(platform_rig::read_host(c.host), c.bytes) << c.device;
    }
}

TEST(CheckPrint, RatesAsPaidTakeTheEntrysChangeFirst) {
    Check check;
    EXPECT_EQ(payroll::rates_as_paid(check.entry, check.employee).rate_1, 10.00);
    check.entry[common::entry::perm_rate_1] = "  11.00";
    EXPECT_EQ(payroll::rates_as_paid(check.entry, check.employee).rate_1, 11.00);
    check.entry[common::entry::temp_rate_1] = "  13.25";
    check.entry[common::entry::perm_rate_2] = "  15.00";
    payroll::PaidRates rates = payroll::rates_as_paid(check.entry, check.employee);
    EXPECT_EQ(rates.rate_1, 13.25);
    EXPECT_EQ(rates.rate_2, 15.00);
}

}  // namespace

namespace {

// align_and_print on a printout with its PDF beside the text, the forms a stub above a check.
struct PdfPrinting {
    PdfPrinting(const Check& check, std::string keys,
                std::unique_ptr<platform::PrinterDevice> sink = nullptr)
        : pdf(machine.root() + "/checks.pdf") {
        rig.block = check.block;
        rig.script = std::move(keys);
        if (!sink) sink = platform::make_string_device(&out);
        payroll::CheckPrinter printer(
            platform::Printout(std::make_unique<platform::TextPrinter>(std::move(sink), 90),
                               std::make_unique<platform::PdfPrintout>(
                                   pdf, platform::PdfLayout{"\x0f", "\x12", 42, {}, 90})));
        outcome = payroll::align_and_print(rig.kit, printer, check.figures(), register_count);
    }
    platform_rig::TempMachine machine{"C"};
    Rig rig;
    std::string out;
    std::string pdf;
    std::int64_t register_count = 41;
    CheckPrintOutcome outcome{};
};

std::string unit_data(const std::string& name) {
    return std::string(KORVALDEN_UNIT_DATA) + "/" + name;
}

TEST(CheckPdf, AnAlignmentFormAndTheStubAndCheckAreAFormAPageLineForLine) {
    Check check;
    PdfPrinting p(check, "aP");
    ASSERT_EQ(p.outcome, CheckPrintOutcome::kPrinted);
    // No form feeds: the forms' length of 42 lines makes the pages.
    ASSERT_EQ(p.out.find('\f'), std::string::npos);
    std::size_t second_form = 0;
    for (int line = 0; line < 42; ++line) second_form = p.out.find("\r\n", second_form) + 2;
    ASSERT_EQ(p.out.find("\r\n", second_form) != std::string::npos, true);
    const auto first = pdf_rig::printed_pages(p.out.substr(0, second_form), {});
    const auto second = pdf_rig::printed_pages(p.out.substr(second_form), {});
    ASSERT_EQ(first.size() + second.size(), 2u);
    pdf_rig::expect_pages(p.pdf, {first[0], second[0]},
                          {pdf_rig::kNormalPitch, pdf_rig::kNormalPitch});
    // Where the alignment form says the check's line goes (line 38 of the form, 6 1/6 inches
    // down), the amount line of the check is near: line 32 of the form holds date and amount.
    auto alignment = pdf_rig::page_by_position(p.pdf, 1, pdf_rig::kNormalPitch);
    auto stub_and_check = pdf_rig::page_by_position(p.pdf, 2, pdf_rig::kNormalPitch);
    ASSERT_GE(alignment.size(), 38u);
    EXPECT_NE(alignment[37].find("*** THIS LINE SHOULD BE PRINTED ON THE CHECK ***"),
              std::string::npos);
    ASSERT_GE(stub_and_check.size(), 32u);
    EXPECT_NE(stub_and_check[31].find("06-30-1989"), std::string::npos);
    EXPECT_NE(stub_and_check[31].find("**$"), std::string::npos);
}

TEST(CheckPdf, TheStubAndCheckPageLooksAsTheExpectedImage) {
    Check check;
    PdfPrinting p(check, "P");
    ASSERT_EQ(pdf_rig::page_count(p.pdf), 1);
    const pdf_rig::Grey page = pdf_rig::render(p.pdf, 1, 40);
    // KORVALDEN_KEEP_RENDER=/folder keeps the page for a person to look at (check_page.png)
    // and, once looked at, to become the expected image (check_page.pgm).
    if (const char* keep = std::getenv("KORVALDEN_KEEP_RENDER")) {
        platform_rig::write_host(std::string(keep) + "/check_page.png",
                                 pdf_rig::run("pdftoppm -png -r 100 '" + p.pdf + "'"));
        platform_rig::write_host(std::string(keep) + "/check_page.pgm",
                                 pdf_rig::run("pdftoppm -gray -r 40 '" + p.pdf + "'"));
    }
    const pdf_rig::Grey expected =
        pdf_rig::parse_pgm(platform_rig::read_host(unit_data("check_page.pgm")));
    ASSERT_EQ(page.width, 340);  // 8.5 x 11 inches at 40 dots an inch
    ASSERT_EQ(page.height, 440);
    // Tolerant: another FreeType draws the glyphs' edges a little otherwise.
    EXPECT_LT(pdf_rig::mean_difference(page, expected), 2.0);
    // The comparison sees a form printed otherwise: the alignment form is far off.
    PdfPrinting other(check, "aP");
    const pdf_rig::Grey alignment = pdf_rig::render(other.pdf, 1, 40);
    EXPECT_GT(pdf_rig::mean_difference(alignment, expected), 4.0);
}

TEST(CheckPdf, AnOffLinePrinterStillGetsItsPdfWithTheHeldLineOnceAndTheLostLineOnIt) {
    Check check;
    std::string out;
    // The stub's first line fails twice and the fifth write once: the prompt each time.
    PdfPrinting p(check, "P   ", std::make_unique<OffLine>(&out, 1, 2));
    ASSERT_EQ(p.outcome, CheckPrintOutcome::kPrinted);
    EXPECT_EQ(p.rig.console.beeps(), 2);
    EXPECT_NE(p.rig.row4_at_key[1].find("Printer is off-line"), std::string::npos);
    const auto pages = pdf_rig::printed_pages(out, {});
    pdf_rig::expect_pages(p.pdf, pages, {pdf_rig::kNormalPitch});

    std::string lost;
    PdfPrinting q(check, "P ", std::make_unique<OffLine>(&lost, 5, 5));
    EXPECT_EQ(q.rig.console.beeps(), 1);
    EXPECT_EQ(lost.find("EMP # 0007"), std::string::npos);  // the employee line is lost
    pdf_rig::expect_pages(
        q.pdf, pdf_rig::printed_pages(printed(joined({weekly_stub(), weekly_check()})), {}),
        {pdf_rig::kNormalPitch});
}

}  // namespace
