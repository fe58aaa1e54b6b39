#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {

namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this is garbage (line noise, a paste of escape codes): dropped.
constexpr std::size_t kLongestSequence = 32;

// One known key sequence: `scan` != 0 gives the extended key 0 + scan, else the character
// `plain`.
struct SequenceKey {
    std::string_view bytes;
    char scan;
    char plain;
};

// The built-in sequences. Modified forms (ESC [ 1 ; 5 A, ESC [ 5 ; 2 ~, rxvt's ESC [ 2 ^) are
// looked up with their modifiers dropped, so only the plain form is listed.
constexpr SequenceKey kBuiltInSequences[] = {
    // Cursor keys: normal (CSI) and application (SS3) mode; rxvt's shifted (ESC [ a) and
    // control (ESC O a) arrows.
    {"\x1b[A", keys::kScanUp, 0},
    {"\x1b[B", keys::kScanDown, 0},
    {"\x1b[C", keys::kScanRight, 0},
    {"\x1b[D", keys::kScanLeft, 0},
    {"\x1bOA", keys::kScanUp, 0},
    {"\x1bOB", keys::kScanDown, 0},
    {"\x1bOC", keys::kScanRight, 0},
    {"\x1bOD", keys::kScanLeft, 0},
    {"\x1b[a", keys::kScanUp, 0},
    {"\x1b[b", keys::kScanDown, 0},
    {"\x1b[c", keys::kScanRight, 0},
    {"\x1b[d", keys::kScanLeft, 0},
    {"\x1bOa", keys::kScanUp, 0},
    {"\x1bOb", keys::kScanDown, 0},
    {"\x1bOc", keys::kScanRight, 0},
    {"\x1bOd", keys::kScanLeft, 0},
    // Home and End: xterm (CSI and SS3), vt220 / screen / tmux / Linux (1 and 4), rxvt (7, 8).
    {"\x1b[H", keys::kScanHome, 0},
    {"\x1b[F", keys::kScanEnd, 0},
    {"\x1bOH", keys::kScanHome, 0},
    {"\x1bOF", keys::kScanEnd, 0},
    {"\x1b[1~", keys::kScanHome, 0},
    {"\x1b[4~", keys::kScanEnd, 0},
    {"\x1b[7~", keys::kScanHome, 0},
    {"\x1b[8~", keys::kScanEnd, 0},
    // The editing keys of the vt220 layout.
    {"\x1b[2~", keys::kScanIns, 0},
    {"\x1b[3~", keys::kScanDel, 0},
    {"\x1b[5~", keys::kScanPgUp, 0},
    {"\x1b[6~", keys::kScanPgDn, 0},
    // F1-F4: xterm / vt100 / screen / tmux (SS3; CSI when modified), rxvt and old xterm (11-14),
    // the Linux console (ESC [ [ A ..); F5-F10 are 15, 17-21 everywhere.
    {"\x1bOP", keys::kScanF1, 0},
    {"\x1bOQ", keys::kScanF2, 0},
    {"\x1bOR", keys::kScanF3, 0},
    {"\x1bOS", keys::kScanF4, 0},
    {"\x1b[P", keys::kScanF1, 0},
    {"\x1b[Q", keys::kScanF2, 0},
    {"\x1b[R", keys::kScanF3, 0},
    {"\x1b[S", keys::kScanF4, 0},
    {"\x1b[11~", keys::kScanF1, 0},
    {"\x1b[12~", keys::kScanF2, 0},
    {"\x1b[13~", keys::kScanF3, 0},
    {"\x1b[14~", keys::kScanF4, 0},
    {"\x1b[[A", keys::kScanF1, 0},
    {"\x1b[[B", keys::kScanF2, 0},
    {"\x1b[[C", keys::kScanF3, 0},
    {"\x1b[[D", keys::kScanF4, 0},
    {"\x1b[[E", keys::kScanF5, 0},
    {"\x1b[15~", keys::kScanF5, 0},
    {"\x1b[17~", keys::kScanF6, 0},
    {"\x1b[18~", keys::kScanF7, 0},
    {"\x1b[19~", keys::kScanF8, 0},
    {"\x1b[20~", keys::kScanF9, 0},
    {"\x1b[21~", keys::kScanF10, 0},
    // Shift+Tab, as DOS reports it (0, 15).
    {"\x1b[Z", 15, 0},
    // The numeric keypad in application mode gives its characters.
    {"\x1bOM", 0, '\r'},
    {"\x1bOj", 0, '*'},
    {"\x1bOk", 0, '+'},
    {"\x1bOl", 0, ','},
    {"\x1bOm", 0, '-'},
    {"\x1bOn", 0, '.'},
    {"\x1bOo", 0, '/'},
    {"\x1bOp", 0, '0'},
    {"\x1bOq", 0, '1'},
    {"\x1bOr", 0, '2'},
    {"\x1bOs", 0, '3'},
    {"\x1bOt", 0, '4'},
    {"\x1bOu", 0, '5'},
    {"\x1bOv", 0, '6'},
    {"\x1bOw", 0, '7'},
    {"\x1bOx", 0, '8'},
    {"\x1bOy", 0, '9'},
    {"\x1bOX", 0, '='},
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_parameter(char c) {
    return c >= 0x30 && c <= 0x3f;
}
bool is_intermediate(char c) {
    return c >= 0x20 && c <= 0x2f;
}
bool is_final(char c) {
    return c >= 0x40 && c <= 0x7e;
}

// The sequence with its modifier parameters dropped: ESC [ 1 ; 5 A is ESC [ A, ESC [ 5 ; 3 ~
// is ESC [ 5 ~, ESC O 5 P is ESC O P, and rxvt's shifted and control forms ESC [ 2 $,
// ESC [ 2 ^, ESC [ 2 @ are ESC [ 2 ~. Anything else comes back as it is.
std::string without_modifiers(std::string_view sequence) {
    std::string same(sequence);
    if (sequence.size() < 3) return same;
    char final_byte = sequence.back();
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    for (char c : parameters)
        if (!is_digit(c) && c != ';') return same;
    std::string_view first = parameters.substr(0, parameters.find(';'));
    if (sequence[1] == 'O') return std::string("\x1bO") + final_byte;
    if (sequence[1] != '[') return same;
    if ((final_byte == '^' || final_byte == '$' || final_byte == '@') && !first.empty())
        final_byte = '~';
    if (final_byte == '~') return "\x1b[" + std::string(first) + "~";
    if (first.empty() || first == "1") return std::string("\x1b[") + final_byte;
    return same;
}

// Bytes a UTF-8 character of this lead byte takes, or 0 for a byte that leads none.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

}  // namespace

