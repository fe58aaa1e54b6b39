// The three period registers from the check register: the check register (code 4), the
// individual pay record (5) and the workers' compensation register (6). The checks of the
// period are selected into the sort work file, sorted there and printed in its order with
// subtotals per group and a grand totals page. The check register then names, after its last
// totals line, every check of the period that was voided and reissued or is the reissue of
// one (their companion records' links), and writes those pairs to C:\EXPORT\REISSUE.CSV.
#include <cstring>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "common/companion.h"
#include "common/csv.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/print_mask.h"
#include "common/sort_file.h"
#include "lists/rosterls.h"
#include "platform/mapped_file.h"

namespace rosterls {

namespace {

namespace chk = common::chk;
namespace emp = common::emp;
using common::Outcome;

// One of the three registers: its sort key, its group and its texts.
struct RegisterKind {
    int code;
    std::string_view status_message;
    std::string_view title;  // followed by period_from, " TO ", period_to
    int width;               // of the title's centring and the rule under the column heads
    std::string_view heads[2];
    std::string_view totals_title;  // the register line of the grand totals page
    int totals_indent;
    int totals_trailing;
};

const RegisterKind kKinds[] = {
    {4,
     "PRINTING CHECK REGISTER, PLEASE WAIT...",
     "CHECK REGISTER FROM ",
     131,
     {"                                                                                       "
      "     TIPS &       DED'S",
      " NAME                  DATE   CHK #       GROSS        FWT      FICA       SWT       SDI"
      "    MEALS         1-4            NET   VOID"},
     "CHECK REGISTER FROM ",
     18,
     15},
    {5,
     "PRINTING INDIVIDUAL PAY REGISTER, PLEASE WAIT...",
     "INDIVIDUAL PAY RECORD FROM ",
     132,
     {"EMP#  NAME                  DATE   CHK #      -- HOURS / EARN ---           GROSS       "
      "BONUS    UNION     TIPS    MEALS",
      "                                            REG       OT        DT            FWT        "
      "FICA      SWT      SDI  DED 1-4         NET"},
     "INDIVIDUAL PAY REGISTER FROM ",
     15,
     15},
    {6,
     "PRINTING WORKERS COMPENSATION REGISTER, PLEASE WAIT...",
     "WORKERS COMPENSATION REGISTER FROM ",
     131,
     {"W/C   EMP.                          CHK.    CHK.                       REGULAR     OVERTIM"
      "E   DOUBLE TIME   TIPS      BONUS       ",
      "CODE  NO.   NAME                    NO.     DATE            GROSS       WAGES       WAGES "
      "      WAGES       MEALS     UNION   VOID"},
     "WORKERS COMPENSATION REGISTER FROM ",
     12,
     0},
};

// What the registers take from an employee record, looked up by employee number.
struct EmployeeInfo {
    std::string name;           // last name without trailing blanks, ", ", first initial, " ", M.I.
    bool union_member = false;  // second pay type "U"
};

// The employee index: the first record of each employee number, records 1 to the count.
class EmployeeIndex {
  public:
    EmployeeIndex(common::Kit& kit, long long count) {
        if (count <= 0) return;
        auto add = [&](const common::Record& record) {
            EmployeeInfo info;
            info.name = common::rtrim(record.text(emp::last_name)) + ", " +
                        std::string(record.text(emp::first_name).substr(0, 1)) + " " +
                        std::string(record.text(emp::middle_initial));
            info.union_member = record.text(emp::pay_type_2) == "U";
            by_number_.emplace(std::string(record.text(emp::employee_number)), std::move(info));
            return false;
        };
        kit.trap(common::scan_employees(kit.disk(), kit.block(), count, add,
                                        [&](const platform::Status& s) { return !kit.trap(s); })
                     .status());
    }
    // The employee of a check; a blank name and pay type when no record holds the number.
    const EmployeeInfo& find(std::string_view number) const {
        auto it = by_number_.find(number);
        return it == by_number_.end() ? none_ : it->second;
    }

