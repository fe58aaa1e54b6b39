// The payroll file layouts and their record rules (see payroll_records.h).
#include "common/payroll_records.h"

#include <cmath>
#include <deque>
#include <stdexcept>

#include "common/counters.h"
#include "common/mbf.h"
#include "common/money.h"
#include "common/names.h"
#include "common/record_io.h"

namespace common {

using E = Encoding;

namespace entry {
const RecordLayout& layout() {
    static const RecordLayout kLayout("payroll_entry",
                                      {
                                          {"reg_hours_1", 6, E::kNumberText},
                                          {"ot_hours_1", 6, E::kNumberText},
                                          {"dt_hours_1", 6, E::kNumberText},
                                          {"temp_rate_1", 7, E::kNumberText},
                                          {"perm_rate_1", 7, E::kNumberText},
                                          {"reg_hours_2", 6, E::kNumberText},
                                          {"ot_hours_2", 6, E::kNumberText},
                                          {"dt_hours_2", 6, E::kNumberText},
                                          {"temp_rate_2", 7, E::kNumberText},
                                          {"perm_rate_2", 7, E::kNumberText},
                                          {"bonus_percent", 6, E::kNumberText},
                                          {"bonus_base", 8, E::kNumberText},
                                          {"tips", 8, E::kNumberText},
                                          {"meals", 8, E::kNumberText},
                                          {"alt_frequency", 1, E::kText},
                                          {"entry_wc_code", 4, E::kText},
                                          {"entry_check_number", 5, E::kNumberText},
                                          {"vac_term_flag", 1, E::kText},
                                          {"gross_override", 8, E::kNumberText},
                                          {"federal_override", 8, E::kNumberText},
                                          {"fica_override", 7, E::kNumberText},
                                          {"state_override", 8, E::kNumberText},
                                          {"sdi_override", 6, E::kNumberText},
                                          {"deduction_override_1", 7, E::kNumberText},
                                          {"deduction_override_2", 7, E::kNumberText},
                                          {"deduction_override_3", 7, E::kNumberText},
                                          {"deduction_override_4", 7, E::kNumberText},
                                      });
    return kLayout;
}
}  // namespace entry

namespace {

// The employee number, then the 27 entry fields, then `tail`.
std::vector<FieldSpec> with_entry(std::initializer_list<FieldSpec> tail) {
    std::vector<FieldSpec> fields{{"employee_number", 4, E::kText}};
    const RecordLayout& entry_layout = entry::layout();
    for (std::size_t i = 0; i < entry_layout.field_count(); ++i)
        fields.push_back(entry_layout.field(i));
    fields.insert(fields.end(), tail);
    return fields;
}

}  // namespace

namespace pay {
const RecordLayout& layout() {
    static const RecordLayout kLayout("PAY", with_entry({
                                                 {"filler", 7, E::kText},
                                                 {"gross", 4, E::kSingle},
                                                 {"federal_tax", 4, E::kSingle},
                                                 {"fica", 4, E::kSingle},
                                                 {"state_tax", 4, E::kSingle},
                                                 {"sdi", 4, E::kSingle},
                                                 {"deduction_1", 4, E::kSingle},
                                                 {"deduction_2", 4, E::kSingle},
                                                 {"deduction_3", 4, E::kSingle},
                                                 {"deduction_4", 4, E::kSingle},
                                             }));
    return kLayout;
}
}  // namespace pay

namespace pre {
const RecordLayout& layout() {
    static const RecordLayout kLayout("PRE", with_entry({
                                                 {"void_department", 2, E::kText},
                                                 {"void_wc_code", 4, E::kText},
                                                 {"entry_kind", 1, E::kText},
                                                 {"unassigned", 36, E::kText},
                                             }));
    return kLayout;
}
}  // namespace pre

entry::Texts entry_texts(const Record& pay_or_pre) {
    entry::Texts texts;
    for (std::size_t i = 0; i < entry::kFieldCount; ++i)
        texts[i] = std::string(pay_or_pre.text(pay::entry_field(static_cast<entry::Field>(i))));
    return texts;
}

void set_entry_texts(Record& pay_or_pre, const entry::Texts& texts) {
    for (std::size_t i = 0; i < entry::kFieldCount; ++i)
        pay_or_pre.set_text(pay::entry_field(static_cast<entry::Field>(i)), texts[i]);
}

namespace chk {
const RecordLayout& layout() {
    static const RecordLayout kLayout(
        "CHK", {
                   {"check_date", 8, E::kText},      {"gross", 4, E::kSingle},
                   {"federal_tax", 4, E::kSingle},   {"fica", 4, E::kSingle},
                   {"state_tax", 4, E::kSingle},     {"sdi", 4, E::kSingle},
                   {"tips", 4, E::kSingle},          {"meals", 4, E::kSingle},
                   {"deduction_1", 4, E::kSingle},   {"deduction_2", 4, E::kSingle},
                   {"deduction_3", 4, E::kSingle},   {"deduction_4", 4, E::kSingle},
                   {"net_pay", 4, E::kSingle},       {"void_flag", 1, E::kText},
                   {"employee_number", 4, E::kText}, {"wc_code", 4, E::kText},
                   {"department", 2, E::kText},      {"check_number", 5, E::kText},
                   {"reg_earnings", 4, E::kSingle},  {"ot_earnings", 4, E::kSingle},
                   {"dt_earnings", 4, E::kSingle},   {"reg_hours", 2, E::kInt16},
                   {"ot_hours", 2, E::kInt16},       {"dt_hours", 2, E::kInt16},
                   {"bonus_amount", 4, E::kSingle},
               });
    return kLayout;
}

void mark_void(Record& check) {
    check.set_text(void_flag, "Y");
}
bool is_void(const Record& check) {
    return check.text(void_flag) == "Y";
}
}  // namespace chk

namespace ytd {
namespace {

struct MoneyGroup {
    std::string_view name;
    int width;
};
// In file order; the group order is that of ytd::Money.
constexpr MoneyGroup kGroups[] = {
    {"gross", 9}, {"federal_tax", 9}, {"state_tax", 9},  {"sdi", 7},       {"fica", 8},
    {"tips", 8},  {"meals", 8},       {"futa_wages", 8}, {"sui_wages", 8},
};
constexpr std::string_view kColumns[] = {"_q1", "_q2", "_q3", "_q4", "_year"};
constexpr int kWeeksWidth = 2;
constexpr std::size_t kWeeksStart = std::size(kGroups) * 5;
constexpr std::size_t kDeductionsStart = kWeeksStart + 4;

void check_column(int column, int last) {
    if (column < 1 || column > last) throw std::out_of_range("year-to-date column");
}

}  // namespace

const RecordLayout& layout() {
    static const std::deque<std::string> kNames = [] {
        std::deque<std::string> names;
        for (const MoneyGroup& group : kGroups)
            for (std::string_view column : kColumns)
                names.push_back(std::string(group.name) + std::string(column));
        for (int q = 0; q < 4; ++q) names.push_back("weeks" + std::string(kColumns[q]));
        for (int k = 1; k <= 4; ++k)
            for (std::string_view column : kColumns)
                names.push_back("deduction_" + std::to_string(k) + std::string(column));
        return names;
    }();
    static const RecordLayout kLayout("YTD", [] {
        std::vector<FieldSpec> fields;
        std::size_t name = 0;
        for (const MoneyGroup& group : kGroups)
            for (int c = 0; c < 5; ++c)
                fields.push_back({kNames[name++], group.width, E::kMoneyText});
        for (int q = 0; q < 4; ++q) fields.push_back({kNames[name++], kWeeksWidth, E::kText});
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 5; ++c) fields.push_back({kNames[name++], 4, E::kSingle});
        return fields;
    }());
    return kLayout;
}

std::size_t money_field(Money group, int column) {
    check_column(column, kYear);
    auto g = static_cast<std::size_t>(group);
    if (g >= std::size(kGroups)) throw std::out_of_range("year-to-date group");
    return g * 5 + static_cast<std::size_t>(column - 1);
}

std::size_t weeks_field(int quarter) {
    check_column(quarter, 4);
    return kWeeksStart + static_cast<std::size_t>(quarter - 1);
}

std::size_t deduction_field(int deduction, int column) {
    check_column(deduction, 4);
    check_column(column, kYear);
    return kDeductionsStart + static_cast<std::size_t>(deduction - 1) * 5 +
           static_cast<std::size_t>(column - 1);
}

double money(const Record& ytd, Money group, int column) {
    return ytd.number(money_field(group, column));
}
double weeks(const Record& ytd, int quarter) {
    return ytd.number(weeks_field(quarter));
}
double deduction(const Record& ytd, int deduction, int column) {
    return ytd.single(deduction_field(deduction, column));
}

namespace {

// The first of the quarter and year fields whose new money text would not fit, if any.
std::optional<std::size_t> overflowing_field(const Record& ytd, Money group, int quarter,
                                             double amount) {
    for (std::size_t field : {money_field(group, quarter), money_field(group, kYear)})
        if (money_text(ytd.number(field) + amount).size() > ytd.layout().width(field)) return field;
    return std::nullopt;
}

}  // namespace

bool add_money(Record& ytd, Money group, int quarter, double amount) {
    if (overflowing_field(ytd, group, quarter, amount)) return false;
    for (std::size_t field : {money_field(group, quarter), money_field(group, kYear)})
        ytd.set_text(field, money_text(ytd.number(field) + amount));
    return true;
}

void add_deduction(Record& ytd, int deduction, int quarter, double amount) {
    for (std::size_t field :
         {deduction_field(deduction, quarter), deduction_field(deduction, kYear)})
        ytd.set_single(field, round_cents(ytd.single(field) + amount));
}

void add_weeks(Record& ytd, int quarter, int weeks) {
    std::size_t field = weeks_field(quarter);
    std::string text = basic_str(ytd.number(field) + weeks);
    ytd.set_text(field, text.size() > 2 ? text.substr(text.size() - 2) : text);
}

namespace {

PostingResult add_all(Record& ytd, int quarter, const Amounts& amounts, double sign, bool wages) {
    struct Addition {
        Money group;
        double amount;
    };
    const Addition additions[] = {
        {Money::gross, amounts.gross},         {Money::federal_tax, amounts.federal_tax},
        {Money::state_tax, amounts.state_tax}, {Money::sdi, amounts.sdi},
        {Money::fica, amounts.fica},           {Money::tips, amounts.tips},
        {Money::meals, amounts.meals},         {Money::futa_wages, amounts.futa_wages},
        {Money::sui_wages, amounts.sui_wages},
    };
    Record work = ytd;
    for (const Addition& addition : additions) {
        bool is_wages = addition.group == Money::futa_wages || addition.group == Money::sui_wages;
        if (is_wages && !wages) continue;
        double amount = sign * addition.amount;
        if (auto field = overflowing_field(work, addition.group, quarter, amount))
            return {false, work.layout().field(*field).name};
        add_money(work, addition.group, quarter, amount);
    }
    for (int k = 1; k <= 4; ++k)
        add_deduction(work, k, quarter, sign * amounts.deductions[static_cast<std::size_t>(k - 1)]);
    ytd = work;
    return {};
}

}  // namespace

PostingResult post_amounts(Record& ytd, int quarter, const Amounts& amounts, int weeks) {
    check_column(quarter, 4);
    Record work = ytd;
    PostingResult result = add_all(work, quarter, amounts, 1, true);
    if (!result) return result;
    add_weeks(work, quarter, weeks);
    ytd = work;
    return result;
}

PostingResult take_back_amounts(Record& ytd, int quarter, const Amounts& stored) {
    check_column(quarter, 4);
    return add_all(ytd, quarter, stored, -1, false);
}

void take_back_weeks(Record& ytd, int quarter, int weeks) {
    const std::size_t field = weeks_field(quarter);
    double value = ytd.number(field) - weeks;
    if (value < 0) value += 100;
    std::string text = basic_str(value);
    ytd.set_text(field, text.size() > 2 ? text.substr(text.size() - 2) : text);
}

PostingResult remove_amounts(Record& ytd, int quarter, const Amounts& amounts, int weeks) {
    check_column(quarter, 4);
    Record work = ytd;
    PostingResult result = add_all(work, quarter, amounts, -1, true);
    if (!result) return result;
    take_back_weeks(work, quarter, weeks);
    ytd = work;
    return result;
}

PostingResult move_amounts(Record& ytd, int from, int to, const Amounts& amounts, int weeks) {
    if (from == to) return {};
    Record work = ytd;
    PostingResult result = remove_amounts(work, from, amounts, weeks);
    if (result) result = post_amounts(work, to, amounts, weeks);
    if (result) ytd = work;
    return result;
}

}  // namespace ytd

