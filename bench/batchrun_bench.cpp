// The whole payroll run as BATCHRUN makes it, in-process over a headless console: the plan, the
// run log, every stub and check printed to a file, each check recorded in its own write group
// (register record, counters record 4, the log line), the masters written, the close and the
// summary. A payroll of 500 and of 5,000 entries, one for each employee: the time per entry
// must stay the same (the complexity fit is linear).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "batchrun/batchrun.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/kit.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "common/program_frame.h"
#include "platform/console_headless.h"
#include "platform/drive_map.h"
#include "platform/files.h"

namespace {

namespace emp = common::emp;

class Payroll {
  public:
    explicit Payroll(int entries) : entries_(entries), disk_(drive(folder_)) {
        block_.data_path = "C:\\";
        block_.company_prefix = "000001";
        block_.pay_frequency = "W";
        block_.company_name = "DEMO";
        block_.stub_mode = "C";
        block_.check_printer = "C:\\CHECKS.PRN";
        block_.register_printer = "C:\\SUMMARY.PRN";
        block_.period_from = "06-15-1989";
        block_.period_to = "06-15-1989";
        block_.check_number = "00001";
        for (int n = 1; n <= entries; ++n) {
            common::Record record(emp::layout());
            record.set_text(emp::employee_number, common::employee_number_text(n));
            record.set_text(emp::last_name, "EMPLOYEE" + std::to_string(n));
            record.set_text(emp::exemption_status, "S");
            record.set_text(emp::exemptions, " 1");
            record.set_text(emp::pay_rate_1, "  10.00");
            record.set_text(emp::pay_type_1, "H");
            record.set_text(emp::pay_type_2, "H");
            record.set_text(emp::deduction_1, "  10.00");
            record.set_text(emp::employee_frequency, "W");
            record.set_text(emp::withhold_fica, "Y");
            record.set_text(emp::withhold_sdi, "Y");
            emp_ += record.bytes();
            ytd_ += std::string(458, ' ');
            common::Record entry(common::pay::layout());
            entry.set_text(common::pay::employee_number, common::employee_number_text(n));
            common::entry::Texts texts;
            for (std::size_t i = 0; i < texts.size(); ++i)
                texts[i] = std::string(common::entry::layout().width(i), ' ');
            texts[common::entry::reg_hours_1] = " 40.00";
            texts[common::entry::ot_hours_1] = "  5.00";
            common::set_entry_texts(entry, texts);
            // The amounts accepted at entry: the weekly example's (40 and 5 hours at 10.00).
            namespace pay = common::pay;
            const std::pair<pay::Field, double> amounts[] = {
                {pay::gross, 475},       {pay::federal_tax, 69.94}, {pay::fica, 35.67},
                {pay::state_tax, 16.65}, {pay::sdi, 4.27},          {pay::deduction_1, 10},
                {pay::deduction_2, 0},   {pay::deduction_3, 0},     {pay::deduction_4, 0}};
            for (const auto& [field, amount] : amounts) entry.set_single(field, amount);
            pay_ += entry.bytes();
        }
        key_ = common::counter_field(entries).value() + common::counter_field(entries).value() +
               common::counter_field(entries).value() + std::string(6, ' ') + std::string(24, ' ');
    }
    ~Payroll() { std::filesystem::remove_all(folder_); }

    // The prepared payroll as it was before the run.
    void prepare() const {
        for (const char* name : {"000001.CHK", "000001.NET", "000001.RUN", "000001.PND",
                                 "000001.RPY", "CHECKS.PRN", "SUMMARY.PRN"})
            std::filesystem::remove(folder_ + "/" + name);
        write("000001.EMP", emp_);
        write("000001.WRK", emp_);
        write("000001.YTD", ytd_);
        write("000001.BAK", ytd_);
        write("000001.PAY", pay_);
        write("000001.KEY", key_);
    }

    // F7 on the run's screen, P at the alignment prompt, a key on the closing screen.
    void run() {
        const std::string script = "<F7>P x";
        std::size_t at = 0;
        platform::HeadlessConsole console(
            "BATCHRUN", platform::DateTime{1989, 6, 15, 10, 30, 0}, "",
            [&] { return at < script.size() ? static_cast<unsigned char>(script[at++]) : -1; });
        common::CommonBlock block = block_;
        common::Kit kit(console, disk_, block, common::KitVariant::main_program());
        common::run_body(kit, batchrun::run);
    }

    // Every check recorded and the payroll closed.
    bool done() const {
        return std::filesystem::file_size(folder_ + "/000001.CHK") ==
                   static_cast<std::uintmax_t>(entries_) * 94 &&
               std::filesystem::file_size(folder_ + "/000001.PAY") == 0 &&
               !std::filesystem::exists(folder_ + "/000001.RUN");
    }

  private:
    static std::string make_folder() {
        char pattern[] = "/tmp/korvalden-bench-XXXXXX";
        return ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    }
    static platform::DriveMap drive(const std::string& folder) {
        platform::DriveMap map;
        map.set_drive('C', folder);
        return map;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }

    int entries_;
    std::string folder_ = make_folder();
    platform::HostDisk disk_;
    common::CommonBlock block_;
    std::string emp_, ytd_, pay_, key_;
};

void BM_PayrollRun(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Payroll payroll(entries);
    for (auto _ : state) {
        state.PauseTiming();
        payroll.prepare();
        state.ResumeTiming();
        payroll.run();
        state.PauseTiming();
        if (!payroll.done()) {
            state.SkipWithError("the run did not record every check and close");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.SetComplexityN(entries);
}

BENCHMARK(BM_PayrollRun)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(2);

}  // namespace
