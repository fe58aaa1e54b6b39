// The ledger on a temporary drive: the lines a few write groups leave (opening, moves, chain),
// the verifier on an edited, removed, swapped or cut line and on files edited by hand, groups
// that fail at each write or are stopped after each write, and DELETE YTD closing the year.
#include "common/ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "platform/clock.h"
#include "platform/sha256.h"
#include "platform/test_disks.h"
#include "tests/unit/data_drive.h"

namespace {

using Kind = common::LedgerFinding::Kind;
using platform::DiskOp;
namespace chk = common::chk;
namespace ytd = common::ytd;

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::string employee(const std::string& number, const std::string& last_name) {
    common::Record record(common::emp::layout());
    record.set_text(common::emp::employee_number, number);
    record.set_text(common::emp::last_name, last_name);
    record.set_text(common::emp::ssn, "123456789");
    return record.bytes();
}

std::string check(const std::string& number, const std::string& employee_number, double gross,
                  const char* date = "06-16-89") {
    common::Record record(chk::layout());
    record.set_text(chk::check_date, date);
    for (std::size_t field :
         {chk::gross, chk::federal_tax, chk::fica, chk::state_tax, chk::sdi, chk::tips, chk::meals,
          chk::deduction_1, chk::deduction_2, chk::deduction_3, chk::deduction_4, chk::net_pay,
          chk::reg_earnings, chk::ot_earnings, chk::dt_earnings, chk::bonus_amount})
        record.set_single(field, 0);
    record.set_single(chk::gross, gross);
    record.set_text(chk::void_flag, "N");
    record.set_text(chk::employee_number, employee_number);
    record.set_text(chk::check_number, number);
    for (std::size_t field : {chk::reg_hours, chk::ot_hours, chk::dt_hours})
        record.set_int16(field, 0);
    return record.bytes();
}

ytd::Amounts pay(double gross, double federal = 0, double deduction_1 = 0) {
    ytd::Amounts amounts;
    amounts.gross = gross;
    amounts.federal_tax = federal;
    amounts.deductions[0] = deduction_1;
    return amounts;
}

common::Record posted(const common::Record& from, int quarter, const ytd::Amounts& amounts,
                      int weeks) {
    common::Record record = from;
    EXPECT_TRUE(ytd::post_amounts(record, quarter, amounts, weeks));
    return record;
}

// Employee 0012 (record 1) with 100.00 paid in the first quarter by check 01001, and employee
// 0007 (record 2) with nothing yet: history from before the ledger.
struct Company {
    Company() {
        d.put("EMP", employee("0012", "JONES") + employee("0007", "SMITH"));
        const common::Record blank(ytd::layout());
        first = posted(blank, 1, pay(100), 1);
        d.put("YTD", first.bytes() + blank.bytes());
        d.put("BAK", first.bytes() + blank.bytes());
        d.put("CHK", check("01001", "0012", 100, "03-31-89"));
    }

    std::unique_ptr<common::WriteGroup> group(const platform::Disk& disk, std::string name) {
        auto made = std::make_unique<common::WriteGroup>(disk, d.block, std::move(name));
        made->set_clock(clock);
        return made;
    }

    platform::Status put_record(const platform::Disk& disk, std::string_view extension,
                                std::int64_t n, const common::Record& record) {
        return common::write_data_record(disk, d.block, extension, n, record);
    }

