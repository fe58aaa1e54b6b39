// Start-up of the main program, in the order the first start of a run needs it: the
// configuration when the block is empty, the colour scheme, the password, the title box and the
// data-file layout tests on the first pass, the counters file, the hand-over to SETUP while no
// company is loaded, and the quarter of the system date.
#include <string>

#include "common/counters.h"
#include "common/money.h"
#include "common/names.h"
#include "common/password_digest.h"
#include "common/pending_payroll.h"
#include "common/read_drv.h"
#include "common/recovery.h"
#include "common/write_group.h"
#include "main/main_program.h"
#include "payroll/posting.h"
#include "platform/cp437.h"
#include "platform/printout.h"

namespace taly {

namespace {

constexpr int kOldRegisterRecord = 72;     // check register of the earlier release
constexpr int kOldYearToDateRecord = 438;  // year-to-date record of the earlier release
constexpr long kOldCompanyFile272 = 272;
constexpr long kOldCompanyFile278 = 278;

// False after telling the operator what is wrong with DRIVE.FL.
bool read_configuration(common::Kit& kit, MainState& state) {
    platform::Result<common::DriveConfig> config = common::read_drv(kit.disk(), common::kDriveFile);
    if (!config) {
        // Without DRIVE.FL nothing can go on: the fatal ending, nothing written.
        platform::Status status = config.status();
        if (status.error() == platform::dos_error::kFileNotFound) {
            std::string here = kit.disk().current_dir();
            kit.fatal(platform::Status(status.error(),
                                       "no DRIVE.FL in " + (here.empty() ? "this folder" : here) +
                                           ": start in the program directory, or run SETUP"));
        }
        kit.fatal(platform::Status(status.error(), "DRIVE.FL: " + status.context()));
    }
    // A damaged configuration is refused here, where the operator can still be told which
    // line is wrong, rather than failing later at a hand-over or at shutdown.
    if (std::string fault = common::configuration_fault(kit.disk(), *config); !fault.empty()) {
        kit.choose_colours();
        kit.normal();
        kit.cls();
        kit.print_centred(12, fault);
        kit.print_centred(14, "Press any key to end...");
        kit.wait_key();
        // What stays on the terminal is the reason, as after a fatal error.
        kit.cls();
        kit.print_centred(12, fault);
        kit.locate(14, 1);
        return false;
    }
    common::apply_configuration(*config, kit.block());
    state.password_check = config->password_check;
    return true;
}

// True after a right entry; false after the third wrong one ("Sorry...").
bool ask_password(common::Kit& kit, const MainState& state) {
    kit.cls();
    kit.normal();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        kit.print("Please enter password: ");
        std::string typed = kit.read_hidden_line();
        if (common::password_matches(typed, state.password_check)) return true;
    }
    kit.print_line();
    kit.print_line("Sorry...");
    return false;
}

void show_title_box(common::Kit& kit) {
    const common::ColourRoles& r = kit.roles;
    using namespace platform::cp437;
    kit.cls();
    kit.block().function_code = 0;
    kit.normal();
    kit.print_line();
    kit.print_line();
    std::string inner(77, ' ');
    kit.print_line(kFrameTopLeft + std::string(77, kFrameHorizontal) + kFrameTopRight);
    for (int row = 4; row <= 22; ++row) kit.print_line(kBoxVertical + inner + kBoxVertical);
    kit.print(kFrameBottomLeft + std::string(77, kFrameHorizontal) + kFrameBottomRight);
    kit.print_at(6, 2, "   KORVALDEN Payroll System Version 1.01F");
    kit.print_at(21, 2, "   Press any key to continue...");
    kit.blinking_block(r.normal_fg + platform::kBlink, r.normal_bg);
    kit.normal();
    kit.wait_key();
}

// Length of a data file, 0 when it does not exist. The older-layout tests only measure: opening
// for random access would create a missing file, and an empty company file would then pass for
// an entered company.
long measured_length(common::Kit& kit, const std::string& dos_path) {
    platform::Result<std::int64_t> length = kit.disk().file_length(dos_path);
    if (length) return static_cast<long>(*length);
    if (length.status().error() == platform::dos_error::kFileNotFound) return 0;
    kit.trap(length.status());
    return 0;
}

// The first field of a counters record read with VAL (unrounded); 0 when it cannot be read.
double first_counter(common::Kit& kit, int record) {
    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), record);
    if (!kit.trap(counters.status())) return 0;
    return common::basic_val(counters->first);
}

