// The run's plan and its steps: each step's writes in one function.
#include <cmath>
#include <map>
#include <tuple>

#include "batchrun/batchrun.h"
#include "common/check_register.h"
#include "common/companion.h"
#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/form_store.h"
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

// Records are numbered from 1: with a length of 100, record 3 starts at byte 200. A record wholly
// past the end comes back empty and one cut short by the end comes back shorter than length, so a
// caller that can meet a short file must compare the size, as entry() does.
std::string slice(const std::string& bytes, std::int64_t n, std::size_t length) {
    const std::size_t start = static_cast<std::size_t>(n - 1) * length;
    if (start >= bytes.size()) return {};
    return bytes.substr(start, length);
}

// The record's own size serves as the stride, so it must be a full record of the same layout the
// bytes are made of. The replacement has the size of what it replaces, so the records around it do
// not shift.
void put(std::string& bytes, std::int64_t n, const std::string& record) {
    bytes.replace(static_cast<std::size_t>(n - 1) * record.size(), record.size(), record);
}

// Guards the std::stoll calls below, which throw on text that does not start with a number. An
// empty text, a sign or a space makes the answer false.
bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// An empty text counts as blank too.
bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// FNV-1a, 64 bits, of the plan's inputs: a restart must find them as the run found them.
struct Fingerprint {
    // The FNV-1a starting value. Each add() carries on from where the last one stopped, so the
    // same pieces added in another order give another fingerprint.
    std::uint64_t value = 14695981039346656037ULL;
    void add(std::string_view bytes) {
        for (char c : bytes) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ULL;
        }
        // Closes each piece, so that the borders between pieces count: "AB" then "C" does not hash
        // as "A" then "BC" would.
        add_separator();
    }
    void add_separator() { value = (value ^ 0xff) * 1099511628211ULL; }
    // Sixteen hexadecimal digits, highest first: position 0 takes the value shifted by 60 bits,
    // position 15 the lowest four. The leading zeros stay, so two fingerprints can be compared as
    // plain texts.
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

// A file that is already gone counts as removed, so a cleanup that stopped halfway can be run
// again from its start.
platform::Status remove_if_there(const platform::Disk& disk, const std::string& path) {
    platform::Status removed = disk.remove(path);
    if (!removed && removed.error() == platform::dos_error::kFileNotFound) return {};
    return removed;
}

// What an earlier run left for one entry: the register record (voucher) that holds its check and
// the number of that check. A quarter of 0 means the companion names none, and entered() then
// falls back on the quarter of the check date.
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
    // Without a companion file no check can be tied to an entry, so the answer is an empty map and
    // not an error. Other disk errors go back to the caller, since going on without the list could
    // pay an entry twice.
    if (platform::Status present = disk.probe(path); !present) {
        if (present.error() == platform::dos_error::kFileNotFound) return paid;
        return present;
    }
    platform::Result<platform::RecordFile> companions =
        disk.open_random(path, common::companion::kRecordLength);
    if (!companions) return companions.status();
    // Vouchers above register_start belong to the present run and must not count as paid before.
    // With register_start 120 and 118 companion records, vouchers 1 to 118 are read.
    const std::int64_t last = std::min(register_start, companions->record_count());
    std::string bytes;
    for (std::int64_t voucher = 1; voucher <= last; ++voucher) {
        if (platform::Status read = companions->read(voucher, bytes); !read) return read;
        const common::companion::Companion c = common::companion::decode(bytes);
        // The fingerprint ties a companion to this very payroll: entry 5 of last period's run has
        // the same reference as entry 5 of this one, but another run_id.
        if (c.source != common::companion::Source::kRun || c.run_id != fingerprint) continue;
        platform::Result<common::Record> check =
            common::read_data_record(disk, block, common::ext::kChecks, chk::layout(), voucher);
        if (!check) return check.status();
        // A voided check paid nobody, so its entry stays open for payment.
        if (chk::is_void(*check)) continue;
        // Vouchers are read in rising order, so if two standing checks name the same entry, the
        // later one is kept.
        paid[c.entry] = {voucher, common::whole_number(check->number(chk::check_number)),
                         c.quarter};
    }
    return paid;
}

}  // namespace

