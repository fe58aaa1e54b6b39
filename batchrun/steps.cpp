// The run's plan and its steps: each step's writes in one function.
#include <cmath>
#include <map>

#include "batchrun/batchrun.h"
#include "common/check_register.h"
#include "common/companion.h"
#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"
#include "common/print_mask.h"
#include "common/record_io.h"
#include "payroll/limits89.h"
#include "payroll/posting.h"
#include "payroll/pr_check.h"

namespace batchrun {

namespace {

namespace emp = common::emp;
namespace pay = common::pay;
namespace chk = common::chk;
namespace ytd = common::ytd;

std::size_t length_of(const common::RecordLayout& layout) {
    return layout.length();
}

std::string slice(const std::string& bytes, std::int64_t n, std::size_t length) {
    const std::size_t start = static_cast<std::size_t>(n - 1) * length;
    if (start >= bytes.size()) return {};
    return bytes.substr(start, length);
}

void put(std::string& bytes, std::int64_t n, const std::string& record) {
    bytes.replace(static_cast<std::size_t>(n - 1) * record.size(), record.size(), record);
}

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// FNV-1a, 64 bits, of the plan's inputs: a restart must find them as the run found them.
struct Fingerprint {
    std::uint64_t value = 14695981039346656037ULL;
    void add(std::string_view bytes) {
        for (char c : bytes) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ULL;
        }
        add_separator();
    }
    void add_separator() { value = (value ^ 0xff) * 1099511628211ULL; }
    std::string text() const {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out(16, '0');
        for (int i = 15; i >= 0; --i)
            out[static_cast<std::size_t>(i)] = kHex[(value >> (4 * (15 - i))) & 15];
        return out;
    }
};

platform::Status copy_file(const platform::Disk& disk, const common::CommonBlock& block,
                           std::string_view from, std::string_view to) {
    return disk.copy(common::data_file(block, from), common::data_file(block, to));
}

platform::Status remove_if_there(const platform::Disk& disk, const std::string& path) {
    platform::Status removed = disk.remove(path);
    if (!removed && removed.error() == platform::dos_error::kFileNotFound) return {};
    return removed;
}

struct PaidBefore {
    std::int64_t voucher = 0;
    long long number = 0;
    int quarter = 0;  // the quarter its companion record names
};

// The entries of this prepared payroll (by reference) whose checks the register holds from
// before the run began: a run whose progress file was lost had printed and recorded them.
platform::Result<std::map<std::int64_t, PaidBefore>> checks_paid_before(
    const platform::Disk& disk, const common::CommonBlock& block, const std::string& fingerprint,
    std::int64_t register_start) {
    std::map<std::int64_t, PaidBefore> paid;
    const std::string path = common::data_file(block, common::ext::kCompanion);
    if (platform::Status present = disk.probe(path); !present) {
        if (present.error() == platform::dos_error::kFileNotFound) return paid;
        return present;
    }
    platform::Result<platform::RecordFile> companions =
        disk.open_random(path, common::companion::kRecordLength);
    if (!companions) return companions.status();
    const std::int64_t last = std::min(register_start, companions->record_count());
    std::string bytes;
    for (std::int64_t voucher = 1; voucher <= last; ++voucher) {
        if (platform::Status read = companions->read(voucher, bytes); !read) return read;
        const common::companion::Companion c = common::companion::decode(bytes);
        if (c.source != common::companion::Source::kRun || c.run_id != fingerprint) continue;
        platform::Result<common::Record> check =
            common::read_data_record(disk, block, common::ext::kChecks, chk::layout(), voucher);
        if (!check) return check.status();
        if (chk::is_void(*check)) continue;
        paid[c.entry] = {voucher, common::whole_number(check->number(chk::check_number)),
                         c.quarter};
    }
    return paid;
}

}  // namespace

