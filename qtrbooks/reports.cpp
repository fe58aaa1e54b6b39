#include "qtrbooks/reports.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "common/money.h"
#include "common/print_mask.h"
#include "payroll/limits89.h"
#include "platform/clock.h"

namespace qtr {

namespace {

constexpr int kWidth = 132;
// Room for the figures of a form line: 14 characters, up to 99,999,999.99.
constexpr std::string_view kFormAmount = "###########.##";

enum class Kind { kText, kAmount, kCount };

struct Column {
    std::string heading;
    int width = 0;
    Kind kind = Kind::kText;
    bool printed = true;
    bool in_csv = true;
};

// A text, or an amount in cents (or a count) for an amount (count) column.
struct Cell {
    Cell(std::string t) : is_text(true), text(std::move(t)) {}  // NOLINT: cells are listed plainly
    Cell(const char* t) : is_text(true), text(t) {}             // NOLINT
    Cell(long long v) : value(v) {}                             // NOLINT
    bool is_text = false;
    std::string text;
    long long value = 0;
};

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

std::string amount_text(long long cents, int width) {
    std::string mask(static_cast<std::size_t>(width - 3), '#');
    mask += ".##";
    return common::print_using(mask, {static_cast<double>(cents) / 100.0});
}

std::string centred(std::string_view text) {
    long long blanks = common::whole_number((kWidth - static_cast<double>(text.size())) / 2.0);
    return std::string(static_cast<std::size_t>(std::max(0LL, blanks)), ' ') + std::string(text);
}

std::string rate_percent(double fraction) {
    long long tenths = common::whole_units(fraction * 100.0, 1);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// round_cents of the amount times the rate, as cents.
long long rate_of(long long cents, double rate) {
    return common::whole_cents(static_cast<double>(cents) / 100.0 * rate);
}

std::string employee_label(const EmployeeBooks& e) {
    return "EMP " + common::rtrim(e.number) + " " + e.name;
}

std::string deduction_heading(const common::CommonBlock& block, int d) {
    std::string name = common::rtrim(block.deduction_names[static_cast<std::size_t>(d - 1)]);
    std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    return name.empty() ? "DEDUCTION " + std::to_string(d) : name;
}

// One report being built: its printed body (groups of lines kept on one page) and its CSV
// rows, with the column totals kept as the rows go in.
class Sheet {
  public:
    Sheet(const ReportContext& context, std::string title, std::string subtitle,
          std::vector<Column> columns)
        : context_(context),
          title_(std::move(title)),
          subtitle_(std::move(subtitle)),
          columns_(std::move(columns)),
          totals_(columns_.size(), 0) {
        std::vector<std::string> header;
        for (const Column& c : columns_)
            if (c.in_csv) header.push_back(c.heading);
        add_csv(header);
    }

    // A table row, printed and exported; its amounts go to the totals.
    void row(const std::vector<Cell>& cells, std::vector<std::string> after = {}) {
        std::vector<std::string> lines;
        if (any_printed()) lines.push_back(print_cells(cells));
        for (auto& line : after) lines.push_back(std::move(line));
        block(std::move(lines));
        csv_cells(cells);
    }
    // The printed line of a row, nothing kept.
    std::string print_cells(const std::vector<Cell>& cells) const {
        std::string line;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Column& c = columns_[i];
            if (!c.printed) continue;
            const auto w = static_cast<std::size_t>(c.width);
            if (cells[i].is_text) {
                const std::string& t = cells[i].text;
                line += c.kind == Kind::kText ? padded(t, w - 1) + " "
                                              : std::string(w - std::min(w, t.size()), ' ') + t;
            } else {
                long long v = cells[i].value;
                line += c.kind == Kind::kAmount ? amount_text(v, c.width)
                                                : common::print_using(std::string(w, '#'), {v});
            }
        }
        return line;
    }
    // The exported row; its amounts go to the totals.
    void csv_cells(const std::vector<Cell>& cells) {
        add_to(totals_, cells);
        add_csv(csv_texts(cells));
    }
    // A row printed (after the lines `before`) and exported that the totals leave out.
    void row_apart(const std::vector<Cell>& cells, std::vector<std::string> before = {}) {
        if (any_printed()) before.push_back(print_cells(cells));
        block(std::move(before));
        add_csv(csv_texts(cells));
    }
    // Adds the row's amounts to sums kept by column.
    void add_to(std::vector<long long>& sums, const std::vector<Cell>& cells) const {
        sums.resize(columns_.size(), 0);
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (!cells[i].is_text) sums[i] += cells[i].value;
    }
    std::vector<std::string> csv_texts(const std::vector<Cell>& cells) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i].in_csv) continue;
            if (cells[i].is_text) {
                out.push_back(cells[i].text);
            } else {
                long long v = cells[i].value;
                out.push_back(columns_[i].kind == Kind::kAmount ? decimal_text(v)
                                                                : std::to_string(v));
            }
        }
        return out;
    }
    void warning(const std::string& text) {
        block({"*** " + text});
        std::vector<std::string> cells = {"WARNING", text};
        add_csv(cells);
    }
    void block(std::vector<std::string> lines) {
        if (!lines.empty()) body_.push_back(std::move(lines));
    }
    // What follows starts a page of its own.
    void new_page() { body_.emplace_back(); }
    // A CSV row of free cells (form lines), filled out to the columns.
    void add_csv(std::vector<std::string> cells) {
        std::size_t count = 0;
        for (const Column& c : columns_) count += c.in_csv ? 1 : 0;
        cells.resize(std::max(cells.size(), count));
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + csv_field(cells[i]);
        csv_ += line + "\r\n";
    }
    long long total(std::size_t column) const { return totals_[column]; }
    const std::vector<long long>& totals() const { return totals_; }

    // The totals line under the printed columns and the TOTAL trailer row of the CSV.
    void totals(std::string_view label, bool printed = true) { sums(label, totals_, printed); }

    // A line of sums by column under the printed columns (after a rule, unless `rule` is false)
    // and its CSV row, the label in the first column.
    void sums(std::string_view label, const std::vector<long long>& values, bool printed = true,
              bool rule_line = true) {
        if (printed && any_printed()) {
            std::string rule, line;
            std::size_t text_width = 0;
            bool amounts_started = false;
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const Column& c = columns_[i];
                if (!c.printed) continue;
                const auto w = static_cast<std::size_t>(c.width);
                if (c.kind == Kind::kText && !amounts_started) {
                    text_width += w;
                    rule += std::string(w, ' ');
                    continue;
                }
                if (!amounts_started) line = padded(label, text_width);
                amounts_started = true;
                if (c.kind == Kind::kText) {
                    line += std::string(w, ' ');
                    rule += std::string(w, ' ');
                } else {
                    rule += " " + std::string(w - 1, '-');
                    line += c.kind == Kind::kAmount
                                ? amount_text(values[i], c.width)
                                : common::print_using(std::string(w, '#'), {values[i]});
                }
            }
            if (rule_line)
                block({rule, line});
            else
                block({line});
        }
        std::vector<std::string> out;
        bool first = true;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i].in_csv) continue;
            if (columns_[i].kind == Kind::kText)
                out.push_back(first ? std::string(label) : std::string());
            else
                out.push_back(columns_[i].kind == Kind::kAmount ? decimal_text(values[i])
                                                                : std::to_string(values[i]));
            first = false;
        }
        add_csv(out);
    }

    Report finish(std::string csv_name) const {
        Report report;
        report.title = title_;
        report.csv_name = std::move(csv_name);
        report.csv = csv_;
        std::vector<std::string> column_heading;
        if (any_printed()) {
            std::string line;
            for (const Column& c : columns_) {
                if (!c.printed) continue;
                const auto w = static_cast<std::size_t>(c.width);
                line += c.kind == Kind::kText
                            ? padded(c.heading, w)
                            : std::string(w - std::min(w, c.heading.size() + 0), ' ') +
                                  c.heading.substr(0, w);
            }
            column_heading = {line, std::string(kWidth, '-')};
        }
        std::vector<std::string> lines;  // of the page being filled
        auto start_page = [&] {
            lines = heading(static_cast<int>(report.pages.size()) + 1);
            lines.insert(lines.end(), column_heading.begin(), column_heading.end());
        };
        auto end_page = [&] {
            for (std::string& line : lines) line = common::rtrim(line);
            report.pages.push_back(platform::Page::of_lines(lines));
        };
        start_page();
        const std::size_t heading_lines = lines.size();
        for (const auto& group : body_) {
            if (lines.size() > heading_lines &&
                (group.empty() ||
                 lines.size() + group.size() > static_cast<std::size_t>(kPageLines))) {
                end_page();
                start_page();
            }
            lines.insert(lines.end(), group.begin(), group.end());
        }
        end_page();
        return report;
    }

  private:
    bool any_printed() const {
        for (const Column& c : columns_)
            if (c.printed) return true;
        return false;
    }
    std::vector<std::string> heading(int page_number) const {
        const common::CommonBlock& b = context_.block;
        return {"",
                "",
                padded(b.owners, 110) + "DATE:  " + context_.date,
                padded(b.company_name, 110) + "PAGE: " + common::basic_str(page_number) + " ",
                "",
                centred(title_),
                centred(subtitle_),
                ""};
    }

    const ReportContext& context_;
    std::string title_, subtitle_;
    std::vector<Column> columns_;
    std::vector<long long> totals_;
    std::vector<std::vector<std::string>> body_;
    std::string csv_;
};

