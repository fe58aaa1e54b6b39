// Terminal key decoding: the bytes a terminal sends for a key press, turned into DOS key texts
// (platform/keys.h). Knows the escape sequences of the xterm family (CSI and SS3 forms, with
// modifiers ignored), vt220, screen and tmux, rxvt and the Linux console; terminfo key strings
// may be added on top. Pure: bytes in, keys out, no I/O, so it is tested on byte strings.
//
// Escape sequences are parsed by their syntax first, so a sequence the tables do not know is
// swallowed whole rather than delivered as stray characters. A lone Esc cannot be told from the
// start of a sequence until no more bytes come: the reader calls time_out() after a short wait.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The length of the escape sequence at the start of `bytes` (which starts with ESC), or 0 when
// more bytes are needed to know. ESC ESC is a lone Esc (length 1); ESC and any other character
// that starts no sequence (an Alt combination) is 2 bytes.
std::size_t escape_sequence_length(std::string_view bytes);

class KeyDecoder {
  public:
    // With the built-in sequences.
    KeyDecoder();

    // Sets the key of one escape sequence (a terminfo key string), replacing a built-in one.
    // Ignored unless `bytes` is exactly one escape sequence of the forms parsed here.
    void add_sequence(std::string_view bytes, std::string key);

    // Bytes as they came from the terminal, in any pieces.
    void feed(std::string_view bytes);
    // No more bytes came within the wait: a held lone Esc becomes the Esc key; an unfinished
    // sequence or character is dropped.
    void time_out();

    // True while bytes are held that may still become part of a longer sequence or character.
    bool waiting() const { return !held_.empty(); }
    bool has_key() const { return !keys_.empty(); }
    // The oldest decoded key, or nullopt.
    std::optional<std::string> take_key();

  private:
    void decode();
    // Decodes the escape sequence at the start of held_; false when it needs more bytes.
    bool decode_escape();
    // Decodes the UTF-8 character at the start of held_; false when it needs more bytes.
    bool decode_utf8();
    std::optional<std::string> lookup(std::string_view sequence) const;

    std::map<std::string, std::string, std::less<>> sequences_;
    std::string held_;  // bytes not decoded yet
    std::deque<std::string> keys_;
};

}  // namespace platform