namespace net {

const RecordLayout& layout() {
    static const RecordLayout kLayout("NET", {
                                                 {"employee_number", 4, E::kText},
                                                 {"net_pay", 4, E::kSingle},
                                                 {"mark", 1, E::kText},
                                             });
    return kLayout;
}

bool Amount::blinks() const {
    return basic_val(mark) == 2;
}

std::int64_t amount_count(std::int64_t records) {
    return records > 3 ? records - 3 : 0;
}

Amount decode_amount(std::string_view bytes) {
    Record record(layout(), bytes);
    return Amount{std::string(record.text(employee_number)), record.single(net_pay),
                  std::string(record.text(mark))};
}

const RecordLayout& date_layout() {
    static const RecordLayout kLayout("NET date", {
                                                      {"month_day", 4, E::kText},
                                                      {"year", 4, E::kText},
                                                      {"unused", 1, E::kText},
                                                  });
    return kLayout;
}

std::string decode_date(std::string_view bytes) {
    Record record(date_layout(), bytes);
    std::string_view mmdd = record.text(month_day);
    return std::string(mmdd.substr(0, 2)) + "-" + std::string(mmdd.substr(2, 2)) + "-" +
           std::string(record.text(year));
}

std::string encode_amount(const Amount& amount) {
    Record record(layout());
    record.set_text(employee_number, amount.employee_number);
    record.set_single(net_pay, amount.net_pay);
    record.set_text(mark, amount.mark);
    return record.bytes();
}

std::string encode_date(std::string_view date) {
    Record record(date_layout());
    if (date.size() == 10) {
        record.set_text(month_day, std::string(date.substr(0, 2)) + std::string(date.substr(3, 2)));
        record.set_text(year, date.substr(6, 4));
    }
    return record.bytes();
}

std::string encode_last_nets(const LastNets& nets) {
    std::string bytes;
    bytes.reserve((nets.amounts.size() + 3) * layout().length());
    for (const Amount& amount : nets.amounts) bytes += encode_amount(amount);
    bytes += encode_date(nets.run_date);
    bytes += encode_date(nets.check_date);
    bytes += encode_date(nets.period_ending);
    return bytes;
}

LastNets decode_last_nets(std::string_view file_bytes) {
    const std::size_t length = layout().length();
    const auto records = static_cast<std::int64_t>(file_bytes.size() / length);
    const std::int64_t count = amount_count(records);
    auto record = [&](std::int64_t n) {
        return file_bytes.substr(static_cast<std::size_t>(n - 1) * length, length);
    };
    LastNets nets;
    if (count == 0) return nets;
    for (std::int64_t n = 1; n <= count; ++n) nets.amounts.push_back(decode_amount(record(n)));
    nets.run_date = decode_date(record(count + 1));
    nets.check_date = decode_date(record(count + 2));
    nets.period_ending = decode_date(record(count + 3));
    return nets;
}

platform::Result<LastNets> read_last_nets(const platform::Disk& disk, const CommonBlock& block) {
    auto cursor = RecordCursor::open(disk, block, ext::kLastNets, layout());
    if (!cursor) return cursor.status();
    const std::int64_t count = amount_count(cursor->count());
    LastNets nets;
    if (count == 0) return nets;
    while (cursor->position() < count + 3) {
        platform::Result<Record> record = cursor->next();
        if (!record) return record.status();
        const std::string_view bytes = record->bytes();
        const std::int64_t n = cursor->position();
        if (n <= count)
            nets.amounts.push_back(decode_amount(bytes));
        else if (n == count + 1)
            nets.run_date = decode_date(bytes);
        else if (n == count + 2)
            nets.check_date = decode_date(bytes);
        else
            nets.period_ending = decode_date(bytes);
    }
    return nets;
}

}  // namespace net