  private:
    struct Hash {  // looked up by a view of the check's bytes, no string made
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // emplace keeps the first record
    std::unordered_map<std::string, EmployeeInfo, Hash, std::equal_to<>> by_number_;
    EmployeeInfo none_;
};

// The check register through a read-only mapping: record r, blank past the end of the file.
class CheckRegister {
  public:
    explicit CheckRegister(common::Kit& kit) {
        auto map = platform::MappedFile::open_read(
            kit.disk(), common::data_file(kit.block(), common::ext::kChecks));
        if (kit.trap(map.status())) map_ = std::move(*map);
    }
    std::int64_t records(long long count) const {
        const auto length = static_cast<std::int64_t>(chk::layout().length());
        const auto in_file = (static_cast<std::int64_t>(map_.size()) + length - 1) / length;
        return count <= 0 ? 0 : std::min<std::int64_t>(count, in_file);
    }
    // Record r read into `into` (a check register record), its buffer kept.
    void read(std::int64_t r, common::Record& into) const {
        const std::size_t length = chk::layout().length();
        const std::size_t from = static_cast<std::size_t>(r - 1) * length;
        if (r < 1 || from >= map_.size()) {
            into.assign({});
            return;
        }
        const std::size_t have = std::min(length, map_.size() - from);
        into.assign(std::string_view(map_.bytes().data() + from, have));
    }
    // Record r as a record of its own.
    common::Record record(std::int64_t r) const {
        common::Record check(chk::layout());
        read(r, check);
        return check;
    }
    // Record r asked of the memory ahead of its reading: the registers read in the sort's
    // order, from all over the file.
    void prefetch(std::int64_t r) const {
        const std::size_t length = chk::layout().length();
        const std::size_t from = static_cast<std::size_t>(r - 1) * length;
        if (r < 1 || from + length > map_.size()) return;
        const char* at = map_.bytes().data() + from;
        for (std::size_t line = 0; line < length + 63; line += 64)
            __builtin_prefetch(at + std::min(line, length - 1));
    }
    std::string_view date(std::int64_t r) const {
        const std::size_t from = static_cast<std::size_t>(r - 1) * chk::layout().length();
        const std::size_t width = chk::layout().width(chk::check_date);
        if (from + width > map_.size()) return "        ";
        return {map_.bytes().data() + from, width};
    }

