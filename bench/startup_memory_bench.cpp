// Peak memory of a start of the programs as installed: 1989TALY started from its program folder
// with an empty block (the title box, the data-file tests), SETUP's silent load of the company
// with its working copies (.YTD to .BAK, .EMP to .WRK), and 1989TALY again to the master menu,
// where the key script ends, all in one process chain (each hand-over is an exec), headless. A
// company of 150 and of 9,999 employees, each with one check in the register: the counter
// peak_rss_mb, the largest resident set of the chain (as /usr/bin/time -v reports it), must
// not grow with the company. bench/tools/peak_rss runs and measures the chain.
// BM_HandOverRoundTrip times one hand-over from 1989TALY to AMENDRUN and back on the same chain.
// KORVALDEN_BENCH_KEEP=1 keeps the machine folders, to run them by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/company_file.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "platform/console.h"
#include "platform/drive_map.h"
#include "platform/files.h"

namespace {

namespace emp = common::emp;
namespace chk = common::chk;

// A machine folder whose C:\PAY89 holds the programs, DRIVE.FL and a company of `employees`.
class Company {
  public:
    explicit Company(int employees) {
        char pattern[] = "/tmp/korvalden-startmem-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        root_ = pattern;
        folder_ = root_ + "/C/PAY89";
        std::filesystem::create_directories(folder_);
        for (const char* name :
             {"1989TALY", "AMENDRUN", "ROSTERLS", "SETUP", "CONVERT", "BATCHRUN", "QTRBOOKS"})
            std::filesystem::create_symlink(std::string(KORVALDEN_PRODUCT_BIN_DIR) + "/" + name,
                                            folder_ + "/" + name);
        std::string drive_file;
        for (const char* line : {"C:\\PAY89\\", "C:\\PAY89\\", "COL",
                                 "LPT1:", "LPT2:", "SINGLE-COMPANY VERSION 1.01F", ""})
            drive_file += std::string(line) + "\r\n";
        write("DRIVE.FL", drive_file);

        platform::DriveMap map;
        map.set_machine(root_);
        platform::HostDisk disk(map);
        common::CommonBlock block;
        block.data_path = "C:\\PAY89\\";
        common::company::Fields fields;
        fields[common::company::owners] = "BENCH OWNERS";
        fields[common::company::company_name] = "BENCH COMPANY";
        fields[common::company::street_address] = "12 MAIN ST";
        fields[common::company::city_state_zip] = "FRESNO, CA 93721";
        fields[common::company::pay_frequency] = "W";
        fields[common::company::sui_percent] = "03";
        fields[common::company::sui_tenths] = "4";
        fields[common::company::training_percent] = "00";
        fields[common::company::training_tenths] = "1";
        fields[common::company::stub_mode] = "C";
        if (!common::company::write_company(disk, block.data_path, fields)) std::abort();

        std::string employees_bytes, ytd, checks;
        for (int n = 1; n <= employees; ++n) {
            common::Record record(emp::layout());
            record.set_text(emp::employee_number, common::employee_number_text(n));
            record.set_text(emp::last_name, "EMPLOYEE" + std::to_string(n));
            record.set_text(emp::first_name, "FIRST");
            record.set_text(emp::exemption_status, "S");
            record.set_text(emp::exemptions, " 1");
            record.set_text(emp::pay_rate_1, "  10.00");
            record.set_text(emp::pay_type_1, "H");
            record.set_text(emp::pay_type_2, "H");
            record.set_text(emp::employee_frequency, "W");
            record.set_text(emp::withhold_fica, "Y");
            record.set_text(emp::withhold_sdi, "Y");
            employees_bytes += record.bytes();
            ytd += std::string(common::ytd::layout().length(), ' ');
            common::Record check(chk::layout());
            check.set_text(chk::check_number, "0" + common::employee_number_text(n));
            check.set_text(chk::check_date, "06-09-89");
            check.set_text(chk::employee_number, common::employee_number_text(n));
            check.set_single(chk::gross, 475);
            check.set_single(chk::net_pay, 348.47);
            check.set_text(chk::void_flag, "N");
            checks += check.bytes();
        }
        write("000001.EMP", employees_bytes);
        write("000001.WRK", employees_bytes);
        write("000001.YTD", ytd);
        write("000001.BAK", ytd);
        write("000001.CHK", checks);
        if (!common::write_count(disk, block, common::counters::kEmployees, employees) ||
            !common::write_count(disk, block, common::counters::kRegister, employees))
            std::abort();
    }
    ~Company() {
        if (std::getenv("KORVALDEN_BENCH_KEEP") == nullptr) std::filesystem::remove_all(root_);
    }
    Company(const Company&) = delete;
    Company& operator=(const Company&) = delete;

