// The run's screens and the order of its steps: a new run or the rest of an interrupted one.
#include <algorithm>

#include "batchrun/batchrun.h"
#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/print_mask.h"
#include "common/read_drv.h"
#include "common/record_io.h"
#include "common/recovery.h"
#include "common/report_writer.h"
#include "common/write_group.h"
#include "payroll/posting.h"
#include "payroll/pr_check.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/printout.h"
#include "platform/test_hooks.h"

namespace batchrun {

// Where a test build stops the run (test_hooks.h).
using platform::stop_point;

namespace {

namespace chk = common::chk;

constexpr int kSummaryLinesPerPage = 55;
constexpr int kNotPaidRows = 6;

common::Outcome back_to_main() {
    return common::Outcome::hand_over(common::program::kMain);
}

// The run stays unfinished: the master menu, and "Run the payroll" brings the operator back.
common::Outcome left_unfinished() {
    return common::Outcome::hand_over(common::program::kMain,
                                      common::code::main::kRunLeftUnfinished);
}

void wait_any_key(common::Kit& kit, std::string_view prompt) {
    kit.normal();
    kit.print_centred(25, std::string(78, ' '));
    kit.print_centred(25, prompt);
    kit.blinking_block(kit.roles.normal_fg + platform::kBlink, kit.roles.normal_bg);
    kit.normal();
    kit.wait_key();
}

void message_screen(common::Kit& kit, const std::vector<std::string>& lines) {
    kit.normal();
    kit.cls();
    kit.title();
    kit.title_box("   PRINT PAYROLL CHECKS   ");
    kit.normal();
    int row = 8;
    for (const std::string& line : lines) kit.print_at(row++, 5, line);
    wait_any_key(kit, "Press any key to return to the main program...");
}

std::string count_text(long long n) {
    return common::print_using("#####", {static_cast<double>(n)});
}

std::vector<FormLine> checks_off_the_pdf(const RunLog& log);
void show_preview(common::Kit& kit, const RunLog& log, const Plan& plan);

// The opening screen: what the run will do (or, resumed, what is left).
void draw_opening(common::Kit& kit, const RunLog& log, const Plan* plan, bool resumed) {
    const RunHeader& h = log.header;
    kit.show_cursor(false);
    kit.title();
    kit.cls();
    kit.title_box("   PRINT PAYROLL CHECKS   ");
    kit.function_keys(resumed ? "F7: Finish The Run  F4: Leave It For Later"
                              : "F7: Print Checks  F2: Preview  F4: Abandon Run");
    kit.normal();
    long long printed = 0;
    for (const FormLine& f : log.forms)
        if (f.event == FormEvent::kPrinted) ++printed;
    const long long to_print = plan ? static_cast<long long>(plan->checks.size()) : printed;
    kit.print_at(6, 1, "                Check date:  " + h.check_date);
    kit.print_at(7, 1, "        Period ending date:  " + h.period_ending);
    kit.print_at(8, 1, "           Payroll entries:  " + count_text(h.entry_count));
    kit.print_at(9, 1, "           Checks to print:  " + count_text(to_print));
    kit.print_at(
        10, 1,
        "          Entries not paid:  " + count_text(static_cast<long long>(log.not_paid.size())));
    kit.print_at(11, 1, "        First check number:  " + common::zero_pad(h.first_check, 5));
    if (resumed) {
        kit.highlight();
        kit.print_at(13, 5,
                     "THIS RUN WAS INTERRUPTED: " + std::to_string(printed) + " OF " +
                         std::to_string(to_print) + " CHECKS PRINTED, NEXT CHECK NUMBER " +
                         common::zero_pad(log.next_number(), 5));
        kit.normal();
        // Where the PDF of the checks is, and whether pages are made again there.
        const std::string folder = platform::pdf_folder_for(kit.disk(), kit.block().check_printer);
        const std::size_t lost = checks_off_the_pdf(log).size();
        if (!folder.empty()) {
            std::string line = "CHECKS' PDF IN " + folder;
            if (lost > 0) line += " (" + std::to_string(lost) + " MADE AGAIN)";
            if (line.size() > 75) line = line.substr(0, 72) + "...";
            kit.print_at(14, 5, line);
        }
    }
    int row = 15;
    for (std::size_t i = 0; i < log.not_paid.size() && row < 15 + kNotPaidRows; ++i, ++row) {
        const NotPaid& n = log.not_paid[i];
        kit.print_at(row, 5,
                     "NOT PAID: ENTRY " + std::to_string(n.reference) + " EMP " +
                         n.employee_number + " " + n.reason);
    }
    if (log.not_paid.size() > kNotPaidRows)
        kit.print_at(row, 5, "... and more: see the run summary");
}

// The opening screen until F7 (true) or F4; a new run offers F2, the preview of its plan.
bool confirm(common::Kit& kit, const RunLog& log, const Plan* plan, bool resumed) {
    const bool preview = !resumed && plan != nullptr;
    for (;;) {
        draw_opening(kit, log, plan, resumed);
        for (;;) {
            kit.wait_key();
            if (kit.last_key == platform::keys::kF7) return true;
            if (kit.last_key == platform::keys::kF4) return false;
            if (preview && kit.last_key == platform::keys::kF2) break;
            kit.beep();
        }
        show_preview(kit, log, *plan);
    }
}

// One step's writes and its line in the run log as one write group: a step taken back at the
// next start is not in the log either, and the run goes on from the step before it. A step that
// did not land stops the run: what it answers is the failure (ok once it landed).
template <class Writes>
platform::Status step_group(common::Kit& kit, std::string name, Writes writes) {
    common::WriteGroup group(kit.disk(), kit.block(), std::move(name));
    platform::Status status = writes(static_cast<const platform::Disk&>(group));
    if (status) status = group.commit();
    // The errors the trap does not end the program on still stop the run.
    kit.trap(status);
    return status;
}

// A check form recorded in the register (record_form, with the pages a check printed) with its
// line in the log.
platform::Status record_form_and_log(common::Kit& kit, std::string_view what, const FormLine& line,
                                     const common::Record& register_entry,
                                     const common::companion::Companion& companion,
                                     const std::vector<platform::Page>& form = {}) {
    return step_group(
        kit, "PAYROLL RUN " + std::string(what) + " " + common::zero_pad(line.number, 5),
        [&](const platform::Disk& disk) {
            platform::Status status = record_form(disk, kit.block(), line.voucher, register_entry,
                                                  line.number, companion, form);
            if (status) status = append_log_line(disk, kit.block(), format_form_line(line));
            return status;
        });
}

// Brings the log up to date with what the register holds after a stop in the middle of a
// check: a check recorded in the register printed whole; any other started form is spoiled.
platform::Status settle_unfinished_check(common::Kit& kit, RunLog& log, const Plan& plan) {
    const FormLine* start = log.unfinished_start();
    if (start == nullptr) return {};
    const FormLine started = *start;
    const PlannedCheck& check = plan.checks.at(static_cast<std::size_t>(started.check));
    const common::Record planned = register_record(log.header, check, started.number);
    platform::Result<common::Record> found = common::read_data_record(
        kit.disk(), kit.block(), common::ext::kChecks, chk::layout(), started.voucher);
    if (!kit.trap(found.status())) return found.status();
    const bool printed = found->bytes() == planned.bytes();
    const common::Record written =
        printed ? planned
                : void_record(log.header, check.employee.text(common::emp::employee_number),
                              started.number);
    FormLine outcome = started;
    outcome.event = printed ? FormEvent::kPrinted : FormEvent::kSpoiled;
    common::companion::Companion companion =
        printed ? form_companion(log.header, common::companion::Source::kRun, &check)
                : form_companion(log.header, common::companion::Source::kSpoiled, nullptr);
    // A check recorded whole keeps the form its recording kept; without one its pages are made
    // again from the plan, the same figures on the same number.
    std::vector<platform::Page> form;
    if (printed) {
        platform::Result<common::companion::Companion> kept =
            common::companion::read(kit.disk(), kit.block(), started.voucher);
        if (kept && kept->form_place >= 0) {
            companion.form_place = kept->form_place;
        } else {
            common::CommonBlock& block = kit.block();
            const std::string number_before = block.check_number;
            block.check_number = common::zero_pad(started.number, 5);
            form =
                payroll::check_form(block, {check.pay, check.entry, check.employee, check.ytd,
                                            payroll::rates_as_paid(check.entry, check.employee)});
            block.check_number = number_before;
        }
    }
    platform::Status status = record_form_and_log(kit, printed ? "CHECK" : "VOID FORM", outcome,
                                                  written, companion, form);
    if (status) log.forms.push_back(outcome);
    return status;
}

// A form that paid nothing: its void register record, then its line in the log.
platform::Status record_unpaid_form(common::Kit& kit, RunLog& log, FormLine line,
                                    std::string_view employee) {
    const common::companion::Source source = line.event == FormEvent::kAlignment
                                                 ? common::companion::Source::kAlignment
                                                 : common::companion::Source::kSpoiled;
    platform::Status status =
        record_form_and_log(kit, "VOID FORM", line, void_record(log.header, employee, line.number),
                            form_companion(log.header, source, nullptr));
    if (status) log.forms.push_back(line);
    return status;
}

// The checks printed before a stop that cut their printout short (no "F" line after them): the
// PDF of that printout was never finished, so their pages are made again from the plan, the same
// figures on the same numbers. On a `pdf:` device they are the checks themselves and go first on
// the printout that goes on now; otherwise they go on a PDF of their own, each page marked as a
// copy of the paper form that exists.
std::vector<FormLine> checks_off_the_pdf(const RunLog& log) {
    std::vector<FormLine> lost;
    for (std::size_t i = log.forms_in_closed_printouts; i < log.forms.size(); ++i)
        if (log.forms[i].event == FormEvent::kPrinted) lost.push_back(log.forms[i]);
    return lost;
}

void remake_lost_pages(common::Kit& kit, RunLog& log, const Plan& plan,
                       payroll::CheckPrinter& printer) {
    const std::vector<FormLine> lost = checks_off_the_pdf(log);
    if (lost.empty()) return;
    common::CommonBlock& block = kit.block();
    const std::string number_before = block.check_number;
    const bool with_check = block.stub_mode == "C";
    const bool as_checks = printer.pdf_is_device();
    payroll::CheckPrinter copies;
    if (!as_checks) copies = payroll::open_check_pdf(kit, "CHECKS-COPY");
    payroll::CheckPrinter& out = as_checks ? printer : copies;
    if (!out.is_open()) return;  // no PDF is made: nothing was lost
    for (const FormLine& form : lost) {
        const PlannedCheck& check = plan.checks.at(static_cast<std::size_t>(form.check));
        block.check_number = common::zero_pad(form.number, 5);
        const payroll::CheckFigures figures{check.pay, check.entry, check.employee, check.ytd,
                                            payroll::rates_as_paid(check.entry, check.employee)};
        platform::Page stub = payroll::stub_page(block, figures);
        platform::Page paper = payroll::check_page(block, figures);
        if (!as_checks) {
            stub = payroll::copy_of(stub, block.check_number, false);
            paper = payroll::copy_of(paper, block.check_number, true);
        }
        out.send(kit, stub);
        if (with_check) out.send(kit, paper);
    }
    block.check_number = number_before;
    if (!as_checks && copies.close(kit) == payroll::CheckPrintOutcome::kPrinted) {
        (void)append_log_line(kit.disk(), block, "F");
        log.forms_in_closed_printouts = log.forms.size();
    }
}

enum class Printing { kDone, kStopped, kFailed };

// A run of more checks than this shows a progress bar while it prints.
constexpr long long kProgressBarAbove = 100;
constexpr long long kBarCells = 60;

// The net pay of a planned check, in whole cents, as its register record carries it.
long long net_cents(const RunHeader& header, const PlannedCheck& check) {
    return totals_of({register_record(header, check, 0)}).net;
}

// A long run's progress under the line of the check printing: the checks printed of the
// run's checks, the net pay they carry and a bar.
void show_progress(common::Kit& kit, long long printed, long long total, long long net) {
    std::string amount = common::print_using("#########.##", {static_cast<double>(net) / 100});
    amount.erase(0, amount.find_first_not_of(' '));
    std::string text = "Checks printed: " + std::to_string(printed) + " of " +
                       std::to_string(total) + "   Net pay so far: " + amount;
    text.resize(72, ' ');
    kit.normal();
    kit.print_at(21, 5, text);
    const long long filled = total > 0 ? std::min(printed, total) * kBarCells / total : 0;
    kit.print_at(22, 5,
                 std::string(static_cast<std::size_t>(filled), '\xDB') +
                     std::string(static_cast<std::size_t>(kBarCells - filled), '\xB0'));
}

// The alignment forms, then every check not printed yet, each recorded as it goes out. kFailed:
// a write did not land (`failure` says which); the run stops there.
Printing print_checks(common::Kit& kit, RunLog& log, const Plan& plan, platform::Status& failure) {
    common::CommonBlock& block = kit.block();
    payroll::CheckPrinter printer = payroll::open_check_printer(kit);
    if (!printer.is_open()) return Printing::kStopped;
    // A printout closed whole has a readable PDF: the log says so, for a restart.
    auto close_printout = [&] {
        if (printer.close(kit) == payroll::CheckPrintOutcome::kPrinted &&
            log.unfinished_start() == nullptr && append_log_line(kit.disk(), block, "F"))
            log.forms_in_closed_printouts = log.forms.size();
    };
    // After a write that failed the log may end in a line the run does not know of: it gets no
    // "F" (a restart makes the PDF pages again).
    auto failed = [&](platform::Status status) {
        failure = std::move(status);
        printer.close(kit);
        return Printing::kFailed;
    };
    remake_lost_pages(kit, log, plan, printer);
    for (;;) {
        kit.title();
        kit.print_centred(25, std::string(78, ' '));
        kit.print_centred(25, "Press any key to align checks, then 'P' to print checks...");
        kit.blinking_block(kit.roles.title_fg + platform::kBlink, kit.roles.title_bg);
        kit.wait_key();
        if (kit.last_key == "P" || kit.last_key == "p") break;
        const FormLine line{FormEvent::kAlignment, 0, log.next_voucher(), log.next_number()};
        kit.refresh(true);
        const bool sent = printer.send(kit, payroll::alignment_page(block.stub_mode)) ==
                          payroll::CheckPrintOutcome::kPrinted;
        if (platform::Status recorded = record_unpaid_form(kit, log, line, ""); !recorded)
            return failed(recorded);
        if (!sent) {
            close_printout();
            return Printing::kStopped;
        }
    }
    kit.normal();
    kit.print_centred(25, std::string(78, ' '));
    // What the screen shows of the run's progress; a resumed run counts the checks it printed
    // before it stopped.
    const auto total = static_cast<long long>(plan.checks.size());
    const bool progress_bar = total > kProgressBarAbove;
    long long printed_checks = 0, printed_net = 0;
    for (std::size_t i = 0; i < plan.checks.size(); ++i) {
        if (!log.printed(static_cast<long long>(i))) continue;
        ++printed_checks;
        printed_net += net_cents(log.header, plan.checks[i]);
    }
    int session_checks = 0;
    for (std::size_t i = 0; i < plan.checks.size(); ++i) {
        const long long index = static_cast<long long>(i);
        if (log.printed(index)) continue;
        const PlannedCheck& check = plan.checks[i];
        const FormLine start{FormEvent::kStarted, index, log.next_voucher(), log.next_number()};
        block.check_number = common::zero_pad(start.number, 5);
        // The form is used from its first byte on: the line that says so is on the disk first.
        platform::Status marked = append_log_line(kit.disk(), block, format_form_line(start), true);
        kit.trap(marked);
        if (!marked) return failed(marked);
        log.forms.push_back(start);
        kit.normal();
        kit.print_at(20, 5,
                     "Printing check " + block.check_number + " for employee " +
                         std::string(check.employee.text(common::emp::employee_number)) + "  (" +
                         std::to_string(i + 1) + " of " + std::to_string(plan.checks.size()) +
                         ")   ");
        if (progress_bar) show_progress(kit, printed_checks, total, printed_net);
        // The terminal shows what prints before the printer takes the time it takes.
        kit.refresh(true);
        const payroll::CheckFigures figures{check.pay, check.entry, check.employee, check.ytd,
                                            payroll::rates_as_paid(check.entry, check.employee)};
        // The stub and check as they go out, kept with the check's recording.
        const std::vector<platform::Page> form = payroll::check_form(block, figures);
        bool sent = true;
        for (const platform::Page& page : form)
            sent = sent && printer.send(kit, page) == payroll::CheckPrintOutcome::kPrinted;
        if (!sent) {
            // The form is spoiled: void in the register; the check is printed again later.
            FormLine spoiled = start;
            spoiled.event = FormEvent::kSpoiled;
            if (platform::Status recorded = record_unpaid_form(
                    kit, log, spoiled, check.employee.text(common::emp::employee_number));
                !recorded)
                return failed(recorded);
            close_printout();
            return Printing::kStopped;
        }
        ++session_checks;
        stop_point("printed:" + std::to_string(session_checks));
        FormLine printed = start;
        printed.event = FormEvent::kPrinted;
        if (platform::Status recorded = record_form_and_log(
                kit, "CHECK", printed, register_record(log.header, check, start.number),
                form_companion(log.header, common::companion::Source::kRun, &check), form);
            !recorded)
            return failed(recorded);
        log.forms.push_back(printed);
        stop_point("recorded:" + std::to_string(session_checks));
        ++printed_checks;
        printed_net += net_cents(log.header, check);
        if (progress_bar) show_progress(kit, printed_checks, total, printed_net);
        kit.refresh();
    }
    kit.refresh(true);
    close_printout();
    return Printing::kDone;
}

std::vector<common::Record> run_register_records(common::Kit& kit, const RunLog& log) {
    std::vector<common::Record> records;
    const long long first = log.header.register_start + 1;
    const long long last = log.header.register_start + log.vouchers_used();
    for (long long v = first; v <= last; ++v) {
        platform::Result<common::Record> record = common::read_data_record(
            kit.disk(), kit.block(), common::ext::kChecks, chk::layout(), v);
        kit.trap(record.status());
        if (record) records.push_back(*record);
    }
    return records;
}

// A printout of this run on the register printer, a page of its own: a form feed first, so that
// it never follows a check onto the next check form, and the condensed print code around it
// when a line is wider than the 80 columns of normal print; the first `heading` lines start each
// page again. With one printer for checks and registers, the operator first puts plain paper in
// (`what`: "the run summary"). True when it was printed to the end.
bool print_on_register_printer(common::Kit& kit, const std::vector<std::string>& lines,
                               std::string_view report, std::string_view what,
                               std::size_t heading) {
    const common::CommonBlock& block = kit.block();
    // On one printer a printout follows the checks: a printer file keeps their text.
    const bool one_printer =
        platform::same_printer(kit.disk(), block.check_printer, block.register_printer);
    if (one_printer) {
        wait_any_key(kit, "Put plain paper in the printer for " + std::string(what) +
                              ", then press any key...");
        kit.print_centred(25, std::string(78, ' '));
    }
    kit.refresh(true);
    platform::Printout printer =
        common::open_printer(kit, block.register_printer, report, 140, 140, 0, one_printer);
    if (!printer.is_open()) return false;
    common::ReportWriter out(common::ReportFormat::register_printer(block), kit, printer);
    constexpr std::size_t kNormalColumns = 80;
    const bool condensed = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.size() > kNormalColumns;
    });
    out.form_feed(false);
    if (condensed) out.condensed();
    int on_page = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (on_page == kSummaryLinesPerPage) {
            out.form_feed(true);
            on_page = 0;
            for (std::size_t h = 0; h < heading && h < lines.size(); ++h, ++on_page)
                out.line(lines[h]);
        }
        out.line(lines[i]);
        ++on_page;
    }
    if (condensed) out.normal();
    out.form_feed(false);
    out.finish();
    return kit.trap(printer.close());
}