namespace {

// The prepared payroll as the run reads it: the counters, .PAY, and the working files the close
// makes the masters from, each checked to hold a whole record for every employee counted.
struct Prepared {
    // The counter records are kept whole beside the numbers taken from them, because
    // fingerprint_of() hashes their texts.
    common::CounterRecord employees, entries;
    std::int64_t employee_records = 0;
    long long entry_count = 0;
    // The full contents of the three files as raw bytes. Records are cut out of them with slice()
    // when needed.
    std::string pay, wrk, bak;
};

platform::Result<Prepared> read_prepared(const platform::Disk& disk,
                                         const common::CommonBlock& block) {
    Prepared p;
    platform::Result<common::CounterRecord> employees =
        common::read_counters(disk, block, common::counters::kEmployees);
    if (!employees) return employees.status();
    platform::Result<common::CounterRecord> entries =
        common::read_counters(disk, block, common::counters::kPayroll);
    if (!entries) return entries.status();
    p.employees = *employees;
    p.entries = *entries;
    const std::pair<std::string_view, std::string*> files[] = {
        {common::ext::kPayroll, &p.pay},
        {common::ext::kWorkingEmployees, &p.wrk},
        {common::ext::kWorkingYearToDate, &p.bak}};
    for (const auto& [extension, into] : files) {
        platform::Result<std::string> bytes =
            read_file_bytes(disk, common::data_file(block, extension));
        if (!bytes) return bytes.status();
        *into = std::move(*bytes);
    }
    // A negative count becomes 0. Both counts are cast to an unsigned size further on, where a
    // negative one would turn into an enormous length.
    p.entry_count = std::max(0LL, entries->count());
    p.employee_records = std::max(0LL, employees->count());
    // The close makes .EMP and .YTD from these: a file short of a record, or with a record cut
    // short, would lose employees for good.
    const std::tuple<const std::string*, std::string_view, std::size_t> working[] = {
        {&p.wrk, common::ext::kWorkingEmployees, length_of(emp::layout())},
        {&p.bak, common::ext::kWorkingYearToDate, length_of(ytd::layout())}};
    for (const auto& [bytes, extension, length] : working) {
        // The bytes needed for every counted employee. More whole records than that are accepted,
        // but a length that is not a multiple of the record length is refused even when enough
        // records are there: 10 employees and a file of 10 and a half records stop the run.
        const std::size_t need = static_cast<std::size_t>(p.employee_records) * length;
        if (bytes->size() < need || bytes->size() % length != 0)
            return platform::Status(platform::dos_error::kBadRecordNumber,
                                    common::data_file(block, extension) + " HOLDS " +
                                        std::to_string(bytes->size() / length) +
                                        (bytes->size() % length != 0 ? " WHOLE" : "") + " OF THE " +
                                        std::to_string(p.employee_records) +
                                        " EMPLOYEE RECORDS: THE RUN CANNOT CLOSE");
    }
    // Drops records past the employee count, so that they reach neither the fingerprint nor the
    // new employee file, which starts as a copy of these bytes.
    p.wrk.resize(static_cast<std::size_t>(p.employee_records) * length_of(emp::layout()));
    return p;
}

// What the plan's inputs were, so that a restart finds them as the run found them.
std::string fingerprint_of(const Prepared& p) {
    Fingerprint fingerprint;
    // The texts of both counters go in as one piece, so a changed employee or entry count changes
    // the fingerprint even if the files are the same.
    fingerprint.add(p.employees.first + p.employees.second + p.entries.first + p.entries.second);
    // Only the counted entries are hashed, so bytes left in the file after the last one make no
    // difference. The std::min keeps to the file's size when it is shorter than the count claims.
    fingerprint.add(std::string_view(p.pay).substr(
        0, std::min(p.pay.size(),
                    static_cast<std::size_t>(p.entry_count) * length_of(pay::layout()))));
    fingerprint.add(p.wrk);
    fingerprint.add(p.bak);
    return fingerprint.text();
}

// Works the plan out entry by entry; the working files in the plan take each check's changes
// as it goes, so that a later check of the same employee sees the earlier one.
class PlanMaker {
  public:
    // The plan starts as a copy of the prepared files. The fingerprint is taken from prepared_,
    // which the entries never change, so it describes the inputs and not the results. The header
    // is held by reference and must outlive the object.
    PlanMaker(const common::CommonBlock& block, const RunHeader& header, Prepared prepared,
              std::map<std::int64_t, PaidBefore> paid_before)
        : header_(header),
          prepared_(std::move(prepared)),
          paid_before_(std::move(paid_before)),
          check_quarter_(payroll::quarter_of_date(header.check_date)) {
        // A copy of the block, so that the pay settings are worked out for the period this run
        // pays while the caller's block keeps its own period_to.
        common::CommonBlock run_block = block;
        run_block.period_to = header.period_ending;
        settings_ = payroll::company_pay_settings(run_block, header.run_date);
        plan_.pay_bytes = prepared_.pay;
        plan_.fingerprint = fingerprint_of(prepared_);
        plan_.new_ytd = prepared_.bak;
        plan_.new_emp = prepared_.wrk;
        // The first working record of each employee number, as find_emp_record finds it.
        for (std::int64_t n = prepared_.employee_records; n >= 1; --n) {
            const std::string number = slice(prepared_.wrk, n, emp_length_).substr(0, 4);
            // A record whose number is not four digits gets no place in the map, so no entry can
            // be paid against it.
            if (all_digits(number)) record_of_[std::stoll(number)] = n;
        }
    }

