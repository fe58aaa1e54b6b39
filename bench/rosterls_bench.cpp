// Speed of the period registers of ROSTERLS over a check register of a year of 500 weekly
// employees (26,000 checks) and of 100,000 checks:
//   BM_SortWorkFile/<code>/<checks>  sort_entries over the .SRT file in its mapping alone, the
//                                   keys of register <code> (4 check number, 5 employee and
//                                   date, 6 W/C code, employee, date, check number)
//   BM_Register/<code>/<checks>      the whole register: selection into .SRT, the sort, every
//                                   check read again and printed on the printer a program
//                                   opens for a printer file (its text alone, no PDF), with
//                                   ratio_vs_sort: its time over the reference's, run in turn
//                                   with it in the same process (fastest_ratio: the fastest
//                                   run of each, the least disturbed by the rest of the machine)
//   BM_ReadRegister/<checks>         one read of the .CHK file, for scale
//   BM_SystemSort/<code>/<checks>    `LC_ALL=C sort` of the same keys (one per line, with the
//                                   record number) as a child process, output to /dev/null
// The aim: the sort within 2x of `sort` plus one read of the register, and the whole register
// within 2x of it too (ratio_vs_sort at most 2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/kit.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/report_writer.h"
#include "common/sort_file.h"
#include "lists/rosterls.h"
#include "platform/console_headless.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/printout.h"

extern char** environ;

namespace {

namespace chk = common::chk;
namespace emp = common::emp;

constexpr int kEmployees = 500;

std::string two(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

// Check r (1-based) of the register: employee (r − 1) mod 500 + 1, paid in week (r − 1) ÷ 500
// of the year (weeks beyond 52 wrap), four W/C codes, check numbers in the order written.
common::Record check(int r) {
    const int employee = (r - 1) % kEmployees + 1;
    const int week = ((r - 1) / kEmployees) % 52;
    const int day_of_year = week * 7 + 1;
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0, day = day_of_year;
    while (day > month_days[month]) day -= month_days[month++];
    common::Record c(chk::layout());
    c.set_text(chk::check_date, two(month + 1) + "-" + two(day) + "-89");
    c.set_single(chk::gross, 500 + employee % 97);
    c.set_single(chk::federal_tax, 50);
    c.set_single(chk::fica, 37.55);
    c.set_single(chk::state_tax, 10);
    c.set_single(chk::sdi, 5);
    c.set_single(chk::deduction_4, employee % 5 == 0 ? 20 : 0);
    c.set_single(chk::net_pay, 397.45 + employee % 97);
    c.set_text(chk::void_flag, r % 200 == 0 ? "Y" : "N");
    c.set_text(chk::employee_number, common::employee_number_text(employee));
    c.set_text(chk::wc_code, std::to_string(8810 + employee % 4));
    c.set_text(chk::department, "01");
    char number[16];
    std::snprintf(number, sizeof number, "%05d", r % 100000);
    c.set_text(chk::check_number, number);
    c.set_single(chk::reg_earnings, 400);
    c.set_single(chk::ot_earnings, 100 + employee % 97);
    c.set_int16(chk::reg_hours, 40);
    c.set_int16(chk::ot_hours, 5);
    return c;
}

// A data drive holding 500 employees and `checks` checks, made once per size.
struct Data {
    explicit Data(int checks) {
        char pattern[] = "/tmp/rosterls_bench.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        root = pattern;
        platform::DriveMap map;
        map.set_drive('C', root);
        disk = std::make_unique<platform::HostDisk>(map);
        block.data_path = "C:\\";
        block.company_prefix = "000001";
        block.owners = "BENCH OWNERS";
        block.company_name = "BENCH COMPANY";
        block.period_from = "01-01-89";
        block.period_to = "12-31-89";
        std::string employees;
        for (int e = 1; e <= kEmployees; ++e) {
            common::Record r(emp::layout());
            r.set_text(emp::employee_number, common::employee_number_text(e));
            r.set_text(emp::last_name, "EMPLOYEE" + std::to_string(e));
            r.set_text(emp::first_name, "FIRST");
            r.set_text(emp::pay_type_2, e % 5 == 0 ? "U" : "H");
            employees += r.bytes();
        }
        write("000001.EMP", employees);
        std::string register_bytes;
        register_bytes.reserve(static_cast<std::size_t>(checks) * chk::layout().length());
        for (int r = 1; r <= checks; ++r) register_bytes += check(r).bytes();
        write("000001.CHK", register_bytes);
        if (!common::write_count(*disk, block, common::counters::kEmployees, kEmployees))
            std::abort();
        // The counters file holds at most 99,999 (six characters): the register benchmark
        // hands the count to the report itself.
        count = checks;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }

    std::string root;
    std::unique_ptr<platform::Disk> disk;
    common::CommonBlock block;
    int count = 0;
};

Data& data(int checks) {
    static std::map<int, std::unique_ptr<Data>> made;
    auto& d = made[checks];
    if (!d) d = std::make_unique<Data>(checks);
    return *d;
}

std::string sort_key(int code, const common::Record& c) {
    auto key = [](std::string_view date) {
        return std::string(date.substr(6, 2)) + std::string(date.substr(0, 2)) +
               std::string(date.substr(3, 2));
    };
    const std::string date(c.text(chk::check_date));
    switch (code) {
        case 4:
            return std::string(c.text(chk::check_number));
        case 5:
            return std::string(c.text(chk::employee_number)) + key(date);
        default:
            return std::string(c.text(chk::wc_code)) + std::string(c.text(chk::employee_number)) +
                   key(date) + std::string(c.text(chk::check_number));
    }
}

void BM_SortWorkFile(benchmark::State& state) {
    const int code = static_cast<int>(state.range(0));
    Data& d = data(static_cast<int>(state.range(1)));
    std::vector<std::string> keys;
    for (int r = 1; r <= d.count; ++r) keys.push_back(sort_key(code, check(r)));
    for (auto _ : state) {
        state.PauseTiming();
        auto file = common::SortWorkFile::create(*d.disk, "C:\\000001.SRT", d.count);
        if (!file) std::abort();
        for (int r = 1; r <= d.count; ++r) file->set(r, keys[static_cast<std::size_t>(r - 1)], r);
        state.ResumeTiming();
        file->sort();
        benchmark::DoNotOptimize(file->register_record(1));
        state.PauseTiming();
        if (!file->close()) std::abort();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * d.count);
}

// The keys of register `code`, one a line with the record number, as `sort` is given them.
std::string keys_file(int code, const Data& d) {
    const std::string path = d.root + "/keys" + std::to_string(code) + ".txt";
    std::ofstream out(path, std::ios::binary);
    for (int r = 1; r <= d.count; ++r) out << sort_key(code, check(r)) << ' ' << r << '\n';
    return path;
}

// `LC_ALL=C sort -o /dev/null keys` as a child process, waited for.
class SystemSort {
  public:
    explicit SystemSort(const std::string& keys) : words_{"sort", "-o", "/dev/null", keys} {
        for (auto& w : words_) argv_.push_back(w.data());
        argv_.push_back(nullptr);
        env_text_.emplace_back("LC_ALL=C");
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).substr(0, 7) != "LC_ALL=") env_text_.emplace_back(*e);
        for (auto& e : env_text_) env_.push_back(e.data());
        env_.push_back(nullptr);
    }
    void run() {
        pid_t child = 0;
        if (::posix_spawnp(&child, "sort", nullptr, nullptr, argv_.data(), env_.data()) != 0)
            std::abort();
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }

