// Accepting one payroll entry as "Enter payroll data" does after the key: the employee search
// by number, the working employee and year-to-date records read, calculate_pay, post_ytd, the
// stored record made, and the writes (pending mark, .WRK, .BAK, the counter and .PAY). On a
// company of 150 and of 5,000 employees: only the search may grow with the company; the same
// work with the record number known shows the rest does not. The writes are one write group
// (a journal written and flushed, the writes flushed, the journal cleared); _NoJournal makes
// the same writes straight to the files, as before the groups, to show what the journal costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/pending_payroll.h"
#include "common/record_io.h"
#include "payroll/calculate_pay.h"
#include "payroll/limits89.h"
#include "payroll/posting.h"
#include "platform/drive_map.h"
#include "platform/files.h"

namespace {

namespace emp = common::emp;

// A company of `employees` weekly hourly employees in a temporary folder mapped as drive C.
class Company {
  public:
    explicit Company(int employees) : disk_(drive(folder_)) {
        block_.data_path = "C:\\";
        block_.company_prefix = "000001";
        block_.pay_frequency = "W";
        std::string emp_bytes, ytd_bytes;
        for (int n = 1; n <= employees; ++n) {
            common::Record record(emp::layout());
            record.set_text(emp::employee_number, common::employee_number_text(n));
            record.set_text(emp::last_name, "EMPLOYEE" + std::to_string(n));
            record.set_text(emp::exemption_status, "S");
            record.set_text(emp::exemptions, " 1");
            record.set_text(emp::pay_rate_1, "  10.00");
            record.set_text(emp::pay_type_1, "H");
            record.set_text(emp::pay_type_2, "H");
            record.set_text(emp::deduction_1, "  10.00");
            record.set_text(emp::deduction_3, "  25.00");
            record.set_text(emp::balance_3, " 100000");
            record.set_text(emp::employee_frequency, "W");
            record.set_text(emp::withhold_fica, "Y");
            record.set_text(emp::withhold_sdi, "Y");
            emp_bytes += record.bytes();
            ytd_bytes += std::string(458, ' ');
        }
        write("000001.EMP", emp_bytes);
        write("000001.WRK", emp_bytes);
        write("000001.BAK", ytd_bytes);
        reset_counters(employees);
        employees_ = employees;
        entry_ = blank_entry();
        entry_[common::entry::reg_hours_1] = " 40.00";
        entry_[common::entry::ot_hours_1] = "  5.00";
        entry_[common::entry::bonus_percent] = "100.00";
    }
    ~Company() { std::filesystem::remove_all(folder_); }

    void reset_counters(int employees) {
        std::string key = common::counter_field(employees).value() +
                          common::counter_field(employees).value() + std::string(36, ' ');
        write("000001.KEY", key);
        entries_ = 0;
    }

    // One accepted entry for the employee of record n (0: searched by the last number).
    void accept(std::int64_t n, bool journal = true) {
        if (n == 0) n = *common::find_emp_record(disk_, block_, employees_);
        common::Record working =
            *common::read_employee(disk_, block_, n, common::ext::kWorkingEmployees);
        common::Record ytd = *common::read_data_record(
            disk_, block_, common::ext::kWorkingYearToDate, common::ytd::layout(), n);
        common::Record calculated = working;
        const payroll::CompanyPaySettings settings =
            payroll::company_pay_settings(block_, "06-15-1989");
        payroll::PayResult result =
            payroll::calculate_pay(entry_, calculated, payroll::ytd_totals(ytd), settings);
        // Year-to-date totals would outgrow their fields after some thousand checks: each
        // check starts from the record as the run left it the first time.
        if (!payroll::post_ytd(ytd, 2, result, entry_)) ytd = common::Record(common::ytd::layout());
        payroll::post_ytd(ytd, 2, result, entry_);
        common::Record pay =
            *payroll::make_pay_record(working.text(emp::employee_number), entry_, result,
                                      payroll::trace_of_check(result, working, 2));
        common::Record updated =
            payroll::store_employee_changes(working, entry_, result, settings.period_to);
        if (journal)
            benchmark::DoNotOptimize(
                payroll::write_entry(disk_, block_, n, updated, ytd, pay, 0).status().is_ok());
        else
            benchmark::DoNotOptimize(write_straight(n, updated, ytd, pay));
        ++entries_;
    }

    int entries() const { return entries_; }
    int employees() const { return employees_; }

  private:
    // write_entry's writes without the group: no journal, no flush.
    bool write_straight(std::int64_t n, const common::Record& working, const common::Record& ytd,
                        const common::Record& pay) const {
        return common::mark_payroll_pending(disk_, block_) &&
               common::write_employee(disk_, block_, n, working, common::ext::kWorkingEmployees) &&
               common::write_data_record(disk_, block_, common::ext::kWorkingYearToDate, n, ytd) &&
               common::append_pay_record(disk_, block_, pay).status().is_ok();
    }

    static std::string make_folder() {
        char pattern[] = "/tmp/korvalden-bench-XXXXXX";
        return ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    }
    static platform::DriveMap drive(const std::string& folder) {
        platform::DriveMap map;
        map.set_drive('C', folder);
        return map;
    }
    static common::entry::Texts blank_entry() {
        common::entry::Texts texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = std::string(common::entry::layout().width(i), ' ');
        return texts;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }

    std::string folder_ = make_folder();
    platform::HostDisk disk_;
    common::CommonBlock block_;
    common::entry::Texts entry_;
    int employees_ = 0;
    int entries_ = 0;
};

void run(benchmark::State& state, bool search, bool journal = true) {
    Company company(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (company.entries() >= 90000) {  // the entry counter holds 99999
            state.PauseTiming();
            company.reset_counters(company.employees());
            state.ResumeTiming();
        }
        company.accept(search ? 0 : company.employees(), journal);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AcceptEntry_SearchedByNumber(benchmark::State& state) {
    run(state, true);
}
void BM_AcceptEntry_RecordKnown(benchmark::State& state) {
    run(state, false);
}

void BM_AcceptEntry_RecordKnown_NoJournal(benchmark::State& state) {
    run(state, false, false);
}

// Wall time: the flushes of a group wait for the disk, not for the processor.
BENCHMARK(BM_AcceptEntry_SearchedByNumber)->Arg(150)->Arg(5000)->UseRealTime();
BENCHMARK(BM_AcceptEntry_RecordKnown)->Arg(150)->Arg(5000)->UseRealTime();
BENCHMARK(BM_AcceptEntry_RecordKnown_NoJournal)->Arg(150)->Arg(5000)->UseRealTime();

}  // namespace
