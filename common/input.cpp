// INPUT: the form editor. The operator moves freely over the fields of the form's table and
// ends with F7 (process), F4 (abandon) or F2 (edit, where allowed). A field is normalised when
// the cursor leaves it for another field, never on F7, F4 or F2.
#include <algorithm>
#include <cmath>

#include "common/kit.h"
#include "common/money.h"
#include "platform/keys.h"

namespace common {

namespace {

bool is_numeric_kind(FieldKind kind) {
    return kind == FieldKind::kMonth || kind == FieldKind::kDay || kind == FieldKind::kYear ||
           kind == FieldKind::kNumber || kind == FieldKind::kMoney;
}

std::string last_chars(const std::string& text, int count) {
    if (count <= 0) return {};
    auto n = static_cast<std::size_t>(count);
    return n >= text.size() ? text : text.substr(text.size() - n);
}

}  // namespace

void Kit::normalise(int i) {
    FormField& f = field[i];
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

void Kit::move_to(int target, int position) {
    next_field = target;
    cursor_pos = position;
}

bool Kit::character_accepted(char& c) const {
    auto code = static_cast<unsigned char>(c);
    if (code == 32 || code == 35 || code == 38 || code == 39 || code == 44 || code == 47)
        return true;
    if (code >= 97 && code <= 122) {
        code = static_cast<unsigned char>(code - 32);
        c = static_cast<char>(code);
    }
    if (code >= 91 || code <= 44) return false;
    if (code >= 58 && code <= 64) return false;
    FieldKind kind = field[current_field].kind;
    if (kind == FieldKind::kYesNo && code != 'Y' && code != 'N') return false;
    if (is_numeric_kind(kind) && (code < 45 || code > 57)) return false;
    return true;
}

void Kit::store_character(char c) {
    FormField& f = field[current_field];
    const int w = f.width;
    if (insert_mode && cursor_pos < w) {
        auto at = static_cast<std::size_t>(cursor_pos - 1);
        f.value.insert(at, 1, ' ');
        f.value.resize(static_cast<std::size_t>(w));
        show_field(current_field);
    }
    locate(f.row, f.column + cursor_pos - 1);
    print(std::string(1, c));
    f.value[static_cast<std::size_t>(cursor_pos - 1)] = c;
    if (cursor_pos < w) {
        ++cursor_pos;
    } else {
        move_to(current_field == field_count ? 1 : current_field + 1, 1);
    }
}

const std::array<EndKey, 2> kProcessOrAbandon = {{
    {platform::keys::kScanF7, FormResult::kProcess},
    {platform::keys::kScanF4, FormResult::kAbandon},
}};
const std::array<EndKey, 3> kProcessAbandonOrEdit = {{
    {platform::keys::kScanF7, FormResult::kProcess},
    {platform::keys::kScanF4, FormResult::kAbandon},
    {platform::keys::kScanF2, FormResult::kEdit},
}};

FormResult Kit::edit_form(const FormHooks& hooks) {
    auto following = [this](int i) { return i >= field_count ? 1 : i + 1; };
    auto preceding = [this](int i) { return i <= 1 ? field_count : i - 1; };
    // Left: back one position, or to the last position of the previous field (wrapping).
    auto step_left = [&] {
        if (cursor_pos > 1) {
            --cursor_pos;
        } else {
            int target = preceding(current_field);
            move_to(target, field[target].width);
        }
    };
    auto leave = [this](FormResult result) {
        normal();
        show_field(current_field);
        return result;
    };

    highlight();
    show_field(current_field);
    for (;;) {
        if (next_field != current_field) {
            normal();
            show_field(current_field);
            normalise(current_field);
            normal();
            show_field(current_field);
            if (hooks.field_left) {
                // The hook may draw elsewhere; the editor's colour and target stay its own.
                const int target = next_field;
                hooks.field_left(current_field);
                next_field = target;
            }
            current_field = next_field;
            highlight();
            show_field(current_field);
        }
        FormField& f = field[current_field];
        locate(f.row, f.column + cursor_pos - 1);
        show_cursor(true);
        wait_key();
        if (message_showing) clear_message();
        const std::string key = last_key;
        if (hooks.key_arrived && hooks.key_arrived(key)) {
            highlight();
            continue;
        }

        if (platform::keys::is_extended(key)) {
            const int scan = platform::keys::scan_code(key);
            if (auto ending = std::find_if(form_.end_keys.begin(), form_.end_keys.end(),
                                           [&](const EndKey& e) { return e.scan == scan; });
                ending != form_.end_keys.end())
                return leave(ending->result);
            switch (scan) {
                case platform::keys::kScanEnd:
                    if (!variant_.editing_extras) break;
                    cursor_pos = f.width;
                    continue;
                case platform::keys::kScanHome:
                    if (!variant_.editing_extras) break;
                    cursor_pos = 1;
                    continue;
                case platform::keys::kScanUp:
                    move_to(preceding(current_field), 1);
                    continue;
                case platform::keys::kScanDown:
                    move_to(following(current_field), 1);
                    continue;
                case platform::keys::kScanLeft:
                    step_left();
                    continue;
                case platform::keys::kScanRight:
                    if (cursor_pos < f.width)
                        ++cursor_pos;
                    else
                        move_to(following(current_field), 1);
                    continue;
                case platform::keys::kScanIns:
                    insert_mode = !insert_mode;
                    continue;
                case platform::keys::kScanDel:
                    if (cursor_pos >= f.width) break;
                    f.value.erase(static_cast<std::size_t>(cursor_pos - 1), 1);
                    f.value += ' ';
                    show_field(current_field);
                    continue;
                default:
                    break;
            }
            beep();
            continue;
        }
        if (key.size() != 1) {
            beep();
            continue;
        }
        char c = key[0];
        if (c == '\r') {
            if (field_count == 1) return leave(FormResult::kProcess);
            move_to(following(current_field), 1);
            continue;
        }
        if (c == '\b') {  // Backspace moves as Left does; nothing is erased
            step_left();
            continue;
        }
        if (variant_.editing_extras && c == '\t') {
            if (f.width - 5 >= cursor_pos) cursor_pos += 5;
            continue;
        }
        if (variant_.editing_extras && c == '\x1b') {
            f.value.assign(static_cast<std::size_t>(f.width), ' ');
            cursor_pos = 1;
            show_field(current_field);
            continue;
        }
        if (auto jump = std::find_if(form_.jump_keys.begin(), form_.jump_keys.end(),
                                     [&](const JumpKey& j) { return j.key == c; });
            jump != form_.jump_keys.end() && jump->field >= 1 && jump->field <= field_count) {
            move_to(jump->field, 1);
            continue;
        }
        if (!character_accepted(c)) {
            beep();
            continue;
        }
        store_character(c);
    }
}

FormResult Kit::edit_until(int first_field, const std::function<bool()>& accepted,
                           const FormHooks& hooks) {
    go_to_field(first_field);
    for (;;) {
        current_field = next_field;
        cursor_pos = 1;
        FormResult result = edit_form(hooks);
        if (result != FormResult::kProcess || accepted()) return result;
    }
}

void Kit::check_dates() {
    validation_failed = false;
    for (int i = 1; i <= field_count - 1; ++i) {
        if (field[i].kind != FieldKind::kMonth || is_blank(i)) continue;
        double month = basic_val(field[i].value);
        double day = basic_val(field[i + 1].value);
        double year = basic_val(field[i + 2].value);
        if (month > 12 || month <= 0) {
            fail_field(i, "INVALID MONTH - ENTER AGAIN");
            return;
        }
        // A day below 1 is refused as well as 0: a negative day is no date either. A month
        // between 0 and 1 (".5") has no length, so only that lower bound applies to it.
        const int longest = platform::calendar::days_in_month(static_cast<int>(month), year);
        if (day < 1 || (longest > 0 && day > longest)) {
            fail_field(i + 1, "INVALID DAY - ENTER AGAIN");
            return;
        }
        if (year < 1900) {
            fail_field(i + 2, "INVALID YEAR - ENTER AGAIN");
            return;
        }
    }
}

}  // namespace common
