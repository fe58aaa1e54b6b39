// The companion records of the check register (see companion.h).
#include "common/companion.h"

#include <charconv>

#include "common/names.h"

namespace common::companion {

namespace {

struct Field {
    std::size_t at;
    std::size_t width;
};

// The fields in the order of the record, with their offsets.
constexpr Field kVersion{0, 1};
constexpr Field kSource{1, 1};
constexpr Field kRunId{2, 16};
constexpr Field kEntry{18, 6};
constexpr Field kRecordedOn{24, 10};
constexpr Field kPeriodEnding{34, 10};
constexpr Field kFrequency{44, 1};
constexpr Field kQuarter{45, 1};
constexpr Field kFuta{46, 10};
constexpr Field kSui{56, 10};
constexpr Field kWeeks{66, 2};
constexpr Field kVoidQuarter{68, 1};
constexpr Field kVoidedOn{69, 10};
constexpr Field kReissueOf{79, 6};
constexpr Field kReissuedAs{85, 6};
constexpr Field kFormPlace{91, 12};
constexpr std::size_t kLineEnd = kRecordLength - 2;
static_assert(kFormPlace.at + kFormPlace.width <= kLineEnd);

constexpr char kVersionMark = '1';

void put_text(std::string& record, Field field, std::string_view text) {
    record.replace(field.at, field.width,
                   std::string(text.substr(0, field.width)) +
                       std::string(field.width - std::min(field.width, text.size()), ' '));
}

void put_number(std::string& record, Field field, std::int64_t value) {
    std::string text = std::to_string(value);
    if (text.size() > field.width) text = std::string(field.width, '9');  // never: bounded
    record.replace(field.at, field.width, std::string(field.width - text.size(), ' ') + text);
}

std::string_view text_of(std::string_view record, Field field) {
    return record.substr(field.at, field.width);
}

std::string trimmed(std::string_view record, Field field) {
    std::string_view text = text_of(record, field);
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// Blank reads as 0; anything but an optional sign and digits makes the record unreadable.
bool number_of(std::string_view record, Field field, std::int64_t& into) {
    std::string_view text = text_of(record, field);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        into = 0;
        return true;
    }
    text = text.substr(first);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    return error == std::errc() && end == text.data() + text.size();
}

bool is_source(char c) {
    return c == 'R' || c == 'P' || c == 'I' || c == 'A' || c == 'S' || c == 'U' || c == 'E';
}

}  // namespace

std::string encode(const Companion& c) {
    std::string record(kRecordLength, ' ');
    record[kVersion.at] = kVersionMark;
    record[kSource.at] = static_cast<char>(c.source);
    put_text(record, kRunId, c.run_id);
    put_number(record, kEntry, c.entry);
    put_text(record, kRecordedOn, c.recorded_on);
    put_text(record, kPeriodEnding, c.period_ending);
    record[kFrequency.at] = c.frequency;
    put_number(record, kQuarter, c.quarter);
    put_number(record, kFuta, c.futa_cents);
    put_number(record, kSui, c.sui_cents);
    put_number(record, kWeeks, c.weeks);
    put_number(record, kVoidQuarter, c.void_quarter);
    put_text(record, kVoidedOn, c.voided_on);
    put_number(record, kReissueOf, c.reissue_of);
    put_number(record, kReissuedAs, c.reissued_as);
    if (c.form_place >= 0) put_number(record, kFormPlace, c.form_place);
    record[kLineEnd] = '\r';
    record[kLineEnd + 1] = '\n';
    return record;
}

Companion decode(std::string_view record) {
    if (record.size() < kRecordLength || record[kVersion.at] != kVersionMark ||
        !is_source(record[kSource.at]))
        return {};
    Companion c;
    c.source = static_cast<Source>(record[kSource.at]);
    std::int64_t quarter = 0, weeks = 0, void_quarter = 0, place = 0;
    if (!number_of(record, kEntry, c.entry) || !number_of(record, kQuarter, quarter) ||
        !number_of(record, kFuta, c.futa_cents) || !number_of(record, kSui, c.sui_cents) ||
        !number_of(record, kWeeks, weeks) || !number_of(record, kVoidQuarter, void_quarter) ||
        !number_of(record, kReissueOf, c.reissue_of) ||
        !number_of(record, kReissuedAs, c.reissued_as) || !number_of(record, kFormPlace, place))
        return {};
    if (quarter < 0 || quarter > 4 || void_quarter < 0 || void_quarter > 4) return {};
    c.run_id = trimmed(record, kRunId);
    c.recorded_on = trimmed(record, kRecordedOn);
    c.period_ending = trimmed(record, kPeriodEnding);
    c.frequency = record[kFrequency.at];
    c.quarter = static_cast<int>(quarter);
    c.weeks = static_cast<int>(weeks);
    c.void_quarter = static_cast<int>(void_quarter);
    c.voided_on = trimmed(record, kVoidedOn);
    c.form_place =
        text_of(record, kFormPlace).find_first_not_of(' ') == std::string_view::npos ? -1 : place;
    return c;
}

platform::Result<Companion> read(const platform::Disk& disk, const CommonBlock& block,
                                 std::int64_t voucher) {
    // Read without making the file: a company without one has no companion records.
    const std::string path = data_file(block, ext::kCompanion);
    if (platform::Status present = disk.probe(path); !present) {
        if (present.error() == platform::dos_error::kFileNotFound) return Companion{};
        return present;
    }
    platform::Result<platform::RecordFile> file = disk.open_random(path, kRecordLength);
    if (!file) return file.status();
    std::string bytes;
    if (platform::Status read = file->read(voucher, bytes); !read) return read;
    return decode(bytes);
}

platform::Status write(const platform::Disk& disk, const CommonBlock& block, std::int64_t voucher,
                       const Companion& companion) {
    platform::Result<platform::RecordFile> file =
        disk.open_random(data_file(block, ext::kCompanion), kRecordLength);
    if (!file) return file.status();
    return file->write(voucher, encode(companion));
}

}  // namespace common::companion