std::size_t escape_sequence_length(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    char introducer = bytes[1];
    if (introducer == kEsc) return 1;
    if (introducer != '[' && introducer != 'O') return 2;
    std::size_t i = 2;
    if (introducer == '[' && i < bytes.size() && bytes[i] == '[') {
        // Linux console function keys: ESC [ [ and one letter.
        return bytes.size() >= 4 ? 4 : 0;
    }
    while (i < bytes.size() && is_parameter(bytes[i])) ++i;
    if (introducer == '[') {
        while (i < bytes.size() && is_intermediate(bytes[i])) {
            // rxvt ends shifted keys with '$' (ESC [ 2 $): in input it is the last byte.
            if (bytes[i] == '$') return i + 1;
            ++i;
        }
    }
    if (i == bytes.size()) return 0;
    // A byte that cannot end a sequence ends it before itself; that byte is a key of its own.
    return is_final(bytes[i]) ? i + 1 : i;
}

KeyDecoder::KeyDecoder() {
    for (const SequenceKey& entry : kBuiltInSequences)
        sequences_[std::string(entry.bytes)] =
            entry.scan != 0 ? keys::extended(entry.scan) : std::string(1, entry.plain);
}

void KeyDecoder::add_sequence(std::string_view bytes, std::string key) {
    if (bytes.size() < 2 || bytes[0] != kEsc || escape_sequence_length(bytes) != bytes.size())
        return;
    sequences_[std::string(bytes)] = std::move(key);
}

void KeyDecoder::feed(std::string_view bytes) {
    held_.append(bytes);
    decode();
}

void KeyDecoder::time_out() {
    if (held_.empty()) return;
    if (held_[0] == kEsc) {
        if (held_.size() == 1) keys_.push_back(keys::kEsc);
        // else: an unfinished sequence, dropped.
    }
    held_.clear();
}

std::optional<std::string> KeyDecoder::take_key() {
    if (keys_.empty()) return std::nullopt;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

std::optional<std::string> KeyDecoder::lookup(std::string_view sequence) const {
    if (auto it = sequences_.find(sequence); it != sequences_.end()) return it->second;
    std::string plain = without_modifiers(sequence);
    if (auto it = sequences_.find(plain); it != sequences_.end()) return it->second;
    return std::nullopt;
}

bool KeyDecoder::decode_escape() {
    std::size_t length = escape_sequence_length(held_);
    if (length == 0) {
        if (held_.size() <= kLongestSequence) return false;
        length = held_.size();
    }
    if (length == 1) {
        keys_.push_back(keys::kEsc);
    } else if (auto key = lookup(std::string_view(held_).substr(0, length))) {
        keys_.push_back(*key);
    }
    // else: unknown (or an Alt combination): swallowed whole.
    held_.erase(0, length);
    return true;
}

bool KeyDecoder::decode_utf8() {
    auto lead = static_cast<unsigned char>(held_[0]);
    std::size_t length = utf8_length(lead);
    if (length == 0) {  // a stray continuation byte or an invalid lead
        held_.erase(0, 1);
        return true;
    }
    char32_t code_point = lead & (length == 2 ? 0x1fu : length == 3 ? 0x0fu : 0x07u);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= held_.size()) return false;
        auto next = static_cast<unsigned char>(held_[i]);
        if ((next & 0xc0) != 0x80) {  // broken off: drop the lead, decode the rest anew
            held_.erase(0, i);
            return true;
        }
        code_point = (code_point << 6) | (next & 0x3fu);
    }
    held_.erase(0, length);
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < kShortest[length]) return true;  // an over-long form
    unsigned char byte = cp437::from_code_point(code_point);
    // Characters CP437 cannot show are ignored, and so are the glyphs of the control codes
    // (☺ ♪ ⌂ ...): typed or pasted, they would otherwise arrive as Ctrl keys.
    if (byte == '?' || byte < 32 || byte == 127) return true;
    keys_.push_back(std::string(1, static_cast<char>(byte)));
    return true;
}

void KeyDecoder::decode() {
    while (!held_.empty()) {
        auto c = static_cast<unsigned char>(held_[0]);
        if (c == static_cast<unsigned char>(kEsc)) {
            if (!decode_escape()) return;
            continue;
        }
        if (c >= 0x80) {
            if (!decode_utf8()) return;
            continue;
        }
        held_.erase(0, 1);
        if (c == '\r' || c == '\n') {
            keys_.push_back(keys::kEnter);
        } else if (c == 0x7f || c == '\b') {
            keys_.push_back(keys::kBackspace);
        } else if (c == 0) {
            keys_.push_back(keys::extended(3));  // Ctrl+@, as DOS reports it (0, 3)
        } else {
            keys_.push_back(std::string(1, static_cast<char>(c)));
        }
    }
}

}  // namespace platform