    data_drive::DataDrive d;
    platform::VirtualClock clock{platform::DateTime{1989, 6, 15, 10, 30, 0}};
    common::Record first;
};

const common::Record kEntered = posted(common::Record(ytd::layout()), 2, pay(515, 60.25, 12.5), 1);
const std::string kCheck = check("01002", "0007", 515);

// The steps of a day, each one write group.
struct Step {
    const char* name;
    std::function<platform::Status(Company&, const platform::Disk&)> writes;
};

std::string voided_check() {
    common::Record record(chk::layout(), kCheck);
    chk::mark_void(record);
    return record.bytes();
}

const std::vector<Step> kDay = {
    {"ENTER PAYROLL FOR EMPLOYEE 0007",
     [](Company& c, const platform::Disk& g) { return c.put_record(g, "BAK", 2, kEntered); }},
    {"PAYROLL RUN CHECK 01002",
     [](Company& c, const platform::Disk& g) {
         return c.put_record(g, "CHK", 2, common::Record(chk::layout(), kCheck));
     }},
    // The close replaces .YTD whole by the working copy.
    {"PAYROLL RUN CLOSE",
     [](Company& c, const platform::Disk& g) {
         return g.copy(common::data_file(c.d.block, "BAK"), common::data_file(c.d.block, "YTD"));
     }},
    // The blank records a new employee starts with move nothing.
    {"ADD EMPLOYEE 0003",
     [](Company& c, const platform::Disk& g) {
         platform::Status s = c.put_record(
             g, "EMP", 3, common::Record(common::emp::layout(), employee("0003", "X")));
         if (s) s = c.put_record(g, "YTD", 3, common::Record(ytd::layout()));
         if (s) s = c.put_record(g, "BAK", 3, common::Record(ytd::layout()));
         return s;
     }},
    {"VOID CHECK 01002",
     [](Company& c, const platform::Disk& g) {
         platform::Status s =
             c.put_record(g, "CHK", 2, common::Record(chk::layout(), voided_check()));
         common::Record taken_back = kEntered;
         EXPECT_TRUE(ytd::remove_amounts(taken_back, 2, pay(515, 60.25, 12.5), 1));
         if (s) s = c.put_record(g, "YTD", 2, taken_back);
         if (s) s = c.put_record(g, "BAK", 2, taken_back);
         return s;
     }},
};

// Steps `from` to `to` (not included) of the day, a minute apart, each committed.
void work(Company& c, std::size_t from = 0, std::size_t to = kDay.size()) {
    for (std::size_t i = from; i < to; ++i) {
        auto group = c.group(c.d.disk, kDay[i].name);
        ASSERT_TRUE(kDay[i].writes(c, *group)) << kDay[i].name;
        platform::Status committed = group->commit();
        ASSERT_TRUE(committed) << kDay[i].name << ": " << committed.context();
        c.clock.advance(60);
    }
}

// The ledger's lines without their CR LF and their two digests, each checked for its chain:
// the digest of the line before (64 zeros first), then its own over all that comes before it.
std::vector<std::string> chained_lines(const std::string& ledger) {
    std::vector<std::string> lines;
    std::string before(64, '0');
    for (std::size_t at = 0; at < ledger.size();) {
        const std::size_t end = ledger.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without its CR LF: " << ledger.substr(at);
            break;
        }
        const std::string line = ledger.substr(at, end - at);
        at = end + 2;
        const std::size_t digest = line.rfind('|');
        const std::size_t link = line.rfind('|', digest - 1);
        EXPECT_EQ(line.substr(link + 1, digest - link - 1), before) << line;
        before = line.substr(digest + 1);
        EXPECT_EQ(before, platform::Sha256::of(line.substr(0, digest))) << line;
        lines.push_back(line.substr(0, link));
    }
    return lines;
}

std::string digest_of_last_line(const std::string& ledger) {
    return ledger.substr(ledger.size() - 2 - 64, 64);
}

std::vector<std::string> finding_texts(const common::LedgerCheck& check) {
    std::vector<std::string> texts;
    for (const auto& f : check.findings) texts.push_back(f.text);
    return texts;
}

