#include "common/check_register.h"

#include "common/companion.h"
#include "common/counters.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "common/write_group.h"

namespace common {

namespace {

std::string two_digit_year_date(std::string_view date) {
    if (date.size() == 10) return std::string(date.substr(0, 6)) + std::string(date.substr(8, 2));
    return std::string(date);
}

}  // namespace

Record void_check_record(std::string_view check_date, std::string_view employee_number,
                         long long number) {
    Record record(chk::layout());
    record.set_text(chk::check_date, two_digit_year_date(check_date));
    for (std::size_t field = chk::gross; field <= chk::net_pay; ++field)
        record.set_single(field, 0);
    for (std::size_t field :
         {chk::reg_earnings, chk::ot_earnings, chk::dt_earnings, chk::bonus_amount})
        record.set_single(field, 0);
    for (std::size_t field : {chk::reg_hours, chk::ot_hours, chk::dt_hours})
        record.set_int16(field, 0);
    record.set_text(chk::void_flag, "Y");
    record.set_text(chk::employee_number, employee_number);
    record.set_text(chk::check_number, zero_pad(number, 5));
    return record;
}

platform::Status record_void_form(const platform::Disk& disk, const CommonBlock& block,
                                  const journal::PrintMark& mark, std::string_view today) {
    WriteGroup group(disk, block, "VOID FORM " + mark.check_number);
    group.set_print_mark(mark);
    platform::Result<CounterRecord> counters = read_counters(group, block, counters::kRegister);
    if (!counters) return counters.status();
    const std::int64_t voucher = counters->count() + 1;
    if (!counter_field(voucher))
        return platform::Status(
            platform::dos_error::kBadRecordNumber,
            "THE CHECK REGISTER IS FULL: CHECK " + mark.check_number + " NOT RECORDED VOID");
    const long long number = whole_number(basic_val(mark.check_number));
    platform::Status status =
        write_data_record(group, block, ext::kChecks, voucher,
                          void_check_record(mark.check_date, mark.employee_number, number));
    if (status)
        status = write_count(group, block, counters::kRegister, voucher, zero_pad(number, 5));
    if (status) {
        companion::Companion c;
        c.source = companion::Source::kUnrecorded;
        c.recorded_on = std::string(today);
        c.period_ending = mark.check_date;
        status = companion::write(group, block, voucher, c);
    }
    if (!status) return status;
    return group.commit_replacing_journal();
}

}  // namespace common
