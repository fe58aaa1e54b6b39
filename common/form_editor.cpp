// INPUT: the form editor (common/form_editor.h).
#include "common/form_editor.h"

#include <algorithm>

#include "common/money.h"
#include "platform/keys.h"

namespace common {

namespace {

bool is_numeric_kind(FieldKind kind) {
    return kind == FieldKind::kMonth || kind == FieldKind::kDay || kind == FieldKind::kYear ||
           kind == FieldKind::kNumber || kind == FieldKind::kMoney;
}

// A number field whose text has a blank between two characters: "0 20.00" reads as 20.00 and
// "3 6" as 36, which is never what was meant.
bool holds_broken_number(const FormField& f) {
    if (!is_numeric_kind(f.kind)) return false;
    const std::size_t first = f.value.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    return f.value.find(' ', first) < f.value.find_last_not_of(' ');
}

std::string last_chars(const std::string& text, int count) {
    if (count <= 0) return {};
    auto n = static_cast<std::size_t>(count);
    return n >= text.size() ? text : text.substr(text.size() - n);
}

}  // namespace

const std::array<EndKey, 2> kProcessOrAbandon = {{
    {platform::keys::kScanF7, FormResult::kProcess},
    {platform::keys::kScanF4, FormResult::kAbandon},
}};
const std::array<EndKey, 3> kProcessAbandonOrEdit = {{
    {platform::keys::kScanF7, FormResult::kProcess},
    {platform::keys::kScanF4, FormResult::kAbandon},
    {platform::keys::kScanF2, FormResult::kEdit},
}};

FormEditor::FormEditor(Kit& kit, const Form& form, int message_row)
    : kit_(kit), form_(form), message_row_(message_row) {
    fields_.reserve(form.fields.size());
    for (const FieldDef& d : form.fields)
        fields_.push_back(FormField{std::string(static_cast<std::size_t>(d.width), ' '), d.row,
                                    d.column, d.width, d.kind});
    field_count_ = static_cast<int>(fields_.size());
    kit_.message_row_ = message_row;
    message_showing_ = kit_.message_left_;
    kit_.message_left_ = false;
}

FormEditor::~FormEditor() {
    if (message_showing_) kit_.message_left_ = true;
}

// --- fields -----------------------------------------------------------------------------

void FormEditor::limit_fields(int count) {
    field_count_ = std::clamp(count, 0, static_cast<int>(fields_.size()));
}

void FormEditor::set_value(int i, std::string_view value) {
    FormField& f = field_at(i);
    std::string v(value.substr(0, static_cast<std::size_t>(f.width)));
    v.resize(static_cast<std::size_t>(f.width), ' ');
    f.value = std::move(v);
}

bool FormEditor::is_blank(int i) const {
    return field(i).value.find_first_not_of(' ') == std::string::npos;
}

void FormEditor::show_field(int i) {
    const FormField& f = field(i);
    kit_.print_at(f.row, f.column, f.value);
}

void FormEditor::show_fields() {
    for (int i = 1; i <= field_count_; ++i) show_field(i);
}

void FormEditor::go_to_field(int i) {
    current_field_ = next_field_ = i;
    cursor_pos_ = 1;
}

// --- the message line -------------------------------------------------------------------

void FormEditor::show_message(std::string_view text) {
    cursor_pos_ = 1;
    kit_.draw_message(message_row_, text);
    message_showing_ = true;
}

void FormEditor::clear_message() {
    kit_.normal();
    kit_.print_at(message_row_, 1, std::string(78, ' '));
    kit_.give_back_covered_rows();
    message_showing_ = false;
    kit_.highlight();
    const FormField& f = field(current_field_);
    kit_.locate(f.row, f.column + cursor_pos_ - 1);
    kit_.show_cursor(true);
}

// --- validation -------------------------------------------------------------------------

void FormEditor::fail_field(int i, std::string_view message) {
    show_message(message);
    go_to_field(i);
    validation_failed_ = true;
}

bool FormEditor::validate_fields(std::span<const FieldCheck> checks) {
    validation_failed_ = false;
    for (const FieldCheck& check : checks) {
        if (check.passes(value(check.field))) continue;
        fail_field(check.field, check.message);
        return false;
    }
    return true;
}

bool FormEditor::check_dates() {
    validation_failed_ = false;
    for (int i = 1; i <= field_count_ - 1; ++i) {
        if (field(i).kind != FieldKind::kMonth || is_blank(i)) continue;
        double month = basic_val(field(i).value);
        double day = basic_val(field(i + 1).value);
        double year = basic_val(field(i + 2).value);
        if (month > 12 || month <= 0) {
            fail_field(i, "INVALID MONTH - ENTER AGAIN");
            return false;
        }
        // A day below 1 is refused as well as 0: a negative day is no date either. A month
        // between 0 and 1 (".5") has no length, so only that lower bound applies to it.
        const int longest = platform::calendar::days_in_month(static_cast<int>(month), year);
        if (day < 1 || (longest > 0 && day > longest)) {
            fail_field(i + 1, "INVALID DAY - ENTER AGAIN");
            return false;
        }
        if (year < 1900) {
            fail_field(i + 2, "INVALID YEAR - ENTER AGAIN");
            return false;
        }
    }
    return true;
}

// --- editing ----------------------------------------------------------------------------

void FormEditor::normalise(int i) {
    FormField& f = field_at(i);
    if (!is_numeric_kind(f.kind) || is_blank(i)) return;
    std::string v = f.value;
    while (!v.empty() && v.back() == ' ') {
        v.pop_back();
        v.insert(v.begin(), ' ');
    }
    const int w = f.width;
    switch (f.kind) {
        case FieldKind::kMoney: {
            auto point = v.find('.');
            if (point == std::string::npos) {
                v = last_chars(v, w - 3) + ".00";
            } else if (point + 1 == v.size()) {
                v = last_chars(v, w - 2) + "00";
            } else if (point + 2 == v.size()) {
                v = last_chars(v, w - 1) + "0";
            }
            break;
        }
        case FieldKind::kYear: {
            double year = basic_val(v);
            if (year > 0 && year < 100 && v.size() >= 2) v.replace(0, 2, "19");
            break;
        }
        case FieldKind::kMonth:
        case FieldKind::kDay:
            if (v.size() >= 2 && v.front() == ' ' && v.back() != ' ')
                v = std::string("0") + v.back();
            break;
        default:
            break;
    }
    v.resize(static_cast<std::size_t>(w), ' ');
    f.value = v;
}

void FormEditor::move_to(int target, int position) {
    next_field_ = target;
    cursor_pos_ = position;
}

void FormEditor::come_to(int target) {
    move_to(target, 1);
    just_come_ = true;
}

bool FormEditor::refuse_broken_number() {
    if (!holds_broken_number(field(current_field_))) return false;
    next_field_ = current_field_;
    show_message(kCheckThisNumber);
    just_come_ = true;
    return true;
}

bool FormEditor::character_accepted(char& c) const {
    auto code = static_cast<unsigned char>(c);
    if (code == 32 || code == 35 || code == 38 || code == 39 || code == 44 || code == 47)
        return true;
    if (code >= 97 && code <= 122) {
        code = static_cast<unsigned char>(code - 32);
        c = static_cast<char>(code);
    }
    if (code >= 91 || code <= 44) return false;
    if (code >= 58 && code <= 64) return false;
    FieldKind kind = field(current_field_).kind;
    if (kind == FieldKind::kYesNo && code != 'Y' && code != 'N') return false;
    if (is_numeric_kind(kind) && (code < 45 || code > 57)) return false;
    return true;
}

void FormEditor::store_character(char c) {
    FormField& f = field_at(current_field_);
    const int w = f.width;
    if (just_come_ && f.kind != FieldKind::kYesNo) {
        f.value.assign(static_cast<std::size_t>(w), ' ');
        show_field(current_field_);
    }
    just_come_ = false;
    if (kit_.insert_mode && cursor_pos_ < w) {
        auto at = static_cast<std::size_t>(cursor_pos_ - 1);
        f.value.insert(at, 1, ' ');
        f.value.resize(static_cast<std::size_t>(w));
        show_field(current_field_);
    }
    kit_.locate(f.row, f.column + cursor_pos_ - 1);
    kit_.print(std::string(1, c));
    f.value[static_cast<std::size_t>(cursor_pos_ - 1)] = c;
    if (cursor_pos_ < w) {
        ++cursor_pos_;
    } else {
        come_to(current_field_ == field_count_ ? 1 : current_field_ + 1);
    }
}

FormResult FormEditor::edit(const FormHooks& hooks) {
    auto following = [this](int i) { return i >= field_count_ ? 1 : i + 1; };
    auto preceding = [this](int i) { return i <= 1 ? field_count_ : i - 1; };
    // Left: back one position, or to the last position of the previous field (wrapping).
    auto step_left = [&] {
        if (cursor_pos_ > 1) {
            --cursor_pos_;
        } else {
            int target = preceding(current_field_);
            move_to(target, field(target).width);
        }
        just_come_ = false;
    };
    auto leave = [this](FormResult result) {
        kit_.normal();
        show_field(current_field_);
        return result;
    };

    kit_.highlight();
    show_field(current_field_);
    just_come_ = true;
    for (;;) {
        if (next_field_ != current_field_ && !refuse_broken_number()) {
            kit_.normal();
            show_field(current_field_);
            normalise(current_field_);
            kit_.normal();
            show_field(current_field_);
            if (hooks.field_left) {
                // The hook may draw elsewhere; the editor's colour and target stay its own.
                const int target = next_field_;
                hooks.field_left(current_field_);
                next_field_ = target;
            }
            current_field_ = next_field_;
            kit_.highlight();
            show_field(current_field_);
        }
        FormField& f = field_at(current_field_);
        kit_.locate(f.row, f.column + cursor_pos_ - 1);
        kit_.show_cursor(true);
        kit_.wait_key();
        if (message_showing_) clear_message();
        const std::string key = kit_.last_key;
        if (hooks.key_arrived && hooks.key_arrived(key)) {
            kit_.highlight();
            continue;
        }

        const bool extras = kit_.variant().editing_extras;
        if (platform::keys::is_extended(key)) {
            const int scan = platform::keys::scan_code(key);
            if (auto ending = std::find_if(form_.end_keys.begin(), form_.end_keys.end(),
                                           [&](const EndKey& e) { return e.scan == scan; });
                ending != form_.end_keys.end()) {
                if (ending->result == FormResult::kProcess && refuse_broken_number()) continue;
                return leave(ending->result);
            }
            switch (scan) {
                case platform::keys::kScanEnd:
                    if (!extras) break;
                    cursor_pos_ = f.width;
                    just_come_ = false;
                    continue;
                case platform::keys::kScanHome:
                    if (!extras) break;
                    cursor_pos_ = 1;
                    just_come_ = false;
                    continue;
                case platform::keys::kScanUp:
                    come_to(preceding(current_field_));
                    continue;
                case platform::keys::kScanDown:
                    come_to(following(current_field_));
                    continue;
                case platform::keys::kScanLeft:
                    step_left();
                    continue;
                case platform::keys::kScanRight:
                    if (cursor_pos_ < f.width)
                        ++cursor_pos_;
                    else
                        move_to(following(current_field_), 1);
                    just_come_ = false;
                    continue;
                case platform::keys::kScanIns:
                    kit_.insert_mode = !kit_.insert_mode;
                    just_come_ = false;
                    continue;
                case platform::keys::kScanDel:
                    if (cursor_pos_ >= f.width) break;
                    f.value.erase(static_cast<std::size_t>(cursor_pos_ - 1), 1);
                    f.value += ' ';
                    show_field(current_field_);
                    just_come_ = false;
                    continue;
                default:
                    break;
            }
            kit_.beep();
            continue;
        }
        if (key.size() != 1) {
            kit_.beep();
            continue;
        }
        char c = key[0];
        if (c == '\r') {
            if (field_count_ == 1) {
                if (refuse_broken_number()) continue;
                return leave(FormResult::kProcess);
            }
            come_to(following(current_field_));
            continue;
        }
        if (c == '\b') {  // Backspace moves as Left does; nothing is erased
            step_left();
            continue;
        }
        if (extras && c == '\t') {
            if (f.width - 5 >= cursor_pos_) {
                cursor_pos_ += 5;
                just_come_ = false;
            }
            continue;
        }
        if (extras && c == '\x1b') {
            f.value.assign(static_cast<std::size_t>(f.width), ' ');
            cursor_pos_ = 1;
            show_field(current_field_);
            continue;
        }
        if (auto jump = std::find_if(form_.jump_keys.begin(), form_.jump_keys.end(),
                                     [&](const JumpKey& j) { return j.key == c; });
            jump != form_.jump_keys.end() && jump->field >= 1 && jump->field <= field_count_) {
            come_to(jump->field);
            continue;
        }
        if (!character_accepted(c)) {
            kit_.beep();
            continue;
        }
        store_character(c);
    }
}

FormResult FormEditor::edit_until(int first_field, const std::function<bool()>& accepted,
                                  const FormHooks& hooks) {
    go_to_field(first_field);
    for (;;) {
        current_field_ = next_field_;
        cursor_pos_ = 1;
        FormResult result = edit(hooks);
        if (result != FormResult::kProcess || accepted()) return result;
    }
}

}  // namespace common