  private:
    platform::MappedFile map_;
};

// The date key (date_key) of a check's eight-character date, YYMMDD, without a string made.
struct DateKey {
    explicit DateKey(std::string_view date) {
        if (date.size() != 8) {
            other = date_key(date);
            return;
        }
        std::memcpy(text, date.data() + 6, 2);
        std::memcpy(text + 2, date.data(), 2);
        std::memcpy(text + 4, date.data() + 3, 2);
    }
    std::string_view view() const { return other.empty() ? std::string_view(text, 6) : other; }
    char text[6];
    std::string other;  // a date of another length (a short file's blank record is 8 blanks)
};

// The sort key of a check, made in `key`.
void sort_key(int code, const common::Record& check, std::string& key) {
    key.clear();
    switch (code) {
        case 4:
            key = check.text(chk::check_number);
            break;
        case 5:
            key += check.text(chk::employee_number);
            key += DateKey(check.text(chk::check_date)).view();
            break;
        default:
            key += check.text(chk::wc_code);
            key += check.text(chk::employee_number);
            key += DateKey(check.text(chk::check_date)).view();
            key += check.text(chk::check_number);
            break;
    }
}

// The group of a check: a view of its record.
std::string_view group_of(int code, const common::Record& check) {
    switch (code) {
        case 4:
            return check.text(chk::check_date).substr(0, 2);
        case 5:
            return check.text(chk::employee_number);
        default:
            return check.text(chk::wc_code);
    }
}

struct Totals {
    double checks = 0, gross = 0, federal = 0, fica = 0, state = 0, sdi = 0, tips = 0, meals = 0,
           bonus = 0, union_dues = 0, net = 0, deductions = 0;
    double reg_hours = 0, ot_hours = 0, dt_hours = 0;
    double reg_earnings = 0, ot_earnings = 0, dt_earnings = 0;
    std::array<double, 4> deduction{};  // the grand set only
};

// The figures of one check as the registers print and add them.
struct CheckFigures {
    double gross, federal, fica, state, sdi, tips, meals, bonus, union_dues, net, deductions;
    double reg_hours, ot_hours, dt_hours, reg_earnings, ot_earnings, dt_earnings;
    std::array<double, 4> deduction;
};

CheckFigures figures(const common::Record& c, const EmployeeInfo& employee) {
    CheckFigures f{};
    f.gross = c.single(chk::gross);
    f.federal = c.single(chk::federal_tax);
    f.fica = c.single(chk::fica);
    f.state = c.single(chk::state_tax);
    f.sdi = c.single(chk::sdi);
    f.tips = c.single(chk::tips);
    f.meals = c.single(chk::meals);
    f.bonus = c.single(chk::bonus_amount);
    f.net = c.single(chk::net_pay);
    f.deduction = {c.single(chk::deduction_1), c.single(chk::deduction_2),
                   c.single(chk::deduction_3), c.single(chk::deduction_4)};
    f.deductions = f.deduction[0] + f.deduction[1] + f.deduction[2] + f.deduction[3];
    f.union_dues = employee.union_member ? f.deduction[3] : 0;
    f.reg_hours = c.int16(chk::reg_hours);
    f.ot_hours = c.int16(chk::ot_hours);
    f.dt_hours = c.int16(chk::dt_hours);
    f.reg_earnings = c.single(chk::reg_earnings);
    f.ot_earnings = c.single(chk::ot_earnings);
    f.dt_earnings = c.single(chk::dt_earnings);
    return f;
}

void add(Totals& t, const CheckFigures& f, bool single_deductions) {
    t.checks += 1;
    t.gross += f.gross;
    t.federal += f.federal;
    t.fica += f.fica;
    t.state += f.state;
    t.sdi += f.sdi;
    t.tips += f.tips;
    t.meals += f.meals;
    t.bonus += f.bonus;
    t.union_dues += f.union_dues;
    t.net += f.net;
    t.deductions += f.deductions;
    t.reg_hours += f.reg_hours;
    t.ot_hours += f.ot_hours;
    t.dt_hours += f.dt_hours;
    t.reg_earnings += f.reg_earnings;
    t.ot_earnings += f.ot_earnings;
    t.dt_earnings += f.dt_earnings;
    if (single_deductions)
        for (std::size_t i = 0; i < 4; ++i) t.deduction[i] += f.deduction[i];
}

constexpr std::string_view kDetail4 =
    R"( \                 \ \      \ \   \ ########.## #######.## ######.## ######.## ######.## ######.## ########.##   ########.##   \  \)";
constexpr std::string_view kDetail5a =
    R"(\  \  \                 \ \      \ \   \   ####.##   ####.##   ####.## #######.## ########.## #####.## #####.## #####.##            )";
constexpr std::string_view kDetail5b =
    R"(      \                            \    #######.## ######.## ######.## #######.## ########.## #####.## #####.## #####.## ########.##)";
constexpr std::string_view kDetail6a =
    R"(\  \  \  \  \                    \  \   \  \      \   ########.## ########.## ########.## ########.## #######.## #######.##   \  \)";
constexpr std::string_view kDetail6b =
    "                                                                                            "
    "          #######.## #######.##";

// A figure of the totals a line prints: one of them, or the sum of two.
struct Figure {
    Figure(double Totals::*one, double Totals::*added = nullptr)  // NOLINT: listed plainly
        : first(one), second(added) {}
    double of(const Totals& t) const { return second == nullptr ? t.*first : t.*first + t.*second; }
    double Totals::*first;
    double Totals::*second;
};

// A line of a register's totals: a print mask and the figures it prints (a mask without any is
// a text as it is), or, where `deduction_box` gives its indent, the box of the four deductions.
struct TotalsLine {
    TotalsLine(std::string_view text, std::vector<Figure> values = {})  // NOLINT: listed plainly
        : mask(text), figures(std::move(values)) {}
    std::string_view mask;
    std::vector<Figure> figures;
    int deduction_box = 0;
};

TotalsLine deduction_box_at(int indent) {
    TotalsLine line("");
    line.deduction_box = indent;
    return line;
}

using T = Totals;

// The sub-totals of a group, by register (codes 4, 5, 6).
const std::vector<TotalsLine> kSubtotals[] = {
    {
        {"                                    ----------- ---------- --------- "
         "--------- --------- --------- -----------   -----------"},
        {"                      SUB-TOTALS    ########.## #######.## ######.## ######.## "
         "######.## ######.## ########.##   ########.##",
         {&T::gross,
          &T::federal,
          &T::fica,
          &T::state,
          &T::sdi,
          {&T::meals, &T::tips},
          &T::deductions,
          &T::net}},
        {""},
    },
    {
        {"                                        ---------- --------- --------- "
         "---------- ----------- -------- -------- -------- -----------"},
        {"                                           ####.##   ####.##   ####.## "
         "#######.## ########.## #####.## #####.## #####.##            ",
         {&T::reg_hours, &T::ot_hours, &T::dt_hours, &T::gross, &T::bonus, &T::union_dues, &T::tips,
          &T::meals}},
        {"                 SUB-TOTALS             #######.## ######.## ######.## "
         "#######.## ########.## #####.## #####.## #####.## ########.##",
         {&T::reg_earnings, &T::ot_earnings, &T::dt_earnings, &T::federal, &T::fica, &T::state,
          &T::sdi, &T::deductions, &T::net}},
        {""},
    },
    {
        {"                                                      ----------- "
         "----------- ----------- ----------- ---------- ----------"},
        {"                                        SUB-TOTALS    ########.## ########.## "
         "########.## ########.## #######.## #######.##",
         {&T::gross, &T::reg_earnings, &T::ot_earnings, &T::dt_earnings, &T::tips, &T::bonus}},
        {kDetail6b, {&T::meals, &T::union_dues}},
        {""},
    },
};

// The grand totals under the page's heading, by register.
const std::vector<TotalsLine> kGrandTotals[] = {
    {
        {"                        NUMBER OF CHECKS:        #####", {&T::checks}},
        {""},
        {"                             GROSS WAGES: #########.##", {&T::gross}},
        {""},
        {"                           |---------------------------|"},
        {"                           | FEDERAL TAX: #########.## |", {&T::federal}},
        {"                           |        FICA: #########.## |", {&T::fica}},
        {"                           |   STATE TAX: #########.## |", {&T::state}},
        {"                           |         SDI: #########.## |", {&T::sdi}},
        {"                           |---------------------------|"},
        {""},
        {"                                 |---------------------|"},
        {"                                 |  TIPS: #########.## |", {&T::tips}},
        {"                                 | MEALS: #########.## |", {&T::meals}},
        {"                                 |---------------------|"},
        {""},
        deduction_box_at(23),
        {""},
        {"                                         -------------"},
        {"                           TOTAL NET PAY: #########.##", {&T::net}},
    },
    {
        {"      NUMBER OF CHECKS:        #####", {&T::checks}},
        {""},
        {"         REGULAR HOURS:   #######.##      REG EARNINGS: ########.##",
         {&T::reg_hours, &T::reg_earnings}},
        {"        OVERTIME HOURS:   #######.##       OT EARNINGS: ########.##",
         {&T::ot_hours, &T::ot_earnings}},
        {"      DOUBLETIME HOURS:   #######.##       DT EARNINGS: ########.##",
         {&T::dt_hours, &T::dt_earnings}},
        {""},
        {"                     GROSS WAGES: #########.##", {&T::gross}},
        {""},
        {"                   |---------------------------|"},
        {"                   | FEDERAL TAX: #########.## |", {&T::federal}},
        {"                   |        FICA: #########.## |", {&T::fica}},
        {"                   |   STATE TAX: #########.## |", {&T::state}},
        {"                   |         SDI: #########.## |", {&T::sdi}},
        {"                   |---------------------------|"},
        {""},
        {"                         |---------------------|"},
        {"                         |  TIPS: #########.## |", {&T::tips}},
        {"                         | BONUS: #########.## |", {&T::bonus}},
        {"                         | UNION: #########.## |", {&T::union_dues}},
        {"                         | MEALS: #########.## |", {&T::meals}},
        {"                         |---------------------|"},
        {""},
        deduction_box_at(15),
        {""},
        {"                   TOTAL NET PAY: #########.##", {&T::net}},
    },
    {
        {"                        NUMBER OF CHECKS:        #####", {&T::checks}},
        {""},
        {"                             GROSS WAGES: #########.##", {&T::gross}},
        {""},
        {"                     |---------------------------------|"},
        {"                     |REGULAR TIME WAGES: #########.## |", {&T::reg_earnings}},
        {"                     |   OVER TIME WAGES: #########.## |", {&T::ot_earnings}},
        {"                     | DOUBLE TIME WAGES: #########.## |", {&T::dt_earnings}},
        {"                     |---------------------------------|"},
        {""},
        {"                                 |---------------------|"},
        {"                                 | BONUS: #########.## |", {&T::bonus}},
        {"                                 |  TIPS: #########.## |", {&T::tips}},
        {"                                 | MEALS: #########.## |", {&T::meals}},
        {"                                 | UNION: #########.## |", {&T::union_dues}},
        {"                                 |---------------------|"},
    },
};

class Register {
  public:
    Register(Lists& lists, const RegisterKind& kind)
        : lists_(lists),
          out_(lists.report),
          kind_(kind),
          block_(lists.kit.block()),
          detail_a_(kind.code == 4   ? kDetail4
                    : kind.code == 5 ? kDetail5a
                                     : kDetail6a),
          detail_b_(kind.code == 5 ? kDetail5b : kDetail6b) {}

