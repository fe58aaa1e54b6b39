// PR_CHECK: the stub and check of a pre-paid or termination check on the check printer, the
// alignment loop before it, and the amount in words.
//
// Every printout here is a page: its lines as text, without line ends, built in one place
// (stub_page, check_page, alignment_page) and sent by one function (CheckPrinter::send), which
// adds the CR LF of each line and turns printer failures into the off-line prompt. The check
// printer's channel writes the PDF twin of the same pages (forms of a stub above a check).
//
// The way out of a printer that cannot be brought back: at every off-line prompt while a check
// is printed (alignment forms, stub, check, closing the printer) row 25 offers F4. F4 abandons
// the check: nothing more is printed, the printer is closed, and align_and_print answers
// kAbandoned, so the caller posts and records nothing. Any other key goes on as the error trap
// does (the failed line is lost; the stub's first line is tried again).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "payroll/calculate_pay.h"
#include "platform/printer.h"

namespace payroll {

// The rate slots as paid in this check: the entry's temporary rate, else its permanent rate,
// else the employee's rate.
struct PaidRates {
    double rate_1 = 0;
    double rate_2 = 0;
};
// Reads the same before and after calculate_pay (which leaves the paid rate in the record).
PaidRates rates_as_paid(const common::entry::Texts& entry, const common::Record& employee);

// What one stub and check print besides the shared block. The references must outlive the
// printing.
struct CheckFigures {
    const PayResult& pay;
    const common::entry::Texts& entry;
    const common::Record& employee;  // .EMP/.WRK layout
    const common::Record& ytd;       // the working year-to-date record with this check posted
    PaidRates rates;
};

// One printout: its lines without line ends.
struct PrintedPage {
    std::vector<std::string> lines;
    // The stub's first line: printed again until it goes out, so the stub waits for the printer.
    bool hold_first_line = false;
};

// The pages, built from the block's company names, address, city, deduction names, period_from
// (the check date), period_to, check_number and stub_mode.
PrintedPage stub_page(const common::CommonBlock& block, const CheckFigures& figures);
PrintedPage check_page(const common::CommonBlock& block, const CheckFigures& figures);
// The stub's 21 lines of the alignment form and, with stub_mode "C", the check's 21 (VOID).
PrintedPage alignment_page(std::string_view stub_mode);

enum class CheckPrintOutcome {
    kPrinted,    // stub (and check) sent and the printer closed
    kAbandoned,  // F4 at an off-line prompt, the printer never opened, or it failed past the
                 // trap's prompt (an error the trap only records)
    kRefused,    // the amount cannot be written on a check (amount_fits_check); nothing printed
};

// The check printer's channel.
class CheckPrinter {
  public:
    CheckPrinter() = default;
    explicit CheckPrinter(platform::PrinterChannel channel) : channel_(std::move(channel)) {}

    bool is_open() const { return channel_.is_open(); }
    // Sends the page line by line, each line one print statement with CR LF. A printer failure
    // shows the off-line prompt (kit.trap) with F4 offered on row 25; any other key goes on with
    // the next line, the failed one lost, except a held first line, which is printed again
    // until it goes out. Any other error ends the program through the trap. Returns kAbandoned
    // (the rest of the page unsent) when the operator pressed F4, else kPrinted.
    CheckPrintOutcome send(common::Kit& kit, const PrintedPage& page);
    // Closes the channel; a failure (a print command that failed) offers F4 as send does.
    CheckPrintOutcome close(common::Kit& kit);

  private:
    platform::PrinterChannel channel_;
};

// Opens `check_printer` of the block: "COM..." with "CS,LF" appended (the serial port then
// ignores clear-to-send and sends a line feed after each carriage return; the 90-byte buffer
// of the original has no effect on the bytes sent), "LPT..." with the line width 90, anything
// else as an output file made anew. A failure to open goes through the trap (fatal for all but
// the errors the trap passes; the printer then comes back not open).
CheckPrinter open_check_printer(common::Kit& kit);

// One stub (register_count raised by one, as the stub counts the check in the register) and
// one check.
CheckPrintOutcome print_stub(common::Kit& kit, CheckPrinter& printer, const CheckFigures& figures,
                             std::int64_t& register_count);
CheckPrintOutcome print_check(common::Kit& kit, CheckPrinter& printer, const CheckFigures& figures);

// The alignment loop: "Press any key to align checks, then 'P' to print checks..." on row 25;
// each key other than "P"/"p" prints an alignment form and raises block().check_number by one
// (whatever stub_mode is; the test print uses up a form); "P"/"p" prints the stub and, with
// stub_mode "C", the check. The printer is closed whatever the outcome. On kPrinted the check
// went out as block().check_number and register_count counts it; on kAbandoned nothing must be
// posted or recorded (block().check_number still holds the last number a test print used).
// kRefused comes before the prompt when the net pay is outside amount_fits_check.
// `before_check`, when given, is called after "P" and before the first byte of the stub goes
// out (the check number and register_count are final then); false stops there: nothing more
// is printed, the printer is closed and the answer is kAbandoned.
CheckPrintOutcome align_and_print(common::Kit& kit, CheckPrinter& printer,
                                  const CheckFigures& figures, std::int64_t& register_count,
                                  const std::function<bool()>& before_check = {});

// The words of the amount's whole dollars as a check writes them, with the spaces each step
// leaves (125 → "ONE HUNDRED TWENTY FIVE", 105 → "ONE HUNDRED FIVE ", 0.75 → ""). Taken through
// the amount's whole cents. Only for amounts that pass amount_fits_check; others throw
// std::out_of_range.
std::string amount_in_words(double amount);
// The cents of the amount (0..99), as the words line prints them.
int amount_cents(double amount);
// True when the words can say the amount: 0.00 up to 999,999.99. A caller refuses any other
// net pay before it posts anything, with kAmountTooLargeMessage (a negative net has its own).
bool amount_fits_check(double net_pay);
inline constexpr std::string_view kAmountTooLargeMessage =
    "Net is 1,000,000.00 or more, please correct and press F7, or F4 to abandon";
// What the caller shows after kAbandoned.
inline constexpr std::string_view kCheckAbandonedMessage =
    "Check abandoned: nothing was posted or recorded";

}  // namespace payroll