platform::Result<Plan> make_plan(const platform::Disk& disk, const common::CommonBlock& block,
                                 const RunHeader& header) {
    platform::Result<common::CounterRecord> employees =
        common::read_counters(disk, block, common::counters::kEmployees);
    if (!employees) return employees.status();
    platform::Result<common::CounterRecord> entries =
        common::read_counters(disk, block, common::counters::kPayroll);
    if (!entries) return entries.status();
    Plan plan;
    auto read = [&](std::string_view extension, std::string& into) {
        platform::Result<std::string> bytes =
            read_file_bytes(disk, common::data_file(block, extension));
        if (bytes) into = std::move(*bytes);
        return bytes.status();
    };
    std::string wrk, bak;
    if (platform::Status s = read(common::ext::kPayroll, plan.pay_bytes); !s) return s;
    if (platform::Status s = read(common::ext::kWorkingEmployees, wrk); !s) return s;
    if (platform::Status s = read(common::ext::kWorkingYearToDate, bak); !s) return s;

    const std::size_t emp_length = length_of(emp::layout());
    const std::size_t ytd_length = length_of(ytd::layout());
    const std::size_t pay_length = length_of(pay::layout());
    const long long entry_count = std::max(0LL, entries->count());
    const std::int64_t employee_records = std::max(0LL, employees->count());
    // The close makes .EMP and .YTD from these: a file short of a record, or with a record cut
    // short, would lose employees for good.
    const std::pair<const std::string*, std::pair<std::string_view, std::size_t>> masters_from[] = {
        {&wrk, {common::ext::kWorkingEmployees, emp_length}},
        {&bak, {common::ext::kWorkingYearToDate, ytd_length}}};
    for (const auto& [bytes, file] : masters_from) {
        const auto [extension, length] = file;
        const std::size_t need = static_cast<std::size_t>(employee_records) * length;
        if (bytes->size() < need || bytes->size() % length != 0)
            return platform::Status(platform::dos_error::kBadRecordNumber,
                                    common::data_file(block, extension) + " HOLDS " +
                                        std::to_string(bytes->size() / length) +
                                        (bytes->size() % length != 0 ? " WHOLE" : "") + " OF THE " +
                                        std::to_string(employee_records) +
                                        " EMPLOYEE RECORDS: THE RUN CANNOT CLOSE");
    }
    wrk.resize(static_cast<std::size_t>(employee_records) * emp_length);

    Fingerprint fingerprint;
    fingerprint.add(employees->first + employees->second + entries->first + entries->second);
    fingerprint.add(std::string_view(plan.pay_bytes)
                        .substr(0, std::min(plan.pay_bytes.size(),
                                            static_cast<std::size_t>(entry_count) * pay_length)));
    fingerprint.add(wrk);
    fingerprint.add(bak);
    plan.fingerprint = fingerprint.text();

    // The first working record of each employee number, as find_emp_record finds it.
    std::map<long long, std::int64_t> record_of;
    for (std::int64_t n = employee_records; n >= 1; --n) {
        const std::string number = slice(wrk, n, emp_length).substr(0, 4);
        if (all_digits(number)) record_of[std::stoll(number)] = n;
    }

    plan.new_ytd = bak;
    plan.new_emp = wrk;
    const int check_quarter = payroll::quarter_of_date(header.check_date);
    struct StayingPosting {
        std::int64_t employee_record;
        int quarter;  // 0: not known
        ytd::Amounts amounts;
        int weeks;
        bool traced;
    };
    std::vector<StayingPosting> staying_postings;
    platform::Result<std::map<std::int64_t, PaidBefore>> paid_before =
        checks_paid_before(disk, block, plan.fingerprint, header.register_start);
    if (!paid_before) return paid_before.status();
    common::CommonBlock run_block = block;
    run_block.period_to = header.period_ending;
    const payroll::CompanyPaySettings settings =
        payroll::company_pay_settings(run_block, header.run_date);

    for (std::int64_t r = 1; r <= entry_count; ++r) {
        const std::string bytes = slice(plan.pay_bytes, r, pay_length);
        auto not_paid = [&](std::string number, std::string reason, bool stays) {
            plan.not_paid.push_back({r, std::move(number), std::move(reason), stays});
            if (stays) plan.staying.push_back(r);
        };
        if (bytes.size() < pay_length) {
            not_paid("", "ENTRY MISSING FROM THE PAYROLL FILE", false);
            continue;
        }
        const common::Record record(pay::layout(), bytes);
        const std::string number(record.text(pay::employee_number));
        if (!all_digits(number)) {
            not_paid(number, "DAMAGED ENTRY - EMPLOYEE NUMBER NOT READABLE", true);
            continue;
        }
        const auto found = record_of.find(std::stoll(number));
        if (found == record_of.end()) {
            not_paid(number, "EMPLOYEE NOT ON FILE", true);
            continue;
        }
        const std::int64_t n = found->second;
        const auto paid = paid_before->find(r);
        const bool automatic = blank(std::string_view(bytes).substr(4));
        const common::entry::Texts entry = common::entry_texts(record);
        const common::Record working(emp::layout(), slice(plan.new_emp, n, emp_length));
        const common::Record ytd_record(ytd::layout(), slice(plan.new_ytd, n, ytd_length));
        common::Record calculated = working;
        payroll::PayResult result =
            payroll::calculate_pay(entry, calculated, payroll::ytd_totals(ytd_record), settings);

        PlannedCheck check;
        check.reference = r;
        check.employee_record = n;
        check.automatic = automatic;
        check.entry = entry;
        if (automatic) {
            if (result.pay_frequency == ' ') {
                not_paid(number, "AUTOMATIC CHECK NOT PAID - NO PAY FREQUENCY", false);
                continue;
            }
            if (result.net_pay < 0) {
                not_paid(number, "AUTOMATIC CHECK NOT PAID - NET PAY WOULD BE NEGATIVE", false);
                continue;
            }
            if (!payroll::amount_fits_check(result.net_pay)) {
                not_paid(number, "AUTOMATIC CHECK NOT PAID - NET PAY TOO LARGE", false);
                continue;
            }
            common::Record posted = ytd_record;
            if (ytd::PostingResult added = payroll::post_ytd(posted, check_quarter, result, entry);
                !added) {
                not_paid(number,
                         "AUTOMATIC CHECK NOT PAID - YEAR-TO-DATE TOO LARGE (" +
                             std::string(added.overflowing_field) + ")",
                         false);
                continue;
            }
            const common::Record updated =
                payroll::store_employee_changes(working, entry, result, settings.period_to);
            put(plan.new_ytd, n, posted.bytes());
            put(plan.new_emp, n, updated.bytes());
            check.employee = updated;
            check.ytd = posted;
            check.quarter = check_quarter;
            check.futa_cents = common::whole_cents(result.futa_wages);
            check.sui_cents = common::whole_cents(result.sui_wages);
            check.weeks = payroll::weeks_of_check(result.pay_frequency);
        } else {
            // The stored amounts are the figures the operator accepted; the earnings come from
            // the same calculation and must add up to the same gross.
            const std::string_view amounts = std::string_view(bytes).substr(181);
            const common::ytd::Amounts stored = payroll::stored_amounts(record);
            const double singles[] = {
                stored.gross,         stored.federal_tax,   stored.fica,
                stored.state_tax,     stored.sdi,           stored.deductions[0],
                stored.deductions[1], stored.deductions[2], stored.deductions[3]};
            bool readable = !blank(amounts);
            for (double a : singles) readable = readable && std::isfinite(a);
            if (!readable) {
                not_paid(number, "DAMAGED ENTRY - AMOUNTS NOT READABLE", true);
                continue;
            }
            const std::optional<payroll::PostingTrace> trace =
                payroll::decode_trace(record.text(pay::filler));
            // What the entry's posting put in the working year-to-date record, and where.
            ytd::Amounts posting = stored;
            for (double* a : {&posting.gross, &posting.federal_tax, &posting.fica,
                              &posting.state_tax, &posting.sdi, &posting.tips, &posting.meals})
                *a = common::round_cents(*a);
            for (double& d : posting.deductions) d = common::round_cents(d);
            if (trace) {
                posting.futa_wages = static_cast<double>(trace->futa_cents) / 100;
                posting.sui_wages = static_cast<double>(trace->sui_cents) / 100;
            }
            auto stays_unpaid = [&](std::string reason) {
                // Its posting stays in .BAK for when it is paid, and is kept out of .YTD.
                staying_postings.push_back({n, trace ? trace->quarter : 0, posting,
                                            trace ? trace->weeks : 0, trace.has_value()});
                not_paid(number, std::move(reason), true);
            };
            if (blank(entry[common::entry::gross_override]) &&
                common::whole_cents(result.gross) != common::whole_cents(stored.gross)) {
                stays_unpaid("PAY RATES CHANGED SINCE THE ENTRY - MODIFY THE ENTRY");
                continue;
            }
            using common::round_cents;
            result.gross = round_cents(stored.gross);
            result.federal_tax = round_cents(stored.federal_tax);
            result.fica = round_cents(stored.fica);
            result.state_tax = round_cents(stored.state_tax);
            result.sdi = round_cents(stored.sdi);
            for (std::size_t k = 0; k < 4; ++k)
                result.pay_deduction[k] = round_cents(stored.deductions[k]);
            result.net_pay = round_cents(
                result.gross - stored.tips - stored.meals - result.federal_tax - result.fica -
                result.state_tax - result.sdi - result.pay_deduction[0] - result.pay_deduction[1] -
                result.pay_deduction[2] - result.pay_deduction[3]);
            if (result.net_pay < 0 || !payroll::amount_fits_check(result.net_pay)) {
                stays_unpaid("NET PAY CANNOT BE PRINTED ON A CHECK");
                continue;
            }
            check.employee = working;
            check.ytd = ytd_record;
            if (trace) {
                check.quarter = trace->quarter;
                check.futa_cents = trace->futa_cents;
                check.sui_cents = trace->sui_cents;
                check.weeks = trace->weeks;
            }
            // A check belongs to the quarter of its check date: a posting made in another
            // quarter moves there (the year stays as it is). The quarter of a check already
            // paid is the one it was recorded with.
            const int belongs_to = paid != paid_before->end() && paid->second.quarter != 0
                                       ? paid->second.quarter
                                       : check_quarter;
            if (check.quarter != 0 && check.quarter != belongs_to) {
                common::Record moved(ytd::layout(), slice(plan.new_ytd, n, ytd_length));
                if (ytd::PostingResult done =
                        ytd::move_amounts(moved, check.quarter, belongs_to, posting, check.weeks);
                    !done) {
                    not_paid(number,
                             "YEAR-TO-DATE TOO LARGE (" + std::string(done.overflowing_field) + ")",
                             true);
                    continue;
                }
                put(plan.new_ytd, n, moved.bytes());
                check.quarter = belongs_to;
            }
        }
        if (paid != paid_before->end()) {
            // Its posting stands (an automatic one is made above); its check is not printed again.
            not_paid(number,
                     "ALREADY PAID BY CHECK " + common::zero_pad(paid->second.number, 5) +
                         " (VOUCHER " + std::to_string(paid->second.voucher) + ")",
                     false);
            continue;
        }
        check.pay = result;
        plan.checks.push_back(std::move(check));
    }
    // .BAK after the close keeps the postings of the entries that stay; .YTD does not.
    plan.new_bak = plan.new_ytd;
    for (const StayingPosting& p : staying_postings) {
        common::Record record(ytd::layout(), slice(plan.new_ytd, p.employee_record, ytd_length));
        const int quarter = p.quarter != 0 ? p.quarter : header.quarter;
        const ytd::PostingResult taken =
            p.traced ? ytd::remove_amounts(record, quarter, p.amounts, p.weeks)
                     : ytd::take_back_amounts(record, quarter, p.amounts);
        if (taken) put(plan.new_ytd, p.employee_record, record.bytes());
    }
    return plan;
}

