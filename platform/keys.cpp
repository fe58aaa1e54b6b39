#include "platform/keys.h"

#include <cctype>

namespace platform::keys {

std::span<const NamedKey> named_keys() {
    // Built on first use: the key texts are inline variables of the header.
    static const NamedKey table[] = {
        {"F1", kF1},          {"F2", kF2},
        {"F3", kF3},          {"F4", kF4},
        {"F5", kF5},          {"F6", kF6},
        {"F7", kF7},          {"F8", kF8},
        {"F9", kF9},          {"F10", kF10},
        {"Home", kHome},      {"Up", kUp},
        {"PgUp", kPgUp},      {"Left", kLeft},
        {"Right", kRight},    {"End", kEnd},
        {"Down", kDown},      {"PgDn", kPgDn},
        {"Ins", kIns},        {"Del", kDel},
        {"Enter", kEnter},    {"Return", kEnter, true},
        {"Esc", kEsc},        {"Tab", kTab},
        {"BS", kBackspace},   {"Backspace", kBackspace, true},
        {"Space", " ", true}, {"lt", "<"},
        {"gt", ">"},
    };
    return table;
}

std::optional<std::string> key_from_name(std::string_view name) {
    auto same = [name](std::string_view row) {
        if (row.size() != name.size()) return false;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(row[i])) !=
                std::toupper(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    };
    for (const NamedKey& row : named_keys()) {
        if (same(row.name)) return row.key;
    }
    return std::nullopt;
}

std::string key_name(std::string_view key) {
    for (const NamedKey& row : named_keys()) {
        if (!row.alias && row.key == key) return "<" + std::string(row.name) + ">";
    }
    if (is_extended(key)) return "<#0><#" + std::to_string(scan_code(key)) + ">";
    if (key.size() != 1) return "<?>";
    auto c = static_cast<unsigned char>(key[0]);
    if (c >= 1 && c <= 26) return std::string("<Ctrl-") + static_cast<char>('A' + c - 1) + ">";
    if (c < 32 || c >= 127) return "<#" + std::to_string(c) + ">";
    return std::string(1, static_cast<char>(c));
}

}  // namespace platform::keys