// The run summary: its title, dates, a blank line and the column heads start each page.
void print_summary(common::Kit& kit, const std::vector<std::string>& lines) {
    print_on_register_printer(kit, lines, "RUN-SUMMARY", "the run summary", 4);
}

// --- the preview -------------------------------------------------------------------------

constexpr int kPreviewFirstRow = 6;
constexpr int kPreviewRows = 14;  // rows 6 to 19

// One page of the preview: its heading, `page`'s lines of the list, the totals and the keys.
void draw_preview(common::Kit& kit, const Preview& preview, std::size_t page, std::size_t pages,
                  std::string_view message) {
    kit.show_cursor(false);
    kit.title();
    kit.cls();
    kit.title_box("   PAYROLL RUN PREVIEW   ");
    kit.function_keys("PgUp/PgDn: Page   F7: Print The Preview   F4: Back");
    kit.normal();
    kit.print_at(4, 2, preview.heading[1].substr(0, 78));
    kit.title();
    kit.print_at(5, 2, preview.heading[3].substr(0, 78));
    kit.normal();
    const std::size_t first = page * kPreviewRows;
    for (std::size_t i = 0; i < kPreviewRows && first + i < preview.body.size(); ++i)
        kit.print_at(kPreviewFirstRow + static_cast<int>(i), 2,
                     preview.body[first + i].substr(0, 78));
    kit.print_at(20, 2, std::string(78, platform::cp437::kBoxHorizontal));
    for (std::size_t i = 0; i < preview.summary.size() && i < 3; ++i) {
        if (i == 0) kit.highlight();  // the totals
        kit.print_at(21 + static_cast<int>(i), 2, preview.summary[i].substr(0, 78));
        kit.normal();
    }
    std::string where = "PAGE " + std::to_string(page + 1) + " OF " + std::to_string(pages);
    kit.print_at(24, 80 - static_cast<int>(where.size()), where);
    if (!message.empty()) {
        kit.highlight();
        kit.print_at(24, 2, message);
        kit.normal();
    }
}