// The warning lines of one employee: each group whose quarters do not add up to the year.
void mismatch_warnings(Sheet& sheet, const EmployeeBooks& e) {
    for (const Mismatch& m : mismatches(e))
        sheet.warning("WARNING: " + employee_label(e) + " - " + std::string(group_name(m.group)) +
                      ": QUARTERS ADD UP TO " + decimal_text(m.quarters) + ", YEAR COLUMN " +
                      decimal_text(m.year) + ", DIFFERENCE " + decimal_text(m.quarters - m.year));
}

void damage_warning(Sheet& sheet, const EmployeeBooks& e) {
    std::string faults;
    for (const std::string& d : e.damage) faults += (faults.empty() ? "" : "; ") + d;
    sheet.warning("DAMAGED YEAR-TO-DATE RECORD " + std::to_string(e.record) + ": " +
                  employee_label(e) + " - " + faults + " - LEFT OUT OF THIS REPORT");
}

// Walks the employees in record order: damaged ones are named, sound ones that `include`
// takes are handed to `add` and followed by their mismatch warnings. Returns the damaged count.
template <class Include, class Add>
int each_employee(Sheet& sheet, const Books& books, Include include, Add add) {
    int damaged = 0;
    for (const EmployeeBooks& e : books.employees) {
        if (e.damaged()) {
            damage_warning(sheet, e);
            ++damaged;
            continue;
        }
        if (!include(e)) continue;
        add(e);
        mismatch_warnings(sheet, e);
    }
    return damaged;
}

void damaged_note(Sheet& sheet, int damaged) {
    if (damaged > 0)
        sheet.warning("THE TOTALS LEAVE OUT " + std::to_string(damaged) +
                      " DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE");
}

// A line of form figures, printed and exported: the form's line, what it says, the amount.
void form_line(Sheet& sheet, std::string_view line, std::string_view description, long long cents) {
    sheet.block({"  " + padded(line, 16) + padded(description, 80) +
                 common::print_using(kFormAmount, {static_cast<double>(cents) / 100.0})});
    sheet.add_csv({std::string(line), std::string(description), decimal_text(cents)});
}

// A line of form figures that is a count of employees: the number, or NOT KNOWN when the check
// register cannot tell it.
void count_line(Sheet& sheet, std::string_view line, std::string_view description,
                std::optional<int> count) {
    const std::string value = count ? std::to_string(*count) : "NOT KNOWN";
    sheet.block({"  " + padded(line, 16) + padded(description, 80) +
                 std::string(14 - std::min<std::size_t>(14, value.size()), ' ') + value});
    sheet.add_csv({std::string(line), std::string(description), value});
}

// A text in lines of the page width, broken at blanks; the lines after the first indented.
std::vector<std::string> wrapped(std::string text) {
    constexpr std::size_t kIndent = 8;
    const auto width = static_cast<std::size_t>(kWidth);
    std::vector<std::string> lines;
    while (text.size() > width) {
        std::size_t cut = text.rfind(' ', width);
        if (cut == std::string::npos || cut <= kIndent) cut = width;
        lines.push_back(common::rtrim(text.substr(0, cut)));
        const std::size_t next = text.find_first_not_of(' ', cut);
        text = std::string(kIndent, ' ') + (next == std::string::npos ? "" : text.substr(next));
    }
    lines.push_back(text);
    return lines;
}

// A line of text alone in the printout (after `indent` blanks) and as the first cell of a CSV
// row.
void note_line(Sheet& sheet, const std::string& text, std::size_t indent = 0) {
    sheet.block({std::string(indent, ' ') + text});
    sheet.add_csv({text});
}

// The day number (platform::days_from_civil) of a day of 1989.
std::int64_t day_1989(int month, int day) {
    return platform::days_from_civil(1989, month, day);
}

// The adjustments of quarter q of one employee: the checks of earlier quarters voided into q,
// in voucher order.
struct EmployeeAdjustments {
    const EmployeeBooks* employee = nullptr;
    std::vector<const RegisterCheck*> checks;
};

// Those of every sound employee record that holds the check's number (the first such record),
// in record order. A check of a number no record holds, or of a damaged one, is left out here:
// the reconciliation names it.
std::vector<EmployeeAdjustments> adjustments_of(const Books& books, const Register& reg, int q) {
    std::vector<EmployeeAdjustments> found;
    for (const EmployeeBooks& e : books.employees) {
        if (e.damaged()) continue;
        auto first = std::find_if(books.employees.begin(), books.employees.end(),
                                  [&](const EmployeeBooks& o) { return o.number == e.number; });
        if (&*first != &e) continue;
        EmployeeAdjustments a{&e, {}};
        for (const RegisterCheck& c : reg.checks)
            if (c.employee_number == e.number && c.adjusts(q)) a.checks.push_back(&c);
        if (!a.checks.empty()) found.push_back(std::move(a));
    }
    return found;
}

const EmployeeAdjustments* adjustments_for(const std::vector<EmployeeAdjustments>& all,
                                           const EmployeeBooks& e) {
    for (const EmployeeAdjustments& a : all)
        if (a.employee == &e) return &a;
    return nullptr;
}

// The employee's books with the reversals of its adjustments from the `kept`-th on undone in
// quarter q: kept 0 gives what the quarter's own checks paid, kept = all the books as they are.
EmployeeBooks with_adjustments(const EmployeeBooks& e, const EmployeeAdjustments* a,
                               std::size_t kept, int q) {
    EmployeeBooks books = e;
    if (a == nullptr) return books;
    const auto column = static_cast<std::size_t>(q - 1);
    for (std::size_t i = kept; i < a->checks.size(); ++i) {
        for (int g = 0; g < kGroupCount; ++g)
            books.cents[static_cast<std::size_t>(g)][column] +=
                a->checks[i]->cents[static_cast<std::size_t>(g)];
        // The two characters of the weeks count: a reversal of 2 weeks from 0 left 98.
        books.weeks[column] = ((books.weeks[column] + a->checks[i]->weeks) % 100 + 100) % 100;
    }
    return books;
}

// What the adjustment `i` of an employee adds to figures worked out from its books: the
// figures with it taken back less those without it, the adjustments before it taken back
// already, so that the adjustments of an employee add up to the difference they make together
// (under a wage base, too).
template <class Figures>
auto adjustment_figures(const EmployeeBooks& e, const EmployeeAdjustments& a, std::size_t i, int q,
                        Figures figures) {
    auto after = figures(with_adjustments(e, &a, i + 1, q));
    const auto before = figures(with_adjustments(e, &a, i, q));
    for (std::size_t k = 0; k < after.size(); ++k) after[k] -= before[k];
    return after;
}

std::string quarter_subtitle(int quarter, const ReportContext& context) {
    return "QUARTER " + std::to_string(quarter) +
           " OF 1989    FEDERAL ID: " + common::rtrim(context.block.federal_id) +
           "    STATE ID: " + common::rtrim(context.block.state_id);
}

std::string year_subtitle(const ReportContext& context) {
    return "YEAR 1989    FEDERAL ID: " + common::rtrim(context.block.federal_id) +
           "    STATE ID: " + common::rtrim(context.block.state_id);
}

std::string q_name(int quarter, std::string_view report) {
    return "Q" + std::to_string(quarter) + std::string(report) + ".CSV";
}

Column text(std::string heading, int width, bool printed = true) {
    return {std::move(heading), width, Kind::kText, printed, true};
}
Column amount(std::string heading, int width, bool printed = true) {
    return {std::move(heading), width, Kind::kAmount, printed, true};
}
Column csv_only(std::string heading, Kind kind = Kind::kText) {
    return {std::move(heading), 0, kind, false, true};
}

