#include "common/kit.h"

#include <cmath>
#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/process.h"

namespace common {

KitVariant KitVariant::main_program() {
    return {};
}

KitVariant KitVariant::maintenance() {
    KitVariant v;
    v.centre_base = 40;  // one column further left; its messages keep 41
    v.editing_extras = false;
    return v;
}

KitVariant KitVariant::lists() {
    KitVariant v;
    v.fatal_waits_for_key = false;
    v.fatal_on_message_row = true;
    return v;
}

KitVariant KitVariant::setup() {
    KitVariant v;
    v.centre_base = 40;
    v.message_centre_base = 40;
    v.editing_extras = false;
    v.trap_records_only = true;
    return v;
}

Kit::Kit(platform::Console& console, platform::Disk& disk, CommonBlock& block, KitVariant variant)
    : fatal_row_(variant.fatal_on_message_row ? 12 : 2),
      console_(console),
      disk_(&disk),
      block_(block),
      variant_(variant) {}

void Kit::choose_colours() {
    roles = ColourRoles::for_display(block_.display_type);
}

void Kit::print_at(int row, int column, std::string_view text) {
    locate(row, column);
    print(text);
}

int Kit::centred_column(std::size_t length, int base) {
    float column = static_cast<float>(base) - static_cast<float>(length) / 2.0f;
    return static_cast<int>(std::floor(column + 0.5f));
}

int Kit::centred_column(std::size_t length) const {
    return centred_column(length, variant_.centre_base);
}

void Kit::print_centred(int row, std::string_view text) {
    locate(row, centred_column(text.size()));
    print(text);
}

void Kit::title_box(std::string_view text) {
    title();
    namespace cp = platform::cp437;
    std::string rule(text.size(), cp::kBoxHorizontal);
    print_centred(1, cp::kBoxTopLeft + rule + cp::kBoxTopRight);
    print_centred(2, cp::kBoxVertical + std::string(text) + cp::kBoxVertical);
    print_centred(3, cp::kBoxBottomLeft + rule + cp::kBoxBottomRight);
}

void Kit::function_keys(std::string_view text) {
    title();
    print_centred(25, text);
}

void Kit::print_labels(std::span<const ScreenLabel> labels) {
    for (const ScreenLabel& label : labels) print_at(label.row, 1, label.text);
}

void Kit::blinking_block(int fg, int bg) {
    colour(fg, bg);
    print(std::string(1, platform::cp437::kFullBlock));
}

void Kit::wait_key() {
    std::optional<std::string> key = console_.read_key(-1);
    while (key && trap_action_ && *key == trapped_key_) {
        // Off while its action runs, which may wait for a key of its own.
        std::function<void()> action = std::move(trap_action_);
        trap_action_ = nullptr;
        action();
        trap_action_ = std::move(action);
        key = console_.read_key(-1);
    }
    last_key = key ? *key : std::string();
    key_class = kKeyOther;
    if (last_key == platform::keys::kEnter) {
        key_class = kKeySelect;
    } else if (last_key == " ") {
        key_class = kKeyNext;
    } else if (platform::keys::is_extended(last_key)) {
        int scan = platform::keys::scan_code(last_key);
        if (scan == platform::keys::kScanDown || scan == platform::keys::kScanRight)
            key_class = kKeyNext;
        else if (scan == platform::keys::kScanUp || scan == platform::keys::kScanLeft)
            key_class = kKeyPrevious;
    }
}

KeyTrap::KeyTrap(Kit& kit, std::string key, std::function<void()> action)
    : kit_(kit),
      covered_key_(std::exchange(kit.trapped_key_, std::move(key))),
      covered_action_(std::exchange(kit.trap_action_, std::move(action))) {}

KeyTrap::~KeyTrap() {
    kit_.trapped_key_ = std::move(covered_key_);
    kit_.trap_action_ = std::move(covered_action_);
}

std::optional<std::string> Kit::poll_key(double seconds) {
    return console_.read_key(seconds);
}

std::string Kit::read_hidden_line() {
    std::string line;
    for (;;) {
        std::optional<std::string> key = console_.read_key(-1);
        if (!key || *key == platform::keys::kEnter) break;
        if (*key == platform::keys::kBackspace) {
            if (!line.empty()) line.pop_back();
            continue;
        }
        if (key->size() == 1 && static_cast<unsigned char>((*key)[0]) >= 32 && line.size() < 255)
            line += *key;
    }
    print_line();
    return line;
}

int Kit::lightbar(std::span<const MenuItem> items, int current, bool cursor_on_item) {
    auto draw = [&](int i, bool lit) {
        if (lit)
            highlight();
        else
            normal();
        print_at(items[i].row, items[i].column, items[i].text);
        if (lit && cursor_on_item) {
            locate(items[i].row, items[i].column);
            show_cursor(true);
        }
    };
    show_cursor(cursor_on_item);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) draw(i, false);
    draw(current, true);
    int count = static_cast<int>(items.size());
    for (;;) {
        wait_key();
        if (key_class == kKeyOther) {
            beep();
            continue;
        }
        draw(current, false);
        if (key_class == kKeySelect) {
            normal();
            return current;
        }
        current = key_class == kKeyNext ? (current + 1) % count : (current + count - 1) % count;
        draw(current, true);
    }
}