TEST(Ledger, EachGroupThatMovesMoneyLeavesOneLineOfItsMovesAfterTheOpening) {
    Company c;
    work(c);
    const std::string ledger = c.d.file("LDG");
    const std::string entered =
        "GROSS2=+51500,GROSS5=+51500,FED2=+6025,FED5=+6025,WEEKS2=+1,DED1_2=+1250,DED1_5=+1250";
    const std::string taken_back =
        "GROSS2=-51500,GROSS5=-51500,FED2=-6025,FED5=-6025,WEEKS2=-1,DED1_2=-1250,DED1_5=-1250";
    EXPECT_EQ(
        chained_lines(ledger),
        (std::vector<std::string>{
            // The opening, made by the first group: the figures and the register as they were.
            "1|06-15-1989|10:30:00|OPENING|0012||"
            "Y1:GROSS1=+10000,GROSS5=+10000,WEEKS1=+1;B1:GROSS1=+10000,GROSS5=+10000,WEEKS1=+1",
            "2|06-15-1989|10:30:00|OPENING|0012|01001|C1=" +
                hex(check("01001", "0012", 100, "03-31-89")),
            "3|06-15-1989|10:30:00|ENTER PAYROLL FOR EMPLOYEE 0007|0007||B2:" + entered,
            "4|06-15-1989|10:31:00|PAYROLL RUN CHECK 01002|0007|01002|C2=" + hex(kCheck),
            // The file replaced whole, compared record by record: only record 2 moved.
            "5|06-15-1989|10:32:00|PAYROLL RUN CLOSE|0007||Y2:" + entered,
            // ADD EMPLOYEE 0003 at 10:33 moved nothing.
            "6|06-15-1989|10:34:00|VOID CHECK 01002|0007|01002|Y2:" + taken_back +
                ";B2:" + taken_back + ";C2=" + hex(voided_check()),
        }));
    // Nothing of the master but the employee numbers.
    EXPECT_EQ(ledger.find("JONES"), std::string::npos);
    EXPECT_EQ(ledger.find("123456789"), std::string::npos);

    const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
    EXPECT_TRUE(check.agrees()) << testing::PrintToString(finding_texts(check));
    EXPECT_EQ(check.lines, 6);
    EXPECT_EQ(check.last_sequence, 6);
    EXPECT_EQ(check.last_digest, digest_of_last_line(ledger));
}

TEST(Ledger, AGroupThatChangesNoMoneyFileOrNoFigureWritesNoLine) {
    Company c;
    work(c, 3, 4);  // ADD EMPLOYEE 0003 only
    EXPECT_FALSE(c.d.exists("LDG"));
    // The files hold history and no ledger proves it yet.
    const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_EQ(check.findings[0].kind, Kind::kNoLedger);
    EXPECT_EQ(check.findings[0].text,
              "NO LEDGER 000001.LDG: THE FIGURES AND CHECKS ON FILE ARE NOT PROVED");
    // Empty books need no ledger.
    data_drive::DataDrive empty;
    EXPECT_TRUE(common::verify_ledger(empty.disk, empty.block).agrees());
}

