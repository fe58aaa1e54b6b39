// The password change (command tail containing "PASSWORD"): the existing password, three tries,
// then the new one; DRIVE.FL is rewritten with lines 1 to 6 exactly as read and line 7 the
// digest of the new password (empty: no password). Typed characters are never shown.
#include <string>
#include <vector>

#include "common/money.h"
#include "common/names.h"
#include "common/password_digest.h"
#include "common/read_drv.h"
#include "platform/console.h"
#include "setup/set.h"

namespace setup {

namespace {

constexpr std::size_t kDriveFileLines = 7;
constexpr int kTries = 3;

// Ends the run with a clear reason after a failure that leaves DRIVE.FL as it was.
common::Outcome end_unchanged(common::Kit& kit, const std::string& reason) {
    kit.print_line(reason + ": the password was not changed.");
    return common::Outcome::end(platform::kExitFatal);
}

std::string with_error(std::string_view what, const platform::Status& status) {
    return std::string(what) + " (error" + common::basic_str(status.error()) + ")";
}

}  // namespace

common::Outcome change_password(common::Kit& kit) {
    const std::string drive_file = kit.block().program_path + std::string(common::kDriveFile);
    platform::Result<std::vector<std::string>> read = kit.disk().read_lines(drive_file);
    // Without the file there are no lines 1 to 6 to keep: nothing is written.
    if (!kit.trap(read.status()))
        return end_unchanged(kit, with_error("DRIVE.FL could not be read", read.status()));
    std::vector<std::string> lines = *read;
    lines.resize(kDriveFileLines);

    // The check value as the main program reads it at start-up.
    const std::string check_value = common::drive_line_value(lines[kDriveFileLines - 1]);
    if (!check_value.empty()) {
        for (int attempt = 1;; ++attempt) {
            kit.print("Please enter existing password: ");
            if (common::password_matches(kit.read_hidden_line(), check_value)) break;
            if (attempt == kTries) return common::Outcome::end(platform::kExitFatal);
            kit.print_line();
            kit.print_line("Incorrect password, please retry.");
        }
    }

    kit.cls();
    kit.print("PLEASE ENTER NEW PASSWORD: ");
    const std::string typed = kit.read_hidden_line();
    std::string line7;
    if (!typed.empty()) {
        line7 = common::password_digest(typed);
        // An empty digest would silently remove the password.
        if (line7.empty()) return end_unchanged(kit, "The password digest could not be made");
    }
    lines.back() = line7;
    kit.error_code = 0;
    platform::Status written = kit.disk().write_lines_atomic(drive_file, lines);
    if (!kit.trap(written))
        return end_unchanged(kit, with_error("DRIVE.FL could not be written", written));
    return common::Outcome::end(0);
}

}  // namespace setup
