// The company information: the 39-field screen for a new company (code 3) and for a
// modification (code 4 with company_prefix set), its validation, the saving of the company
// record, the silent load (code 4, company_prefix empty), the filling of the shared block and
// the start-of-run copies of the year-to-date and employee files.
#include <algorithm>
#include <array>
#include <string>

#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/pending_payroll.h"
#include "common/write_group.h"
#include "setup/company_block.h"
#include "setup/set.h"

namespace setup {

namespace {

using common::FieldKind;

constexpr int kMessageRow = 24;

// Field i of the form is field i of the company record (index i − 1).
constexpr int form_field(common::company::Field f) {
    return static_cast<int>(f) + 1;
}

// The printer code columns of rows 22 and 23; the last two fields of a row touch.
constexpr std::array<int, 10> kCodeColumns = {39, 43, 47, 51, 55, 59, 63, 67, 71, 74};

constexpr std::array<common::FieldDef, kCompanyFieldCount> company_form() {
    std::array<common::FieldDef, kCompanyFieldCount> form = {{
        {6, 25, 35, FieldKind::kText},    // owners / partners
        {7, 25, 35, FieldKind::kText},    // company name / DBA
        {8, 25, 35, FieldKind::kText},    // street address
        {9, 25, 35, FieldKind::kText},    // city, state, ZIP
        {10, 26, 3, FieldKind::kNumber},  // phone area code
        {10, 31, 3, FieldKind::kNumber},  // exchange
        {10, 35, 4, FieldKind::kNumber},  // number
        {11, 25, 1, FieldKind::kText},    // pay frequency
        {13, 25, 15, FieldKind::kText},   // federal ID
        {13, 60, 15, FieldKind::kText},   // state ID
        {14, 25, 2, FieldKind::kNumber},  // SUI rate, whole percent
        {14, 28, 1, FieldKind::kNumber},  // tenths
        {15, 25, 2, FieldKind::kNumber},  // training rate, whole percent
        {15, 28, 1, FieldKind::kNumber},  // tenths
        {17, 43, 15, FieldKind::kText},   // deduction descriptions 1 to 4
        {18, 43, 15, FieldKind::kText},
        {19, 43, 15, FieldKind::kText},
        {20, 43, 15, FieldKind::kText},
        {21, 43, 1, FieldKind::kText},  // checks and stubs or stubs only
    }};
    for (std::size_t i = 0; i < kCodeColumns.size(); ++i) {
        form[common::company::condensed_code_1 + i] = {22, kCodeColumns[i], 3, FieldKind::kNumber};
        form[common::company::normal_code_1 + i] = {23, kCodeColumns[i], 3, FieldKind::kNumber};
    }
    return form;
}

constexpr std::array<common::FieldDef, kCompanyFieldCount> kCompanyForm = company_form();

constexpr std::array<common::ScreenLabel, 16> kLabels = {{
    {6, "     Owners / Partners:"},
    {7, "    Company Name / DBA:"},
    {8, "               Address:"},
    {9, "         City, St  Zip:"},
    {10, "                 Phone: (   )    -"},
    {11, "  Pay Freq (W/B/S/M/A):"},
    {13, "            Federal ID:                          State ID:"},
    {14, "              SUI Rate:   . %"},
    {15, "         Training Rate:   . %"},
    {17, "            Description for deduction #1:"},
    {18, "            Description for deduction #2:"},
    {19, "            Description for deduction #3:"},
    {20, "            Description for deduction #4:"},
    {21, "  Print (C)hecks & stubs or (S)tubs only:"},
    {22, "   Printer - condensed mode (17 cpi):"},
    {23, "      Printer - normal mode (10 cpi):"},
}};

struct Default {
    int field;
    std::string_view value;
};

// A new company: every other field blank.
constexpr std::array<Default, 10> kNewCompanyDefaults = {{
    {11, "03"},
    {12, "4"},
    {13, "00"},
    {14, "1"},
    {15, "DEDUCTION #1"},
    {16, "DEDUCTION #2"},
    {17, "DEDUCTION #3"},
    {18, "DEDUCTION #4"},
    {19, "C"},
    {20, "015"},
}};
constexpr Default kNormalPrintDefault = {30, "018"};

// --- validation ----------------------------------------------------------------------------

bool is_filled(std::string_view v) {
    return v.find_first_not_of(' ') != std::string_view::npos;
}
bool is_pay_frequency(std::string_view v) {
    return v == "A" || v == "M" || v == "S" || v == "B" || v == "W";
}
bool is_stub_mode(std::string_view v) {
    return v == "S" || v == "C";
}

// In this order; the first failure stops the validation.
constexpr std::array<common::FieldCheck, 7> kChecks = {{
    {form_field(common::company::company_name), is_filled, "PLEASE ENTER COMPANY NAME"},
    {form_field(common::company::street_address), is_filled, "PLEASE ENTER COMPANY ADDRESS"},
    {form_field(common::company::city_state_zip), is_filled, "PLEASE ENTER CITY, STATE, ZIP"},
    {form_field(common::company::pay_frequency), is_pay_frequency, "INVALID PAY FREQUENCY"},
    {form_field(common::company::sui_percent), is_filled, "PLEASE ENTER AN SUI RATE"},
    {form_field(common::company::training_percent), is_filled, "PLEASE ENTER A TRAINING RATE"},
    {form_field(common::company::stub_mode), is_stub_mode,
     "PLEASE ENTER 'S' FOR STUBS ONLY OR 'C' FOR CHECKS & STUBS"},
}};

bool validate(common::FormEditor& form) {
    return form.validate_fields(kChecks);
}

// --- the form and the block ----------------------------------------------------------------

CompanyFields fields_of_form(const common::FormEditor& form) {
    CompanyFields fields;
    for (int i = 1; i <= kCompanyFieldCount; ++i)
        fields[static_cast<std::size_t>(i - 1)] = std::string(form.value(i));
    return fields;
}

void put_fields(common::FormEditor& form, const CompanyFields& fields) {
    for (int i = 1; i <= kCompanyFieldCount; ++i)
        form.set_value(i, fields[static_cast<std::size_t>(i - 1)]);
}

// Reads the company record into the form; the fields stay blank when it cannot be read.
void read_into_form(common::FormEditor& form) {
    common::Kit& kit = form.kit();
    platform::Result<CompanyFields> record =
        common::company::read_company(kit.disk(), kit.block().data_path);
    if (kit.trap(record.status())) put_fields(form, *record);
}

// Refreshes the working copies: the year-to-date file to its backup, the employee master file
// to its work copy. They derive from the masters, so they are not a write group: each is copied
// a block at a time to a temporary file and renamed over the copy (a kill leaves the old copy or
// the new one, and the next start makes it again). A master that does not hold a whole record
// for each employee the counters count is not copied over its working copy. A failed copy (a
// new installation has no year-to-date file yet) is passed over. While a payroll is prepared
// and not yet run the working copies hold its postings and are left as they are (a missing one
// is still made).
void copy_working_files(common::Kit& kit) {
    const common::CommonBlock& block = kit.block();
    const platform::Disk& disk = kit.disk();
    const bool pending = common::payroll_pending(disk, block);
    platform::Result<common::CounterRecord> employees =
        common::read_counters(disk, block, common::counters::kEmployees);
    const std::int64_t counted = employees ? std::max(0LL, employees->count()) : 0;
    struct Copy {
        std::string_view master, working;
        std::size_t record_length;
    };
    const Copy copies[] = {
        {common::ext::kYearToDate, common::ext::kWorkingYearToDate, common::ytd::layout().length()},
        {common::ext::kEmployees, common::ext::kWorkingEmployees, common::emp::layout().length()},
    };
    for (const Copy& c : copies) {
        const std::string source = common::data_file(block, c.master);
        const std::string target = common::data_file(block, c.working);
        if (pending && disk.probe(target)) continue;
        platform::Result<std::int64_t> length = disk.file_length(source);
        if (length && (*length % static_cast<std::int64_t>(c.record_length) != 0 ||
                       *length < counted * static_cast<std::int64_t>(c.record_length)))
            continue;
        // A large file takes a while: the screen is shown as it stands first.
        kit.refresh(true);
        kit.trap(disk.copy(source, target));
    }
}

// The company record, one write group (a save that fails or is interrupted leaves the record as
// it was), then the working copies made again from the masters.
platform::Status save_company(common::Kit& kit, const CompanyFields& fields) {
    common::WriteGroup group(kit.disk(), kit.block(), "SAVE COMPANY INFORMATION");
    platform::Status saved = common::company::write_company(group, kit.block().data_path, fields);
    if (saved) saved = group.commit();
    if (saved) copy_working_files(kit);
    return saved;
}

void draw_screen(common::Kit& kit, CompanyMode mode) {
    kit.cls();
    kit.title_box(std::string(27, ' '));
    kit.normal();
    kit.print_labels(kLabels);
    kit.function_keys("F7: Process Data  F4: Abandon Entry");
    kit.title();
    kit.print_centred(2,
                      mode == CompanyMode::kModify ? "MODIFY COMPANY INFO" : "ENTER COMPANY INFO ");
}

}  // namespace

common::Outcome company_screen(common::Kit& kit, CompanyMode mode) {
    common::FormEditor form(kit, kCompanyForm, kMessageRow);
    draw_screen(kit, mode);
    if (mode == CompanyMode::kModify) {
        read_into_form(form);
    } else {
        for (const Default& d : kNewCompanyDefaults) form.set_value(d.field, d.value);
        form.set_value(kNormalPrintDefault.field, kNormalPrintDefault.value);
    }
    kit.normal();
    form.show_fields();

    const common::FormResult result = form.edit_until(1, [&] {
        if (!validate(form)) return false;
        kit.error_code = 0;
        platform::Status saved = save_company(kit, fields_of_form(form));
        if (kit.trap(saved)) return true;
        // The operator must know that the company information is not on the disk.
        form.fail_field(1, "UNABLE TO SAVE THE COMPANY INFORMATION (ERROR" +
                               common::basic_str(saved.error()) + ")");
        return false;
    });
    if (result == common::FormResult::kAbandon) {
        if (mode == CompanyMode::kModify)
            return common::Outcome::hand_over(common::program::kMain, 0);
        // No company file is written: the next start of the main program comes back here.
        kit.cls();
        return common::Outcome::end(0);
    }
    // function_code stays 3 or 4.
    fill_company_part(fields_of_form(form), kit.block());
    return common::Outcome::hand_over(common::program::kMain);
}

common::Outcome load_company(common::Kit& kit) {
    common::FormEditor form(kit, kCompanyForm, kMessageRow);
    read_into_form(form);
    fill_company_part(fields_of_form(form), kit.block());
    copy_working_files(kit);
    return common::Outcome::hand_over(common::program::kMain, 0);
}

}  // namespace setup