    void heading() {
        const std::string title =
            std::string(kind_.title) + block_.period_from + " TO " + block_.period_to;
        out_.company_heading(block_, lists_.kit.clock().now().date_text(), 110);
        out_.line(common::centred_text(title, kind_.width));
        out_.line();
        out_.line(kind_.heads[0]);
        out_.line(kind_.heads[1]);
        out_.line(std::string(static_cast<std::size_t>(kind_.width), '-'));
        out_.line();
    }

    void detail(const common::Record& c, const EmployeeInfo& employee, const CheckFigures& f) {
        const bool is_void = c.text(chk::void_flag) == "Y";
        const std::string_view check_date = c.text(chk::check_date);
        const std::string_view check_number = c.text(chk::check_number);
        switch (kind_.code) {
            case 4:
                out_.line_using(detail_a_, {employee.name, check_date, check_number, f.gross,
                                            f.federal, f.fica, f.state, f.sdi, f.tips + f.meals,
                                            f.deductions, f.net, is_void ? "VOID" : "    "});
                break;
            case 5:
                out_.line_using(detail_a_, {c.text(chk::employee_number), employee.name, check_date,
                                            check_number, f.reg_hours, f.ot_hours, f.dt_hours,
                                            f.gross, f.bonus, f.union_dues, f.tips, f.meals});
                out_.line_using(detail_b_, {is_void ? "(THIS CHECK HAS BEEN VOIDED" : "",
                                            f.reg_earnings, f.ot_earnings, f.dt_earnings, f.federal,
                                            f.fica, f.state, f.sdi, f.deductions, f.net});
                break;
            default:
                out_.line_using(detail_a_,
                                {c.text(chk::wc_code), c.text(chk::employee_number),
                                 std::string_view(employee.name).substr(0, 19), check_number,
                                 check_date, f.gross, f.reg_earnings, f.ot_earnings, f.dt_earnings,
                                 f.tips, f.bonus, is_void ? "VOID" : "    "});
                out_.line_using(detail_b_, {f.meals, f.union_dues});
                break;
        }
        out_.line_count += kind_.code == 4 ? 1 : 2;
    }

