// The pure rules of the master menu: navigation, the key rule, clock text, help line.
#include "main/menu_logic.h"

#include "common/money.h"
#include "common/print_mask.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace taly::menu {

namespace {

constexpr int kHelpWidth = 79;  // row 24 shows 79 characters
constexpr std::size_t kHelpMinimum = 80;

int group_of(int item) {
    return kMasterItems[static_cast<std::size_t>(item - 1)].group;
}

int first_item_of(int group) {
    int count = static_cast<int>(kGroups.size());
    return kGroups[static_cast<std::size_t>((group % count + count) % count)].first_item;
}

}  // namespace

int next_item(int item) {
    return item >= kItemCount ? 1 : item + 1;
}

int previous_item(int item) {
    return item <= 1 ? kItemCount : item - 1;
}

int next_group_item(int item) {
    return first_item_of(group_of(item) + 1);
}

int previous_group_item(int item) {
    return first_item_of(group_of(item) - 1);
}

KeyOutcome master_menu_key(int current, std::string_view key) {
    if (key.size() == 1) {
        for (const Shortcut& s : kShortcuts)
            if (key[0] == s.key) return {KeyAction::kShortcut, s.item};
    }
    if (key == platform::keys::kEnter) return {KeyAction::kSelect, current};
    if (key == " " || platform::keys::is_extended(key)) {
        switch (static_cast<unsigned char>(key.back())) {
            case 32:
            case platform::keys::kScanDown:
                return {KeyAction::kMove, next_item(current)};
            case platform::keys::kScanLeft:
                return {KeyAction::kMove, previous_group_item(current)};
            case platform::keys::kScanRight:
                return {KeyAction::kMove, next_group_item(current)};
            case platform::keys::kScanUp:
                return {KeyAction::kMove, previous_item(current)};
            default:
                return {KeyAction::kMove, current};
        }
    }
    return {KeyAction::kRefuse, current};
}

std::string clock_text(int hour, int minute, double seconds_since_midnight) {
    std::string suffix = " AM";
    int shown = hour;
    if (hour > 12) {
        shown = hour - 12;
        suffix = " PM";
    } else if (hour == 12) {
        suffix = " PM";
    }
    std::string text = common::print_using("##", {shown});
    text += common::whole_number(seconds_since_midnight) % 2 != 0 ? ":" : " ";
    text += common::zero_pad(minute, 2);
    return text + suffix;
}

std::string help_text() {
    std::string text = "To move lightbar, use ";
    using namespace platform::cp437;
    text += {kArrowRight, ' ', kArrowUp, ' ', kArrowDown, ' ', kArrowLeft};
    text += " keys or space bar.  Press <RETURN> to select desired option.  ";
    if (text.size() < kHelpMinimum) text.resize(kHelpMinimum, ' ');
    return text;
}

std::string help_window(std::string_view text, int position) {
    std::string window;
    if (text.empty()) return window;
    std::size_t at = static_cast<std::size_t>(position - 1) % text.size();
    while (window.size() < static_cast<std::size_t>(kHelpWidth)) {
        window += text[at];
        at = (at + 1) % text.size();
    }
    return window;
}

std::string HelpScroller::tick() {
    ++position_;
    std::string window = help_window(text_, position_);
    if (position_ >= static_cast<int>(text_.size())) position_ = 1;
    return window;
}

std::string program_directory(std::string_view program_path) {
    if (program_path.size() > 3)
        return std::string(program_path.substr(0, program_path.size() - 1));
    return std::string(program_path);
}

std::string period_date(std::string_view month, std::string_view day, std::string_view year) {
    std::string_view last_two = year.size() >= 2 ? year.substr(year.size() - 2) : year;
    return std::string(month) + "-" + std::string(day) + "-" + std::string(last_two);
}

}  // namespace taly::menu