const double kCombinedFicaRate = 2 * payroll::kFicaRate;

}  // namespace

namespace {

// A quarter's figures of one employee by group, from its books.
std::array<long long, kGroupCount> quarter_amounts(const EmployeeBooks& e, int q) {
    std::array<long long, kGroupCount> amounts{};
    for (int g = 0; g < kGroupCount; ++g)
        amounts[static_cast<std::size_t>(g)] =
            e.cents[static_cast<std::size_t>(g)][static_cast<std::size_t>(q - 1)];
    return amounts;
}

// The heading of the adjustments under a table: the checks of reported quarters voided in this
// one, whose reversals this quarter's year-to-date figures hold.
constexpr std::string_view kAdjustmentsHeading =
    "ADJUSTMENTS FOR PRIOR QUARTERS: CHECKS OF REPORTED QUARTERS VOIDED THIS QUARTER";

std::string adjustment_csv_label(const RegisterCheck& check, const EmployeeBooks& e) {
    return check.adjustment_label() + " - " + employee_label(e);
}

}  // namespace

// The quarterly earnings register is the quarter's column of .YTD. The checks of reported
// quarters voided in this one are in it as their reversals; they are listed under the totals
// (each negative, as it entered the quarter) with their sum and the totals less them, the
// quarter's own checks.
Report quarterly_register(const Books& books, const Register& reg, int q,
                          const ReportContext& context) {
    const common::CommonBlock& b = context.block;
    Sheet sheet(context, "QUARTERLY EARNINGS REGISTER", quarter_subtitle(q, context),
                {csv_only("EMP"),
                 text("SSN", 10),
                 text("NAME", 20),
                 csv_only("FORM 1099"),
                 csv_only("TERMINATED"),
                 amount("GROSS", 11),
                 amount("FWT", 10),
                 amount("SWT", 9),
                 amount("SDI", 8),
                 amount("FICA", 9),
                 amount("TIPS", 9),
                 amount("MEALS", 9),
                 amount("DEDUCT.", 10),
                 csv_only(deduction_heading(b, 1), Kind::kAmount),
                 csv_only(deduction_heading(b, 2), Kind::kAmount),
                 csv_only(deduction_heading(b, 3), Kind::kAmount),
                 csv_only(deduction_heading(b, 4), Kind::kAmount),
                 amount("FUTA WAGES", 11),
                 amount("SUI WAGES", 11),
                 {"WKS", 5, Kind::kCount, true, true}});
    auto cells = [](std::vector<Cell> texts, const std::array<long long, kGroupCount>& v,
                    long long weeks) {
        long long deductions = 0;
        for (int d = 0; d < 4; ++d) deductions += v[static_cast<std::size_t>(kDeduction1 + d)];
        for (long long amount :
             {v[kGross], v[kFederalTax], v[kStateTax], v[kSdi], v[kFica], v[kTips], v[kMeals],
              deductions, v[kDeduction1], v[kDeduction2], v[kDeduction3], v[kDeduction4],
              v[kFutaWages], v[kSuiWages], weeks})
            texts.emplace_back(amount);
        return texts;
    };
    const std::vector<EmployeeAdjustments> adjustments = adjustments_of(books, reg, q);
    auto row_of = [&](const EmployeeBooks& e) {
        return cells(
            {common::rtrim(e.number), e.ssn, e.name, e.form_1099 ? "1" : "", e.termination_date},
            quarter_amounts(e, q),
            static_cast<long long>(e.weeks[static_cast<std::size_t>(q - 1)]));
    };
    // The quarter's own checks, employee by employee: the books without the adjustments.
    std::vector<long long> own;
    int damaged = each_employee(
        sheet, books, [q](const EmployeeBooks& e) { return e.paid_in(q); },
        [&](const EmployeeBooks& e) {
            sheet.row(row_of(e));
            sheet.add_to(own, row_of(with_adjustments(e, adjustments_for(adjustments, e), 0, q)));
        });
    sheet.totals("TOTALS");
    damaged_note(sheet, damaged);
    if (!adjustments.empty()) {
        sheet.block({"", std::string(kAdjustmentsHeading) + " (IN THE TOTALS ABOVE)"});
        std::vector<long long> sums;
        for (const EmployeeAdjustments& a : adjustments) {
            for (const RegisterCheck* c : a.checks) {
                std::array<long long, kGroupCount> taken{};
                for (std::size_t g = 0; g < taken.size(); ++g) taken[g] = -c->cents[g];
                std::vector<Cell> printed = cells({"", a.employee->ssn, a.employee->name, "", ""},
                                                  taken, -static_cast<long long>(c->weeks));
                std::vector<Cell> exported = printed;
                exported[0] = "ADJUSTMENT";
                exported[1] = adjustment_csv_label(*c, *a.employee);
                exported[2] = "";
                sheet.add_to(sums, printed);
                sheet.block({"ADJUSTMENT: " + c->adjustment_label(), sheet.print_cells(printed)});
                sheet.add_csv(sheet.csv_texts(exported));
            }
        }
        sheet.sums("ADJUSTMENTS", sums);
        sheet.sums("THIS QUARTER'S CHECKS", own, true, false);
    }
    return sheet.finish(q_name(q, "REG"));
}

