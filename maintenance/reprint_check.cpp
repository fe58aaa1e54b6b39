// Function 5, "Reprint a check" (the misc reports menu): a copy of a check of the register,
// printed on the check printer from the form store byte for byte as the check first printed,
// the amount in words given way to "COPY - NOT NEGOTIABLE" (on a stub printed alone, its first
// line), and its PDF the same pages. The operator names a check by its check number as printed
// (five digits; a number several register records carry is chosen from their list), by its
// voucher number, or names the vouchers from one to another (12-30: a whole payroll run). Each
// copy is recorded before it prints (payroll/reprint.h). A check that has no form kept (one
// printed before the form store, a form recorded void) is named with its reason and not
// printed. The screen repeats until F4, which hands back to the misc reports menu.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/companion.h"
#include "common/counters.h"
#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "maintenance/amendrun.h"
#include "payroll/pr_check.h"
#include "payroll/reprint.h"

namespace amendrun {

namespace {

namespace chk = common::chk;

constexpr int kMessageRow = 23;

constexpr std::array<common::FieldDef, 1> kNumberForm = {{
    {10, 60, 13, common::FieldKind::kText},
}};

constexpr std::string_view kFunctionKeys = "F7: Process Data  F4: Abandon Entry";
constexpr std::string_view kInvalidNumber = "INVALID CHECK NUMBER";
constexpr std::string_view kInvalidRange = "INVALID VOUCHER NUMBERS";

long long draw_screen(common::Kit& kit, common::FormEditor& form) {
    kit.cls();
    kit.title_box("    REPRINT A CHECK      ");
    kit.function_keys(kFunctionKeys);
    kit.normal();
    kit.print_at(10, 1, "Enter the check number or the voucher numbers to reprint:  ");
    kit.print_at(12, 1,
                 "     A number of 5 digits (01004) is the check number printed on the check,");
    kit.print_at(13, 1,
                 "     a shorter one (4) the voucher number of its check register record, and");
    kit.print_at(14, 1, "     two voucher numbers (12-30) every check from the first to the last.");
    platform::Result<common::CounterRecord> counters =
        common::read_counters(kit.disk(), kit.block(), common::counters::kRegister);
    const long long register_count = kit.trap(counters.status()) ? counters->count() : 0;
    form.set_value(1, {});
    return register_count;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A check of the register with what a copy of it needs.
struct Wanted {
    std::int64_t voucher = 0;
    common::Record check;
    payroll::Copy copy;
};

// The register record and the copy of `voucher`; nothing (after the trap) when a file cannot be
// read.
std::optional<Wanted> wanted(common::Kit& kit, std::int64_t voucher) {
    platform::Result<common::Record> check = common::read_data_record(
        kit.disk(), kit.block(), common::ext::kChecks, chk::layout(), voucher);
    if (!kit.trap(check.status())) return std::nullopt;
    platform::Result<common::companion::Companion> companion =
        common::companion::read(kit.disk(), kit.block(), voucher);
    if (!kit.trap(companion.status())) return std::nullopt;
    platform::Result<payroll::Copy> copy =
        payroll::copy_of_check(kit.disk(), kit.block(), voucher, *check, *companion);
    if (!kit.trap(copy.status())) return std::nullopt;
    return Wanted{voucher, std::move(*check), std::move(*copy)};
}

// Prints the copies, each recorded first. The message for the screen.
std::string print_copies(common::Kit& kit, const std::vector<Wanted>& copies) {
    kit.normal();
    kit.print_centred(22, std::string(78, ' '));
    kit.print_centred(22, "PRINTING...");
    kit.refresh(true);
    payroll::CheckPrinter printer = payroll::open_check_printer(kit, "CHECKS-REPRINT");
    if (!printer.is_open()) return "THE CHECK PRINTER COULD NOT BE OPENED - NOTHING PRINTED";
    std::size_t printed = 0;
    std::string stopped;
    for (const Wanted& w : copies) {
        const std::string number(w.check.text(chk::check_number));
        // Recorded before its first byte prints: no copy is on paper without its record.
        platform::Status recorded =
            payroll::record_reprint(kit.disk(), kit.block(), w.voucher, w.check, kit.clock().now());
        if (!kit.trap(recorded)) {
            stopped = "COPY OF CHECK " + number + " NOT RECORDED - NOT PRINTED (ERROR" +
                      common::basic_str(recorded.error()) + ")";
            break;
        }
        bool sent = true;
        for (const platform::Page& page : w.copy.pages)
            sent = sent && printer.send(kit, page) == payroll::CheckPrintOutcome::kPrinted;
        if (!sent) {
            stopped = "PRINTING ABANDONED AT THE COPY OF CHECK " + number;
            break;
        }
        ++printed;
    }
    const bool closed = printer.close(kit) == payroll::CheckPrintOutcome::kPrinted;
    if (!stopped.empty()) return stopped;
    if (!closed) return "THE PRINTER FAILED AS THE COPIES ENDED";
    if (copies.size() == 1)
        return "COPY OF CHECK " + std::string(copies.front().check.text(chk::check_number)) +
               " PRINTED";
    return std::to_string(printed) + " COPIES PRINTED";
}

// One check: shown, its reason when no copy can be made, else the question. The message.
std::string reprint_one(common::Kit& kit, const Wanted& w) {
    show_check(kit, w.voucher, w.check);
    kit.normal();
    kit.print_at(19, 1,
                 chk::is_void(w.check) ? "    THIS CHECK IS VOID" + std::string(57, ' ')
                                       : std::string(79, ' '));
    if (!w.copy.ok()) return w.copy.refusal;
    if (!confirmed(kit, "PRINT A COPY OF THIS CHECK")) return {};
    return print_copies(kit, {w});
}

// Vouchers `first` to `last`: the copies that can be made, what cannot, the question. The
// message.
std::string reprint_range(common::Kit& kit, std::int64_t first, std::int64_t last) {
    std::vector<Wanted> copies;
    long long void_forms = 0, without = 0;
    std::string first_refusal;
    for (std::int64_t v = first; v <= last; ++v) {
        std::optional<Wanted> w = wanted(kit, v);
        if (!w) return "THE CHECK REGISTER COULD NOT BE READ - NOTHING PRINTED";
        if (w->copy.ok()) {
            copies.push_back(std::move(*w));
            continue;
        }
        platform::Result<common::companion::Companion> companion =
            common::companion::read(kit.disk(), kit.block(), v);
        if (companion && !companion->paid_check() && companion->known() &&
            companion->source != common::companion::Source::kEarlier)
            ++void_forms;
        else {
            ++without;
            if (first_refusal.empty()) first_refusal = w->copy.refusal;
        }
    }
    auto count = [](long long n, std::string_view one, std::string_view more) {
        return std::to_string(n) + " " + std::string(n == 1 ? one : more);
    };
    kit.normal();
    kit.print_at(16, 1,
                 "    VOUCHERS " + std::to_string(first) + " TO " + std::to_string(last) + ": " +
                     count(static_cast<long long>(copies.size()), "CHECK", "CHECKS") + " TO COPY");
    kit.print_at(17, 1,
                 "    NOT COPIED: " + count(void_forms, "FORM", "FORMS") + " RECORDED VOID, " +
                     count(without, "CHECK", "CHECKS") + " WITHOUT A KEPT FORM");
    if (!first_refusal.empty()) kit.print_at(18, 1, "    " + first_refusal.substr(0, 75));
    if (copies.empty()) return "NO CHECK OF THOSE VOUCHERS CAN BE COPIED";
    if (!confirmed(kit, "PRINT A COPY OF " + std::to_string(copies.size()) +
                            (copies.size() == 1 ? " CHECK" : " CHECKS")))
        return {};
    return print_copies(kit, copies);
}

}  // namespace

common::Outcome reprint_check(common::Kit& kit) {
    common::FormEditor form(kit, kNumberForm, kMessageRow);
    long long register_count = draw_screen(kit, form);
    std::string pending;
    for (;;) {
        if (!pending.empty()) form.show_message(pending);
        pending = {};
        form.go_to_field(1);
        if (form.edit() == common::FormResult::kAbandon)
            return hand_back(common::code::main::kMiscReports);

        const std::string typed = trimmed(form.value(1));
        // What the register holds: a number the counter allows but the file never received is
        // no check.
        platform::Result<std::int64_t> held = common::data_record_count(
            kit.disk(), kit.block(), common::ext::kChecks, chk::layout().length());
        const std::int64_t records =
            kit.trap(held.status()) ? std::min<std::int64_t>(*held, register_count) : 0;
        const std::size_t dash = typed.find('-');
        if (dash != std::string::npos) {
            const std::string from = trimmed(typed.substr(0, dash));
            const std::string to = trimmed(typed.substr(dash + 1));
            if (!all_digits(from) || !all_digits(to) || from.size() > 6 || to.size() > 6) {
                pending = std::string(kInvalidRange);
                continue;
            }
            const std::int64_t first = std::stoll(from), last = std::stoll(to);
            if (first < 1 || last < first || last > records) {
                pending = std::string(kInvalidRange);
                continue;
            }
            std::string said = reprint_range(kit, first, last);
            register_count = draw_screen(kit, form);
            pending = said;
            continue;
        }
        std::int64_t voucher = 0;
        if (is_check_number(typed)) {
            const std::vector<Carrier> carriers = records_carrying(kit, register_count, typed);
            if (carriers.empty()) {
                pending = "NO CHECK " + typed + " IN THE CHECK REGISTER";
                continue;
            }
            if (carriers.size() == 1) {
                voucher = carriers.front().voucher;
            } else {
                std::optional<std::int64_t> chosen =
                    choose_carrier(kit, typed, carriers, "REPRINT");
                if (!chosen) {
                    register_count = draw_screen(kit, form);
                    continue;
                }
                voucher = *chosen;
            }
        } else {
            if (!all_digits(typed) || typed.size() > 6) {
                pending = std::string(kInvalidNumber);
                continue;
            }
            voucher = std::stoll(typed);
            if (voucher < 1 || voucher > records) {
                pending = std::string(kInvalidNumber);
                continue;
            }
        }
        std::optional<Wanted> w = wanted(kit, voucher);
        if (!w) {
            pending = std::string(kInvalidNumber);
            continue;
        }
        std::string said = reprint_one(kit, *w);
        if (!w->copy.ok()) {
            // The check stays shown with the reason; the number stays for another try.
            pending = said;
            continue;
        }
        register_count = draw_screen(kit, form);
        pending = said;
    }
}

}  // namespace amendrun