    // Callable once, since it moves the plan out. Entries go in file order because each
    // calculation builds on the year-to-date left by the ones before. The staying postings come
    // out last, when every posting and quarter move is in new_ytd.
    Plan make() {
        for (std::int64_t r = 1; r <= prepared_.entry_count; ++r) entry(r);
        keep_staying_out_of_ytd();
        return std::move(plan_);
    }

  private:
    const std::size_t emp_length_ = length_of(emp::layout());
    const std::size_t ytd_length_ = length_of(ytd::layout());
    const std::size_t pay_length_ = length_of(pay::layout());

    // An entered entry that stays in .PAY: its posting stays in .BAK for when it is paid, and
    // is kept out of .YTD.
    struct StayingPosting {
        std::int64_t employee_record;
        int quarter;  // 0: not known
        ytd::Amounts amounts;
        int weeks;
        // Tells whether the entry carried a posting trace. Without one, quarter and weeks are 0
        // and mean nothing, and the amounts are taken out by take_back_amounts() instead of
        // remove_amounts().
        bool traced;
    };

    // With stays true the entry is also listed in plan_.staying, from which write_masters() builds
    // the next .PAY. With false it is only reported and leaves the payroll when the run closes.
    void not_paid(std::int64_t r, std::string number, std::string reason, bool stays) {
        plan_.not_paid.push_back({r, std::move(number), std::move(reason), stays});
        if (stays) plan_.staying.push_back(r);
    }

