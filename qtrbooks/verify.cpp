#include "qtrbooks/verify.h"

#include <algorithm>
#include <map>

#include "common/ledger.h"
#include "common/money.h"
#include "common/names.h"
#include "common/pending_payroll.h"

namespace qtr {

namespace {

constexpr std::array<std::string_view, 5> kColumnNames = {"Q1", "Q2", "Q3", "Q4", "YEAR"};

bool is_wages(Group group) {
    return group == kFutaWages || group == kSuiWages;
}

std::string figure_text(long long value, bool weeks) {
    return weeks ? std::to_string(value) : decimal_text(value);
}

// What the two characters of a weeks field hold of a running count (STR$'s last two digits).
int stored_weeks(long long weeks) {
    return static_cast<int>(((weeks % 100) + 100) % 100);
}

std::string list_text(const std::vector<std::string>& names, std::string_view one,
                      std::string_view many) {
    std::string text(names.size() == 1 ? one : many);
    for (const std::string& n : names) text += " " + n;
    return text;
}

std::string employee_label(const EmployeeBooks& e) {
    return "EMP " + common::rtrim(e.number);
}

std::string damage_text(const EmployeeBooks& e) {
    std::string faults;
    for (const std::string& d : e.damage) faults += (faults.empty() ? "" : "; ") + d;
    return faults;
}

// The line of a difference of a column: "EMP 0012 .YTD Q2 GROSS: REGISTER 1234.56, .YTD
// 1300.00, DIFFERENCE 65.44 (CHECKS 00012 00015)".
std::string difference_text(const EmployeeBooks& e, BooksFile file, const Finding& f, bool weeks) {
    const std::string name(file_name(file));
    return employee_label(e) + " " + name + " " +
           std::string(kColumnNames[static_cast<std::size_t>(f.column - 1)]) + " " + f.field +
           ": " + (file == BooksFile::kWorking ? "REGISTER AND .PAY " : "REGISTER ") +
           figure_text(f.derived, weeks) + ", " + name + " " + figure_text(f.held, weeks) +
           ", DIFFERENCE " + figure_text(f.held - f.derived, weeks) + " (" + behind_text(f) + ")";
}

}  // namespace

std::string_view file_name(BooksFile file) {
    return file == BooksFile::kYearToDate ? ".YTD" : ".BAK";
}

long long Contribution::cents(Group group) const {
    const auto& amounts = check ? check->cents : entry->cents;
    return sign * amounts[static_cast<std::size_t>(group)];
}

int Contribution::weeks() const {
    return sign * (check ? check->weeks : entry->weeks);
}

bool Contribution::wages_known() const {
    // A reversal takes back what its companion says; a posting made before companion records
    // were kept added FUTA and SUI wages and weeks no file tells.
    if (check) return sign < 0 || !check->recorded_before_companions();
    return entry->traced;
}

std::vector<Contribution> EmployeeRegister::in(BooksFile file, int column) const {
    std::vector<Contribution> found;
    for (int q = 1; q <= 4; ++q) {
        if (column != kYear + 1 && column != q) continue;
        const auto i = static_cast<std::size_t>(q - 1);
        found.insert(found.end(), checks[i].begin(), checks[i].end());
        if (file == BooksFile::kWorking)
            found.insert(found.end(), entries[i].begin(), entries[i].end());
    }
    return found;
}

std::vector<EmployeeRegister> by_employee(const Books& books, const Register& reg) {
    std::vector<EmployeeRegister> out(books.employees.size());
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < books.employees.size(); ++i)
        index.emplace(books.employees[i].number, i);
    for (const RegisterCheck& c : reg.checks) {
        auto it = index.find(c.employee_number);
        if (it == index.end()) continue;
        EmployeeRegister& e = out[it->second];
        // Voided in its own quarter: posted and taken back there, nothing left (but the FUTA and
        // SUI wages and weeks a check of before the companion records added, which its void did
        // not take back).
        if (c.voided && c.void_quarter == c.quarter && !c.recorded_before_companions()) continue;
        for (int q = 1; q <= 4; ++q) {
            if (c.quarter == q)
                e.checks[static_cast<std::size_t>(q - 1)].push_back({&c, nullptr, 1});
            if (c.voided && c.void_quarter == q)
                e.checks[static_cast<std::size_t>(q - 1)].push_back({&c, nullptr, -1});
        }
    }
    for (const WaitingEntry& w : reg.entries) {
        auto it = index.find(w.employee_number);
        if (it == index.end() || !w.posted) continue;
        if (!w.traced) {
            out[it->second].unplaced.push_back(&w);
            continue;
        }
        out[it->second].entries[static_cast<std::size_t>(w.quarter - 1)].push_back(
            {nullptr, &w, 1});
    }
    return out;
}

std::string behind_text(const Finding& f) {
    if (f.checks.empty() && f.entries.empty()) return "NO CHECK IN THE REGISTER";
    std::string text;
    if (!f.checks.empty()) text = list_text(f.checks, "CHECK", "CHECKS");
    if (!f.entries.empty())
        text += (text.empty() ? "" : ", ") + list_text(f.entries, "ENTRY", "ENTRIES");
    return text;
}