// F2 on the opening screen: the plan page by page until F4; F7 prints it on the register
// printer, the whole list with the heading and the totals.
void show_preview(common::Kit& kit, const RunLog& log, const Plan& plan) {
    const Preview preview = preview_of(kit.block(), log, plan);
    const std::size_t pages =
        preview.body.empty() ? 1 : (preview.body.size() + kPreviewRows - 1) / kPreviewRows;
    std::size_t page = 0;
    std::string message;
    for (;;) {
        draw_preview(kit, preview, page, pages, message);
        message.clear();
        kit.wait_key();
        if (kit.last_key == platform::keys::kF4) return;
        if (kit.last_key == platform::keys::kPgDn && page + 1 < pages) {
            ++page;
        } else if (kit.last_key == platform::keys::kPgUp && page > 0) {
            --page;
        } else if (kit.last_key == platform::keys::kF7) {
            std::vector<std::string> lines = preview.heading;
            lines.insert(lines.end(), preview.body.begin(), preview.body.end());
            lines.emplace_back();
            lines.insert(lines.end(), preview.summary.begin(), preview.summary.end());
            const bool printed = print_on_register_printer(kit, lines, "RUN-PREVIEW", "the preview",
                                                           preview.heading.size());
            message = printed ? "THE PREVIEW WAS PRINTED ON THE REGISTER PRINTER"
                              : "THE PREVIEW WAS NOT PRINTED";
        } else {
            kit.beep();
        }
    }
}