    // Turns one .PAY record into a planned check or a not-paid line. The order of the tests
    // matters: the number must be all digits before std::stoll sees it, and the employee must be
    // found before anything is calculated.
    void entry(std::int64_t r) {
        const std::string bytes = slice(plan_.pay_bytes, r, pay_length_);
        if (bytes.size() < pay_length_)
            return not_paid(r, "", "ENTRY MISSING FROM THE PAYROLL FILE", false);
        const common::Record record(pay::layout(), bytes);
        const std::string number(record.text(pay::employee_number));
        if (!all_digits(number))
            return not_paid(r, number, "DAMAGED ENTRY - EMPLOYEE NUMBER NOT READABLE", true);
        const auto found = record_of_.find(std::stoll(number));
        if (found == record_of_.end()) return not_paid(r, number, "EMPLOYEE NOT ON FILE", true);

        PlannedCheck check;
        check.reference = r;
        check.employee_record = found->second;
        // An entry with nothing but spaces after its first four bytes asks for an automatic check;
        // anything typed there makes it an entered one.
        check.automatic = blank(std::string_view(bytes).substr(4));
        check.entry = common::entry_texts(record);
        // Both functions report their own refusal through not_paid() before they return false, so
        // there is nothing left to report here.
        const bool planned =
            check.automatic ? automatic(check, number) : entered(check, record, number);
        if (!planned) return;
        // This test must come after the planning. An automatic check paid before the progress file
        // was lost still needs its posting in new_ytd and new_emp, and so do later checks of that
        // employee. Only the printing is left out, and stays is false so that the entry is not
        // paid again next time.
        if (const auto paid = paid_before_.find(r); paid != paid_before_.end()) {
            // Its posting stands (an automatic one is made above); its check is not printed
            // again.
            return not_paid(r, number,
                            "ALREADY PAID BY CHECK " + common::zero_pad(paid->second.number, 5) +
                                " (VOUCHER " + std::to_string(paid->second.voucher) + ")",
                            false);
        }
        plan_.checks.push_back(std::move(check));
    }

    // Reads the employee and year-to-date records from the plan, not from the prepared files. With
    // two checks for one employee, the second is worked out on totals that include the first,
    // which matters for any tax with a yearly limit.
    payroll::PayResult calculated(const PlannedCheck& check) const {
        common::Record working = working_record(check.employee_record);
        return payroll::calculate_pay(check.entry, working,
                                      payroll::ytd_totals(ytd_record(check.employee_record)),
                                      settings_);
    }
    common::Record working_record(std::int64_t n) const {
        return common::Record(emp::layout(), slice(plan_.new_emp, n, emp_length_));
    }
    common::Record ytd_record(std::int64_t n) const {
        return common::Record(ytd::layout(), slice(plan_.new_ytd, n, ytd_length_));
    }

    // An automatic check: worked out and posted here, in the quarter of the check date.
    bool automatic(PlannedCheck& check, const std::string& number) {
        const std::int64_t r = check.reference, n = check.employee_record;
        const payroll::PayResult result = calculated(check);
        if (result.pay_frequency == ' ')
            return not_paid(r, number, "AUTOMATIC CHECK NOT PAID - NO PAY FREQUENCY", false), false;
        if (result.net_pay < 0)
            return not_paid(r, number, "AUTOMATIC CHECK NOT PAID - NET PAY WOULD BE NEGATIVE",
                            false),
                   false;
        if (!payroll::amount_fits_check(result.net_pay))
            return not_paid(r, number, "AUTOMATIC CHECK NOT PAID - NET PAY TOO LARGE", false),
                   false;
        // The posting is tried on a copy. If a year-to-date field overflows, the copy is dropped
        // and new_ytd still holds the old record.
        common::Record posted = ytd_record(n);
        if (ytd::PostingResult added =
                payroll::post_ytd(posted, check_quarter_, result, check.entry);
            !added)
            return not_paid(r, number,
                            "AUTOMATIC CHECK NOT PAID - YEAR-TO-DATE TOO LARGE (" +
                                std::string(added.overflowing_field) + ")",
                            false),
                   false;
        const common::Record updated = payroll::store_employee_changes(
            working_record(n), check.entry, result, settings_.period_to);
        // Both records go back together, so the next entry of this employee sees the new totals
        // and the changed employee data alike.
        put(plan_.new_ytd, n, posted.bytes());
        put(plan_.new_emp, n, updated.bytes());
        check.employee = updated;
        check.ytd = posted;
        check.pay = result;
        check.quarter = check_quarter_;
        // Kept in whole cents, as the companion record takes them, so that they can be compared or
        // taken back later without rounding differences.
        check.futa_cents = common::whole_cents(result.futa_wages);
        check.sui_cents = common::whole_cents(result.sui_wages);
        check.weeks = payroll::weeks_of_check(result.pay_frequency);
        return true;
    }

