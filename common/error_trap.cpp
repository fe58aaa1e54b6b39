// The program-wide error trap and the ways a program ends or hands over.
#include "common/kit.h"
#include "common/money.h"
#include "common/outcome.h"
#include "platform/process.h"

namespace common {

namespace {

using platform::is_printer_error;

}  // namespace

bool Kit::trap(const platform::Status& status) {
    if (status.is_ok()) return true;
    error_code = status.error();
    if (variant_.trap_records_only) return false;
    if (error_code == platform::dos_error::kFileNotFound ||
        error_code == platform::dos_error::kPermissionDenied)
        return false;
    if (is_printer_error(error_code)) {
        platform::Colour saved_colour = screen().colour();
        int saved_row = screen().row(), saved_column = screen().column();
        colour(roles.title_fg + platform::kBlink, roles.title_bg);
        print_centred(4, "Printer is off-line, please correct and press any key to continue.");
        beep();
        wait_key();
        colour(roles.normal_fg, roles.normal_bg);
        print_centred(4, std::string(78, ' '));
        if (variant_.fatal_on_message_row) fatal_row_ = 4;
        screen().set_colour(saved_colour);
        locate(saved_row, saved_column);
        return false;
    }
    fatal(status);
}

bool Kit::probe(std::string_view dos_path) {
    error_code = 0;
    return trap(disk_->probe(dos_path));
}

platform::RecordFile Kit::open_random(std::string_view dos_path, std::size_t record_length) {
    platform::Result<platform::RecordFile> file = disk_->open_random(dos_path, record_length);
    if (!trap(file.status())) return {};
    return std::move(*file);
}

void Kit::fatal(const platform::Status& status) {
    throw FatalError{status};
}

void Kit::show_fatal(const platform::Status& status) {
    const std::string title =
        "*** FATAL ERROR" + basic_str(status.error()) + " OCCURRED - CALL SUPPORT ***";
    // The reason, so that the operator can tell support more than a number: whole, on as
    // many rows as it takes (a file name at its end is what support needs most).
    const std::vector<std::string> reason = status.context().empty()
                                                ? std::vector<std::string>{}
                                                : wrap_words(status.context(), 78, kMessageLines);
    const std::string blank_row(platform::Screen::kColumns, ' ');
    // The rows are cleared first: the message stands over whatever screen was showing.
    auto show = [&] {
        locate(fatal_row_, 1);
        print(blank_row);
        print_centred(fatal_row_, title);
        if (!reason.empty()) normal();
        for (std::size_t i = 0; i < reason.size(); ++i) {
            const int row = fatal_row_ + 2 + static_cast<int>(i);
            locate(row, 1);
            print(blank_row);
            print_centred(row, reason[i]);
        }
    };
    show();
    if (variant_.fatal_waits_for_key) wait_key();
    // What the terminal keeps once the program has ended is the message alone, not a screen
    // that still asks for a key.
    normal();
    cls();
    show();
    locate(fatal_row_ + (reason.empty() ? 1 : 2 + static_cast<int>(reason.size())), 1);
}

CommonBlock received_block() {
    CommonBlock block;
    CommonBlock::deserialise(platform::take_received_block(), block);
    return block;
}

}  // namespace common