namespace srt {

const RecordLayout& layout() {
    static const RecordLayout kLayout("SRT", {
                                                 {"sort_key", 19, E::kText},
                                                 {"record_number", 4, E::kSingle},
                                                 {"line_end", 2, E::kText},
                                             });
    return kLayout;
}

Record make(std::string_view key, std::int64_t register_record) {
    Record record(layout());
    record.set_text(sort_key, key);
    record.set_single(record_number, static_cast<double>(register_record));
    record.set_text(line_end, "\r\n");
    return record;
}

std::int64_t register_record(const Record& sort_record) {
    return whole_number(sort_record.single(record_number));
}

}  // namespace srt

namespace {

platform::Result<std::int64_t> append_counted(const platform::Disk& disk, const CommonBlock& block,
                                              int counter, std::string_view extension,
                                              const Record& record) {
    platform::Result<long long> count = read_checked_count(disk, block, counter);
    if (!count) return count.status();
    const long long n = *count + 1;
    if (!counter_field(n))
        return platform::Status(kOverflowError, "count " + std::to_string(n) +
                                                    " does not fit counters record " +
                                                    std::to_string(counter));
    // The record first: a record that fails leaves the count as it was, where a count raised
    // first would then count a record the file does not hold.
    platform::Status status = write_data_record(disk, block, extension, n, record);
    if (!status) return status;
    status = write_count(disk, block, counter, n);
    if (!status) return status;
    return static_cast<std::int64_t>(n);
}

}  // namespace