    // An entered check: the stored amounts are the figures the operator accepted; the earnings
    // come from the same calculation and must add up to the same gross. Its posting was made
    // when it was accepted.
    bool entered(PlannedCheck& check, const common::Record& record, const std::string& number) {
        const std::int64_t r = check.reference, n = check.employee_record;
        const std::string_view amounts = std::string_view(record.bytes()).substr(181);
        const ytd::Amounts stored = payroll::stored_amounts(record);
        const double singles[] = {stored.gross,         stored.federal_tax,   stored.fica,
                                  stored.state_tax,     stored.sdi,           stored.deductions[0],
                                  stored.deductions[1], stored.deductions[2], stored.deductions[3]};
        bool readable = !blank(amounts);
        // Damaged bytes can decode to an infinity or a value that is not a number. Such a value
        // would pass through the sums and make the comparisons below meaningless.
        for (double a : singles) readable = readable && std::isfinite(a);
        if (!readable)
            return not_paid(r, number, "DAMAGED ENTRY - AMOUNTS NOT READABLE", true), false;
        const std::optional<payroll::PostingTrace> trace =
            payroll::decode_trace(record.text(pay::filler));
        // What the entry's posting put in the working year-to-date record, and where.
        ytd::Amounts posting = stored;
        // Brings the amounts to exact cents before they are moved or taken out. The
        // single-precision value nearest 123.45 is about 123.449997, and such remainders would add
        // up in the year-to-date.
        for (double* a : {&posting.gross, &posting.federal_tax, &posting.fica, &posting.state_tax,
                          &posting.sdi, &posting.tips, &posting.meals})
            *a = common::round_cents(*a);
        for (double& d : posting.deductions) d = common::round_cents(d);
        // The trace holds the taxable wages as cents, so 12345 becomes 123.45. Without a trace the
        // wages stay as stored_amounts() gave them.
        if (trace) {
            posting.futa_wages = static_cast<double>(trace->futa_cents) / 100;
            posting.sui_wages = static_cast<double>(trace->sui_cents) / 100;
        }
        // Keeps the posting in staying_ as well as reporting the entry, so that
        // keep_staying_out_of_ytd() can take it out of .YTD. A plain not_paid() would leave the
        // amounts of an unpaid check in the year-to-date master.
        auto stays_unpaid = [&](std::string reason) {
            staying_.push_back({n, trace ? trace->quarter : 0, posting, trace ? trace->weeks : 0,
                                trace.has_value()});
            not_paid(r, number, std::move(reason), true);
            return false;
        };
        payroll::PayResult result = calculated(check);
        // Compared in cents, so a rounding remainder does not count as a change. If the entry was
        // accepted at 800.00 and today's rates give 820.00, it stays. A typed gross override does
        // not depend on the rates and skips the test.
        if (blank(check.entry[common::entry::gross_override]) &&
            common::whole_cents(result.gross) != common::whole_cents(stored.gross))
            return stays_unpaid("PAY RATES CHANGED SINCE THE ENTRY - MODIFY THE ENTRY");
        using common::round_cents;
        // From here the accepted amounts replace the calculated ones; what remains of the
        // calculation is the breakdown of the earnings and the other fields not overwritten below.
        result.gross = round_cents(stored.gross);
        result.federal_tax = round_cents(stored.federal_tax);
        result.fica = round_cents(stored.fica);
        result.state_tax = round_cents(stored.state_tax);
        result.sdi = round_cents(stored.sdi);
        for (std::size_t k = 0; k < 4; ++k)
            result.pay_deduction[k] = round_cents(stored.deductions[k]);
        // Tips and meals are part of the gross but not of the money paid out, so they come off
        // too. Gross 500.00 with tips 20.00, meals 10.00, taxes of 40.00, 30.00, 10.00 and 5.00
        // and one deduction of 15.00 leaves 370.00.
        result.net_pay = round_cents(
            result.gross - stored.tips - stored.meals - result.federal_tax - result.fica -
            result.state_tax - result.sdi - result.pay_deduction[0] - result.pay_deduction[1] -
            result.pay_deduction[2] - result.pay_deduction[3]);
        if (result.net_pay < 0 || !payroll::amount_fits_check(result.net_pay))
            return stays_unpaid("NET PAY CANNOT BE PRINTED ON A CHECK");
        check.employee = working_record(n);
        check.ytd = ytd_record(n);
        check.pay = result;
        if (trace) {
            check.quarter = trace->quarter;
            check.futa_cents = trace->futa_cents;
            check.sui_cents = trace->sui_cents;
            check.weeks = trace->weeks;
        }
        // A check belongs to the quarter of its check date: a posting made in another quarter
        // moves there (the year stays as it is). The quarter of a check already paid is the one
        // it was recorded with.
        const auto paid = paid_before_.find(r);
        const int belongs_to = paid != paid_before_.end() && paid->second.quarter != 0
                                   ? paid->second.quarter
                                   : check_quarter_;
        // A trace that says quarter 1 and a check dated in April move the amounts from quarter 1
        // to quarter 2. Quarter 0 means the place of the posting is unknown, so nothing is moved.
        if (check.quarter != 0 && check.quarter != belongs_to) {
            // The move is tried on a copy. If it overflows, the posting is still in the trace's
            // quarter, which is the quarter stays_unpaid records for taking it out.
            common::Record moved = ytd_record(n);
            if (ytd::PostingResult done =
                    ytd::move_amounts(moved, check.quarter, belongs_to, posting, check.weeks);
                !done)
                return stays_unpaid("YEAR-TO-DATE TOO LARGE (" +
                                    std::string(done.overflowing_field) + ")");
            put(plan_.new_ytd, n, moved.bytes());
            check.quarter = belongs_to;
        }
        return true;
    }