// Form 941, Employer's Quarterly Federal Tax Return (1989 edition): line 1 (the first quarter
// only) the number of employees in the pay period that includes March 12, from the check
// register; line 2 wages, tips and other compensation subject to withholding (the gross less the
// quarter's 401(k) deferrals), line 3 income tax withheld, line 6a taxable social security wages
// and line 6b taxable tips (the deferrals kept in), each times the combined employer and
// employee rate of 15.02 %, line 7 their total. Form-1099 payees are not employees: their
// payments are shown apart and enter no line. The quarter's deferrals, when there are any, are
// shown under the lines.
//
// The table and lines 2, 3, 6a, 6b and 7 are the quarter's own checks: the year-to-date figures
// of the quarter with the reversals of checks of reported quarters voided in it taken out. Those
// checks are listed as adjustments, each with what its reversal takes from the columns (worked
// out as the difference it makes to the employee's figures, so that the social security wage
// base holds), and enter line 4 (income tax) and line 8 (social security taxes at 15.02 % of the
// wages and tips they take back); lines 5 and 9 are the adjusted totals. The adjusted totals of
// the columns are the quarter's year-to-date figures.
Report federal_quarterly(const Books& books, const Register& reg, int q,
                         const ReportContext& context) {
    const common::CommonBlock& b = context.block;
    Sheet sheet(context, "EMPLOYER'S QUARTERLY FEDERAL TAX RETURN FIGURES (FORM 941)",
                quarter_subtitle(q, context),
                {csv_only("EMP"), text("SSN", 10), text("NAME", 30),
                 amount("WAGES, TIPS & OTHER COMP.", 26), amount("FED. INCOME TAX", 16),
                 amount("TAXABLE SS WAGES", 17), amount("TAXABLE SS TIPS", 16),
                 amount("FICA WITHHELD", 16), csv_only("401(K) DEFERRALS", Kind::kAmount)});
    const std::vector<EmployeeAdjustments> adjustments = adjustments_of(books, reg, q);
    auto own = [&](const EmployeeBooks& e) {
        return with_adjustments(e, adjustments_for(adjustments, e), 0, q);
    };
    auto figures = [&](const EmployeeBooks& e) {
        return std::array<long long, 6>{e.income_tax_wages(b, q), e.quarter(kFederalTax, q),
                                        e.fica_wages(q),          e.fica_tips(q),
                                        e.quarter(kFica, q),      e.deferrals(b, q)};
    };
    // An adjustment's wages are what its reversal takes, not held at 0 as a quarter's are: a
    // quarter that holds nothing but reversals is below 0.
    auto adjustment_basis = [&](const EmployeeBooks& e) {
        std::array<long long, 6> v = figures(e);
        v[0] = e.quarter(kGross, q) - e.deferrals(b, q);
        return v;
    };
    auto cells = [](std::vector<Cell> texts, const std::array<long long, 6>& v) {
        for (long long amount : v) texts.emplace_back(amount);
        return texts;
    };
    long long paid_1099 = 0;
    int damaged = each_employee(
        sheet, books,
        [&](const EmployeeBooks& e) {
            const EmployeeBooks paid = own(e);
            if (e.form_1099 && paid.paid_in(q)) paid_1099 += paid.quarter(kGross, q);
            return !e.form_1099 && paid.paid_in(q);
        },
        [&](const EmployeeBooks& e) {
            sheet.row(cells({common::rtrim(e.number), e.ssn, e.name}, figures(own(e))));
        });
    sheet.totals("TOTALS");
    damaged_note(sheet, damaged);
    std::vector<long long> adjusted(sheet.totals().size(), 0);
    bool any_adjustment = false;
    for (const EmployeeAdjustments& a : adjustments) {
        if (a.employee->form_1099) continue;
        if (!any_adjustment) sheet.block({"", std::string(kAdjustmentsHeading) + " (LINES 4, 8)"});
        any_adjustment = true;
        for (std::size_t i = 0; i < a.checks.size(); ++i) {
            const std::vector<Cell> row =
                cells({"ADJUSTMENT", adjustment_csv_label(*a.checks[i], *a.employee), ""},
                      adjustment_figures(*a.employee, a, i, q, adjustment_basis));
            std::vector<Cell> printed = row;
            printed[1] = a.employee->ssn;
            printed[2] = a.employee->name;
            sheet.add_to(adjusted, row);
            sheet.block(
                {"ADJUSTMENT: " + a.checks[i]->adjustment_label(), sheet.print_cells(printed)});
            sheet.add_csv(sheet.csv_texts(row));
        }
    }
    std::vector<long long> with = sheet.totals();
    for (std::size_t i = 0; i < with.size(); ++i) with[i] += adjusted[i];
    if (any_adjustment) {
        sheet.sums("ADJUSTMENTS", adjusted);
        sheet.sums("ADJUSTED TOTALS", with, true, false);
    }
    const long long wages = sheet.total(3), income_tax = sheet.total(4);
    const long long ss_wages = sheet.total(5), ss_tips = sheet.total(6);
    const long long deferrals = sheet.total(8);
    const long long tax_6a = rate_of(ss_wages, kCombinedFicaRate);
    const long long tax_6b = rate_of(ss_tips, kCombinedFicaRate);
    const long long line_4 = adjusted[4];
    const long long line_8 =
        rate_of(adjusted[5], kCombinedFicaRate) + rate_of(adjusted[6], kCombinedFicaRate);
    const long long withheld = with[7];
    sheet.block({""});
    if (q == 1)
        count_line(sheet, "LINE 1", "NUMBER OF EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12",
                   employees_paid_for(reg, books, day_1989(3, 12)));
    form_line(sheet, "LINE 2",
              "TOTAL WAGES AND TIPS SUBJECT TO WITHHOLDING, PLUS OTHER COMPENSATION", wages);
    form_line(sheet, "LINE 3", "TOTAL INCOME TAX WITHHELD FROM WAGES AND TIPS", income_tax);
    form_line(sheet, "LINE 4",
              "ADJUSTMENT OF WITHHELD INCOME TAX FOR PRECEDING QUARTERS OF THE YEAR", line_4);
    form_line(sheet, "LINE 5", "ADJUSTED TOTAL OF INCOME TAX WITHHELD (LINES 3 AND 4)",
              income_tax + line_4);
    form_line(sheet, "LINE 6a",
              "TAXABLE SOCIAL SECURITY WAGES " + decimal_text(ss_wages) + " X 15.02%", tax_6a);
    form_line(sheet, "LINE 6b", "TAXABLE TIPS REPORTED " + decimal_text(ss_tips) + " X 15.02%",
              tax_6b);
    form_line(sheet, "LINE 7", "TOTAL SOCIAL SECURITY TAXES (LINES 6a AND 6b)", tax_6a + tax_6b);
    form_line(sheet, "LINE 8",
              "ADJUSTMENT OF SOCIAL SECURITY TAXES (WAGES " + decimal_text(adjusted[5]) +
                  ", TIPS " + decimal_text(adjusted[6]) + " X 15.02%)",
              line_8);
    form_line(sheet, "LINE 9", "ADJUSTED TOTAL OF SOCIAL SECURITY TAXES (LINES 7 AND 8)",
              tax_6a + tax_6b + line_8);
    form_line(sheet, "", "SOCIAL SECURITY TAX WITHHELD FROM EMPLOYEES (FICA)", withheld);
    form_line(sheet, "", "DIFFERENCE: LINE 9 LESS THE TAX WITHHELD (EMPLOYER'S SHARE)",
              tax_6a + tax_6b + line_8 - withheld);
    if (deferrals != 0)
        form_line(sheet, "", "401(K) DEFERRALS THIS QUARTER (LEFT OUT OF LINE 2, NOT OF LINE 6a)",
                  deferrals);
    if (paid_1099 != 0)
        form_line(sheet, "", "PAID TO FORM 1099 PAYEES THIS QUARTER (NOT WAGES, IN NO LINE)",
                  paid_1099);
    return sheet.finish(q_name(q, "F941"));
}

// California DE 3, Quarterly Return: item A the number of employees in the pay period that
// includes the 12th of each month of the quarter, from the check register; item B total subject
// wages, item C UI taxable wages, item E the employer's UI contributions (the company's SUI rate
// times C), item E1 the employment training tax (the training rate times C), item F the
// employees' SDI withheld and item G the personal income tax withheld. Item D, the SDI taxable
// wages, is each SDI-withholding employee's gross of the quarter under the 21,900.00 base of the
// year. The table is the DE 6 quarterly wage report: each employee's SSN, name, total subject
// wages and PIT withheld. Subject wages and UI and SDI wages keep the 401(k) deferrals.
//
// As on the 941 figures, the table and items B to G are the quarter's own checks; the checks of
// reported quarters voided in it are listed as adjustments with what they take back, and their
// sums are shown apart from the items: they correct the quarter of each check.
Report california_quarterly(const Books& books, const Register& reg, int q,
                            const ReportContext& context) {
    const common::CommonBlock& b = context.block;
    Sheet sheet(
        context, "CALIFORNIA QUARTERLY RETURN (DE 3) AND WAGE REPORT (DE 6) FIGURES",
        quarter_subtitle(q, context),
        {csv_only("EMP"), text("SSN", 10), text("NAME", 30), amount("TOTAL SUBJECT WAGES", 20),
         amount("UI TAXABLE WAGES", 17), amount("SDI WITHHELD", 14), amount("PIT WITHHELD", 14)});
    const std::vector<EmployeeAdjustments> adjustments = adjustments_of(books, reg, q);
    auto own = [&](const EmployeeBooks& e) {
        return with_adjustments(e, adjustments_for(adjustments, e), 0, q);
    };
    // The four columns, then the SDI taxable wages of item D.
    auto figures = [q](const EmployeeBooks& e) {
        return std::array<long long, 5>{e.quarter(kGross, q), e.quarter(kSuiWages, q),
                                        e.quarter(kSdi, q), e.quarter(kStateTax, q),
                                        e.sdi_wages(q)};
    };
    auto cells = [](std::vector<Cell> texts, const std::array<long long, 5>& v) {
        for (std::size_t i = 0; i < 4; ++i) texts.emplace_back(v[i]);
        return texts;
    };
    long long sdi_wages = 0;
    int damaged = each_employee(
        sheet, books, [&](const EmployeeBooks& e) { return !e.form_1099 && own(e).paid_in(q); },
        [&](const EmployeeBooks& e) {
            const auto v = figures(own(e));
            sheet.row(cells({common::rtrim(e.number), e.ssn, e.name}, v));
            sdi_wages += v[4];
        });
    sheet.totals("TOTALS");
    damaged_note(sheet, damaged);
    std::vector<long long> adjusted(sheet.totals().size(), 0);
    long long adjusted_sdi_wages = 0;
    bool any_adjustment = false;
    for (const EmployeeAdjustments& a : adjustments) {
        if (a.employee->form_1099) continue;
        if (!any_adjustment) sheet.block({"", std::string(kAdjustmentsHeading)});
        any_adjustment = true;
        for (std::size_t i = 0; i < a.checks.size(); ++i) {
            const auto v = adjustment_figures(*a.employee, a, i, q, figures);
            const std::vector<Cell> row =
                cells({"ADJUSTMENT", adjustment_csv_label(*a.checks[i], *a.employee), ""}, v);
            std::vector<Cell> printed = row;
            printed[1] = a.employee->ssn;
            printed[2] = a.employee->name;
            sheet.add_to(adjusted, row);
            adjusted_sdi_wages += v[4];
            sheet.block(
                {"ADJUSTMENT: " + a.checks[i]->adjustment_label(), sheet.print_cells(printed)});
            sheet.add_csv(sheet.csv_texts(row));
        }
    }
    if (any_adjustment) {
        std::vector<long long> with = sheet.totals();
        for (std::size_t i = 0; i < with.size(); ++i) with[i] += adjusted[i];
        sheet.sums("ADJUSTMENTS", adjusted);
        sheet.sums("ADJUSTED TOTALS", with, true, false);
    }
    const long long subject = sheet.total(3), ui_wages = sheet.total(4);
    const long long sdi = sheet.total(5), pit = sheet.total(6);
    const long long ui = rate_of(ui_wages, b.sui_rate);
    const long long ett = rate_of(ui_wages, b.training_rate);
    sheet.block({""});
    static constexpr std::array<std::string_view, 12> kMonths = {
        "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    for (int m = 1; m <= 3; ++m) {
        const int month = (q - 1) * 3 + m;
        count_line(sheet, "DE 3 ITEM A " + std::to_string(m),
                   "EMPLOYEES IN THE PAY PERIOD THAT INCLUDES " +
                       std::string(kMonths[static_cast<std::size_t>(month - 1)]) + " 12",
                   employees_paid_for(reg, books, day_1989(month, 12)));
    }
    form_line(sheet, "DE 3 ITEM B", "TOTAL SUBJECT WAGES PAID THIS QUARTER", subject);
    form_line(sheet, "DE 3 ITEM C", "UNEMPLOYMENT INSURANCE (UI) TAXABLE WAGES", ui_wages);
    form_line(sheet, "DE 3 ITEM D", "STATE DISABILITY INSURANCE (SDI) TAXABLE WAGES", sdi_wages);
    form_line(sheet, "DE 3 ITEM E",
              "EMPLOYER'S UI CONTRIBUTIONS " + rate_percent(b.sui_rate) + " TIMES C", ui);
    form_line(sheet, "DE 3 ITEM E1",
              "EMPLOYMENT TRAINING TAX (ETT) " + rate_percent(b.training_rate) + " TIMES C", ett);
    form_line(sheet, "DE 3 ITEM F", "EMPLOYEE SDI CONTRIBUTIONS WITHHELD", sdi);
    form_line(sheet, "DE 3 ITEM G", "CALIFORNIA PERSONAL INCOME TAX (PIT) WITHHELD", pit);
    form_line(sheet, "", "TOTAL DUE THIS QUARTER (E + E1 + F + G)", ui + ett + sdi + pit);
    if (any_adjustment) {
        sheet.block({""});
        note_line(sheet,
                  "PRIOR-QUARTER ADJUSTMENTS, NOT IN ITEMS B TO G: THEY CORRECT THE QUARTER OF "
                  "EACH CHECK LISTED ABOVE",
                  2);
        form_line(sheet, "ADJ. ITEM B", "SUBJECT WAGES TAKEN BACK", adjusted[3]);
        form_line(sheet, "ADJ. ITEM C", "UI TAXABLE WAGES TAKEN BACK", adjusted[4]);
        form_line(sheet, "ADJ. ITEM D", "SDI TAXABLE WAGES TAKEN BACK", adjusted_sdi_wages);
        form_line(sheet, "ADJ. ITEM F", "SDI WITHHELD TAKEN BACK", adjusted[5]);
        form_line(sheet, "ADJ. ITEM G", "PIT WITHHELD TAKEN BACK", adjusted[6]);
    }
    return sheet.finish(q_name(q, "DE6"));
}