common::Record register_record(const RunHeader& header, const PlannedCheck& check,
                               long long number) {
    return payroll::make_check_record(header.check_date, common::zero_pad(number, 5), check.pay,
                                      check.entry, check.employee);
}

common::Record void_record(const RunHeader& header, std::string_view employee_number,
                           long long number) {
    return common::void_check_record(header.check_date, employee_number, number);
}

platform::Status begin_run(const platform::Disk& disk, const common::CommonBlock& block,
                           const RunHeader& header, const Plan& plan) {
    if (platform::Status marked = common::mark_payroll_pending(disk, block); !marked) return marked;
    return disk.write_bytes_atomic(run_log_path(block), format_log_start(header, plan.not_paid));
}

platform::Status record_form(const platform::Disk& disk, const common::CommonBlock& block,
                             long long voucher, const common::Record& register_entry,
                             long long number, const common::companion::Companion& companion) {
    platform::Status status =
        common::write_data_record(disk, block, common::ext::kChecks, voucher, register_entry);
    if (status)
        status = common::write_count(disk, block, common::counters::kRegister, voucher,
                                     common::zero_pad(number, 5));
    if (status) status = common::companion::write(disk, block, voucher, companion);
    return status;
}

common::companion::Companion form_companion(const RunHeader& header,
                                            common::companion::Source source,
                                            const PlannedCheck* check) {
    common::companion::Companion c;
    c.source = source;
    c.run_id = header.fingerprint;
    c.recorded_on = header.run_date;
    c.period_ending = header.period_ending;
    if (check != nullptr) {
        c.entry = check->reference;
        c.frequency = check->pay.pay_frequency;
        c.quarter = check->quarter;
        c.futa_cents = check->futa_cents;
        c.sui_cents = check->sui_cents;
        c.weeks = check->weeks;
    }
    return c;
}