// The temporary files a rewrite killed half-way left in the program and data directories and
// in the EXPORT folder of the CSV files, and the part files of PDFs cut short. The first pass
// of the start is the one moment no program of the system is writing them; a disk of its own
// would not know which folders hold data before DRIVE.FL is read. A payroll run left unfinished
// keeps its PDFs' part files: it goes on with them.
void remove_leftovers(common::Kit& kit) {
    const common::CommonBlock& block = kit.block();
    // A leftover that cannot be removed is harmless (no program reads it): the start goes on.
    (void)kit.disk().remove_leftovers(block.program_path.empty() ? "." : block.program_path);
    if (block.data_path != block.program_path)
        (void)kit.disk().remove_leftovers(block.data_path.empty() ? "." : block.data_path);
    (void)kit.disk().remove_leftovers(common::export_folder(block.data_path));
    if (!common::payroll_run_unfinished(kit.disk(), block))
        (void)platform::remove_unfinished_pdfs(kit.disk());
}

// Every count of the counters file against the file it counts, once the files are known to be
// of this layout: a damaged count, or a file that holds fewer records than counted (a .EMP cut
// short loses employees), ends the run here with what was found, before anything is written.
void check_counts(common::Kit& kit) {
    for (int record = common::counters::kEmployees; record <= common::counters::kRegister;
         ++record) {
        platform::Result<long long> count =
            common::read_checked_count(kit.disk(), kit.block(), record);
        if (!count) kit.fatal(count.status());
    }
}

// The hand-over to CONVERT when a file of an older layout is found; back otherwise.
common::Outcome test_data_files(common::Kit& kit) {
    common::CommonBlock& block = kit.block();
    const std::string counters_file = common::data_file(block, common::ext::kCounters);
    if (kit.probe(counters_file)) {
        long company = measured_length(kit, block.data_path + "000001.SET");
        if (company == kOldCompanyFile272 || company == kOldCompanyFile278) {
            block.function_code = company == kOldCompanyFile272
                                      ? common::code::convert::kCompany272
                                      : common::code::convert::kCompany278;
            return common::Outcome::hand_over(common::program::kConvert);
        }
    }
    block.started = 1;
    remove_leftovers(kit);

    if (!kit.probe(counters_file)) kit.trap(common::create_counters_file(kit.disk(), block));
    const double register_count = first_counter(kit, common::counters::kRegister);
    const double employee_count = first_counter(kit, common::counters::kEmployees);

    block.function_code = 0;
    if (register_count > 0) {
        double length = static_cast<double>(measured_length(kit, block.data_path + "000001.CHK"));
        if (length / register_count == kOldRegisterRecord)
            block.function_code = common::code::convert::kCheckRegister;
    }
    if (employee_count > 0) {
        double length = static_cast<double>(measured_length(kit, block.data_path + "000001.YTD"));
        if (length / employee_count == kOldYearToDateRecord) block.function_code += 2;
    }
    if (block.function_code != 0) return common::Outcome::hand_over(common::program::kConvert);
    check_counts(kit);
    return common::Outcome::back();
}

}  // namespace

common::Outcome start_up(common::Kit& kit, MainState& state) {
    common::CommonBlock& block = kit.block();
    if (block.display_type.empty() && !read_configuration(kit, state))
        return common::Outcome::end(platform::kExitFatal);
    kit.choose_colours();
    if (!state.password_check.empty() && common::basic_val(block.company_prefix) == 0 &&
        !ask_password(kit, state))
        return common::Outcome::end(platform::kExitFatal);
    // Before any data file is read: an operation that was interrupted is taken back first.
    common::recover_interrupted_group(kit);
    if (block.started == 0) {
        show_title_box(kit);
        if (common::Outcome tested = test_data_files(kit); !tested.returns()) return tested;
    }
    if (common::basic_val(block.company_prefix) == 0)
        return common::Outcome::hand_over(common::program::kSetup,
                                          common::code::setup::kCompanyInfo);
    state.current_quarter = payroll::quarter_of_date(kit.clock().now().date_text());
    // An interrupted payroll run is finished before anything else touches the payroll (unless
    // BATCHRUN has just been told to leave it for later, or a hand-back opens a screen).
    const int code = block.code();
    if (common::payroll_run_unfinished(kit.disk(), block) &&
        code != common::code::main::kRunLeftUnfinished &&
        code != common::code::main::kModifyPayroll && code != common::code::main::kMiscReports)
        return common::Outcome::hand_over(common::program::kBatchRun);
    return common::Outcome::back();
}

common::Outcome run(common::Kit& kit) {
    MainState state;
    if (common::Outcome started = start_up(kit, state); !started.returns()) return started;
    return menu_entry(kit, state);
}

}  // namespace taly