    // .BAK after the close keeps the postings of the entries that stay; .YTD does not.
    void keep_staying_out_of_ytd() {
        // The copy must be made before the loop: new_bak keeps the postings that the loop takes
        // out of new_ytd.
        plan_.new_bak = plan_.new_ytd;
        for (const StayingPosting& p : staying_) {
            // Read afresh from new_ytd each time, so that two staying entries of one employee are
            // both taken out of the same record.
            common::Record record = ytd_record(p.employee_record);
            // A posting with no known quarter is looked for in the quarter the run header names.
            const int quarter = p.quarter != 0 ? p.quarter : header_.quarter;
            const ytd::PostingResult taken =
                p.traced ? ytd::remove_amounts(record, quarter, p.amounts, p.weeks)
                         : ytd::take_back_amounts(record, quarter, p.amounts);
            if (taken) put(plan_.new_ytd, p.employee_record, record.bytes());
        }
    }

    const RunHeader& header_;
    Prepared prepared_;
    std::map<std::int64_t, PaidBefore> paid_before_;
    int check_quarter_;
    payroll::CompanyPaySettings settings_;
    std::map<long long, std::int64_t> record_of_;
    std::vector<StayingPosting> staying_;
    Plan plan_;
};

}  // namespace

// Reads the payroll and works everything out in memory; the writing is left to the functions
// below. The fingerprint comes before the search for paid checks, which needs it to recognise
// companions of this same payroll.
platform::Result<Plan> make_plan(const platform::Disk& disk, const common::CommonBlock& block,
                                 const RunHeader& header) {
    platform::Result<Prepared> prepared = read_prepared(disk, block);
    if (!prepared) return prepared.status();
    platform::Result<std::map<std::int64_t, PaidBefore>> paid_before =
        checks_paid_before(disk, block, fingerprint_of(*prepared), header.register_start);
    if (!paid_before) return paid_before.status();
    return PlanMaker(block, header, std::move(*prepared), std::move(*paid_before)).make();
}