  private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    std::vector<std::string> env_text_;
    std::vector<char*> env_;
};

// One read of the whole file; its length.
std::size_t read_whole(const std::string& path) {
    static std::vector<char> buffer(1 << 20);
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Register(benchmark::State& state) {
    const int code = static_cast<int>(state.range(0));
    Data& d = data(static_cast<int>(state.range(1)));
    SystemSort reference(keys_file(code, d));
    const std::string register_path = d.root + "/000001.CHK";
    std::size_t printed = 0;
    double register_seconds = 0, reference_seconds = 0;
    double fastest_register = 1e9, fastest_reference = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            platform::HeadlessConsole console(
                "ROSTERLS", platform::DateTime{1989, 12, 31, 12, 0, 0}, "", [] { return -1; });
            common::CommonBlock block = d.block;
            block.function_code = code;
            common::Kit kit(console, *d.disk, block, common::KitVariant::lists());
            auto device = platform::open_printer_device(*d.disk, "C:\\REGISTER.PRN", false);
            if (!device) std::abort();
            platform::Printout printout(
                std::make_unique<platform::TextPrinter>(std::move(*device), 140));
            common::ReportWriter report(common::ReportFormat::register_printer(block), kit,
                                        printout);
            rosterls::Lists lists{kit, report, kEmployees, d.count};
            common::Outcome outcome = rosterls::print_register(lists, code);
            if (outcome.function_code() != 10) std::abort();
            if (!printout.close()) std::abort();
        }
        const double this_register = seconds_since(start);
        register_seconds += this_register;
        fastest_register = std::min(fastest_register, this_register);
        // The reference in turn with each run, so both see the same load of the machine.
        state.PauseTiming();
        // The printout read for its length and removed: freeing its blocks when the next run
        // makes the file anew is the file system's work on the bench, not the register's.
        printed = read_whole(d.root + "/REGISTER.PRN");
        ::unlink((d.root + "/REGISTER.PRN").c_str());
        const auto reference_start = std::chrono::steady_clock::now();
        reference.run();
        benchmark::DoNotOptimize(read_whole(register_path));
        const double this_reference = seconds_since(reference_start);
        reference_seconds += this_reference;
        fastest_reference = std::min(fastest_reference, this_reference);
        state.ResumeTiming();
    }
    state.counters["printed_bytes"] = static_cast<double>(printed);
    const auto runs = static_cast<double>(state.iterations());
    state.counters["register_ms"] = 1000 * register_seconds / runs;
    state.counters["reference_ms"] = 1000 * reference_seconds / runs;
    state.counters["ratio_vs_sort"] = register_seconds / reference_seconds;
    state.counters["fastest_ratio"] = fastest_register / fastest_reference;
    state.SetItemsProcessed(state.iterations() * d.count);
}

void BM_ReadRegister(benchmark::State& state) {
    Data& d = data(static_cast<int>(state.range(0)));
    const std::string path = d.root + "/000001.CHK";
    for (auto _ : state) benchmark::DoNotOptimize(read_whole(path));
}

void BM_SystemSort(benchmark::State& state) {
    const int code = static_cast<int>(state.range(0));
    Data& d = data(static_cast<int>(state.range(1)));
    SystemSort sort(keys_file(code, d));
    for (auto _ : state) sort.run();
    state.SetItemsProcessed(state.iterations() * d.count);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int code : {4, 5, 6})
        for (int checks : {26000, 100000}) b->Args({code, checks});
}

BENCHMARK(BM_SortWorkFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemSort)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRegister)->Arg(26000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Register)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
