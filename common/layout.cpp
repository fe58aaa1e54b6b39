#include "common/layout.h"

#include <cmath>

#include "common/mbf.h"
#include "common/money.h"

namespace common {

RecordLayout::RecordLayout(std::string_view name, std::vector<FieldSpec> fields)
    : name_(name), fields_(std::move(fields)) {
    offsets_.reserve(fields_.size());
    for (const auto& f : fields_) {
        offsets_.push_back(length_);
        length_ += static_cast<std::size_t>(f.width);
    }
}

std::size_t RecordLayout::find(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name) return i;
    return fields_.size();
}

namespace {
const RecordLayout& empty_layout() {
    static const RecordLayout kEmpty("", {});
    return kEmpty;
}
// Four spaces decode to about 7.9e-30; anything that small is a field never written.
constexpr float kZeroBelow = 1e-29f;
}  // namespace

Record::Record() : layout_(&empty_layout()) {}

Record::Record(const RecordLayout& layout) : layout_(&layout), bytes_(layout.length(), ' ') {}

Record::Record(const RecordLayout& layout, std::string_view bytes)
    : layout_(&layout), bytes_(bytes.substr(0, layout.length())) {
    bytes_.resize(layout.length(), ' ');
}

void Record::assign(std::string_view bytes) {
    bytes_.assign(bytes.substr(0, layout_->length()));
    bytes_.resize(layout_->length(), ' ');
}

void Record::set_text(std::size_t field, std::string_view value) {
    std::size_t width = layout_->width(field);
    std::string padded(value.substr(0, width));
    padded.resize(width, ' ');
    bytes_.replace(layout_->offset(field), width, padded);
}

void Record::set_right(std::size_t field, std::string_view value) {
    std::size_t width = layout_->width(field);
    if (value.size() > width) value = value.substr(value.size() - width);
    std::string padded(width - value.size(), ' ');
    padded += value;
    bytes_.replace(layout_->offset(field), width, padded);
}

bool Record::is_blank(std::size_t field) const {
    return text(field).find_first_not_of(' ') == std::string_view::npos;
}

double Record::number(std::size_t field) const {
    return basic_val(text(field));
}

bool Record::set_money(std::size_t field, double value) {
    std::string money = money_text(value);
    if (money.size() > layout_->width(field)) return false;
    set_text(field, money);
    return true;
}

float Record::single(std::size_t field) const {
    float value = mbf_decode(text(field));
    return std::fabs(value) < kZeroBelow ? 0.0f : value;
}

void Record::set_single(std::size_t field, double value) {
    set_text(field, mbf_bytes(value));
}

std::int16_t Record::int16(std::size_t field) const {
    std::string_view b = text(field);
    auto lo = static_cast<unsigned char>(b[0]);
    auto hi = static_cast<unsigned char>(b[1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void Record::set_int16(std::size_t field, std::int16_t value) {
    auto u = static_cast<std::uint16_t>(value);
    char b[2] = {static_cast<char>(u & 0xff), static_cast<char>(u >> 8)};
    set_text(field, std::string_view(b, 2));
}

std::vector<std::string> Record::field_texts() const {
    std::vector<std::string> texts;
    texts.reserve(layout_->field_count());
    for (std::size_t i = 0; i < layout_->field_count(); ++i) texts.emplace_back(text(i));
    return texts;
}

}  // namespace common