platform::Status write_masters(const platform::Disk& disk, const common::CommonBlock& block,
                               const RunLog& log, const Plan& plan) {
    common::net::LastNets nets;
    nets.run_date = log.header.run_date;
    nets.check_date = log.header.check_date;
    nets.period_ending = log.header.period_ending;
    for (const FormLine& form : log.forms) {
        if (form.event != FormEvent::kPrinted) continue;
        const PlannedCheck& check = plan.checks.at(static_cast<std::size_t>(form.check));
        // "2" (shown blinking) marks a check the run worked out itself: an automatic check.
        nets.amounts.push_back({std::string(check.employee.text(emp::employee_number)),
                                static_cast<float>(check.pay.net_pay),
                                check.automatic ? "2" : " "});
    }
    const std::size_t pay_length = length_of(pay::layout());
    std::string staying;
    for (std::int64_t reference : plan.staying)
        staying += slice(plan.pay_bytes, reference, pay_length);
    const std::pair<std::string_view, const std::string*> files[] = {
        {common::ext::kLastNets, nullptr},
        {common::ext::kYearToDate, &plan.new_ytd},
        {common::ext::kEmployees, &plan.new_emp},
        {ext::kKeptEntries, &staying},
        {ext::kKeptWorkingYearToDate, &plan.new_bak},
    };
    const std::string net_bytes = common::net::encode_last_nets(nets);
    for (const auto& [extension, bytes] : files) {
        platform::Status written = disk.write_bytes_atomic(common::data_file(block, extension),
                                                           bytes ? *bytes : net_bytes);
        if (!written) return written;
    }
    return {};
}