    // The sub-totals of a group, as many lines as the register's table has.
    void subtotals(const Totals& t) {
        const std::vector<TotalsLine>& lines = kSubtotals[kind_.code - 4];
        print_totals(lines, t);
        out_.line_count += static_cast<int>(lines.size());
    }

    // The grand totals page: a page of its own in normal print.
    void grand_totals(const Totals& t) {
        out_.form_feed(false);
        out_.normal();
        ++out_.page_number;
        out_.line();
        out_.line();
        std::string owners = "     " + block_.owners;
        common::put_at(owners, 60, "DATE: " + lists_.kit.clock().now().date_text());
        out_.line(owners);
        std::string company = "     " + block_.company_name;
        common::put_at(company, 60, common::print_using("PAGE: ###", {out_.page_number}));
        out_.line(company);
        out_.line();
        out_.line();
        out_.line(std::string(static_cast<std::size_t>(kind_.totals_indent), ' ') +
                  std::string(kind_.totals_title) + block_.period_from + " TO " + block_.period_to +
                  std::string(static_cast<std::size_t>(kind_.totals_trailing), ' '));
        for (int i = 0; i < 3; ++i) out_.line();
        out_.line("                         * * * GRAND TOTALS PAGE * * *");
        for (int i = 0; i < 5; ++i) out_.line();
        print_totals(kGrandTotals[kind_.code - 4], t);
    }

