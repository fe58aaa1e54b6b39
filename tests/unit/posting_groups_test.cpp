// The write groups of payroll work on a full disk: an entry accepted, modified and deleted, the
// automatic-check entries and a check voided, each run through its real screen flow with every
// one of its writes failing in turn (disk full, 61). Every file stays as it was before the
// group, and the fatal message says which operation was not done and that nothing changed.
#include <dirent.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/emp_layout.h"
#include "common/journal.h"
#include "common/kit.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "common/program_frame.h"
#include "main/functions.h"
#include "main/main_program.h"
#include "maintenance/amendrun.h"
#include "platform/console_headless.h"
#include "platform/test_disks.h"
#include "tests/unit/platform_rig.h"

namespace {

using platform::DiskOp;
using Files = std::map<std::string, std::string>;

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string counters(int employees, int entries, int prepaid = 0, int checks = 0) {
    auto field = [](int n) { return n ? pad(" " + std::to_string(n), 6) : pad("", 6); };
    return field(employees) + field(employees) + field(entries) + pad("", 6) + field(prepaid) +
           pad("", 6) + field(checks) + pad(checks ? "01002" : "", 6);
}

namespace E = common::emp;

std::string employee(const std::string& number, bool automatic) {
    common::Record record(E::layout());
    const std::map<E::Field, std::string> values = {
        {E::employee_number, number}, {E::department, "01"},
        {E::last_name, "NAME"},       {E::exemption_status, "S"},
        {E::exemptions, " 1"},        {E::pay_rate_1, "  10.00"},
        {E::pay_type_1, "H"},         {E::pay_type_2, "H"},
        {E::employee_frequency, "W"}, {E::withhold_fica, "Y"},
        {E::withhold_sdi, "Y"},       {E::automatic_check, automatic ? "Y" : "N"}};
    for (const auto& [field, value] : values) record.set_text(field, value);
    return record.bytes();
}

// An entry of employee `number` with a gross of 100.00 and nothing else posted.
std::string pay_entry(const std::string& number) {
    common::Record record(common::pay::layout());
    record.set_text(common::pay::employee_number, number);
    for (std::size_t field :
         {common::pay::gross, common::pay::federal_tax, common::pay::fica, common::pay::state_tax,
          common::pay::sdi, common::pay::deduction_1, common::pay::deduction_2,
          common::pay::deduction_3, common::pay::deduction_4})
        record.set_single(field, 0);
    record.set_single(common::pay::gross, 100);
    return record.bytes();
}

std::string check_record(const std::string& number) {
    namespace chk = common::chk;
    common::Record record(chk::layout());
    record.set_text(chk::check_date, "06-16-89");
    for (std::size_t field :
         {chk::gross, chk::federal_tax, chk::fica, chk::state_tax, chk::sdi, chk::tips, chk::meals,
          chk::deduction_1, chk::deduction_2, chk::deduction_3, chk::deduction_4, chk::net_pay,
          chk::reg_earnings, chk::ot_earnings, chk::dt_earnings, chk::bonus_amount})
        record.set_single(field, 0);
    record.set_single(chk::gross, 100);
    record.set_single(chk::net_pay, 80);
    record.set_text(chk::void_flag, "N");
    record.set_text(chk::employee_number, "0001");
    record.set_text(chk::check_number, number);
    for (std::size_t field : {chk::reg_hours, chk::ot_hours, chk::dt_hours})
        record.set_int16(field, 0);
    return record.bytes();
}

// A company of two employees (the second an automatic check) with two entries, a pending
// payroll, a check register of two checks and one .PRE record, in C:\.
void put_company(const platform_rig::TempMachine& machine) {
    auto put = [&](const char* ext, const std::string& bytes) {
        platform_rig::write_host(machine.host('C', std::string("000001.") + ext), bytes);
    };
    const std::string all = employee("0001", false) + employee("0002", true);
    put("EMP", all);
    put("WRK", all);
    put("YTD", std::string(2 * 458, ' '));
    put("BAK", std::string(2 * 458, ' '));
    put("PAY", pay_entry("0001") + pay_entry("0002"));
    put("PND", "PAYROLL PREPARED, NOT YET RUN\r\n");
    put("CHK", check_record("01001") + check_record("01002"));
    put("PRE", std::string(181, 'P') + std::string(36, ' '));
    put("KEY", counters(2, 2, 1, 2));
}

Files files_of(const platform_rig::TempMachine& machine) {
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
    // The journal's file stays once its group is done: only a journal pending counts.
    if (files.count("000001.JNL") && !common::journal::pending(files.at("000001.JNL")))
        files.erase("000001.JNL");
    return files;
}

// One flow through its screens on `disk`, keys from `script`, until the keys run out.
struct Flow {
    const char* name;  // of its write group
    common::KitVariant (*variant)();
    std::string script;
    std::function<common::Outcome(common::Kit&)> body;
};

struct Shown {
    std::string row2, row4;
};

Shown run_flow(platform::Disk& disk, const Flow& flow) {
    std::size_t pos = 0;
    platform::HeadlessConsole console("TEST", platform::DateTime{1989, 6, 15, 10, 30, 0}, "",
                                      [&]() -> int {
                                          if (pos >= flow.script.size()) return -1;
                                          return static_cast<unsigned char>(flow.script[pos++]);
                                      });
    common::CommonBlock block;
    block.data_path = "C:\\";
    block.company_prefix = "000001";
    block.company_name = "DEMO";
    common::Kit kit(console, disk, block, flow.variant());
    kit.choose_colours();
    common::run_body(kit, flow.body);
    return {kit.screen().row_bytes(2), kit.screen().row_bytes(4)};
}

taly::MainState in_quarter_2() {
    taly::MainState state;
    state.current_quarter = 2;
    return state;
}

const Flow kFlows[] = {
    {"ENTER PAYROLL FOR EMPLOYEE 0001", common::KitVariant::main_program, "1<Enter>40<Enter><F7>x",
     [](common::Kit& kit) {
         taly::MainState state = in_quarter_2();
         return taly::enter_payroll(kit, state);
     }},
    {"MODIFY PAYROLL ENTRY #2", common::KitVariant::main_program, "2<Enter><Esc>35<Enter><F7>x",
     [](common::Kit& kit) {
         taly::MainState state = in_quarter_2();
         return taly::modify_payroll(kit, state);
     }},
    {"DELETE PAYROLL ENTRY #1", common::KitVariant::main_program, "1<Enter>Y",
     [](common::Kit& kit) {
         taly::MainState state = in_quarter_2();
         return taly::delete_payroll(kit, state);
     }},
    {"AUTOMATIC-CHECK ENTRIES", common::KitVariant::main_program, "",
     [](common::Kit& kit) {
         taly::add_automatic_checks(kit);
         return common::Outcome::back();
     }},
    {"VOID CHECK 01002", common::KitVariant::maintenance, "2<Enter>Y", amendrun::void_check},
};

TEST(PostingGroups, AFullDiskAtAnyWriteOfAGroupChangesNoFileAndSaysSo) {
    // The writes of each group: the journal (its body, then its header and trailer), the data
    // writes, the ledger made (its opening and the group's line) when the group moves a figure
    // or a register record, the journal cleared.
    const std::map<std::string, std::size_t> expected_writes = {
        {"ENTER PAYROLL FOR EMPLOYEE 0001", 8},  // .BAK, .PAY record 3, .KEY, .LDG
        {"MODIFY PAYROLL ENTRY #2", 7},          // .BAK, .PAY record 2, .LDG
        {"DELETE PAYROLL ENTRY #1", 8},          // .BAK, entry 2 moved down, .KEY, .LDG
        {"AUTOMATIC-CHECK ENTRIES", 6},          // .PAY record 3, .KEY: no figure moves
        {"VOID CHECK 01002", 12},  // .CHK, .PRE, .KEY, .YTD, .BAK, .CMP made and written, .LDG
    };
    for (const Flow& flow : kFlows) {
        SCOPED_TRACE(flow.name);
        std::vector<platform::ForwardingDisk::Operation> writes;
        Files after;
        {
            platform_rig::TempMachine machine;
            put_company(machine);
            platform::HostDisk host(machine.map());
            platform::WriteLogDisk log(host);
            run_flow(log, flow);
            writes = log.writes();
            after = files_of(machine);
        }
        ASSERT_EQ(writes.size(), expected_writes.at(flow.name));
        EXPECT_EQ(writes.front().file, "000001.JNL");
        EXPECT_EQ(writes.back().file, "000001.JNL");
        EXPECT_EQ(writes.back().bytes, common::journal::kHeaderSize);

        for (std::size_t i = 0; i < writes.size(); ++i) {
            int nth = 0;
            for (std::size_t j = 0; j <= i; ++j)
                if (writes[j].op == writes[i].op && writes[j].file == writes[i].file) ++nth;
            SCOPED_TRACE(std::string(platform::disk_op_name(writes[i].op)) + " " + writes[i].file +
                         " #" + std::to_string(nth));
            platform_rig::TempMachine machine;
            put_company(machine);
            const Files before = files_of(machine);
            ASSERT_NE(before, after);
            platform::HostDisk host(machine.map());
            platform::FaultyDisk full(host, writes[i].op, writes[i].file, nth, 61);
            const Shown run = run_flow(full, flow);
            EXPECT_TRUE(full.failed());
            EXPECT_EQ(files_of(machine), before);
            EXPECT_NE(run.row2.find("*** FATAL ERROR 61 OCCURRED - CALL SUPPORT ***"),
                      std::string::npos)
                << run.row2;
            EXPECT_NE(run.row4.find(std::string(flow.name) + " NOT DONE - NO FILE CHANGED"),
                      std::string::npos)
                << run.row4;
        }
    }
}

}  // namespace