platform::Status close_payroll(const platform::Disk& disk, const common::CommonBlock& block,
                               const RunLog& log) {
    long long staying = 0;
    for (const NotPaid& n : log.not_paid)
        if (n.stays) ++staying;
    platform::Status status = copy_file(disk, block, ext::kKeptEntries, common::ext::kPayroll);
    if (status) status = common::write_count(disk, block, common::counters::kPayroll, staying);
    // .BAK from the run's copy (the kept year-to-date and the postings of the entries that
    // stay); a run whose masters were written before that copy existed has only .YTD.
    const bool kept = disk.probe(common::data_file(block, ext::kKeptWorkingYearToDate)).is_ok();
    if (status)
        status =
            copy_file(disk, block, kept ? ext::kKeptWorkingYearToDate : common::ext::kYearToDate,
                      common::ext::kWorkingYearToDate);
    if (status)
        status = copy_file(disk, block, common::ext::kEmployees, common::ext::kWorkingEmployees);
    if (status) status = common::clear_payroll_pending(disk, block);
    return status;
}

platform::Status finish_run(const platform::Disk& disk, const common::CommonBlock& block) {
    platform::Status status = remove_if_there(disk, common::data_file(block, ext::kKeptEntries));
    if (status)
        status = remove_if_there(disk, common::data_file(block, ext::kKeptWorkingYearToDate));
    if (status) status = remove_if_there(disk, run_log_path(block));
    return status;
}