// The reconciliation of the quarter: for each employee the register's figures of the quarter
// (the checks posted to it that are not void, the checks of reported quarters voided into it
// taken back, the checks of it voided into a later quarter still in it) against the quarter's
// .YTD column, group by group in whole cents; every difference named with the checks behind it.
Report reconciliation(const Books& books, const Register& reg, int q,
                      const ReportContext& context) {
    static constexpr std::array<Group, 11> kGroups = {
        kGross, kFederalTax, kStateTax,   kFica,       kSdi,       kTips,
        kMeals, kDeduction1, kDeduction2, kDeduction3, kDeduction4};
    std::vector<Column> columns = {
        {"", 22, Kind::kText, true, false}, csv_only("EMP"), csv_only("NAME"), csv_only("FIGURES")};
    for (std::string_view h : {"GROSS", "FWT", "SWT", "FICA", "SDI", "TIPS", "MEALS", "DED. 1",
                               "DED. 2", "DED. 3", "DED. 4"})
        columns.push_back(amount(std::string(h), 10));
    columns.push_back(csv_only("CHECKS"));
    Sheet sheet(context, "RECONCILIATION OF THE CHECK REGISTER WITH THE YEAR-TO-DATE FILE",
                quarter_subtitle(q, context), columns);
    auto cells = [&](std::string label, std::string emp, std::string name, std::string figures,
                     const std::array<long long, kGroupCount>& v, std::string checks) {
        std::vector<Cell> out = {std::move(label), std::move(emp), std::move(name),
                                 std::move(figures)};
        for (Group g : kGroups) out.emplace_back(v[static_cast<std::size_t>(g)]);
        out.emplace_back(std::move(checks));
        return out;
    };
    const std::vector<Group> groups(kGroups.begin(), kGroups.end());
    const std::vector<EmployeeRegister> registers = by_employee(books, reg);
    std::array<long long, kGroupCount> register_total{}, ytd_total{};
    int differences = 0;
    // The employees (and checks of no employee) behind each group's difference of the totals.
    std::array<std::vector<std::string>, kGroupCount> total_behind;
    auto difference = [&](const std::string& text) {
        ++differences;
        for (std::string& line : wrapped("*** " + text)) sheet.block({line});
        sheet.add_csv({"DIFFERENCE", text});
    };
    for (const std::string& d : reg.damage) difference(d);
    // The record each employee number's checks go to: its first.
    std::map<std::string, std::size_t> first_record;
    for (std::size_t i = 0; i < books.employees.size(); ++i)
        first_record.emplace(books.employees[i].number, i);

    for (std::size_t i = 0; i < books.employees.size(); ++i) {
        const EmployeeBooks& e = books.employees[i];
        const std::vector<Contribution> in = registers[i].in(BooksFile::kYearToDate, q);
        // Checks of the quarter voided in it: posted and taken back, left out.
        std::vector<std::string> voided;
        for (const RegisterCheck& c : reg.checks)
            if (first_record.at(e.number) == i && c.employee_number == e.number && c.voided &&
                c.quarter == q && c.void_quarter == q && c.pays())
                voided.push_back(c.name());
        if (in.empty() && voided.empty() && (e.damaged() || !e.paid_in(q))) continue;
        if (e.damaged()) {
            difference(employee_label(e) + ": YEAR-TO-DATE RECORD DAMAGED, NOT RECONCILED - " +
                       [&] {
                           std::string faults;
                           for (const std::string& d : e.damage)
                               faults += (faults.empty() ? "" : "; ") + d;
                           return faults;
                       }());
            continue;
        }
        std::array<long long, kGroupCount> derived{};
        std::string checks_text, adjustments_text;
        std::vector<std::string> posted, still;
        for (const Contribution& c : in) {
            // A check of before the companion records voided in its own quarter: in and out.
            if (c.check->voided && c.check->void_quarter == c.check->quarter) continue;
            for (int g = 0; g < kGroupCount; ++g)
                derived[static_cast<std::size_t>(g)] += c.cents(static_cast<Group>(g));
            if (c.sign < 0)
                adjustments_text += "; ADJUSTMENT " + c.check->adjustment_label();
            else if (c.check->voided)
                still.push_back("CHECK " + c.check->name() + " VOIDED " + c.check->voided_on() +
                                ", TAKEN BACK IN Q" + std::to_string(c.check->void_quarter));
            else
                posted.push_back(c.check->name());
        }
        checks_text = posted.empty() ? "NO CHECKS" : (posted.size() == 1 ? "CHECK" : "CHECKS");
        for (const std::string& p : posted) checks_text += " " + p;
        if (!voided.empty()) {
            checks_text += "; VOIDED, LEFT OUT";
            for (const std::string& v : voided) checks_text += " " + v;
        }
        for (const std::string& s : still) checks_text += "; STILL IN THE QUARTER " + s;
        checks_text += adjustments_text;
        const auto held = quarter_amounts(e, q);
        for (int g = 0; g < kGroupCount; ++g) {
            register_total[static_cast<std::size_t>(g)] += derived[static_cast<std::size_t>(g)];
            ytd_total[static_cast<std::size_t>(g)] += held[static_cast<std::size_t>(g)];
        }
        const auto register_row =
            cells("REGISTER", common::rtrim(e.number), e.name, "REGISTER", derived, checks_text);
        const auto ytd_row =
            cells("YEAR-TO-DATE", common::rtrim(e.number), e.name, "YEAR-TO-DATE", held, "");
        std::vector<std::string> lines = wrapped(employee_label(e) + "   " + checks_text);
        lines.push_back(sheet.print_cells(register_row));
        lines.push_back(sheet.print_cells(ytd_row));
        sheet.block(std::move(lines));
        sheet.add_csv(sheet.csv_texts(register_row));
        sheet.add_csv(sheet.csv_texts(ytd_row));
        for (const Finding& f :
             compare(e, registers[i], BooksFile::kYearToDate, q, groups, false)) {
            difference("EMP " + common::rtrim(e.number) + " " + f.field + ": REGISTER " +
                       decimal_text(f.derived) + ", YEAR-TO-DATE " + decimal_text(f.held) +
                       ", DIFFERENCE " + decimal_text(f.held - f.derived) + " (" + behind_text(f) +
                       ")");
            for (int g = 0; g < kGroupCount; ++g)
                if (group_name(static_cast<Group>(g)) == f.field)
                    total_behind[static_cast<std::size_t>(g)].push_back(common::rtrim(e.number));
        }
        sheet.block({""});
    }

    // Checks of the quarter that no employee record holds, and checks no quarter can be told
    // for.
    for (const RegisterCheck& c : reg.checks) {
        if (!c.pays()) continue;
        const bool known = first_record.contains(c.employee_number);
        if (c.quarter == 0) {
            difference("CHECK " + c.name() + ": NO QUARTER (NO COMPANION RECORD, CHECK DATE \"" +
                       c.check_date + "\")");
            continue;
        }
        if (known || c.sign_in(q) == 0) continue;
        for (int g = 0; g < kGroupCount; ++g) {
            register_total[static_cast<std::size_t>(g)] +=
                c.sign_in(q) * c.cents[static_cast<std::size_t>(g)];
            if (c.cents[static_cast<std::size_t>(g)] != 0)
                total_behind[static_cast<std::size_t>(g)].push_back("CHECK " + c.name());
        }
        difference("CHECK " + c.name() + " OF Q" + std::to_string(q) + ": EMPLOYEE " +
                   common::rtrim(c.employee_number) + " IS NOT ON THE EMPLOYEE MASTER");
    }

    sheet.block({std::string(kWidth, '-')});
    sheet.row_apart(cells("TOTAL REGISTER", "TOTAL", "", "REGISTER", register_total, ""));
    sheet.row_apart(cells("TOTAL YEAR-TO-DATE", "TOTAL", "", "YEAR-TO-DATE", ytd_total, ""));
    for (Group g : kGroups) {
        const auto i = static_cast<std::size_t>(g);
        if (register_total[i] == ytd_total[i]) continue;
        // "EMP 0001 0004; CHECK 00099": the employees that differ, then checks of no employee.
        std::string employees, checks;
        for (const std::string& name : total_behind[i]) {
            if (name.starts_with("CHECK "))
                checks += (checks.empty() ? "" : "; ") + name;
            else
                employees += (employees.empty() ? "EMP " : " ") + name;
        }
        const std::string behind =
            employees + (!employees.empty() && !checks.empty() ? "; " : "") + checks;
        const std::string text = "TOTAL " + std::string(group_name(g)) + ": REGISTER " +
                                 decimal_text(register_total[i]) + ", YEAR-TO-DATE " +
                                 decimal_text(ytd_total[i]) + ", DIFFERENCE " +
                                 decimal_text(ytd_total[i] - register_total[i]) +
                                 (behind.empty() ? "" : " (" + behind + ")");
        for (std::string& line : wrapped("*** " + text)) sheet.block({line});
        sheet.add_csv({"DIFFERENCE", text});
    }
    sheet.block({""});
    note_line(sheet, differences == 0
                         ? "IN BALANCE: THE CHECK REGISTER AGREES WITH THE YEAR-TO-DATE FILE FOR "
                           "QUARTER " +
                               std::to_string(q)
                         : "OUT OF BALANCE: " + std::to_string(differences) +
                               " DIFFERENCE(S) NAMED ABOVE");
    if (!context.ledger_mark.empty()) {
        sheet.block({""});
        for (std::string& line : wrapped("LEDGER AT THIS REPORT: " + context.ledger_mark))
            sheet.block({line});
        sheet.add_csv({"LEDGER AT THIS REPORT: " + context.ledger_mark});
    }
    return sheet.finish(q_name(q, "REC"));
}