TEST(Ledger, AFigureBeyondAnyPayCountsAtItsBoundAndStillReadsBack) {
    // A deduction single can hold 10^38; its line must still read, and the replay agree.
    Company c;
    common::Record huge(ytd::layout());
    huge.set_single(ytd::deduction_field(1, 1), -1e30);
    c.d.put("BAK", c.first.bytes() + huge.bytes());
    huge.set_single(ytd::deduction_field(1, 1), 1e30);
    auto group = c.group(c.d.disk, "ENTER PAYROLL FOR EMPLOYEE 0007");
    ASSERT_TRUE(c.put_record(*group, "BAK", 2, huge));
    ASSERT_TRUE(group->commit());
    const std::vector<std::string> lines = chained_lines(c.d.file("LDG"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[1].ends_with("B2:DED1_1=-999999999999999")) << lines[1];
    EXPECT_TRUE(lines[3].ends_with("B2:DED1_1=+1999999999999998")) << lines[3];
    const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
    EXPECT_TRUE(check.agrees()) << testing::PrintToString(finding_texts(check));
}

// --- the chain --------------------------------------------------------------------------------

std::vector<std::string> split_lines(const std::string& ledger) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < ledger.size();) {
        const std::size_t end = ledger.find("\r\n", at);
        lines.push_back(ledger.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// A line's text with its own digest made again, as someone who knows the format would.
std::string signed_again(const std::string& line) {
    const std::size_t digest = line.rfind('|');
    return line.substr(0, digest + 1) + platform::Sha256::of(line.substr(0, digest));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct ChainFinding {
    Kind kind;
    std::int64_t line;
    std::int64_t sequence;
    std::string operation;
    bool operator==(const ChainFinding&) const = default;
};

void PrintTo(const ChainFinding& f, std::ostream* os) {
    *os << static_cast<int>(f.kind) << " line " << f.line << " #" << f.sequence << " "
        << f.operation;
}

TEST(Ledger, TheChainNamesAnEditedARemovedASwappedOrACutLine) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Lines&)> change;
        std::vector<ChainFinding> found;
    };
    const Case cases[] = {
        {"a figure edited",
         [](Lines& l) { l[2] = replaced(l[2], "GROSS2=+51500", "GROSS2=+61500"); },
         {{Kind::kEditedLine, 3, 3, "ENTER PAYROLL FOR EMPLOYEE 0007"}}},
        {"a figure edited and the line signed again",
         [](Lines& l) { l[2] = signed_again(replaced(l[2], "GROSS2=+51500", "GROSS2=+61500")); },
         {{Kind::kBrokenLink, 4, 4, "PAYROLL RUN CHECK 01002"}}},
        {"a line removed",
         [](Lines& l) { l.erase(l.begin() + 3); },
         {{Kind::kBrokenLink, 4, 5, "PAYROLL RUN CLOSE"}}},
        {"the first line removed",
         [](Lines& l) { l.erase(l.begin()); },
         {{Kind::kBrokenLink, 1, 2, "OPENING"}}},
        {"two lines swapped",
         [](Lines& l) { std::swap(l[3], l[4]); },
         {{Kind::kBrokenLink, 4, 5, "PAYROLL RUN CLOSE"},
          {Kind::kBrokenLink, 5, 4, "PAYROLL RUN CHECK 01002"},
          {Kind::kBrokenLink, 6, 6, "VOID CHECK 01002"}}},
        // The copy's digest is the line's own, so the line after it follows it.
        {"a line copied",
         [](Lines& l) { l.insert(l.begin() + 5, l[4]); },
         {{Kind::kBrokenLink, 6, 5, "PAYROLL RUN CLOSE"}}},
        // Nothing a report would print as a control byte is taken from a line.
        {"a control byte in an operation",
         [](Lines& l) { l[2] = signed_again(replaced(l[2], "ENTER", "\x1b[2J")); },
         {{Kind::kUnreadableLine, 3, 0, ""}}},
        {"the last line cut",
         [](Lines& l) { l.back().resize(l.back().size() - 10); },
         {{Kind::kUnreadableLine, 6, 0, ""}}},
    };
    Company c;
    work(c);
    const std::string ledger = c.d.file("LDG");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Lines lines = split_lines(ledger);
        k.change(lines);
        c.d.put("LDG", joined(lines));
        const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
        std::vector<ChainFinding> chain;
        for (const auto& f : check.findings)
            if (f.file == "000001.LDG") chain.push_back({f.kind, f.line, f.sequence, f.operation});
        EXPECT_EQ(chain, k.found) << testing::PrintToString(finding_texts(check));
    }
    c.d.put("LDG", ledger);
    EXPECT_TRUE(common::verify_ledger(c.d.disk, c.d.block).agrees());
}

TEST(Ledger, TheFindingsSayWhatIsWrongInWords) {
    Company c;
    work(c);
    const std::string ledger = c.d.file("LDG");
    std::vector<std::string> lines = split_lines(ledger);
    lines[2] = replaced(lines[2], "GROSS2=+51500", "GROSS2=+61500");
    lines.erase(lines.begin() + 3);
    c.d.put("LDG", joined(lines));
    EXPECT_EQ(finding_texts(common::verify_ledger(c.d.disk, c.d.block)),
              (std::vector<std::string>{
                  "000001.LDG LINE 3 (#3 ENTER PAYROLL FOR EMPLOYEE 0007): CHANGED SINCE IT WAS "
                  "WRITTEN (ITS DIGEST DOES NOT MATCH ITS TEXT)",
                  "000001.LDG LINE 4 (#5 PAYROLL RUN CLOSE): DOES NOT FOLLOW LINE 3 (#3) - A LINE "
                  "REMOVED, INSERTED OR MOVED",
                  // The edited line's figure replayed.
                  "000001.BAK RECORD 2 EMPLOYEE 0007 GROSS2: LEDGER 100.00, FILE 0.00",
              }));
}