platform::Result<std::int64_t> append_pay_record(const platform::Disk& disk,
                                                 const CommonBlock& block, const Record& pay) {
    return append_counted(disk, block, counters::kPayroll, ext::kPayroll, pay);
}

platform::Result<std::int64_t> append_prepaid_record(const platform::Disk& disk,
                                                     const CommonBlock& block, const Record& pre) {
    return append_counted(disk, block, counters::kPrepaid, ext::kPrepaid, pre);
}

platform::Status delete_pay_entry(const platform::Disk& disk, const CommonBlock& block,
                                  std::int64_t n) {
    platform::Result<long long> counted = read_checked_count(disk, block, counters::kPayroll);
    if (!counted) return counted.status();
    const long long count = *counted;
    if (n < 1 || n > count)
        return platform::Status(platform::dos_error::kBadRecordNumber,
                                "no payroll entry " + std::to_string(n));
    if (!counter_field(count - 1))
        return platform::Status(kOverflowError, "payroll entry count out of range");
    {
        auto cursor = RecordCursor::open(disk, block, ext::kPayroll, pay::layout());
        if (!cursor) return cursor.status();
        const std::int64_t last_move = std::min<std::int64_t>(count, cursor->count() + 1);
        for (std::int64_t r = n + 1; r <= last_move; ++r) {
            platform::Result<Record> record = cursor->read(r);
            if (!record) return record.status();
            platform::Status status = cursor->write(r - 1, *record);
            if (!status) return status;
        }
    }
    return write_count(disk, block, counters::kPayroll, count - 1);
}

}  // namespace common