std::vector<Report> quarter_end_reports(const Books& books, const Register& reg, int quarter,
                                        const ReportContext& context) {
    return {quarterly_register(books, reg, quarter, context),
            federal_quarterly(books, reg, quarter, context),
            california_quarterly(books, reg, quarter, context),
            reconciliation(books, reg, quarter, context)};
}

namespace {

// Two boxes on a statement line: label and amount, twice.
std::string box_line(std::string_view left, long long left_cents, std::string_view right = {},
                     long long right_cents = 0) {
    std::string line = "    " + padded(left, 40) +
                       common::print_using(kFormAmount, {static_cast<double>(left_cents) / 100.0});
    if (!right.empty())
        line += "      " + padded(right, 40) +
                common::print_using(kFormAmount, {static_cast<double>(right_cents) / 100.0});
    return line;
}

constexpr std::string_view kDeferredBox = "BOX 17 DEFERRED COMPENSATION";

}  // namespace

// Form W-2, Wage and Tax Statement 1989, one per employee: box 10 wages, tips, other
// compensation (the gross less the 401(k) deferrals); box 9 federal income tax withheld; box 12
// social security wages; box 13 social security tips; box 11 social security tax withheld; box
// 17 deferred compensation, the year's 401(k) deferrals, printed beside box 13 when there are
// any; the state boxes: state wages, tips, etc. (as box 10) and state income tax; California
// SDI withheld. Form W-3, the transmittal, carries the number of statements and the same boxes
// totalled. Form-1099 payees get no statement. Deferrals over the year's limit are warned of.
Report wage_statements(const Books& books, const ReportContext& context) {
    const common::CommonBlock& b = context.block;
    Sheet sheet(
        context, "WAGE AND TAX STATEMENTS (FORM W-2)", year_subtitle(context),
        {csv_only("EMP"), csv_only("SSN"), csv_only("NAME"), csv_only("STREET"),
         csv_only("CITY STATE ZIP"), csv_only("TERMINATED"),
         csv_only("BOX 10 WAGES TIPS OTHER COMPENSATION", Kind::kAmount),
         csv_only("BOX 9 FEDERAL INCOME TAX WITHHELD", Kind::kAmount),
         csv_only("BOX 12 SOCIAL SECURITY WAGES", Kind::kAmount),
         csv_only("BOX 13 SOCIAL SECURITY TIPS", Kind::kAmount),
         csv_only("BOX 11 SOCIAL SECURITY TAX WITHHELD", Kind::kAmount),
         csv_only("STATE WAGES TIPS ETC", Kind::kAmount),
         csv_only("STATE INCOME TAX", Kind::kAmount), csv_only("CA SDI WITHHELD", Kind::kAmount),
         csv_only("BOX 17 DEFERRED COMPENSATION", Kind::kAmount)});
    const std::string employer = "EMPLOYER: " + padded(common::rtrim(b.company_name), 40) +
                                 "FEDERAL ID: " + padded(common::rtrim(b.federal_id), 20) +
                                 "STATE ID: " + common::rtrim(b.state_id);
    const std::string employer_address =
        "          " + common::rtrim(b.company_address) + ", " + common::rtrim(b.company_city);
    int statements = 0;
    int damaged = each_employee(
        sheet, books, [](const EmployeeBooks& e) { return !e.form_1099 && e.paid_in_year(); },
        [&](const EmployeeBooks& e) {
            ++statements;
            std::string who = "EMPLOYEE: " + padded(e.name, 40) + "SSN: " + padded(e.ssn, 16) +
                              "EMP " + common::rtrim(e.number);
            if (!e.termination_date.empty()) who += "   TERMINATED " + e.termination_date;
            const long long wages = e.income_tax_wages_year(b);
            const long long deferred = e.deferrals_year(b);
            sheet.row(
                {common::rtrim(e.number), e.ssn, e.name, e.street, e.city_line, e.termination_date,
                 wages, e.year(kFederalTax), e.fica_wages_year(), e.fica_tips_year(), e.year(kFica),
                 wages, e.year(kStateTax), e.year(kSdi), deferred},
                {std::string(kWidth, '-'), employer, employer_address, who,
                 "          " + e.street + ", " + e.city_line, "",
                 box_line("BOX 10 WAGES, TIPS, OTHER COMPENSATION", wages,
                          "BOX 9  FEDERAL INCOME TAX WITHHELD", e.year(kFederalTax)),
                 box_line("BOX 12 SOCIAL SECURITY WAGES", e.fica_wages_year(),
                          "BOX 11 SOCIAL SECURITY TAX WITHHELD", e.year(kFica)),
                 box_line("BOX 13 SOCIAL SECURITY TIPS", e.fica_tips_year(),
                          deferred != 0 ? kDeferredBox : "", deferred),
                 box_line("STATE WAGES, TIPS, ETC. (CA)", wages, "STATE INCOME TAX (CA)",
                          e.year(kStateTax)),
                 box_line("CA SDI WITHHELD", e.year(kSdi)), ""});
            if (deferred > kDeferralLimitCents)
                sheet.warning("WARNING: " + employee_label(e) + " - 401(K) DEFERRALS " +
                              decimal_text(deferred) + " PASS THE 1989 LIMIT OF " +
                              decimal_text(kDeferralLimitCents) + " BY " +
                              decimal_text(deferred - kDeferralLimitCents));
        });
    sheet.totals("TOTAL", false);
    damaged_note(sheet, damaged);
    sheet.new_page();
    sheet.block({"TRANSMITTAL OF WAGE AND TAX STATEMENTS (FORM W-3)", employer, employer_address,
                 "",
                 "    NUMBER OF STATEMENTS                    " +
                     common::print_using("##############", {statements}),
                 box_line("BOX 10 WAGES, TIPS, OTHER COMPENSATION", sheet.total(6),
                          "BOX 9  FEDERAL INCOME TAX WITHHELD", sheet.total(7)),
                 box_line("BOX 12 SOCIAL SECURITY WAGES", sheet.total(8),
                          "BOX 11 SOCIAL SECURITY TAX WITHHELD", sheet.total(10)),
                 box_line("BOX 13 SOCIAL SECURITY TIPS", sheet.total(9),
                          sheet.total(14) != 0 ? kDeferredBox : "", sheet.total(14)),
                 box_line("STATE WAGES, TIPS, ETC. (CA)", sheet.total(11), "STATE INCOME TAX (CA)",
                          sheet.total(12)),
                 box_line("CA SDI WITHHELD", sheet.total(13))});
    return sheet.finish("W2.CSV");
}