TEST(Ledger, AFileEditedByHandIsNamedFieldByField) {
    Company c;
    work(c);
    // A hex editor over .YTD: employee 0012's first quarter 100.00 made 1100.00 (the year left).
    common::Record edited = c.first;
    ASSERT_TRUE(edited.set_money(ytd::money_field(ytd::Money::gross, 1), 1100));
    std::string bytes = c.d.file("YTD");
    bytes.replace(0, 458, edited.bytes());
    c.d.put("YTD", bytes);
    // And check 01001's gross in the register.
    common::Record register_entry(chk::layout(), check("01001", "0012", 100, "03-31-89"));
    register_entry.set_single(chk::gross, 150);
    std::string checks = c.d.file("CHK");
    checks.replace(0, 94, register_entry.bytes());
    checks += "extra";  // and bytes past the last record
    c.d.put("CHK", checks);

    const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
    ASSERT_EQ(check.findings.size(), 3u) << testing::PrintToString(finding_texts(check));
    const common::LedgerFinding& figure = check.findings[0];
    EXPECT_EQ(figure.kind, Kind::kFigure);
    EXPECT_EQ(figure.file, "000001.YTD");
    EXPECT_EQ(figure.record, 1);
    EXPECT_EQ(figure.employee, "0012");
    EXPECT_EQ(figure.field, "GROSS1");
    EXPECT_EQ(figure.ledger_value, "100.00");
    EXPECT_EQ(figure.file_value, "1100.00");
    const common::LedgerFinding& gross = check.findings[1];
    EXPECT_EQ(gross.kind, Kind::kRegister);
    EXPECT_EQ(gross.text, "000001.CHK VOUCHER 1 CHECK 01001 GROSS: LEDGER 100.00, FILE 150.00");
    EXPECT_EQ(check.findings[2].text, "000001.CHK VOUCHER 3: IN THE FILE, NOT IN THE LEDGER");

    // A file longer than its layout allows (here a sparse one) is not read.
    const std::string kept = c.d.file("BAK");
    std::filesystem::resize_file(c.d.host("BAK"), 458LL * 99999 + 1);
    const common::LedgerCheck long_file = common::verify_ledger(c.d.disk, c.d.block);
    EXPECT_EQ(finding_texts(long_file).front(), "000001.BAK CANNOT BE READ (ERROR 63: TOO LONG)");
    c.d.put("BAK", kept);

    // The ledger deleted: nothing proves the files any more.
    ASSERT_EQ(std::remove(c.d.host("LDG").c_str()), 0);
    const common::LedgerCheck none = common::verify_ledger(c.d.disk, c.d.block);
    ASSERT_EQ(none.findings.size(), 1u);
    EXPECT_EQ(none.findings[0].kind, Kind::kNoLedger);
    EXPECT_EQ(none.last_digest, "");
}

