// Copies of checks from the form store, and the record of each (see reprint.h).
#include "payroll/reprint.h"

#include "common/form_store.h"
#include "common/journal.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/write_group.h"
#include "payroll/pr_check.h"

namespace payroll {

namespace {

namespace chk = common::chk;
using common::companion::Source;

std::string cannot(std::string_view number, std::string_view why) {
    return "CHECK " + std::string(number) + " NOT COPIED: " + std::string(why);
}

}  // namespace

std::int64_t reprint_log_bound() {
    return common::journal::file_size_bound(
               std::string(common::kCompanyPrefix) + "." + std::string(common::ext::kReprintLog),
               common::kCompanyPrefix)
        .value_or(0);
}

platform::Result<Copy> copy_of_check(const platform::Disk& disk, const common::CommonBlock& block,
                                     std::int64_t voucher, const common::Record& check,
                                     const common::companion::Companion& companion) {
    const std::string number(check.text(chk::check_number));
    Copy copy;
    switch (companion.source) {
        case Source::kAlignment:
        case Source::kSpoiled:
        case Source::kUnrecorded:
            copy.refusal =
                "CHECK " + number + " IS A FORM RECORDED VOID: THERE IS NO CHECK TO COPY";
            return copy;
        default:
            break;
    }
    if (companion.form_place < 0) {
        copy.refusal =
            "CHECK " + number + " PRINTED BEFORE ITS FORMS WERE KEPT: NO COPY CAN BE MADE";
        return copy;
    }
    platform::Result<common::form_store::Found> found =
        common::form_store::read(disk, block, companion.form_place, voucher, number);
    if (!found) return found.status();
    switch (found->kind) {
        case common::form_store::Found::Kind::kMissing:
            copy.refusal = cannot(number, "THE FORM STORE DOES NOT HOLD ITS FORM");
            break;
        case common::form_store::Found::Kind::kDamaged:
            copy.refusal = cannot(number, "KEPT FORM DAMAGED (" + found->why + ")");
            break;
        case common::form_store::Found::Kind::kForm:
            copy.pages = reprint_of(std::move(found->form.pages));
            break;
    }
    return copy;
}

std::string reprint_group_name(std::string_view check_number) {
    return "REPRINT CHECK " + std::string(check_number);
}

platform::Status record_reprint(const platform::Disk& disk, const common::CommonBlock& block,
                                std::int64_t voucher, const common::Record& check,
                                const platform::DateTime& when) {
    const std::string number(check.text(chk::check_number));
    const std::string employee(check.text(chk::employee_number));
    common::WriteGroup group(disk, block, reprint_group_name(number));
    const std::string log = common::data_file(block, common::ext::kReprintLog);
    std::string line = "REPRINT|" + when.date_text() + "|" + when.time_text() + "|" +
                       common::zero_pad(voucher, 6) + "|" + number + "|" + employee + "\r\n";

    platform::Status present = group.probe(log);
    if (!present && present.error() != platform::dos_error::kFileNotFound) return present;
    std::int64_t length = 0;
    if (present) {
        platform::Result<std::int64_t> held = group.file_length(log);
        if (!held) return held.status();
        length = *held;
    }
    if (length + static_cast<std::int64_t>(line.size()) > reprint_log_bound())
        return platform::Status(platform::dos_error::kDiskFull,
                                "THE REPRINT LOG " + log + " IS FULL");
    platform::Status status;
    if (length == 0) {
        status = group.write_bytes_atomic(log, line);
    } else {
        platform::Result<platform::RecordFile> file = group.open_random(log, 0);
        if (!file) return file.status();
        status = file->release()->write_at(length, line);
    }
    if (!status) return status;
    // The numbers as the ledger holds them: digits only.
    auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    group.note_in_ledger(
        digits(employee) ? std::vector<std::string>{employee} : std::vector<std::string>{},
        digits(number) ? std::vector<std::string>{number} : std::vector<std::string>{});
    const platform::VirtualClock clock(when);
    group.set_clock(clock);
    return group.commit();
}

}  // namespace payroll
