// Fixed-length records as tables of fields. A RecordLayout is a list of named fields with their
// widths and encodings; offsets and the record length are worked out from the list, never
// written down. A Record is the bytes of one record read through its layout; it keeps a pointer
// to the layout, so layouts live as long as the program (they are function-local statics).
// A field index past the layout is a programming error and throws std::out_of_range.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class Encoding {
    kText,        // left-aligned, blank-filled
    kNumberText,  // right-aligned digits as the form editor leaves them
    kMoneyText,   // money_text(), left-aligned, blank-filled
    kSingle,      // 4-byte MBF single
    kInt16,       // 2-byte two's complement, low byte first
};

struct FieldSpec {
    std::string_view name;
    int width;
    Encoding encoding = Encoding::kText;
};

class RecordLayout {
  public:
    RecordLayout(std::string_view name, std::vector<FieldSpec> fields);

    std::string_view name() const { return name_; }
    std::size_t field_count() const { return fields_.size(); }
    const FieldSpec& field(std::size_t i) const { return fields_.at(i); }
    std::size_t offset(std::size_t i) const { return offsets_.at(i); }
    std::size_t width(std::size_t i) const { return static_cast<std::size_t>(fields_.at(i).width); }
    std::size_t length() const { return length_; }
    // Index of a field by name; field_count() when there is none.
    std::size_t find(std::string_view name) const;

  private:
    std::string_view name_;
    std::vector<FieldSpec> fields_;
    std::vector<std::size_t> offsets_;
    std::size_t length_ = 0;
};

class Record {
  public:
    // A record of no fields and no bytes (the placeholder of a failed read).
    Record();
    // A blank record: every byte a space.
    explicit Record(const RecordLayout& layout);
    // The record of these bytes (padded with spaces or cut to the layout's length).
    Record(const RecordLayout& layout, std::string_view bytes);

    // The record made these bytes (padded with spaces or cut to its layout's length), its
    // buffer kept: a scan that reads record after record into one.
    void assign(std::string_view bytes);

    const RecordLayout& layout() const { return *layout_; }
    const std::string& bytes() const { return bytes_; }

    // The field's bytes, exactly its width.
    std::string_view text(std::size_t field) const {
        return std::string_view(bytes_).substr(layout_->offset(field), layout_->width(field));
    }
    // Stores a text: cut to the width, blank-filled on the right.
    void set_text(std::size_t field, std::string_view value);
    // Stores a text right-aligned (blank-filled on the left, cut on the left when too long).
    void set_right(std::size_t field, std::string_view value);
    bool is_blank(std::size_t field) const;

    // The field read as a number (VAL of its text).
    double number(std::size_t field) const;
    // Stores money_text(value) left-aligned. Returns false, changing nothing, when the text does
    // not fit the field (a total that would lose its leading digits).
    bool set_money(std::size_t field, double value);

    // The MBF single of the field; a value below 1e-29 in magnitude (four spaces, a field never
    // written) counts as 0.
    float single(std::size_t field) const;
    void set_single(std::size_t field, double value);
    std::int16_t int16(std::size_t field) const;
    void set_int16(std::size_t field, std::int16_t value);

    // The field texts in layout order, each exactly its width.
    std::vector<std::string> field_texts() const;

  private:
    const RecordLayout* layout_;
    std::string bytes_;
};

}  // namespace common
