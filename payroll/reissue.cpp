// The reissue of a voided check (see reissue.h).
#include "payroll/reissue.h"

#include "common/counters.h"
#include "common/form_store.h"
#include "common/money.h"
#include "common/names.h"
#include "common/record_io.h"

namespace payroll {

namespace {

namespace chk = common::chk;

double amount(const common::Record& check, std::size_t field) {
    return common::round_cents(check.single(field));
}

}  // namespace

common::ytd::Amounts posted_amounts(const common::Record& check,
                                    const common::companion::Companion& companion) {
    common::ytd::Amounts a;
    a.gross = amount(check, chk::gross);
    a.federal_tax = amount(check, chk::federal_tax);
    a.state_tax = amount(check, chk::state_tax);
    a.sdi = amount(check, chk::sdi);
    a.fica = amount(check, chk::fica);
    a.tips = amount(check, chk::tips);
    a.meals = amount(check, chk::meals);
    a.futa_wages = static_cast<double>(companion.futa_cents) / 100;
    a.sui_wages = static_cast<double>(companion.sui_cents) / 100;
    a.deductions = {amount(check, chk::deduction_1), amount(check, chk::deduction_2),
                    amount(check, chk::deduction_3), amount(check, chk::deduction_4)};
    return a;
}

PayResult pay_of_register(const common::Record& check) {
    PayResult pay;
    pay.gross = amount(check, chk::gross);
    pay.reg_earnings = amount(check, chk::reg_earnings);
    pay.ot_earnings = amount(check, chk::ot_earnings);
    pay.dt_earnings = amount(check, chk::dt_earnings);
    pay.bonus_amount = amount(check, chk::bonus_amount);
    pay.federal_tax = amount(check, chk::federal_tax);
    pay.state_tax = amount(check, chk::state_tax);
    pay.fica = amount(check, chk::fica);
    pay.sdi = amount(check, chk::sdi);
    pay.pay_deduction = {amount(check, chk::deduction_1), amount(check, chk::deduction_2),
                         amount(check, chk::deduction_3), amount(check, chk::deduction_4)};
    pay.net_pay = amount(check, chk::net_pay);
    return pay;
}

common::entry::Texts entry_of_register(const common::Record& check) {
    namespace entry = common::entry;
    entry::Texts texts;
    texts[entry::reg_hours_1] = common::money_text(check.int16(chk::reg_hours));
    texts[entry::ot_hours_1] = common::money_text(check.int16(chk::ot_hours));
    texts[entry::dt_hours_1] = common::money_text(check.int16(chk::dt_hours));
    texts[entry::bonus_base] = common::money_text(amount(check, chk::bonus_amount));
    texts[entry::bonus_percent] = "100";
    texts[entry::tips] = common::money_text(amount(check, chk::tips));
    texts[entry::meals] = common::money_text(amount(check, chk::meals));
    texts[entry::entry_wc_code] = std::string(check.text(chk::wc_code));
    return texts;
}

common::Record reissue_record(const Reissue& reissue) {
    common::Record record = reissue.voided;
    const std::string& date = reissue.check_date;
    record.set_text(chk::check_date,
                    date.size() == 10 ? date.substr(0, 6) + date.substr(8, 2) : date);
    record.set_text(chk::void_flag, "N");
    record.set_text(chk::check_number, reissue.check_number);
    return record;
}

common::companion::Companion reissue_companion(const Reissue& reissue) {
    const common::companion::Companion& voided = reissue.voided_companion;
    common::companion::Companion c;
    c.source = common::companion::Source::kReissue;
    c.recorded_on = reissue.check_date;
    // It pays the voided check's pay period; one recorded before companion records were kept
    // has none known, and the reissue's own date stands for it, as a pre-paid check's does.
    const bool period_known =
        voided.source != common::companion::Source::kEarlier && voided.period_ending.size() == 10;
    c.period_ending = period_known ? voided.period_ending : reissue.check_date;
    c.frequency = period_known ? voided.frequency : ' ';
    c.quarter = reissue.quarter;
    c.futa_cents = voided.futa_cents;
    c.sui_cents = voided.sui_cents;
    c.weeks = voided.weeks;
    c.reissue_of = reissue.voided_voucher;
    return c;
}

std::string reissue_group_name(const Reissue& reissue) {
    return "REISSUE CHECK " + reissue.check_number + " EMPLOYEE " +
           std::string(reissue.voided.text(chk::employee_number));
}

platform::Status stage_reissue(common::WriteGroup& group, const common::CommonBlock& block,
                               const Reissue& reissue) {
    const std::string employee(reissue.voided.text(chk::employee_number));
    group.set_print_mark({"REISSUED CHECK", reissue.check_number, employee, reissue.check_date});
    const platform::Disk& disk = group;
    platform::Status status = common::write_data_record(disk, block, common::ext::kChecks,
                                                        reissue.voucher, reissue_record(reissue));
    if (status)
        status = common::write_data_record(disk, block, common::ext::kYearToDate,
                                           reissue.employee_record, reissue.ytd);
    if (status)
        status = common::write_data_record(disk, block, common::ext::kWorkingYearToDate,
                                           reissue.employee_record, reissue.bak);
    if (status)
        status = common::write_count(disk, block, common::counters::kRegister, reissue.voucher,
                                     reissue.check_number);
    common::companion::Companion c = reissue_companion(reissue);
    if (status && !reissue.form.empty()) {
        platform::Result<std::int64_t> stored = common::form_store::append(
            disk, block, {reissue.voucher, reissue.check_number, reissue.form});
        if (stored)
            c.form_place = *stored;
        else
            status = stored.status();
    }
    if (status) status = common::companion::write(disk, block, reissue.voucher, c);
    if (status) {
        common::companion::Companion voided = reissue.voided_companion;
        voided.reissued_as = reissue.voucher;
        status = common::companion::write(disk, block, reissue.voided_voucher, voided);
    }
    return status;
}

platform::Status record_reissue(const platform::Disk& disk, const common::CommonBlock& block,
                                const Reissue& reissue) {
    common::WriteGroup group(disk, block, reissue_group_name(reissue));
    platform::Status status = stage_reissue(group, block, reissue);
    if (status) status = group.prepare();
    if (status) status = group.commit();
    return status;
}

}  // namespace payroll