// The check number is padded to five digits, so 42 is stored as "00042", the same form
// record_form() gives the register counter.
common::Record register_record(const RunHeader& header, const PlannedCheck& check,
                               long long number) {
    return payroll::make_check_record(header.check_date, common::zero_pad(number, 5), check.pay,
                                      check.entry, check.employee);
}

common::Record void_record(const RunHeader& header, std::string_view employee_number,
                           long long number) {
    return common::void_check_record(header.check_date, employee_number, number);
}

// The pending mark goes on before the log exists. If the log cannot be written, the payroll is
// still marked, and close_payroll() is what clears the mark.
platform::Status begin_run(const platform::Disk& disk, const common::CommonBlock& block,
                           const RunHeader& header, const Plan& plan) {
    if (platform::Status marked = common::mark_payroll_pending(disk, block); !marked) return marked;
    return disk.write_bytes_atomic(run_log_path(block), format_log_start(header, plan.not_paid));
}

// Records one form, stopping at the first failure. The voucher is the record number in both the
// register and the companion file, which is how checks_paid_before() pairs them. The companion
// goes last, so a new one is written only after the register record, the count and the stored form
// have succeeded.
platform::Status record_form(const platform::Disk& disk, const common::CommonBlock& block,
                             long long voucher, const common::Record& register_entry,
                             long long number, const common::companion::Companion& companion,
                             const std::vector<platform::Page>& form) {
    platform::Status status =
        common::write_data_record(disk, block, common::ext::kChecks, voucher, register_entry);
    if (status)
        status = common::write_count(disk, block, common::counters::kRegister, voucher,
                                     common::zero_pad(number, 5));
    // A copy, because the place of the stored form is known only after the append. An empty form
    // is not stored, and form_place then stays as the caller gave it.
    common::companion::Companion recorded = companion;
    if (status && !form.empty()) {
        platform::Result<std::int64_t> kept =
            common::form_store::append(disk, block, {voucher, common::zero_pad(number, 5), form});
        if (kept)
            recorded.form_place = *kept;
        else
            status = kept.status();
    }
    if (status) status = common::companion::write(disk, block, voucher, recorded);
    return status;
}

