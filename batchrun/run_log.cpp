// The run log: BATCHRUN's progress file, lines of text fields separated by "|", CR LF.
//
//   KORVALDEN PAYROLL RUN 1|check date|period ending|first check|run date|quarter|
//       register count|last check|entry count|fingerprint        (one line)
//   N|reference|employee|stays 1/0|reason                          an entry not paid
//   A|0|voucher|number   S|check|voucher|number   P|...   V|...     the check forms
//   M  masters written   C  payroll closed   R  summary printed
#include <charconv>

#include "batchrun/batchrun.h"
#include "common/names.h"
#include "common/pending_payroll.h"

namespace batchrun {

namespace {

constexpr std::string_view kMagicStem = "KORVALDEN PAYROLL RUN ";
constexpr std::string_view kMagic = "KORVALDEN PAYROLL RUN 1";

std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = line.find('|', start);
        parts.push_back(line.substr(start, bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return parts;
}

bool number_of(std::string_view text, long long& into) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    return error == std::errc() && end == text.data() + text.size();
}

// A text from a data file as a log field: no separator, no line end, no control byte.
std::string clean(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '|' || static_cast<unsigned char>(c) < 32) c = '?';
    return out;
}

}  // namespace

long long RunLog::forms_used() const {
    long long used = 0;
    for (const FormLine& f : forms)
        if (f.event == FormEvent::kAlignment || f.event == FormEvent::kStarted) ++used;
    return used;
}

long long RunLog::vouchers_used() const {
    long long used = 0;
    for (const FormLine& f : forms)
        if (f.event != FormEvent::kStarted) ++used;
    return used;
}

const FormLine* RunLog::unfinished_start() const {
    if (forms.empty() || forms.back().event != FormEvent::kStarted) return nullptr;
    return &forms.back();
}

bool RunLog::printed(long long check) const {
    for (const FormLine& f : forms)
        if (f.event == FormEvent::kPrinted && f.check == check) return true;
    return false;
}

std::string run_log_path(const common::CommonBlock& block) {
    return common::data_file(block, common::ext::kPayrollRun);
}

std::string format_log_start(const RunHeader& h, const std::vector<NotPaid>& not_paid) {
    std::string text = std::string(kMagic) + "|" + h.check_date + "|" + h.period_ending + "|" +
                       std::to_string(h.first_check) + "|" + h.run_date + "|" +
                       std::to_string(h.quarter) + "|" + std::to_string(h.register_start) + "|" +
                       std::to_string(h.last_check_start) + "|" + std::to_string(h.entry_count) +
                       "|" + h.fingerprint + "\r\n";
    for (const NotPaid& n : not_paid)
        text += "N|" + std::to_string(n.reference) + "|" + clean(n.employee_number) + "|" +
                (n.stays ? "1" : "0") + "|" + clean(n.reason) + "\r\n";
    return text;
}

std::string format_form_line(const FormLine& f) {
    return std::string(1, static_cast<char>(f.event)) + "|" + std::to_string(f.check) + "|" +
           std::to_string(f.voucher) + "|" + std::to_string(f.number);
}

