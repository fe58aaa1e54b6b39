// A small company for the payroll run's unit tests: two hourly employees, each with an entry
// of ten hours at 10.00 accepted with no tax, and BATCHRUN run on a disk with its keys.
#pragma once

#include <dirent.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "batchrun/batchrun.h"
#include "common/emp_layout.h"
#include "common/kit.h"
#include "common/payroll_records.h"
#include "common/program_frame.h"
#include "platform/console_headless.h"
#include "tests/unit/platform_rig.h"

namespace batchrun_rig {

using Files = std::map<std::string, std::string>;
namespace E = common::emp;

inline std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

inline std::string employee(const std::string& number) {
    common::Record record(E::layout());
    const std::map<E::Field, std::string> values = {
        {E::employee_number, number}, {E::department, "01"},  {E::last_name, "NAME"},
        {E::exemption_status, "S"},   {E::exemptions, " 1"},  {E::pay_rate_1, "  10.00"},
        {E::pay_type_1, "H"},         {E::pay_type_2, "H"},   {E::employee_frequency, "W"},
        {E::withhold_fica, "Y"},      {E::withhold_sdi, "Y"}, {E::automatic_check, "N"}};
    for (const auto& [field, value] : values) record.set_text(field, value);
    return record.bytes();
}

// Ten hours at 10.00, accepted with no tax: a gross and a net of 100.00.
inline std::string pay_entry(const std::string& number) {
    common::Record record(common::pay::layout());
    record.set_text(common::pay::employee_number, number);
    record.set_text(common::pay::entry_field(common::entry::reg_hours_1), " 10.00");
    for (std::size_t field :
         {common::pay::gross, common::pay::federal_tax, common::pay::fica, common::pay::state_tax,
          common::pay::sdi, common::pay::deduction_1, common::pay::deduction_2,
          common::pay::deduction_3, common::pay::deduction_4})
        record.set_single(field, 0);
    record.set_single(common::pay::gross, 100);
    return record.bytes();
}

// Two employees, each with an entry, nothing in the register yet.
// The machine's drives with printers that make no PDF beside the text (KORVALDEN_PDF=off).
inline platform::DriveMap without_pdfs(const platform_rig::TempMachine& machine) {
    platform::PrinterSettings printers;
    printers.set_pdf("off");
    return machine.map(printers);
}

inline void put_company(const platform_rig::TempMachine& machine) {
    auto put = [&](const std::string& name, const std::string& bytes) {
        platform_rig::write_host(machine.host('C', name), bytes);
    };
    const std::string all = employee("0001") + employee("0002");
    put("000001.EMP", all);
    put("000001.WRK", all);
    put("000001.YTD", std::string(2 * 458, ' '));
    put("000001.BAK", std::string(2 * 458, ' '));
    put("000001.PAY", pay_entry("0001") + pay_entry("0002"));
    put("000001.PND", "PAYROLL PREPARED, NOT YET RUN\r\n");
    put("000001.KEY", pad(" 2", 6) + pad(" 2", 6) + pad(" 2", 12) + pad("", 12) + pad("", 12));
}

inline Files files_of(const platform_rig::TempMachine& machine) {
    Files files;
    const std::string folder = machine.drive('C');
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return files;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.front() == '.') continue;
        files[name] = platform_rig::read_host(folder + "/" + name);
    }
    ::closedir(dir);
    return files;
}

struct Ran {
    std::vector<std::string> rows;  // the screen as the keys ran out
};

// BATCHRUN on `disk` with its keys, by default F7 on its screen, P at the alignment prompt, a
// key at the end.
inline Ran run_batch(platform::Disk& disk, const std::string& script = "<F7>P x") {
    std::size_t pos = 0;
    platform::HeadlessConsole console("TEST", platform::DateTime{1989, 6, 15, 10, 30, 0}, "",
                                      [&]() -> int {
                                          if (pos >= script.size()) return -1;
                                          return static_cast<unsigned char>(script[pos++]);
                                      });
    common::CommonBlock block;
    block.data_path = "C:\\";
    block.company_prefix = "000001";
    block.company_name = "DEMO";
    block.stub_mode = "C";
    block.check_printer = "C:\\CHECKS.TXT";
    block.register_printer = "C:\\SUMMARY.TXT";
    block.period_from = "06-15-1989";
    block.period_to = "06-15-1989";
    block.check_number = "00100";
    common::Kit kit(console, disk, block, common::KitVariant::main_program());
    kit.choose_colours();
    common::run_body(kit, batchrun::run);
    Ran ran;
    for (int row = 1; row <= 25; ++row) ran.rows.push_back(kit.screen().row_bytes(row));
    return ran;
}

inline bool shows(const Ran& ran, std::string_view text) {
    for (const std::string& row : ran.rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace batchrun_rig
