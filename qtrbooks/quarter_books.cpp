#include "qtrbooks/quarter_books.h"

#include <array>

#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "platform/keys.h"
#include "qtrbooks/books.h"
#include "qtrbooks/print_pages.h"
#include "qtrbooks/reports.h"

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
        default:
            return "   YEAR-TO-DATE EARNINGS REGISTER   ";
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

// Prints and exports the reports; the last line says where the files went.
void print_and_export(common::Kit& kit, const std::vector<Report>& reports) {
    static constexpr const char* kPrintouts[] = {"QUARTER-END", "YEAR-END", "YTD-EARNINGS"};
    const int code = kit.block().code();
    platform::PrinterChannel channel =
        open_register_printer(kit, code >= 1 && code <= 3 ? kPrintouts[code - 1] : "REPORTS");
    const bool printer_opened = channel.is_open();
    // A line the printer lost (the off-line prompt answered) is gone from the printout: the
    // closing line must not say the reports printed whole.
    bool lines_lost = false;
    for (const Report& report : reports) {
        kit.error_code = 0;
        std::string status = "PRINTING " + report.title;
        if (status.size() + 15 <= 78) status += ", PLEASE WAIT...";
        status_line(kit, status.substr(0, 78));
        send_pages(kit, channel, report.pages);
        lines_lost = lines_lost || platform::is_printer_error(kit.error_code);
    }
    kit.error_code = 0;
    if (channel.is_open()) kit.trap(channel.close());
    lines_lost = lines_lost || platform::is_printer_error(kit.error_code);

    const std::string folder = export_folder(kit.block().data_path);
    platform::Status made = kit.disk().make_dir(folder.substr(0, folder.size() - 1));
    std::string failed;
    if (made || made.error() == 75) {
        for (const Report& report : reports) {
            platform::Status written =
                kit.disk().write_bytes_atomic(folder + report.csv_name, report.csv);
            if (!written) failed += " " + report.csv_name;
        }
    } else {
        failed = " (FOLDER " + folder + ")";
    }
    kit.normal();
    kit.print_at(22, 1, std::string(80, ' '));
    const std::string printed = !printer_opened ? "THE PRINTER COULD NOT BE OPENED"
                                : lines_lost    ? "PRINTER LOST LINES: PRINT AGAIN"
                                                : "REPORTS PRINTED";
    if (failed.empty()) {
        kit.print_centred(20, printed + ". CSV FILES WRITTEN TO " + folder);
    } else {
        kit.show_message(20, printed + ", NOT EXPORTED:" + failed);
    }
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
    if (function_code < code::kQuarterEnd || function_code > code::kYtdEarnings) {
        kit.print_centred(11,
                          "NO REPORT HAS FUNCTION CODE" + common::basic_str(function_code) + ".");
        kit.print_centred(13, "Press any key to return to the main program...");
        kit.wait_key();
        return back();
    }
    kit.print_at(7, 10, "COMPANY: " + common::rtrim(block.company_name));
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
    const ReportContext context{block, kit.clock().now().date_text()};
    std::vector<Report> reports;
    if (function_code == code::kQuarterEnd)
        reports = quarter_end_reports(*books, quarter, context);
    else if (function_code == code::kYearEnd)
        reports = year_end_reports(*books, context);
    else
        reports = {ytd_register(*books, context)};
    print_and_export(kit, reports);
    kit.print_centred(22, "Press any key to return to the main program...");
    kit.wait_key();
    return back();
}

}  // namespace qtr