namespace {

bool is_date(std::string_view text) {
    return text.size() == 10 && text[2] == '-' && text[5] == '-';
}

bool is_fingerprint(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// The first line: its values within what a run can start with.
bool parse_header(const std::vector<std::string_view>& f, RunHeader& h) {
    long long quarter = 0;
    if (f.size() != 10 || !is_date(f[1]) || !is_date(f[2]) || !is_date(f[4]) ||
        !number_of(f[3], h.first_check) || !number_of(f[5], quarter) ||
        !number_of(f[6], h.register_start) || !number_of(f[7], h.last_check_start) ||
        !number_of(f[8], h.entry_count) || !is_fingerprint(f[9]))
        return false;
    if (h.first_check < 1 || h.first_check > 99999 || quarter < 1 || quarter > 4 ||
        h.register_start < 0 || h.register_start > 99999 || h.last_check_start < 0 ||
        h.last_check_start > 99999 || h.entry_count < 0 || h.entry_count > 99999)
        return false;
    h.check_date = std::string(f[1]);
    h.period_ending = std::string(f[2]);
    h.run_date = std::string(f[4]);
    h.quarter = static_cast<int>(quarter);
    h.fingerprint = std::string(f[9]);
    return true;
}

}  // namespace

std::optional<RunLog> parse_run_log(std::string_view bytes, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<RunLog> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    RunLog log;
    bool first = true;
    int line_number = 0;
    long long next_voucher = 0, next_number = 0;
    bool pending = false;  // a form started and its outcome not written yet
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) break;  // a line cut short: not written
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 2;
        ++line_number;
        const std::vector<std::string_view> f = split(line);
        const std::string damaged = "LINE " + std::to_string(line_number) + " IS DAMAGED";
        if (first) {
            first = false;
            if (f[0] != kMagic) {
                if (f[0].starts_with(kMagicStem))
                    return refuse("IT WAS WRITTEN BY ANOTHER VERSION (" +
                                  clean(f[0].substr(0, 40)) + ")");
                return refuse("IT IS NOT A PAYROLL RUN'S PROGRESS FILE");
            }
            if (!parse_header(f, log.header)) return refuse(damaged);
            next_voucher = log.header.register_start + 1;
            next_number = log.header.first_check;
            continue;
        }
        // The steps in their order, and the forms before them, each taking the next voucher and
        // the next check number: a log whose numbers go back or skip is not this run's.
        if (line == "M") {
            if (pending || log.masters_written) return refuse(damaged);
            log.masters_written = true;
        } else if (line == "C") {
            if (!log.masters_written || log.closed) return refuse(damaged);
            log.closed = true;
        } else if (line == "R") {
            if (!log.closed || log.summary_printed) return refuse(damaged);
            log.summary_printed = true;
        } else if (f.size() == 5 && f[0] == "N") {
            NotPaid n;
            long long reference = 0;
            if (!number_of(f[1], reference) || reference < 1 || (f[3] != "1" && f[3] != "0") ||
                !log.forms.empty() || log.masters_written)
                return refuse(damaged);
            n.reference = reference;
            n.employee_number = std::string(f[2]);
            n.stays = f[3] == "1";
            n.reason = std::string(f[4]);
            log.not_paid.push_back(std::move(n));
        } else if (f.size() == 4 && f[0].size() == 1 &&
                   std::string_view("ASPV").find(f[0][0]) != std::string_view::npos) {
            FormLine form;
            form.event = static_cast<FormEvent>(f[0][0]);
            if (!number_of(f[1], form.check) || !number_of(f[2], form.voucher) ||
                !number_of(f[3], form.number) || form.check < 0 || form.voucher < 1 ||
                form.number < 1 || form.number > 99999 || form.voucher > 99999 ||
                log.masters_written)
                return refuse(damaged);
            switch (form.event) {
                case FormEvent::kAlignment:
                case FormEvent::kStarted:
                    if (pending || form.voucher != next_voucher || form.number != next_number ||
                        (form.event == FormEvent::kAlignment && form.check != 0) ||
                        (form.event == FormEvent::kStarted && log.printed(form.check)))
                        return refuse(damaged);
                    ++next_number;
                    if (form.event == FormEvent::kAlignment)
                        ++next_voucher;
                    else
                        pending = true;
                    break;
                case FormEvent::kPrinted:
                case FormEvent::kSpoiled: {
                    // An outcome with no start before it: there is no form line to compare.
                    if (!pending) return refuse(damaged);
                    const FormLine& begun = log.forms.back();
                    if (begun.check != form.check || begun.voucher != form.voucher ||
                        begun.number != form.number)
                        return refuse(damaged);
                    pending = false;
                    ++next_voucher;
                    break;
                }
            }
            log.forms.push_back(form);
        } else {
            return refuse(damaged);
        }
    }
    if (first) return refuse(bytes.empty() ? "IT IS EMPTY" : "ITS FIRST LINE IS CUT SHORT");
    return log;
}

platform::Result<std::string> read_file_bytes(const platform::Disk& disk, const std::string& path) {
    platform::Result<platform::RecordFile> file = disk.open_random(path, 1);
    if (!file) return file.status();
    std::unique_ptr<platform::RandomFile> raw = file->release();
    std::string bytes;
    if (platform::Status read = raw->read_at(0, static_cast<std::size_t>(raw->size()), bytes);
        !read)
        return read;
    return bytes;
}

platform::Result<std::optional<RunLog>> read_run_log(const platform::Disk& disk,
                                                     const common::CommonBlock& block,
                                                     std::string* why) {
    platform::Result<std::string> bytes = read_file_bytes(disk, run_log_path(block));
    if (!bytes) return bytes.status();
    return parse_run_log(*bytes, why);
}

platform::Status append_log_line(const platform::Disk& disk, const common::CommonBlock& block,
                                 std::string_view line, bool flushed) {
    const std::string path = run_log_path(block);
    platform::Result<platform::RecordFile> file = disk.open_random(path, 1);
    if (!file) return file.status();
    std::unique_ptr<platform::RandomFile> raw = file->release();
    platform::Status status = raw->write_at(raw->size(), std::string(line) + "\r\n");
    raw.reset();
    if (status && flushed) status = disk.flush(path);
    return status;
}

}  // namespace batchrun
