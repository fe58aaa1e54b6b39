// DOS key texts: one character, or character 0 followed by the scan code for extended keys.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::keys {

inline std::string extended(char scan) {
    return std::string(1, '\0') + scan;
}
inline bool is_extended(std::string_view key) {
    return key.size() == 2 && key[0] == '\0';
}
inline int scan_code(std::string_view key) {
    return is_extended(key) ? static_cast<unsigned char>(key[1]) : -1;
}

inline constexpr char kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63,
                      kScanF6 = 64, kScanF7 = 65, kScanF8 = 66, kScanF9 = 67, kScanF10 = 68,
                      kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77,
                      kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83;

inline const std::string kF1 = extended(kScanF1);
inline const std::string kF2 = extended(kScanF2);
inline const std::string kF3 = extended(kScanF3);
inline const std::string kF4 = extended(kScanF4);
inline const std::string kF5 = extended(kScanF5);
inline const std::string kF6 = extended(kScanF6);
inline const std::string kF7 = extended(kScanF7);
inline const std::string kF8 = extended(kScanF8);
inline const std::string kF9 = extended(kScanF9);
inline const std::string kF10 = extended(kScanF10);
inline const std::string kHome = extended(kScanHome);
inline const std::string kUp = extended(kScanUp);
inline const std::string kPgUp = extended(kScanPgUp);
inline const std::string kLeft = extended(kScanLeft);
inline const std::string kRight = extended(kScanRight);
inline const std::string kEnd = extended(kScanEnd);
inline const std::string kDown = extended(kScanDown);
inline const std::string kPgDn = extended(kScanPgDn);
inline const std::string kIns = extended(kScanIns);
inline const std::string kDel = extended(kScanDel);
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kTab = "\t";
inline const std::string kBackspace = "\b";

inline std::string ctrl(char letter) {
    return std::string(1, static_cast<char>(letter & 0x1f));
}

// The named keys of the headless scripts ("<F7>", "<Enter>"), one table for both directions:
// key_name writes a key by the first row that holds it, a script may write any row's name in
// any case. Rows marked `alias` are only read ("<Return>" for Enter; a space is written as
// itself). Control keys ("<Ctrl-S>") and byte numbers ("<#200>") are patterns, not rows.
struct NamedKey {
    std::string_view name;
    std::string key;
    bool alias = false;
};
std::span<const NamedKey> named_keys();

// The key text of a named key, the name compared without regard to case; nothing when the
// table has no such name.
std::optional<std::string> key_from_name(std::string_view name);

// A readable name for a key text ("<F7>", "<Ctrl-S>", "a"), as the headless scripts write it.
std::string key_name(std::string_view key);

}  // namespace platform::keys