  private:
    // The lines of a totals table, each mask filled with its figures of `t`.
    void print_totals(const std::vector<TotalsLine>& lines, const Totals& t) {
        std::vector<common::MaskValue> values;
        for (const TotalsLine& line : lines) {
            if (line.deduction_box > 0) {
                deduction_box(t, static_cast<std::size_t>(line.deduction_box));
                continue;
            }
            values.clear();
            for (const Figure& figure : line.figures) values.emplace_back(figure.of(t));
            if (values.empty())
                out_.line(line.mask);
            else
                out_.line_using(line.mask, values);
        }
    }

    void deduction_box(const Totals& t, std::size_t indent) {
        const std::string border = std::string(indent, ' ') + "|-------------------------------|";
        out_.line(border);
        for (std::size_t i = 0; i < 4; ++i) {
            std::string name = block_.deduction_names[i];
            // The names are kept right-aligned in 15 characters; one that is not is aligned here.
            name = common::rtrim(name);
            if (name.size() < 15) name.insert(0, 15 - name.size(), ' ');
            out_.line(std::string(indent, ' ') + "| " + name.substr(0, 15) +
                      common::print_using(": #########.## |", {t.deduction[i]}));
        }
        out_.line(border);
    }

    Lists& lists_;
    common::ReportWriter& out_;
    const RegisterKind& kind_;
    const common::CommonBlock& block_;
    // The detail masks, compiled once: the check's line, and its second line (5 and 6).
    const common::PrintMask detail_a_;
    const common::PrintMask detail_b_;
};

// The companion records of the register, read one by one; none without the file.
class Companions {
  public:
    explicit Companions(common::Kit& kit) {
        const std::string path = common::data_file(kit.block(), common::ext::kCompanion);
        if (!kit.disk().probe(path)) return;
        auto opened = kit.disk().open_random(path, common::companion::kRecordLength);
        if (kit.trap(opened.status())) file_ = std::move(*opened);
    }
    common::companion::Companion of(std::int64_t voucher) const {
        std::string bytes;
        if (!file_.is_open() || !file_.read(voucher, bytes)) return {};
        return common::companion::decode(bytes);
    }