// Lines cut at a blank to fit the screen's 72 columns from column 5.
std::vector<std::string> wrapped(const std::vector<std::string>& lines) {
    constexpr std::size_t kWidth = 72;
    std::vector<std::string> out;
    for (std::string line : lines) {
        while (line.size() > kWidth) {
            std::size_t cut = line.rfind(' ', kWidth);
            if (cut == std::string::npos || cut == 0) cut = kWidth;
            out.push_back(line.substr(0, cut));
            line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(line);
    }
    return out;
}

// A step whose writes did not land: the run stops, and the log says no more than the files.
common::Outcome stopped_on(common::Kit& kit, const RunLog& log, const platform::Status& failure) {
    kit.block().check_number = common::zero_pad(log.next_number() - 1, 5);
    message_screen(kit,
                   wrapped({"The payroll run has stopped: a file could not be written (error " +
                                std::to_string(failure.error()) + ").",
                            failure.context(), "",
                            "Every check printed so far is recorded or named VOID. Correct "
                            "this (a file that may not be written, a full disk), then choose "
                            "\"Run the payroll\" again: the run goes on where it stopped."}));
    return left_unfinished();
}

// Why the register does not hold what the log says the run recorded ("" when it does): the
// counters' register count must be the log's, and .CHK must hold that many records.
std::string register_disagrees(common::Kit& kit, const RunLog& log) {
    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), common::counters::kRegister);
    if (!counters) return "THE COUNTERS CANNOT BE READ";
    const long long expected = log.header.register_start + log.vouchers_used();
    if (counters->count() != expected)
        return "THE COUNTERS SAY " + std::to_string(counters->count()) + " CHECKS, THE RUN " +
               std::to_string(expected);
    // Read without making a register that is not there.
    platform::Result<std::int64_t> length =
        kit.disk().file_length(common::data_file(kit.block(), common::ext::kChecks));
    if (!length && length.status().error() != platform::dos_error::kFileNotFound)
        return "THE REGISTER CANNOT BE READ";
    const long long records =
        length ? *length / static_cast<std::int64_t>(chk::layout().length()) : 0;
    if (records < expected)
        return "THE REGISTER HOLDS " + std::to_string(records) + " CHECKS, THE RUN " +
               std::to_string(expected);
    return {};
}

}  // namespace