// Form 940, Employer's Annual Federal Unemployment (FUTA) Tax Return, Part I: line 1 total
// payments for services of employees; line 2 exempt payments, what the payroll counts no FUTA
// wages for (meals, and all the pay of an employee with withhold_fica "N"); line 3 payments over
// the first 7,000.00 to each employee, not counting exempt ones, which is line 1 less lines 2
// and 5; line 4 total exempt payments, lines 2 and 3; line 5 total taxable wages (the FUTA wages
// of the year-to-date file, the first 7,000.00 of each employee), so that line 5 is line 1 less
// line 4 as the form has it. Then the tax at the net rate of 0.8 % (6.2 % less the 5.4 %
// credit), and the record of quarterly liability. The 401(k) deferrals stay FUTA wages.
Report federal_unemployment(const Books& books, const ReportContext& context) {
    Sheet sheet(
        context, "EMPLOYER'S ANNUAL FEDERAL UNEMPLOYMENT TAX RETURN FIGURES (FORM 940)",
        year_subtitle(context),
        {csv_only("EMP"), text("SSN", 10), text("NAME", 24), amount("TOTAL PAYMENTS", 15),
         amount("FUTA WAGES Q1", 14), amount("FUTA WAGES Q2", 14), amount("FUTA WAGES Q3", 14),
         amount("FUTA WAGES Q4", 14), amount("TAXABLE WAGES", 15)});
    long long exempt = 0;
    int damaged = each_employee(
        sheet, books, [](const EmployeeBooks& e) { return !e.form_1099 && e.paid_in_year(); },
        [&](const EmployeeBooks& e) {
            sheet.row({common::rtrim(e.number), e.ssn, e.name, e.year(kGross),
                       e.quarter(kFutaWages, 1), e.quarter(kFutaWages, 2), e.quarter(kFutaWages, 3),
                       e.quarter(kFutaWages, 4), e.year(kFutaWages)});
            exempt += e.futa_exempt_payments_year();
        });
    sheet.totals("TOTALS");
    damaged_note(sheet, damaged);
    sheet.block({""});
    const long long payments = sheet.total(3), taxable = sheet.total(8);
    const long long over_base = payments - exempt - taxable;
    form_line(sheet, "PART I LINE 1", "TOTAL PAYMENTS FOR SERVICES OF EMPLOYEES", payments);
    form_line(sheet, "PART I LINE 2",
              "EXEMPT PAYMENTS (MEALS, AND THE PAY OF EMPLOYEES EXEMPT FROM FUTA)", exempt);
    form_line(sheet, "PART I LINE 3",
              "PAYMENTS OVER THE FIRST 7000.00 TO EACH EMPLOYEE (LINE 1 - LINE 2 - LINE 5)",
              over_base);
    form_line(sheet, "PART I LINE 4", "TOTAL EXEMPT PAYMENTS (LINES 2 AND 3)", exempt + over_base);
    form_line(sheet, "PART I LINE 5", "TOTAL TAXABLE WAGES (FIRST 7000.00 OF EACH EMPLOYEE)",
              sheet.total(8));
    form_line(sheet, "FUTA TAX",
              "TAXABLE WAGES " + decimal_text(sheet.total(8)) + " X 0.8% (NET RATE)",
              rate_of(sheet.total(8), kFutaNetRate));
    for (int q = 1; q <= 4; ++q)
        form_line(sheet, "LIABILITY Q" + std::to_string(q),
                  "QUARTER " + std::to_string(q) + " FUTA WAGES " +
                      decimal_text(sheet.total(static_cast<std::size_t>(3 + q))) + " X 0.8%",
                  rate_of(sheet.total(static_cast<std::size_t>(3 + q)), kFutaNetRate));
    return sheet.finish("F940.CSV");
}

// Form 1099-MISC, Miscellaneous Income 1989, for each payee marked form_1099 "1": box 7
// nonemployee compensation (the year's gross) and box 4 federal income tax withheld; the state
// income tax withheld beside them.
Report payees_1099(const Books& books, const ReportContext& context) {
    Sheet sheet(context, "FORM 1099 PAYEES (FORM 1099-MISC)", year_subtitle(context),
                {csv_only("EMP"), text("SSN", 10), text("NAME", 24), text("ADDRESS", 44),
                 amount("BOX 7 NONEMPL. COMP.", 20), amount("BOX 4 FED. TAX", 16),
                 amount("STATE TAX", 16)});
    int damaged = each_employee(
        sheet, books, [](const EmployeeBooks& e) { return e.form_1099 && e.paid_in_year(); },
        [&](const EmployeeBooks& e) {
            sheet.row({common::rtrim(e.number), e.ssn, e.name, e.street + ", " + e.city_line,
                       e.year(kGross), e.year(kFederalTax), e.year(kStateTax)});
        });
    sheet.totals("TOTALS");
    damaged_note(sheet, damaged);
    return sheet.finish("F1099.CSV");
}

std::vector<Report> year_end_reports(const Books& books, const ReportContext& context) {
    return {wage_statements(books, context), federal_unemployment(books, context),
            payees_1099(books, context)};
}

