#include "qtrbooks/quarter_books.h"

#include <array>

#include "common/company_file.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/quarter_reports.h"
#include "common/read_drv.h"
#include "common/recovery.h"
#include "platform/console.h"
#include "platform/drive_map.h"
#include "platform/keys.h"
#include "qtrbooks/books.h"
#include "qtrbooks/print_pages.h"
#include "qtrbooks/register.h"
#include "qtrbooks/reports.h"
#include "qtrbooks/verify.h"
#include "setup/company_block.h"

namespace qtr {

namespace {

namespace code = common::code::quarter_books;

constexpr std::array<common::FieldDef, 1> kQuarterField = {
    {{11, 44, 1, common::FieldKind::kNumber}}};

std::string_view screen_title(int function_code) {
    switch (function_code) {
        case code::kQuarterEnd:
            return "   QUARTER END REPORTS   ";
        case code::kYearEnd:
            return "   YEAR END REPORTS   ";
        case code::kVerifyBooks:
            return "   VERIFY THE BOOKS   ";
        default:
            return "   YEAR-TO-DATE EARNINGS REGISTER   ";
    }
}

// The printout's name, for its PDF twin.
std::string_view printout_name(int function_code) {
    switch (function_code) {
        case code::kQuarterEnd:
            return "QUARTER-END";
        case code::kYearEnd:
            return "YEAR-END";
        case code::kYtdEarnings:
            return "YTD-EARNINGS";
        case code::kVerifyBooks:
            return "VERIFY-BOOKS";
        default:
            return "REPORTS";
    }
}

// F7 or F4 on a screen without fields; other keys beep.
bool wait_f7_or_f4(common::Kit& kit) {
    for (;;) {
        kit.wait_key();
        if (kit.last_key == platform::keys::kF7) return true;
        if (kit.last_key == platform::keys::kF4) return false;
        kit.beep();
    }
}

void status_line(common::Kit& kit, std::string_view text) {
    kit.normal();
    kit.print_at(22, 1, std::string(80, ' '));
    kit.print_centred(22, text);
}

// What became of the printout and the CSV files.
struct Printed {
    bool printer_opened = false;
    // A line the printer lost (the off-line prompt answered) is gone from the printout: the
    // closing line must not say the reports printed whole.
    bool lines_lost = false;
    std::string folder;
    std::string not_exported;  // " Q1REG.CSV ..." or " (FOLDER C:\EXPORT\)"; empty when all went

