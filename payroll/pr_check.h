// PR_CHECK: the stub and check of a pre-paid or termination check on the check printer, the
// alignment loop before it, and the amount in words.
//
// Every printout here is a page (platform/page.h), built in one place (stub_page, check_page,
// alignment_page) and sent by one function (CheckPrinter::send), which turns printer failures
// into the off-line prompt. The check printer's printout makes the PDF of the same pages (forms
// of a stub above a check).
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
#include "platform/page.h"
#include "platform/printout.h"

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

// The pages, built from the block's company names, address, city, deduction names, period_from
// (the check date), period_to, check_number and stub_mode: 21 lines each. The stub holds its
// first line (Page::hold_first): printed again until it goes out, so the stub waits for the
// printer.
platform::Page stub_page(const common::CommonBlock& block, const CheckFigures& figures);
platform::Page check_page(const common::CommonBlock& block, const CheckFigures& figures);
// The stub's 21 lines of the alignment form and, with stub_mode "C", the check's 21 (VOID).
platform::Page alignment_page(std::string_view stub_mode);

enum class CheckPrintOutcome {
    kPrinted,    // stub (and check) sent and the printer closed
    kAbandoned,  // F4 at an off-line prompt, the printer never opened, or it failed past the
                 // trap's prompt (an error the trap only records)
    kRefused,    // the amount cannot be written on a check (amount_fits_check); nothing printed
};

// The check printer's printout.
class CheckPrinter {
  public:
    CheckPrinter() = default;
    explicit CheckPrinter(platform::Printout printout) : printout_(std::move(printout)) {}

    bool is_open() const { return printout_.is_open(); }
    // The PDF is the printer's paper (a `pdf:` device).
    bool pdf_is_device() const { return printout_.pdf_is_device(); }
    // The PDF this printout makes ("" without one).
    std::string pdf_path() const { return printout_.pdf_path(); }
    // Sends the page line by line (common::print_page). A printer failure shows the off-line
    // prompt (kit.trap) with F4 offered on row 25; any other key goes on with the next line, the
    // failed one lost, except a held first line, which is printed again until it goes out. Any
    // other error goes through the trap and gives the check up. Returns kAbandoned (the rest of
    // the page unsent) when the check was given up, else kPrinted.
    CheckPrintOutcome send(common::Kit& kit, const platform::Page& page);
    // Closes the printout; a failure (a print command that failed) offers F4 as send does.
    CheckPrintOutcome close(common::Kit& kit);

  private:
    platform::Printout printout_;
};

// Opens `check_printer` of the block: "COM..." with "CS,LF" appended (the serial port then
// ignores clear-to-send and sends a line feed after each carriage return; the 90-byte buffer
// of the original has no effect on the bytes sent), "LPT..." with the line width 90, anything
// else as an output file made anew. A failure to open goes through the trap (fatal for all but
// the errors the trap passes; the printer then comes back not open).
// `report` names its PDF (CHECKS, CHECKS-REPRINT).
CheckPrinter open_check_printer(common::Kit& kit, std::string_view report = "CHECKS");
// The check printer's PDF alone (pages made again of forms whose paper exists), named by
// `report`; nothing is sent to the paper. Not open when no PDF is made (PDFs off).
CheckPrinter open_check_pdf(common::Kit& kit, std::string_view report);

// The pages of one check form as they print: the stub and, with stub_mode "C", the check.
std::vector<platform::Page> check_form(const common::CommonBlock& block,
                                       const CheckFigures& figures);

// What stands on a copy where the amount in words stood: a copy can never be cashed.
inline constexpr std::string_view kCopyWords = "COPY - NOT NEGOTIABLE";
// A reprint of a form kept as it printed (common/form_store.h): byte for byte, but for the
// amount in words of the check, which gives way to "    COPY - NOT NEGOTIABLE"; a form of the
// stub alone (stub_mode "S") has the words as the stub's first line instead.
std::vector<platform::Page> reprint_of(std::vector<platform::Page> form);

// A page made again of a form already on paper, marked so on its first line ("COPY OF CHECK
// 01237, PRINTED ON PAPER BEFORE - NOT NEGOTIABLE"); on a check the amount in words gives way
// to "COPY - NOT NEGOTIABLE", so that the copy can never be cashed.
platform::Page copy_of(platform::Page page, std::string_view check_number, bool is_check);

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
// out, with the pages of the form (check_form) exactly as they are about to print (the check
// number and register_count are final then); false stops there: nothing more is printed, the
// printer is closed and the answer is kAbandoned.
using BeforeCheck = std::function<bool(const std::vector<platform::Page>& form)>;
CheckPrintOutcome align_and_print(common::Kit& kit, CheckPrinter& printer,
                                  const CheckFigures& figures, std::int64_t& register_count,
                                  const BeforeCheck& before_check = {});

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
