// Start-up of the main program, in the order the first start of a run needs it: the
// configuration when the block is empty, the colour scheme, the password, the title box and the
// data-file layout tests on the first pass, the counters file, the hand-over to SETUP while no
// company is loaded, and the quarter of the system date.
#include <string>

#include "common/money.h"
#include "common/names.h"
#include "common/password_digest.h"
#include "common/read_drv.h"
#include "main/main_program.h"
#include "platform/cp437.h"

namespace taly {

namespace {

constexpr std::size_t kCountersLength = 48;    // four 12-byte records
constexpr std::size_t kCounterRecord = 12;
constexpr int kOldRegisterRecord = 72;         // check register of the earlier release
constexpr int kOldYearToDateRecord = 438;      // year-to-date record of the earlier release
constexpr long kOldCompanyFile272 = 272;
constexpr long kOldCompanyFile278 = 278;

void read_configuration(common::Kit& kit, MainState& state) {
    platform::Result<common::DriveConfig> config =
        common::read_drv(kit.disk(), common::kDriveFile);
    if (!config) {
        // Without DRIVE.FL nothing can go on: the fatal ending, nothing written.
        platform::Status status = config.status();
        kit.fatal(platform::Status(status.error(), "DRIVE.FL: " + status.context()));
    }
    common::apply_configuration(*config, kit.block());
    state.password_check = config->password_check;
}

void ask_password(common::Kit& kit, const MainState& state) {
    kit.cls();
    kit.normal();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        kit.print("Please enter password: ");
        std::string typed = kit.read_hidden_line();
        if (common::password_matches(typed, state.password_check)) return;
    }
    kit.print_line();
    kit.print_line("Sorry...");
    kit.end(platform::kExitFatal);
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

double first_counter(const platform::RecordFile& counters, int record, common::Kit& kit) {
    std::string bytes;
    kit.trap(counters.read(record, bytes));
    return common::basic_val(std::string_view(bytes).substr(0, 6));
}

void test_data_files(common::Kit& kit) {
    common::CommonBlock& block = kit.block();
    const std::string counters_file = block.data_path + "000001.KEY";
    if (kit.probe(counters_file)) {
        long company = measured_length(kit, block.data_path + "000001.SET");
        if (company == kOldCompanyFile272 || company == kOldCompanyFile278) {
            block.function_code = company == kOldCompanyFile272 ? common::code::convert::kCompany272
                                                                : common::code::convert::kCompany278;
            kit.hand_over(common::program::kConvert);
        }
    }
    block.started = 1;

    if (!kit.probe(counters_file)) {
        platform::RecordFile created = kit.open_random(counters_file, kCountersLength);
        kit.trap(created.write(1, std::string(kCountersLength, ' ')));
    }
    double register_count = 0, employee_count = 0;
    {
        platform::RecordFile counters = kit.open_random(counters_file, kCounterRecord);
        register_count = first_counter(counters, 4, kit);
        employee_count = first_counter(counters, 1, kit);
    }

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
    if (block.function_code != 0) kit.hand_over(common::program::kConvert);
}

}  // namespace

int quarter_of_date(const std::string& date_text) {
    std::string month = date_text.substr(0, 2);
    int quarter = 1;
    if (month <= "12") quarter = 4;
    if (month <= "09") quarter = 3;
    if (month <= "06") quarter = 2;
    if (month <= "03") quarter = 1;
    return quarter;
}

void start_up(common::Kit& kit, MainState& state) {
    common::CommonBlock& block = kit.block();
    if (block.display_type.empty()) read_configuration(kit, state);
    kit.choose_colours();
    if (!state.password_check.empty() && common::basic_val(block.company_prefix) == 0)
        ask_password(kit, state);
    if (block.started == 0) {
        show_title_box(kit);
        test_data_files(kit);
    }
    if (common::basic_val(block.company_prefix) == 0) {
        block.function_code = common::code::setup::kCompanyInfo;
        kit.hand_over(common::program::kSetup);
    }
    state.current_quarter = quarter_of_date(kit.clock().now().date_text());
}

}  // namespace taly