    bool whole() const { return printer_opened && !lines_lost; }
    std::string printer_text() const {
        return !printer_opened ? "THE PRINTER COULD NOT BE OPENED"
               : lines_lost    ? "PRINTER LOST LINES: PRINT AGAIN"
                               : "REPORTS PRINTED";
    }
};

// Prints the reports on the register printer, a status line on row 22 for each, and writes
// their CSV files into the EXPORT folder.
Printed print_reports(common::Kit& kit, const std::vector<Report>& reports,
                      std::string_view printout) {
    Printed printed;
    platform::Printout printer = open_register_printer(kit, printout);
    printed.printer_opened = printer.is_open();
    for (const Report& report : reports) {
        kit.error_code = 0;
        std::string status = "PRINTING " + report.title;
        if (status.size() + 15 <= 78) status += ", PLEASE WAIT...";
        status_line(kit, status.substr(0, 78));
        send_pages(kit, printer, report.pages);
        printed.lines_lost = printed.lines_lost || platform::is_printer_error(kit.error_code);
    }
    kit.error_code = 0;
    if (printer.is_open()) kit.trap(printer.close());
    printed.lines_lost = printed.lines_lost || platform::is_printer_error(kit.error_code);

    printed.folder = export_folder(kit.block().data_path);
    const std::string& folder = printed.folder;
    platform::Status made = kit.disk().make_dir(folder.substr(0, folder.size() - 1));
    if (made || made.error() == 75) {
        for (const Report& report : reports) {
            platform::Status written =
                kit.disk().write_bytes_atomic(folder + report.csv_name, report.csv);
            if (!written) printed.not_exported += " " + report.csv_name;
        }
    } else {
        printed.not_exported = " (FOLDER " + folder + ")";
    }
    return printed;
}

// Prints and exports the reports; the last line says where the files went.
Printed print_and_export(common::Kit& kit, const std::vector<Report>& reports,
                         std::string_view printout) {
    const Printed printed = print_reports(kit, reports, printout);
    kit.normal();
    kit.print_at(22, 1, std::string(80, ' '));
    if (printed.not_exported.empty()) {
        kit.print_centred(20, printed.printer_text() + ". CSV FILES WRITTEN TO " + printed.folder);
    } else {
        kit.show_message(20, printed.printer_text() + ", NOT EXPORTED:" + printed.not_exported);
    }
    return printed;
}

constexpr std::size_t kScreenFindings = 6;

// Function code 4: the screen, F7 verifies, prints the findings and shows the summary.
common::Outcome verify_screen(common::Kit& kit) {
    auto back = [] { return common::Outcome::hand_over(common::program::kMain, 0); };
    kit.print_at(11, 10, "DERIVES EVERY EMPLOYEE'S YEAR-TO-DATE FIGURES AGAIN FROM THE CHECK");
    kit.print_at(12, 10, "REGISTER AND THE WAITING PAYROLL ENTRIES, COMPARES THEM WITH THE");
    kit.print_at(13, 10, ".YTD AND .BAK FILES AND PRINTS EVERY DIFFERENCE.");
    kit.print_at(16, 10, "A CSV COPY GOES TO " + export_folder(kit.block().data_path));
    kit.function_keys("F7: Verify the books  F4: Return to main menu");
    kit.normal();
    if (!wait_f7_or_f4(kit)) return back();
    kit.show_cursor(false);
    status_line(kit, "VERIFYING THE BOOKS, PLEASE WAIT...");
    platform::Result<Verification> verified = verify_books(kit.disk(), kit.block());
    if (!kit.trap(verified.status())) {
        kit.show_message(20, "The books could not be read.");
        kit.wait_key();
        return back();
    }
    const ReportContext context{kit.block(), kit.clock().now().date_text()};
    print_and_export(kit, {verification_report(*verified, context)},
                     printout_name(code::kVerifyBooks));
    kit.normal();
    for (int row = 9; row <= 19; ++row) kit.print_at(row, 1, std::string(80, ' '));
    int row = 9;
    for (const std::string& line : verification_summary(*verified, kScreenFindings)) {
        if (row > 19) break;
        kit.print_at(row++, 2, line);
    }
    kit.print_centred(22, "Press any key to return to the main program...");
    kit.wait_key();
    return back();
}

}  // namespace

int proposed_quarter(const platform::DateTime& today) {
    if (today.year > 1989) return 4;
    if (today.year < 1989) return 1;
    int current = (today.month - 1) / 3 + 1;
    return current > 1 ? current - 1 : 1;
}

common::Outcome quarter_books(common::Kit& kit) {
    common::CommonBlock& block = kit.block();
    const int function_code = static_cast<int>(common::whole_number(block.function_code));
    auto back = [&] { return common::Outcome::hand_over(common::program::kMain, 0); };

    kit.title();
    kit.cls();
    kit.show_cursor(false);
    kit.title_box(screen_title(function_code));
    kit.normal();
    if (function_code < code::kQuarterEnd || function_code > code::kVerifyBooks) {
        kit.print_centred(11,
                          "NO REPORT HAS FUNCTION CODE" + common::basic_str(function_code) + ".");
        kit.print_centred(13, "Press any key to return to the main program...");
        kit.wait_key();
        return back();
    }
    kit.print_at(7, 10, "COMPANY: " + common::rtrim(block.company_name));
    if (function_code == code::kVerifyBooks) return verify_screen(kit);
    const std::string folder = export_folder(block.data_path);
    int quarter = 0;
    if (function_code == code::kQuarterEnd) {
        kit.print_at(13, 10, "PRINTS THE QUARTERLY EARNINGS REGISTER, THE FORM 941 FIGURES");
        kit.print_at(14, 10, "AND THE CALIFORNIA DE 3 / DE 6 FIGURES OF THE QUARTER.");
    } else if (function_code == code::kYearEnd) {
        kit.print_at(11, 10, "PRINTS THE W-2 STATEMENTS WITH THE W-3 TOTALS, THE FORM 940");
        kit.print_at(12, 10, "FIGURES AND THE FORM 1099 PAYEES OF 1989.");
    } else {
        kit.print_at(11, 10, "PRINTS EVERY EMPLOYEE'S FOUR QUARTERS AND YEAR OF 1989.");
    }
    kit.print_at(16, 10, "CSV COPIES GO TO " + folder);
    kit.function_keys("F7: Print reports  F4: Return to main menu");
    kit.normal();

    if (function_code == code::kQuarterEnd) {
        kit.print_at(11, 10, "QUARTER TO REPORT (1, 2, 3 OR 4):");
        common::FormEditor form(kit, kQuarterField, 23);
        form.set_value(1, std::to_string(proposed_quarter(kit.clock().now())));
        form.show_field(1);
        auto result = form.edit_until(1, [&] {
            long long q = common::whole_number(common::basic_val(form.value(1)));
            if (q < 1 || q > 4) {
                form.fail_field(1, "The quarter must be 1, 2, 3 or 4.");
                return false;
            }
            quarter = static_cast<int>(q);
            return true;
        });
        if (result != common::FormResult::kProcess) return back();
    } else if (!wait_f7_or_f4(kit)) {
        return back();
    }
    kit.show_cursor(false);

    status_line(kit, "READING THE YEAR-TO-DATE FILE, PLEASE WAIT...");
    platform::Result<Books> books = read_books(kit.disk(), block);
    if (!kit.trap(books.status())) {
        kit.show_message(20, "The year-to-date file could not be read.");
        kit.wait_key();
        return back();
    }
    const std::string today = kit.clock().now().date_text();
    const ReportContext context{block, today, ledger_mark(kit.disk(), block)};
    std::vector<Report> reports;
    if (function_code == code::kQuarterEnd) {
        platform::Result<Register> checks = read_register(kit.disk(), block);
        if (!kit.trap(checks.status())) {
            kit.show_message(20, "The check register could not be read.");
            kit.wait_key();
            return back();
        }
        reports = quarter_end_reports(*books, *checks, quarter, context);
    } else if (function_code == code::kYearEnd) {
        reports = year_end_reports(*books, context);
    } else {
        reports = {ytd_register(*books, context)};
    }
    const Printed printed = print_and_export(kit, reports, printout_name(function_code));
    // A quarter is reported once its reports printed whole: later voids of its checks go to the
    // quarter of the void, as adjustments.
    if (function_code == code::kQuarterEnd && printed.whole()) {
        kit.error_code = 0;
        if (!kit.trap(common::record_quarter_reported(kit.disk(), block, quarter, today)))
            kit.print_centred(18, "QUARTER " + std::to_string(quarter) +
                                      " COULD NOT BE RECORDED AS REPORTED (ERROR" +
                                      common::basic_str(kit.error_code) + "): PRINT IT AGAIN");
    }
    kit.print_centred(22, "Press any key to return to the main program...");
    kit.wait_key();
    return back();
}

bool is_verify_command(std::string_view command_tail) {
    const std::size_t first = command_tail.find_first_not_of(' ');
    return first != std::string_view::npos &&
           platform::to_upper_ascii(command_tail.substr(first)) == "VERIFY";
}

common::Outcome verify_command(common::Kit& kit) {
    common::CommonBlock& block = kit.block();
    kit.cls();
    // Started from the command line: the paths and the printer from DRIVE.FL of the current
    // directory (the program directory), the headings from the company file.
    if (block.data_path.empty()) {
        const std::string drive_file = block.program_path + std::string(common::kDriveFile);
        platform::Result<common::DriveConfig> config = common::read_drv(kit.disk(), drive_file);
        if (!config) {
            kit.print_line(drive_file + " COULD NOT BE READ (ERROR" +
                           common::basic_str(config.status().error()) +
                           "): RUN QTRBOOKS VERIFY IN THE PROGRAM DIRECTORY");
            return common::Outcome::end(platform::kExitFatal);
        }
        if (std::string fault = common::configuration_fault(*config); !fault.empty()) {
            kit.print_line(fault);
            return common::Outcome::end(platform::kExitFatal);
        }
        common::apply_configuration(*config, block);
        if (common::company::probe_company(kit.disk(), block.data_path)) {
            platform::Result<common::company::Fields> company =
                common::company::read_company(kit.disk(), block.data_path);
            if (company) setup::fill_company_part(*company, block);
        }
    }
    common::recover_interrupted_group(kit);
    kit.cls();
    platform::Result<Verification> verified = verify_books(kit.disk(), block);
    if (!verified) {
        kit.print_line("THE BOOKS COULD NOT BE READ (ERROR" +
                       common::basic_str(verified.status().error()) + " " +
                       verified.status().context() + ")");
        return common::Outcome::end(platform::kExitFatal);
    }
    const ReportContext context{block, kit.clock().now().date_text()};
    const Printed printed = print_reports(kit, {verification_report(*verified, context)},
                                          printout_name(code::kVerifyBooks));
    kit.cls();
    for (const std::string& line : verification_summary(*verified, kScreenFindings))
        kit.print_line(line);
    kit.print_line();
    kit.print_line(printed.printer_text() + (printed.not_exported.empty()
                                                 ? ". VERIFY.CSV WRITTEN TO " + printed.folder
                                                 : ", NOT EXPORTED:" + printed.not_exported));
    if (!verified->refused.empty()) return common::Outcome::end(platform::kExitFatal);
    return common::Outcome::end(verified->in_balance() ? 0 : kExitOutOfBalance);
}

}  // namespace qtr