// --- the message line ------------------------------------------------------------------

void Kit::draw_message(int row, std::string_view text) {
    give_back_covered_rows();
    if (text.size() <= static_cast<std::size_t>(platform::Screen::kColumns)) {
        locate(row, centred_column(text.size(), variant_.message_centre_base));
        blinking_normal();
        print(text);
        beep();
        normal();
        return;
    }
    const std::vector<std::string> lines = wrap_words(text, kMessageLineWidth, kMessageLines);
    const int extra = static_cast<int>(lines.size()) - 1;
    auto blank = [&](int r) {
        return screen().row_bytes(r).find_first_not_of(' ') == std::string::npos;
    };
    bool below = row + extra < platform::Screen::kRows;
    for (int r = row + 1; below && r <= row + extra; ++r) below = blank(r);
    const int first = below || row - extra < 1 ? row : row - extra;
    auto cells = [&](const CoveredRow& covered) {
        std::vector<platform::Cell> out;
        for (std::size_t i = 0; i < covered.before.size(); ++i)
            out.push_back(screen().at(covered.row, covered.column + static_cast<int>(i)));
        return out;
    };
    blinking_normal();
    for (int i = 0; i <= extra; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const int r = first + i;
        const int column = centred_column(line.size(), variant_.message_centre_base);
        if (r != row) {
            CoveredRow covered{r, column, std::vector<platform::Cell>(line.size()), {}};
            covered.before = cells(covered);
            covered_rows_.push_back(std::move(covered));
        }
        locate(r, column);
        print(line);
    }
    beep();
    normal();
    for (CoveredRow& covered : covered_rows_) covered.drawn = cells(covered);
}

void Kit::give_back_covered_rows() {
    if (covered_rows_.empty()) return;
    const platform::Colour colour_before = screen().colour();
    const int row_before = screen().row(), column_before = screen().column();
    for (const CoveredRow& covered : covered_rows_) {
        for (std::size_t i = 0; i < covered.before.size(); ++i) {
            const int column = covered.column + static_cast<int>(i);
            if (!(screen().at(covered.row, column) == covered.drawn[i])) continue;
            screen().set_colour(covered.before[i].colour);
            locate(covered.row, column);
            print(std::string(1, static_cast<char>(covered.before[i].ch)));
        }
    }
    covered_rows_.clear();
    screen().set_colour(colour_before);
    locate(row_before, column_before);
}

void Kit::show_message(int row, std::string_view text) {
    draw_message(row, text);
    message_left_ = true;
}

std::vector<std::string> wrap_words(std::string_view text, std::size_t width,
                                    std::size_t max_lines) {
    std::vector<std::string> lines;
    if (width == 0 || max_lines == 0) return lines;
    while (lines.size() < max_lines) {
        if (text.size() <= width) {
            lines.emplace_back(text);
            break;
        }
        std::size_t cut = text.rfind(' ', width);
        if (cut == std::string_view::npos || cut == 0) cut = width;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (text.empty()) break;
    }
    return lines;
}

}  // namespace common