// Pass a null check for a form that pays no entry, such as a void; the entry, quarter and wage
// fields then keep their defaults.
common::companion::Companion form_companion(const RunHeader& header,
                                            common::companion::Source source,
                                            const PlannedCheck* check) {
    common::companion::Companion c;
    c.source = source;
    // checks_paid_before() looks for this value when it decides which entries already have a
    // check, so it must be the fingerprint of the plan being run.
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

// Writes the results of the run beside the working files, which close_payroll() replaces
// afterwards. The contents come from the plan and the log alone, so calling it again with the same
// two writes the same bytes.
platform::Status write_masters(const platform::Disk& disk, const common::CommonBlock& block,
                               const RunLog& log, const Plan& plan) {
    common::net::LastNets nets;
    nets.run_date = log.header.run_date;
    nets.check_date = log.header.check_date;
    nets.period_ending = log.header.period_ending;
    for (const FormLine& form : log.forms) {
        if (form.event != FormEvent::kPrinted) continue;
        // form.check counts from 0 within plan.checks, so the plan must be the one the log was
        // written for. An index outside it throws instead of reading past the end.
        const PlannedCheck& check = plan.checks.at(static_cast<std::size_t>(form.check));
        // "2" (shown blinking) marks a check the run worked out itself: an automatic check.
        nets.amounts.push_back({std::string(check.employee.text(emp::employee_number)),
                                static_cast<float>(check.pay.net_pay),
                                check.automatic ? "2" : " "});
    }
    const std::size_t pay_length = length_of(pay::layout());
    // The staying entries close up: if entries 2 and 5 stay, they become records 1 and 2 of the
    // new .PAY.
    std::string staying;
    for (std::int64_t reference : plan.staying)
        staying += slice(plan.pay_bytes, reference, pay_length);
    // The null pointer stands for net_bytes, which is encoded separately below. The two kept files
    // are the sources close_payroll() copies from.
    const std::pair<std::string_view, const std::string*> files[] = {
        {common::ext::kLastNets, nullptr},
        {common::ext::kYearToDate, &plan.new_ytd},
        {common::ext::kEmployees, &plan.new_emp},
        {ext::kKeptEntries, &staying},
        {ext::kKeptWorkingYearToDate, &plan.new_bak},
    };
    const std::string net_bytes = common::net::encode_last_nets(nets);
    for (const auto& [extension, bytes] : files) {
        // Each file is replaced as a whole, but the five are not replaced as one: a failure leaves
        // the earlier ones new and the later ones old, and the whole function has to be repeated.
        platform::Status written = disk.write_bytes_atomic(common::data_file(block, extension),
                                                           bytes ? *bytes : net_bytes);
        if (!written) return written;
    }
    return {};
}

// Needs the files from write_masters(). It copies and does not move them, so the sources are still
// there and a close that failed halfway can be repeated from the top.
platform::Status close_payroll(const platform::Disk& disk, const common::CommonBlock& block,
                               const RunLog& log) {
    // Counted from the log, which must agree with the number of records in the kept entries file,
    // since this becomes the entry count of the new .PAY.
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
    // Cleared only when every copy has succeeded; after a failure the payroll remains marked as
    // pending.
    if (status) status = common::clear_payroll_pending(disk, block);
    return status;
}

// Call it only after close_payroll() has succeeded, since it deletes the files the close copies
// from. The log goes last, so a removal that fails earlier leaves the log in place.
platform::Status finish_run(const platform::Disk& disk, const common::CommonBlock& block) {
    platform::Status status = remove_if_there(disk, common::data_file(block, ext::kKeptEntries));
    if (status)
        status = remove_if_there(disk, common::data_file(block, ext::kKeptWorkingYearToDate));
    if (status) status = remove_if_there(disk, run_log_path(block));
    return status;
}

// Adds in whole cents, so the totals are exact however many checks there are: three times 0.10 is
// 30 cents, with no remainder. Void forms are counted but add no money.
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

// One field per amount, in the order of the summary's column heading. A change in width here has
// to be matched in that heading.
constexpr std::string_view kAmountsMask =
    "#######.## #######.## ######.## #######.## #####.## ######.## #######.## ########.##";

// Callers pass eight amounts in the mask's order; the check lines and the totals line share it so
// that their columns line up.
std::string amounts_line(std::initializer_list<double> amounts) {
    std::vector<common::MaskValue> values;
    for (double a : amounts) values.emplace_back(a);
    return common::print_using(kAmountsMask, values);
}

double dollars(long long cents) {
    return static_cast<double>(cents) / 100;
}

}  // namespace

// The check lines and totals come from the register records passed in, not from the plan, so the
// summary shows what was recorded. The entries not paid come from the log.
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
        // A void form keeps its line, so the check numbers in the list run on without a gap, but
        // it shows no amounts.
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
    // Totalled again from the records in cents rather than from the printed lines, and turned back
    // into dollars only for printing: 123456 cents prints as 1234.56.
    const RunTotals t = totals_of(records);
    lines.emplace_back();
    lines.push_back("TOTALS     " +
                    amounts_line({dollars(t.gross), dollars(t.federal_tax), dollars(t.fica),
                                  dollars(t.state_tax), dollars(t.sdi), dollars(t.tips_and_meals),
                                  dollars(t.deductions), dollars(t.net)}));
    lines.push_back("CHECKS PRINTED: " + std::to_string(t.checks) +
                    "   VOID FORMS: " + std::to_string(t.void_forms));
    // The heading is left out when every entry was paid. An entry missing from the file has no
    // employee number, and dashes take its place.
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