common::Outcome run(common::Kit& kit) {
    kit.choose_colours();
    common::CommonBlock& block = kit.block();
    const platform::Disk& disk = kit.disk();
    // Handed over by 1989TALY, which has done this already; started alone, it must come first.
    common::recover_interrupted_group(kit);

    RunLog log;
    const bool resumed = common::payroll_run_unfinished(disk, block);
    if (resumed) {
        std::string why;
        platform::Result<std::optional<RunLog>> read = read_run_log(disk, block, &why);
        kit.trap(read.status());
        if (!read || !*read) {
            message_screen(
                kit,
                {"The progress file of the unfinished payroll run (" + run_log_path(block) + ")",
                 "cannot be read" + (why.empty() ? "" : ": " + why) + ".", "Nothing was changed.",
                 "", "Keep the data files as they are and call support."});
            return left_unfinished();
        }
        log = std::move(**read);
        block.period_from = log.header.check_date;
        block.period_to = log.header.period_ending;
    } else {
        if (block.period_from.size() != 10 || block.period_to.size() != 10 ||
            common::basic_val(block.check_number) < 1) {
            message_screen(kit, {"No payroll run was asked for: choose \"Run the payroll\" on "
                                 "the master menu."});
            return back_to_main();
        }
        RunHeader& h = log.header;
        h.check_date = block.period_from;
        h.period_ending = block.period_to;
        h.first_check = common::whole_number(common::basic_val(block.check_number));
        h.run_date = kit.clock().now().date_text();
        h.quarter = payroll::quarter_of_date(h.run_date);
        platform::Result<common::CounterRecord> register_counters =
            common::read_counters(disk, block, common::counters::kRegister);
        kit.trap(register_counters.status());
        platform::Result<common::CounterRecord> entries =
            common::read_counters(disk, block, common::counters::kPayroll);
        kit.trap(entries.status());
        if (!register_counters || !entries) return back_to_main();
        h.register_start = register_counters->count();
        h.last_check_start = register_counters->second_number();
        h.entry_count = entries->count();
    }

    if (resumed) {
        if (std::string why = register_disagrees(kit, log); !why.empty()) {
            message_screen(kit, {"The progress file of the unfinished payroll run does not agree",
                                 "with the check register: " + why + ".", "Nothing was changed.",
                                 "", "Keep the data files and the printed checks; call support."});
            return left_unfinished();
        }
    }

    std::optional<Plan> plan;
    if (!log.masters_written) {
        platform::Result<Plan> made = make_plan(disk, block, log.header);
        if (!made && made.status().error() == platform::dos_error::kBadRecordNumber) {
            message_screen(kit,
                           wrapped({"The payroll cannot be run: " + made.status().context() + ".",
                                    "Nothing was changed. Restore the working files from a "
                                    "backup or call support."}));
            return resumed ? left_unfinished() : back_to_main();
        }
        kit.trap(made.status());
        if (!made) return resumed ? left_unfinished() : back_to_main();
        plan = std::move(*made);
        // A log whose form lines name checks the plan does not have is not this run's.
        const bool forms_fit =
            std::all_of(log.forms.begin(), log.forms.end(), [&](const FormLine& f) {
                return f.event == FormEvent::kAlignment ||
                       f.check < static_cast<long long>(plan->checks.size());
            });
        if (resumed && (plan->fingerprint != log.header.fingerprint || !forms_fit)) {
            message_screen(kit, {"The prepared payroll (.PAY, .WRK, .BAK or the counters) has",
                                 "changed since this payroll run began, so the run cannot be",
                                 "finished safely. Nothing was changed.", "",
                                 "Keep the data files and the printed checks; call support."});
            return left_unfinished();
        }
        if (!resumed) {
            log.header.fingerprint = plan->fingerprint;
            log.not_paid = plan->not_paid;
        }
    }

    if (!confirm(kit, log, plan ? &*plan : nullptr, resumed))
        return resumed ? left_unfinished() : back_to_main();

    if (!resumed) {
        const platform::Status begun =
            step_group(kit, "PAYROLL RUN BEGUN", [&](const platform::Disk& group) {
                return begin_run(group, block, log.header, *plan);
            });
        if (!begun) {
            message_screen(kit, wrapped({"The payroll run could not begin: " + begun.context(),
                                         "Nothing was printed or changed. Correct this, then "
                                         "choose \"Run the payroll\" again."}));
            return back_to_main();
        }
    }

    if (plan) {
        if (platform::Status settled = settle_unfinished_check(kit, log, *plan); !settled)
            return stopped_on(kit, log, settled);
        bool all_printed = true;
        for (std::size_t i = 0; i < plan->checks.size(); ++i)
            all_printed = all_printed && log.printed(static_cast<long long>(i));
        platform::Status failure;
        const Printing printing =
            all_printed ? Printing::kDone : print_checks(kit, log, *plan, failure);
        if (printing == Printing::kFailed) return stopped_on(kit, log, failure);
        if (printing == Printing::kStopped) {
            block.check_number = common::zero_pad(log.next_number() - 1, 5);
            message_screen(kit,
                           {"The payroll run has stopped before every check was printed.",
                            "Every check printed so far is recorded; a form that did not",
                            "print whole is recorded as VOID and must be destroyed.", "",
                            "Choose \"Run the payroll\" again to finish the run: it goes on",
                            "with check number " + common::zero_pad(log.next_number(), 5) + "."});
            return left_unfinished();
        }
        const platform::Status written =
            step_group(kit, "PAYROLL RUN MASTER FILES", [&](const platform::Disk& group) {
                platform::Status status = write_masters(group, block, log, *plan);
                if (status) status = append_log_line(group, block, "M");
                return status;
            });
        if (!written) return stopped_on(kit, log, written);
        log.masters_written = true;
        stop_point("masters");
    }
    if (!log.closed) {
        const platform::Status closed =
            step_group(kit, "PAYROLL RUN CLOSE", [&](const platform::Disk& group) {
                platform::Status status = close_payroll(group, block, log);
                if (status) status = append_log_line(group, block, "C");
                return status;
            });
        if (!closed) return stopped_on(kit, log, closed);
        log.closed = true;
        stop_point("closed");
    }
    const std::vector<common::Record> records = run_register_records(kit, log);
    const std::vector<std::string> lines = summary_lines(block, log, records);
    if (!log.summary_printed) {
        kit.normal();
        kit.print_at(20, 5, "Printing the run summary...");
        print_summary(kit, lines);
        const platform::Status noted = append_log_line(disk, block, "R");
        kit.trap(noted);
        if (!noted) return stopped_on(kit, log, noted);
    }
    const platform::Status finished =
        step_group(kit, "PAYROLL RUN FINISH",
                   [&](const platform::Disk& group) { return finish_run(group, block); });
    if (!finished) return stopped_on(kit, log, finished);

    const RunTotals totals = totals_of(records);
    block.check_number = common::zero_pad(log.next_number() - 1, 5);
    message_screen(
        kit, {"The payroll run is complete.", "",
              "Checks printed: " + std::to_string(totals.checks) +
                  "   Void forms: " + std::to_string(totals.void_forms),
              "Total net pay: " +
                  common::print_using("#########.##", {static_cast<double>(totals.net) / 100}),
              "Entries not paid: " + std::to_string(log.not_paid.size()) +
                  (log.not_paid.empty() ? "" : " (listed in the run summary)")});
    return back_to_main();
}

}  // namespace batchrun