  private:
    platform::RecordFile file_;
};

// A check voided and the check that paid it again.
struct ReissuePair {
    std::int64_t voided = 0;
    std::int64_t reissue = 0;
};

// The pairs that a check of the period belongs to, in the order of the period's checks, and the
// line each such check gets after the totals.
struct Reissues {
    std::vector<ReissuePair> pairs;
    std::vector<std::string> lines;
};

Reissues reissues_of(const std::vector<std::int64_t>& vouchers, const CheckRegister& checks,
                     const Companions& companions, std::int64_t records) {
    Reissues found;
    std::set<std::pair<std::int64_t, std::int64_t>> seen;
    auto number = [&](std::int64_t voucher) {
        if (voucher < 1 || voucher > records) return "VOUCHER " + std::to_string(voucher);
        return std::string(checks.record(voucher).text(chk::check_number));
    };
    for (std::int64_t v : vouchers) {
        const common::companion::Companion c = companions.of(v);
        if (c.reissue_of <= 0 && c.reissued_as <= 0) continue;
        const common::Record check = checks.record(v);
        std::string line = "     CHECK " + std::string(check.text(chk::check_number)) + "  " +
                           std::string(check.text(chk::check_date)) + "  EMP " +
                           std::string(check.text(chk::employee_number)) + "  ";
        if (c.reissue_of > 0) line += "REISSUE OF " + number(c.reissue_of);
        if (c.reissue_of > 0 && c.reissued_as > 0) line += ", ";
        if (c.reissued_as > 0) line += "REISSUED AS " + number(c.reissued_as);
        found.lines.push_back(std::move(line));
        for (ReissuePair pair : {ReissuePair{c.reissue_of, v}, ReissuePair{v, c.reissued_as}})
            if (pair.voided > 0 && pair.reissue > 0 &&
                seen.insert({pair.voided, pair.reissue}).second)
                found.pairs.push_back(pair);
    }
    return found;
}

// REISSUE.CSV: a row for each pair, the voided check and its reissue, and a TOTAL row with
// their count and the net pay the reissues paid.
std::string reissue_csv(const Reissues& reissues, const CheckRegister& checks,
                        const EmployeeIndex& employees, std::int64_t records) {
    std::string csv =
        common::csv_row({"VOIDED CHECK", "VOIDED VOUCHER", "VOIDED CHECK DATE", "EMPLOYEE", "NAME",
                         "REISSUE CHECK", "REISSUE VOUCHER", "REISSUE CHECK DATE", "NET PAY"});
    long long total = 0;
    auto known = [&](std::int64_t voucher) { return voucher >= 1 && voucher <= records; };
    for (const ReissuePair& pair : reissues.pairs) {
        const common::Record voided = checks.record(pair.voided);
        const common::Record reissue = checks.record(pair.reissue);
        const long long net =
            known(pair.reissue) ? common::whole_cents(reissue.single(chk::net_pay)) : 0;
        total += net;
        const std::string employee(voided.text(chk::employee_number));
        csv += common::csv_row(
            {known(pair.voided) ? std::string(voided.text(chk::check_number)) : "",
             std::to_string(pair.voided),
             known(pair.voided) ? std::string(voided.text(chk::check_date)) : "", employee,
             employees.find(employee).name,
             known(pair.reissue) ? std::string(reissue.text(chk::check_number)) : "",
             std::to_string(pair.reissue),
             known(pair.reissue) ? std::string(reissue.text(chk::check_date)) : "",
             common::csv_amount(net)});
    }
    csv += common::csv_row({"TOTAL", std::to_string(reissues.pairs.size()), "", "", "", "", "", "",
                            common::csv_amount(total)});
    return csv;
}

constexpr int kTotalsPageLines = 60;

}  // namespace

Outcome print_register(Lists& lists, int code) {
    common::Kit& kit = lists.kit;
    const common::CommonBlock& block = kit.block();
    const RegisterKind& kind = kKinds[code - 4];
    const std::string first_key = date_key(block.period_from);
    const std::string last_key = date_key(block.period_to);

    EmployeeIndex employees(kit, lists.employee_count);
    CheckRegister checks(kit);
    const std::int64_t records = checks.records(lists.register_count);
    auto in_period = [&](std::int64_t r) {
        const DateKey date(checks.date(r));
        const std::string_view key = date.view();
        return key >= first_key && key <= last_key;
    };
    // Selection: the count first, so that the work file is made as long as it needs to be.
    std::int64_t n = 0;
    for (std::int64_t r = 1; r <= records; ++r) {
        kit.refresh();
        if (in_period(r)) ++n;
    }
    const std::string sort_path = common::data_file(block, common::ext::kSort);
    common::SortWorkFile sorted;
    auto created = common::SortWorkFile::create(kit.disk(), sort_path, n);
    if (!kit.trap(created.status()))
        n = 0;
    else
        sorted = std::move(*created);
    common::Record check(chk::layout());
    std::string key;
    for (std::int64_t r = 1, p = 0; r <= records && p < n; ++r) {
        if (!in_period(r)) continue;
        checks.read(r, check);
        sort_key(code, check, key);
        sorted.set(++p, key, r);
    }
    sorted.sort();

    common::ReportWriter& out = lists.report;
    out.line_count = 56;
    out.page_number = 0;
    kit.print_centred(12, kind.status_message);
    kit.refresh(true);

    auto hand_back = [&]() {
        kit.trap(sorted.close());
        kit.trap(kit.disk().remove(sort_path));
        return Outcome::hand_over(common::program::kMain, common::code::main::kMiscReports);
    };
    if (n == 0) {
        kit.cls();
        kit.print_centred(12, "THERE IS NO DATA FOR THIS PERIOD");
        kit.print_centred(13, "PRESS ANY KEY TO CONTINUE...");
        kit.wait_key();
        return hand_back();
    }

    Register report(lists, kind);
    Totals group, grand;
    std::string previous_group;
    std::vector<std::int64_t> printed;  // the vouchers in the order they print
    out.condensed();
    for (std::int64_t p = 1; p <= n; ++p) {
        kit.refresh();
        printed.push_back(sorted.register_record(p));
        constexpr std::int64_t kAhead = 8;  // checks asked of the memory before their turn
        if (p + kAhead <= n) checks.prefetch(sorted.register_record(p + kAhead));
        checks.read(sorted.register_record(p), check);
        const std::string_view this_group = group_of(code, check);
        if (p > 1 && this_group != previous_group) {
            report.subtotals(group);
            group = Totals{};
        }
        previous_group = this_group;
        if (out.line_count >= 54) {
            ++out.page_number;
            out.line_count = 0;
            out.form_feed(false);
            report.heading();
            out.line_count += 10;
        }
        const EmployeeInfo& employee = employees.find(check.text(chk::employee_number));
        const CheckFigures f = figures(check, employee);
        report.detail(check, employee, f);
        if (check.text(chk::void_flag) == "N") {
            add(group, f, false);
            add(grand, f, true);
        }
    }
    report.subtotals(group);
    report.grand_totals(grand);
    std::string csv_failure;
    if (code == 4) {
        const Reissues reissues = reissues_of(printed, checks, Companions(kit), records);
        if (!reissues.lines.empty()) {
            // Under the totals, on as many pages as they take.
            int on_page = 40;
            out.line();
            out.line("                         * * * REISSUED CHECKS * * *");
            out.line();
            for (const std::string& line : reissues.lines) {
                if (on_page++ >= kTotalsPageLines) {
                    out.form_feed(false);
                    out.line("                   * * * REISSUED CHECKS (CONTINUED) * * *");
                    out.line();
                    on_page = 2;
                }
                out.line(line);
            }
        }
        const std::string folder = common::export_folder(block.data_path);
        platform::Status made = kit.disk().make_dir(folder.substr(0, folder.size() - 1));
        platform::Status written =
            made || made.error() == platform::dos_error::kPathFileAccessError
                ? kit.disk().write_bytes_atomic(folder + "REISSUE.CSV",
                                                reissue_csv(reissues, checks, employees, records))
                : made;
        if (!written)
            csv_failure = folder + "REISSUE.CSV NOT WRITTEN (ERROR" +
                          common::basic_str(written.error()) + ")";
    }
    out.form_feed(false);
    out.finish();
    if (!csv_failure.empty()) {
        kit.cls();
        kit.print_centred(12, csv_failure);
        kit.print_centred(13, "PRESS ANY KEY TO CONTINUE...");
        kit.wait_key();
    }
    return hand_back();
}

}  // namespace rosterls