TEST(Ledger, ALedgerCutByHandGetsTheNextLineOnALineOfItsOwn) {
    Company c;
    work(c, 0, 2);
    std::string ledger = c.d.file("LDG");
    ledger.resize(ledger.size() - 20);  // the last line's end gone
    c.d.put("LDG", ledger);
    work(c, 2, 3);
    const std::vector<std::string> lines = split_lines(c.d.file("LDG"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[4].starts_with("1|06-15-1989|10:32:00|PAYROLL RUN CLOSE|0007||Y2:"))
        << lines[4];
    const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
    ASSERT_FALSE(check.findings.empty());
    EXPECT_EQ(check.findings[0].kind, Kind::kUnreadableLine);
    EXPECT_EQ(check.findings[0].line, 4);
    // The cut line's register record is not replayed: the register says so too.
    EXPECT_EQ(check.findings.back().text,
              "000001.CHK VOUCHER 2 CHECK 01002: IN THE FILE, NOT IN THE LEDGER");
}

// --- failures and crashes ---------------------------------------------------------------------

using Files = std::map<std::string, std::string>;

Files files_of(const data_drive::DataDrive& d) {
    Files files;
    for (const char* ext : {"EMP", "YTD", "BAK", "CHK", "LDG", "L89"})
        if (d.exists(ext)) files[ext] = d.file(ext);
    if (d.journal_pending()) files["JNL"] = d.file("JNL");
    return files;
}

// The company after `done` steps of the day; step `next` is the one under test.
struct Point {
    const char* what;
    std::size_t done;
};
const Point kPoints[] = {
    {"the group that makes the ledger", 0},
    {"a group that appends to it", 4},
};

TEST(Ledger, AGroupFailingAtAnyWriteLeavesLedgerAndFilesAsBefore) {
    for (const Point& point : kPoints) {
        SCOPED_TRACE(point.what);
        const Step& step = kDay[point.done];
        std::vector<platform::ForwardingDisk::Operation> writes;
        {
            Company c;
            work(c, 0, point.done);
            platform::WriteLogDisk log(c.d.disk);
            auto group = c.group(log, step.name);
            ASSERT_TRUE(step.writes(c, *group));
            ASSERT_TRUE(group->commit());
            writes = log.writes();
        }
        ASSERT_TRUE(std::any_of(writes.begin(), writes.end(),
                                [](const auto& w) { return w.file == "000001.LDG"; }));
        for (std::size_t i = 0; i < writes.size(); ++i) {
            int nth = 0;
            for (std::size_t j = 0; j <= i; ++j)
                if (writes[j].op == writes[i].op && writes[j].file == writes[i].file) ++nth;
            SCOPED_TRACE(std::string(platform::disk_op_name(writes[i].op)) + " " + writes[i].file +
                         " #" + std::to_string(nth));
            Company c;
            work(c, 0, point.done);
            const Files before = files_of(c.d);
            platform::FaultyDisk faulty(c.d.disk, writes[i].op, writes[i].file, nth, 61);
            auto group = c.group(faulty, step.name);
            ASSERT_TRUE(step.writes(c, *group));
            EXPECT_EQ(group->commit().error(), 61);
            EXPECT_TRUE(faulty.failed());
            EXPECT_EQ(files_of(c.d), before);
            if (point.done > 0) {
                const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
                EXPECT_TRUE(check.agrees()) << testing::PrintToString(finding_texts(check));
            }
        }
    }
}

// The disk of a program stopped just after its Nth write: nothing after it reaches the disk,
// not even the taking back.
class StoppedDisk : public platform::ForwardingDisk {
  public:
    StoppedDisk(platform::Disk& target, int writes) : ForwardingDisk(target), left_(writes) {}
    bool stopped() const { return left_ < 0; }

  protected:
    platform::Status before(const Operation& operation) const override {
        const bool write = operation.op == DiskOp::kWrite || operation.op == DiskOp::kAtomicWrite ||
                           operation.op == DiskOp::kRemove || operation.op == DiskOp::kCopy ||
                           operation.op == DiskOp::kSetLength;
        if (left_ >= 0 && write) --left_;
        if (left_ < 0) return platform::Status(platform::dos_error::kDeviceFault, "stopped");
        return platform::Status::ok();
    }

  private:
    mutable int left_;
};

TEST(Ledger, AGroupStoppedAfterAnyWriteIsTakenBackWithItsLine) {
    for (const Point& point : kPoints) {
        SCOPED_TRACE(point.what);
        const Step& step = kDay[point.done];
        Files after;
        {
            Company c;
            work(c, 0, point.done + 1);
            after = files_of(c.d);
        }
        bool finished = false;
        for (int n = 1; !finished; ++n) {
            ASSERT_LT(n, 40);
            SCOPED_TRACE("stopped after write " + std::to_string(n));
            Company c;
            work(c, 0, point.done);
            const Files before = files_of(c.d);
            StoppedDisk stopped(c.d.disk, n);
            auto group = c.group(stopped, step.name);
            ASSERT_TRUE(step.writes(c, *group));
            (void)group->commit();
            finished = !stopped.stopped();
            group.reset();
            // The next start.
            ASSERT_TRUE(common::recover_group(c.d.disk, c.d.block));
            const Files now = files_of(c.d);
            EXPECT_TRUE(now == before || now == after);
            EXPECT_EQ(now == after, finished);
            if (now.count("LDG")) {
                const common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
                EXPECT_TRUE(check.agrees()) << testing::PrintToString(finding_texts(check));
            }
        }
    }
}

// --- the year closed --------------------------------------------------------------------------

// DELETE YTD's files, those that are there.
platform::Status delete_year(Company& c, const platform::Disk& g) {
    for (const char* ext : {"YTD", "CHK", "BAK"}) {
        platform::Status s = g.remove(common::data_file(c.d.block, ext));
        if (!s && s.error() != platform::dos_error::kFileNotFound) return s;
    }
    return platform::Status::ok();
}

TEST(Ledger, DeleteYtdClosesTheYearsLedgerAndTheNextGroupOpensANewOne) {
    Company c;
    work(c);
    const std::string year = c.d.file("LDG");
    auto deletion = c.group(c.d.disk, "DELETE YTD");
    ASSERT_TRUE(delete_year(c, *deletion));
    ASSERT_TRUE(deletion->commit());
    // Kept under the year of the register's last check, its last line the deletion.
    EXPECT_FALSE(c.d.exists("LDG"));
    const std::string closed = c.d.file("L89");
    ASSERT_TRUE(closed.starts_with(year));
    EXPECT_EQ(chained_lines(closed).back(), "7|06-15-1989|10:35:00|DELETE YTD|||Y#0;B#0;C#0");
    common::LedgerCheck check = common::verify_ledger(c.d.disk, c.d.block);
    EXPECT_TRUE(check.agrees()) << testing::PrintToString(finding_texts(check));
    EXPECT_EQ(check.lines, 0);

    // The new year's first posting opens a ledger of its own: nothing on file to open with.
    c.clock.advance(60);
    auto entry = c.group(c.d.disk, "ENTER PAYROLL FOR EMPLOYEE 0012");
    ASSERT_TRUE(
        c.put_record(*entry, "BAK", 1, posted(common::Record(ytd::layout()), 1, pay(80), 1)));
    ASSERT_TRUE(entry->commit());
    EXPECT_EQ(chained_lines(c.d.file("LDG")),
              (std::vector<std::string>{
                  "1|06-15-1989|10:36:00|OPENING|||",
                  "2|06-15-1989|10:36:00|ENTER PAYROLL FOR EMPLOYEE 0012|0012||"
                  "B1:GROSS1=+8000,GROSS5=+8000,WEEKS1=+1",
              }));
    check = common::verify_ledger(c.d.disk, c.d.block);
    EXPECT_TRUE(check.agrees()) << testing::PrintToString(finding_texts(check));

    // Closed again the same year (no register now: the year of the ledger's first line): the
    // second goes on at the end of the first, and each still checks.
    auto again = c.group(c.d.disk, "DELETE YTD");
    ASSERT_TRUE(delete_year(c, *again));
    ASSERT_TRUE(again->commit());
    EXPECT_FALSE(c.d.exists("LDG"));
    const std::string both = c.d.file("L89");
    EXPECT_TRUE(both.starts_with(closed));
    EXPECT_EQ(split_lines(both).size(), 10u);
    EXPECT_TRUE(common::verify_ledger(c.d.disk, c.d.block).agrees());

    // A closed ledger edited is named.
    c.d.put("L89", replaced(both, "GROSS1=+8000", "GROSS1=+9000"));
    check = common::verify_ledger(c.d.disk, c.d.block);
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_EQ(check.findings[0].kind, Kind::kEditedLine);
    EXPECT_EQ(check.findings[0].file, "000001.L89");
    EXPECT_EQ(check.findings[0].line, 9);
}

TEST(Ledger, DeleteYtdWithNoLedgerKeepsTheOpeningOfTheYearItCloses) {
    Company c;
    c.d.put("CHK", check("01001", "0012", 100, "12-29-88"));
    auto deletion = c.group(c.d.disk, "DELETE YTD");
    ASSERT_TRUE(delete_year(c, *deletion));
    ASSERT_TRUE(deletion->commit());
    EXPECT_FALSE(c.d.exists("LDG"));
    EXPECT_EQ(
        chained_lines(c.d.file("L88")),
        (std::vector<std::string>{
            "1|06-15-1989|10:30:00|OPENING|0012||"
            "Y1:GROSS1=+10000,GROSS5=+10000,WEEKS1=+1;B1:GROSS1=+10000,GROSS5=+10000,WEEKS1=+1",
            "2|06-15-1989|10:30:00|OPENING|0012|01001|C1=" +
                hex(check("01001", "0012", 100, "12-29-88")),
            "3|06-15-1989|10:30:00|DELETE YTD|||Y#0;B#0;C#0",
        }));
    // A DELETE YTD with nothing to delete and no ledger writes none.
    auto again = c.group(c.d.disk, "DELETE YTD");
    ASSERT_TRUE(delete_year(c, *again));
    ASSERT_TRUE(again->commit());
    EXPECT_FALSE(c.d.exists("L89"));
}

}  // namespace