RunTotals totals_of(const std::vector<common::Record>& records) {
    RunTotals t;
    auto cents = [](const common::Record& r, std::size_t field) {
        return common::whole_cents(r.single(field));
    };
    for (const common::Record& r : records) {
        if (chk::is_void(r)) {
            ++t.void_forms;
            continue;
        }
        ++t.checks;
        t.gross += cents(r, chk::gross);
        t.federal_tax += cents(r, chk::federal_tax);
        t.fica += cents(r, chk::fica);
        t.state_tax += cents(r, chk::state_tax);
        t.sdi += cents(r, chk::sdi);
        t.tips_and_meals += cents(r, chk::tips) + cents(r, chk::meals);
        t.deductions += cents(r, chk::deduction_1) + cents(r, chk::deduction_2) +
                        cents(r, chk::deduction_3) + cents(r, chk::deduction_4);
        t.net += cents(r, chk::net_pay);
    }
    return t;
}

namespace {

constexpr std::string_view kAmountsMask =
    "#######.## #######.## ######.## #######.## #####.## ######.## #######.## ########.##";

std::string amounts_line(std::initializer_list<double> amounts) {
    std::vector<common::MaskValue> values;
    for (double a : amounts) values.emplace_back(a);
    return common::print_using(kAmountsMask, values);
}

double dollars(long long cents) {
    return static_cast<double>(cents) / 100;
}

}  // namespace

std::vector<std::string> summary_lines(const common::CommonBlock& block, const RunLog& log,
                                       const std::vector<common::Record>& records) {
    std::vector<std::string> lines;
    const RunHeader& h = log.header;
    lines.push_back("PAYROLL RUN SUMMARY   " + block.company_name);
    lines.push_back("CHECK DATE: " + h.check_date + "   PERIOD ENDING: " + h.period_ending +
                    "   RUN DATE: " + h.run_date);
    lines.emplace_back();
    lines.push_back(
        "CHECK  EMP#       GROSS    FED TAX      FICA  STATE TAX      SDI "
        "TIPS/MEALS DEDUCTIONS     NET PAY");
    for (const common::Record& r : records) {
        std::string line = std::string(r.text(chk::check_number)) + "  " +
                           std::string(r.text(chk::employee_number)) + " ";
        if (chk::is_void(r)) {
            line += "  *** VOID (SPOILED OR ALIGNMENT FORM) ***";
        } else {
            auto s = [&](std::size_t field) { return static_cast<double>(r.single(field)); };
            line += amounts_line({s(chk::gross), s(chk::federal_tax), s(chk::fica),
                                  s(chk::state_tax), s(chk::sdi), s(chk::tips) + s(chk::meals),
                                  s(chk::deduction_1) + s(chk::deduction_2) + s(chk::deduction_3) +
                                      s(chk::deduction_4),
                                  s(chk::net_pay)});
        }
        lines.push_back(line);
    }
    const RunTotals t = totals_of(records);
    lines.emplace_back();
    lines.push_back("TOTALS     " +
                    amounts_line({dollars(t.gross), dollars(t.federal_tax), dollars(t.fica),
                                  dollars(t.state_tax), dollars(t.sdi), dollars(t.tips_and_meals),
                                  dollars(t.deductions), dollars(t.net)}));
    lines.push_back("CHECKS PRINTED: " + std::to_string(t.checks) +
                    "   VOID FORMS: " + std::to_string(t.void_forms));
    if (!log.not_paid.empty()) {
        lines.emplace_back();
        lines.push_back("ENTRIES NOT PAID:");
        for (const NotPaid& n : log.not_paid)
            lines.push_back("  ENTRY " + std::to_string(n.reference) + "  EMPLOYEE " +
                            (n.employee_number.empty() ? std::string("----") : n.employee_number) +
                            "  " + n.reason + (n.stays ? "  (STAYS IN THE PAYROLL)" : ""));
    }
    return lines;
}

}  // namespace batchrun