    // One start to the master menu, where the key script ends; the peak resident set of the
    // chain in kilobytes, measured by peak_rss, or -1 when it did not end at a key awaited.
    long start(const std::string& script = "x<dump>") const {
        const std::string keys = root_ + "/start.keys", result = root_ + "/peak.txt";
        write_host(keys, script);
        std::filesystem::remove(root_ + "/screen.log");
        std::vector<std::string> environment = {"KORVALDEN_MACHINE=" + root_,
                                                "KORVALDEN_CONSOLE=headless",
                                                "KORVALDEN_SCREEN_LOG=" + root_ + "/screen.log",
                                                "KORVALDEN_DATE=06-15-1989",
                                                "KORVALDEN_TIME=10:30:00",
                                                "LANG=C.UTF-8"};
        const std::string tool = KORVALDEN_PEAK_RSS, program = folder_ + "/1989TALY";
        pid_t child = ::fork();
        if (child == 0) {
            ::clearenv();
            for (std::string& e : environment) ::putenv(e.data());
            int in = ::open(keys.c_str(), O_RDONLY);
            int out = ::open("/dev/null", O_WRONLY);
            if (in < 0 || out < 0 || ::chdir(folder_.c_str()) != 0) ::_exit(127);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(tool.c_str(), tool.c_str(), result.c_str(), program.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return -1;
        std::ifstream in(result);
        long peak_kb = -1;
        int exit_status = -1;
        in >> peak_kb >> exit_status;
        return exit_status == platform::kExitEndOfInput ? peak_kb : -1;
    }

    // True when the last start reached the master menu.
    bool reached_menu() const {
        std::ifstream in(root_ + "/screen.log", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("MASTER MENU") != std::string::npos;
    }

  private:
    void write(const std::string& name, const std::string& bytes) const {
        write_host(folder_ + "/" + name, bytes);
    }
    static void write_host(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string root_, folder_;
};

// Made once per size.
const Company& company_of(int employees) {
    static std::map<int, std::unique_ptr<Company>> made;
    std::unique_ptr<Company>& company = made[employees];
    if (!company) company = std::make_unique<Company>(employees);
    return *company;
}

void BM_StartUpPeakMemory(benchmark::State& state) {
    const Company& company = company_of(static_cast<int>(state.range(0)));
    long peak_kb = 0;
    for (auto _ : state) {
        const long kb = company.start();
        if (kb < 0 || !company.reached_menu()) {
            state.SkipWithError("the start did not reach the master menu");
            break;
        }
        peak_kb = std::max(peak_kb, kb);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak_kb) / 1024;
    state.counters["employees"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartUpPeakMemory)->Arg(150)->Arg(9999)->Iterations(20)->Unit(benchmark::kMillisecond);

double seconds_of(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// /bin/true started and waited for: the least a hand-over can cost.
void run_true() {
    pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/true", "true", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) std::abort();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One round trip from the master menu to AMENDRUN and back (Ctrl-N, "Display last nets" with
// no last run, a key): the start that takes it less the same start without it, the medians of
// runs taken in turn. ratio_vs_true is that over two starts of /bin/true, the round trip's two
// execs alone.
void BM_HandOverRoundTrip(benchmark::State& state) {
    const Company& company = company_of(150);
    std::vector<double> with, without, reference;
    for (auto _ : state) {
        bool reached = false;
        with.push_back(seconds_of(
            [&] { reached = company.start("x<Ctrl-N>x<dump>") >= 0 && company.reached_menu(); }));
        if (!reached) {
            state.SkipWithError("the round trip did not come back to the master menu");
            break;
        }
        without.push_back(seconds_of([&] { (void)company.start(); }));
        reference.push_back(seconds_of([] {
            run_true();
            run_true();
        }));
    }
    const double round_trip = median(with) - median(without);
    state.counters["round_trip_ms"] = 1000 * round_trip;
    state.counters["two_true_ms"] = 1000 * median(reference);
    state.counters["ratio_vs_true"] = round_trip / median(reference);
}
BENCHMARK(BM_HandOverRoundTrip)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