std::vector<Finding> compare(const EmployeeBooks& held, const EmployeeRegister& reg, BooksFile file,
                             int column, const std::vector<Group>& groups, bool weeks) {
    const std::vector<Contribution> in = reg.in(file, column);
    const bool wages_known =
        std::all_of(in.begin(), in.end(), [](const Contribution& c) { return c.wages_known(); });
    // The checks and entries behind a field: those with an amount in it, else all of them.
    auto behind = [&](Finding& f, auto amount_of) {
        for (bool all : {false, true}) {
            for (const Contribution& c : in) {
                if (!all && amount_of(c) == 0) continue;
                std::vector<std::string>& names = c.check ? f.checks : f.entries;
                const std::string name =
                    c.check ? c.check->name() : std::to_string(c.entry->reference);
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
            if (!f.checks.empty() || !f.entries.empty()) return;
        }
    };
    std::vector<Finding> found;
    for (Group g : groups) {
        if (is_wages(g) && !wages_known) continue;
        long long derived = 0;
        for (const Contribution& c : in) derived += c.cents(g);
        const long long value =
            held.cents[static_cast<std::size_t>(g)][static_cast<std::size_t>(column - 1)];
        if (derived == value) continue;
        Finding f{held.number,
                  std::string(file_name(file)),
                  std::string(group_name(g)),
                  column,
                  derived,
                  value,
                  {},
                  {},
                  {}};
        behind(f, [g](const Contribution& c) { return c.cents(g); });
        f.text = difference_text(held, file, f, false);
        found.push_back(std::move(f));
    }
    if (weeks && column <= 4 && wages_known) {
        long long derived = 0;
        for (const Contribution& c : in) derived += c.weeks();
        const int value = held.weeks[static_cast<std::size_t>(column - 1)];
        if (stored_weeks(derived) != stored_weeks(value)) {
            Finding f{
                held.number, std::string(file_name(file)), "WEEKS", column, derived, value, {}, {},
                {}};
            behind(f, [](const Contribution& c) { return static_cast<long long>(c.weeks()); });
            f.text = difference_text(held, file, f, true);
            found.push_back(std::move(f));
        }
    }
    return found;
}

Verification verify(const Books& ytd, const Books& bak, const Register& reg) {
    Verification v;
    v.checks = static_cast<int>(reg.checks.size());
    v.entries = static_cast<int>(reg.entries.size());
    v.employees = static_cast<int>(ytd.employees.size());
    for (const std::string& d : reg.damage)
        v.differences.push_back({{}, ".CHK", {}, 0, 0, 0, {}, {}, d});
    for (const std::string& d : reg.entries_damage)
        v.differences.push_back({{}, ".PAY", {}, 0, 0, 0, {}, {}, d + " (.BAK NOT VERIFIED)"});

    std::map<std::string, bool> on_master;
    for (const EmployeeBooks& e : ytd.employees) on_master.emplace(e.number, true);
    std::vector<std::string> unknown_companion;
    for (const RegisterCheck& c : reg.checks) {
        if (c.voided) ++v.voided;
        if (c.recorded_before_companions()) {
            ++v.without_companion;
            if (c.pays()) unknown_companion.push_back(c.name());
        }
        if (!c.pays()) continue;
        if (!on_master.contains(c.employee_number))
            v.differences.push_back({c.employee_number,
                                     ".CHK",
                                     {},
                                     0,
                                     0,
                                     0,
                                     {c.name()},
                                     {},
                                     "CHECK " + c.name() + ": EMPLOYEE " +
                                         common::rtrim(c.employee_number) +
                                         " IS NOT ON THE EMPLOYEE MASTER"});
        else if (c.quarter == 0)
            v.differences.push_back({c.employee_number,
                                     ".CHK",
                                     {},
                                     0,
                                     0,
                                     0,
                                     {c.name()},
                                     {},
                                     "CHECK " + c.name() +
                                         ": NO QUARTER (NO COMPANION RECORD, "
                                         "CHECK DATE \"" +
                                         c.check_date + "\")"});
        if (c.voided && !c.companion_known() && c.quarter != 0)
            v.notes.push_back("CHECK " + c.name() +
                              " WAS VOIDED WITHOUT A COMPANION RECORD: TAKEN TO BE REVERSED IN Q" +
                              std::to_string(c.quarter) + ", ITS OWN QUARTER");
    }
    if (!unknown_companion.empty())
        v.notes.push_back(list_text(unknown_companion, "CHECK", "CHECKS") +
                          (unknown_companion.size() == 1 ? " WAS" : " WERE") +
                          " RECORDED BEFORE COMPANION RECORDS WERE KEPT: PLACED IN THE QUARTER OF "
                          "THE CHECK DATE; THEIR FUTA AND SUI WAGES AND WEEKS CANNOT BE VERIFIED");
    for (const WaitingEntry& w : reg.entries)
        if (w.posted && !on_master.contains(w.employee_number))
            v.differences.push_back({w.employee_number,
                                     ".PAY",
                                     {},
                                     0,
                                     0,
                                     0,
                                     {},
                                     {w.name()},
                                     ".PAY " + w.name() + ": EMPLOYEE " +
                                         common::rtrim(w.employee_number) +
                                         " IS NOT ON THE EMPLOYEE MASTER"});

    std::vector<Group> all_groups;
    for (int g = 0; g < kGroupCount; ++g) all_groups.push_back(static_cast<Group>(g));
    const std::vector<EmployeeRegister> registers = by_employee(ytd, reg);
    for (std::size_t i = 0; i < ytd.employees.size(); ++i) {
        const EmployeeRegister& r = registers[i];
        const EmployeeBooks& e = ytd.employees[i];
        for (int q = 1; q <= 4; ++q) {
            std::vector<std::string> missing;
            for (const Contribution& c : r.checks[static_cast<std::size_t>(q - 1)])
                if (!c.wages_known() && c.sign > 0) missing.push_back(c.check->name());
            if (!missing.empty())
                v.notes.push_back(employee_label(e) + " Q" + std::to_string(q) +
                                  ": FUTA WAGES, SUI WAGES AND WEEKS NOT VERIFIED, NOR THE "
                                  "YEAR'S FUTA AND SUI WAGES (" +
                                  list_text(missing, "CHECK", "CHECKS") +
                                  " RECORDED BEFORE COMPANION RECORDS)");
        }
        const std::pair<const Books*, BooksFile> files[] = {{&ytd, BooksFile::kYearToDate},
                                                            {&bak, BooksFile::kWorking}};
        for (const auto& [books, file] : files) {
            if (i >= books->employees.size()) continue;
            const EmployeeBooks& held = books->employees[i];
            if (held.damaged()) {
                v.differences.push_back({held.number,
                                         std::string(file_name(file)),
                                         {},
                                         0,
                                         0,
                                         0,
                                         {},
                                         {},
                                         employee_label(held) + " " + std::string(file_name(file)) +
                                             ": RECORD DAMAGED, NOT VERIFIED - " +
                                             damage_text(held)});
                continue;
            }
            if (file == BooksFile::kWorking && !r.unplaced.empty()) {
                std::vector<std::string> refs;
                for (const WaitingEntry* w : r.unplaced)
                    refs.push_back(std::to_string(w->reference));
                v.notes.push_back(employee_label(held) +
                                  " .BAK NOT VERIFIED: " + list_text(refs, "ENTRY", "ENTRIES") +
                                  " OF .PAY HOLD NO POSTING TRACE TO PLACE THEM IN A QUARTER");
                continue;
            }
            for (int column = 1; column <= kYear + 1; ++column)
                for (Finding& f : compare(held, r, file, column, all_groups, true))
                    v.differences.push_back(std::move(f));
        }
    }
    return v;
}

namespace {

std::string mark_of(const common::LedgerCheck& ledger) {
    if (ledger.last_digest.empty()) return {};
    return "LINE " + std::to_string(ledger.lines) + " (#" + std::to_string(ledger.last_sequence) +
           "), DIGEST " + ledger.last_digest;
}

}  // namespace

platform::Result<Verification> verify_books(const platform::Disk& disk,
                                            const common::CommonBlock& block) {
    if (common::payroll_run_unfinished(disk, block)) {
        Verification refused;
        refused.refused =
            "A PAYROLL RUN IS UNFINISHED: ITS CHECKS ARE IN THE REGISTER, NOT YET IN .YTD. "
            "FINISH THE RUN (START 1989TALY), THEN VERIFY";
        return refused;
    }
    platform::Result<Books> ytd = read_books(disk, block);
    if (!ytd) return ytd.status();
    platform::Result<Register> reg = read_register(disk, block);
    if (!reg) return reg.status();
    Books bak;
    const std::string bak_path = common::data_file(block, common::ext::kWorkingYearToDate);
    platform::Status present = disk.probe(bak_path);
    const bool bak_there = present.error() != platform::dos_error::kFileNotFound;
    if (bak_there) {
        if (!present) return present;
        platform::Result<Books> read = read_books(disk, block, common::ext::kWorkingYearToDate);
        if (!read) return read.status();
        bak = std::move(*read);
    }
    Verification v = verify(*ytd, bak, *reg);
    if (!bak_there) v.notes.push_back(bak_path + " IS NOT THERE: NOT VERIFIED");
    const common::LedgerCheck ledger = common::verify_ledger(disk, block);
    for (const common::LedgerFinding& f : ledger.findings) {
        if (f.kind == common::LedgerFinding::Kind::kNoLedger) {
            v.notes.push_back("NO LEDGER YET (A COMPANY FROM BEFORE IT): " + f.text);
            continue;
        }
        Finding finding;
        finding.employee = f.employee;
        finding.file = f.file;
        finding.field = f.field;
        if (!f.check.empty()) finding.checks.push_back(f.check);
        finding.text = f.text;
        v.differences.push_back(std::move(finding));
    }
    v.ledger_mark = mark_of(ledger);
    return v;
}

std::string ledger_mark(const platform::Disk& disk, const common::CommonBlock& block) {
    return mark_of(common::verify_ledger(disk, block));
}

}  // namespace qtr