Report ytd_register(const Books& books, const ReportContext& context) {
    const common::CommonBlock& b = context.block;
    static constexpr std::array<std::string_view, 5> kPeriods = {"Q1", "Q2", "Q3", "Q4", "YEAR"};
    // Printed: a period column and one column a group; exported: one column a group and period.
    std::vector<Column> columns = {text("", 8),
                                   amount("GROSS", 11),
                                   amount("FWT", 10),
                                   amount("SWT", 10),
                                   amount("SDI", 9),
                                   amount("FICA", 10),
                                   amount("TIPS", 10),
                                   amount("MEALS", 10),
                                   amount("DEDUCTIONS", 11),
                                   amount("FUTA WAGES", 11),
                                   amount("SUI WAGES", 11),
                                   {"WEEKS", 6, Kind::kCount, true, false}};
    for (auto& c : columns) c.in_csv = false;
    const std::size_t printed_count = columns.size();
    for (std::string_view h : {"EMP", "SSN", "NAME", "FORM 1099", "TERMINATED"})
        columns.push_back(csv_only(std::string(h)));
    std::vector<std::string> groups;
    for (int g = 0; g < kGroupCount; ++g)
        groups.push_back(g >= kDeduction1 ? deduction_heading(b, g - kDeduction1 + 1)
                                          : std::string(group_name(static_cast<Group>(g))));
    for (const std::string& g : groups)
        for (std::string_view p : kPeriods)
            columns.push_back(csv_only(g + " " + std::string(p), Kind::kAmount));
    for (int q = 1; q <= 4; ++q)
        columns.push_back(csv_only("WEEKS Q" + std::to_string(q), Kind::kCount));
    Sheet sheet(context, "YEAR-TO-DATE EARNINGS REGISTER", year_subtitle(context), columns);

    std::array<std::array<long long, 11>, 5> period_totals{};
    auto period_cells = [&](const std::array<long long, 11>& v, std::string_view period) {
        std::vector<Cell> cells(columns.size(), Cell{std::string()});
        cells[0] = std::string(period);
        for (std::size_t i = 0; i < 11; ++i) cells[i + 1] = v[i];
        return cells;
    };
    int damaged = each_employee(
        sheet, books, [](const EmployeeBooks&) { return true; },
        [&](const EmployeeBooks& e) {
            std::vector<std::string> lines;
            std::string who = employee_label(e) + "   SSN " + e.ssn;
            if (e.form_1099) who += "   FORM 1099";
            if (!e.termination_date.empty()) who += "   TERMINATED " + e.termination_date;
            lines.push_back(who);
            for (std::size_t p = 0; p < 5; ++p) {
                std::array<long long, 11> v{};
                const std::array<Group, 7> money = {kGross, kFederalTax, kStateTax, kSdi,
                                                    kFica,  kTips,       kMeals};
                for (std::size_t i = 0; i < 7; ++i) v[i] = e.cents[money[i]][p];
                for (int d = 0; d < 4; ++d)
                    v[7] += e.cents[static_cast<std::size_t>(kDeduction1 + d)][p];
                v[8] = e.cents[kFutaWages][p];
                v[9] = e.cents[kSuiWages][p];
                // .YTD keeps no year column of weeks: the year row adds the quarters.
                v[10] = p < 4 ? e.weeks[p] : e.weeks[0] + e.weeks[1] + e.weeks[2] + e.weeks[3];
                for (std::size_t i = 0; i < 11; ++i) period_totals[p][i] += v[i];
                lines.push_back(sheet.print_cells(period_cells(v, kPeriods[p])));
            }
            lines.push_back("");
            sheet.block(std::move(lines));
            std::vector<Cell> cells(printed_count, Cell{std::string()});
            for (Cell c : std::initializer_list<Cell>{common::rtrim(e.number), e.ssn, e.name,
                                                      std::string(e.form_1099 ? "1" : ""),
                                                      e.termination_date})
                cells.push_back(c);
            for (int g = 0; g < kGroupCount; ++g)
                for (std::size_t p = 0; p < 5; ++p)
                    cells.push_back(e.cents[static_cast<std::size_t>(g)][p]);
            for (int w : e.weeks) cells.push_back(static_cast<long long>(w));
            sheet.csv_cells(cells);
        });
    std::vector<std::string> total_lines = {"TOTALS"};
    for (std::size_t p = 0; p < 5; ++p)
        total_lines.push_back(sheet.print_cells(period_cells(period_totals[p], kPeriods[p])));
    sheet.block(std::move(total_lines));
    sheet.totals("TOTAL", false);
    damaged_note(sheet, damaged);
    return sheet.finish("YTDREG.CSV");
}

// The verification of the books: what was read, every difference, what could not be verified,
// and the conclusion. VERIFY.CSV has a row per difference (its figures in their columns), per
// note, and the conclusion.
Report verification_report(const Verification& v, const ReportContext& context) {
    Sheet sheet(context, "VERIFICATION OF THE BOOKS (.YTD AND .BAK AGAINST THE CHECK REGISTER)",
                year_subtitle(context),
                {csv_only("FINDING"), csv_only("EMP"), csv_only("FILE"), csv_only("FIELD"),
                 csv_only("PERIOD"), csv_only("REGISTER"), csv_only("IN FILE"),
                 csv_only("DIFFERENCE"), csv_only("CHECKS"), csv_only("ENTRIES")});
    auto lines = [&](const std::string& text) {
        for (std::string& line : wrapped(text)) sheet.block({line});
    };
    if (!v.refused.empty()) {
        lines("NOT VERIFIED: " + v.refused);
        sheet.add_csv({"NOT VERIFIED: " + v.refused});
        return sheet.finish("VERIFY.CSV");
    }
    lines("CHECKS IN THE REGISTER: " + std::to_string(v.checks) + " (" + std::to_string(v.voided) +
          " VOID, " + std::to_string(v.without_companion) +
          " RECORDED BEFORE COMPANION RECORDS)   ENTRIES WAITING IN .PAY: " +
          std::to_string(v.entries) + "   EMPLOYEES: " + std::to_string(v.employees));
    sheet.block({""});
    if (!v.differences.empty()) sheet.block({"DIFFERENCES"});
    for (const Finding& f : v.differences) {
        lines(f.text);
        std::vector<std::string> row = {f.text, common::rtrim(f.employee), f.file, f.field};
        if (f.column != 0) {
            const bool weeks = f.field == "WEEKS";
            auto figure = [weeks](long long value) {
                return weeks ? std::to_string(value) : decimal_text(value);
            };
            row.push_back(f.column == 5 ? "YEAR" : "Q" + std::to_string(f.column));
            row.push_back(figure(f.derived));
            row.push_back(figure(f.held));
            row.push_back(figure(f.held - f.derived));
        } else {
            row.resize(8);
        }
        std::string checks, entries;
        for (const std::string& c : f.checks) checks += (checks.empty() ? "" : " ") + c;
        for (const std::string& e : f.entries) entries += (entries.empty() ? "" : " ") + e;
        row.push_back(checks);
        row.push_back(entries);
        sheet.add_csv(row);
    }
    if (!v.ledger_mark.empty()) {
        sheet.block({""});
        lines("LEDGER: " + v.ledger_mark);
        sheet.add_csv({"LEDGER: " + v.ledger_mark});
    }
    if (!v.notes.empty()) {
        if (!v.differences.empty()) sheet.block({""});
        sheet.block({"NOT VERIFIED"});
    }
    for (const std::string& note : v.notes) {
        lines(note);
        sheet.add_csv({"NOTE: " + note});
    }
    sheet.block({""});
    const std::string conclusion =
        v.in_balance() ? "IN BALANCE: .YTD AND .BAK AGREE WITH THE CHECK REGISTER" +
                             std::string(v.ledger_mark.empty() ? "" : " AND THE LEDGER")
                       : "OUT OF BALANCE: " + std::to_string(v.differences.size()) +
                             " DIFFERENCE(S) NAMED ABOVE";
    lines(conclusion);
    sheet.add_csv({conclusion});
    return sheet.finish("VERIFY.CSV");
}

std::vector<std::string> verification_summary(const Verification& v, std::size_t shown) {
    constexpr std::size_t kScreenWidth = 78;
    std::vector<std::string> lines;
    if (!v.refused.empty()) {
        std::string text = "NOT VERIFIED: " + v.refused;
        while (text.size() > kScreenWidth) {
            std::size_t cut = text.rfind(' ', kScreenWidth);
            if (cut == std::string::npos) cut = kScreenWidth;
            lines.push_back(text.substr(0, cut));
            text = text.substr(std::min(text.size(), cut + 1));
        }
        lines.push_back(text);
        return lines;
    }
    lines.push_back(v.in_balance() ? "IN BALANCE: .YTD AND .BAK AGREE WITH THE CHECK REGISTER" +
                                         std::string(v.ledger_mark.empty() ? "" : " AND THE LEDGER")
                                   : "OUT OF BALANCE: " + std::to_string(v.differences.size()) +
                                         " DIFFERENCE(S), ALL ON THE PRINTOUT");
    lines.push_back("CHECKS READ: " + std::to_string(v.checks) + " (" + std::to_string(v.voided) +
                    " VOID, " + std::to_string(v.without_companion) +
                    " BEFORE COMPANION RECORDS), ENTRIES IN .PAY: " + std::to_string(v.entries));
    if (!v.differences.empty()) lines.emplace_back();
    for (std::size_t i = 0; i < v.differences.size() && i < shown; ++i)
        lines.push_back(v.differences[i].text.substr(0, kScreenWidth));
    if (v.differences.size() > shown)
        lines.push_back("... AND " + std::to_string(v.differences.size() - shown) + " MORE");
    if (!v.notes.empty())
        lines.push_back(std::to_string(v.notes.size()) +
                        " NOTE(S) OF WHAT COULD NOT BE VERIFIED: SEE THE PRINTOUT");
    return lines;
}

}  // namespace qtr
