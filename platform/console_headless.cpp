#include "platform/console_headless.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {

namespace {

constexpr double kLongestWait = 86400;  // one day

int read_stdin_byte() {
    unsigned char c = 0;
    for (;;) {
        ssize_t n = ::read(0, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

char fg_letter(const Colour& c) {
    static const char* steady = "0123456789abcdef";
    static const char* blinking = "ghijklmnopqrstuv";
    return c.blinking() ? blinking[c.base_fg()] : steady[c.base_fg()];
}

}  // namespace

HeadlessConsole::HeadlessConsole(std::string program_name, DateTime start, std::string log_path,
                                 std::function<int()> read_byte)
    : program_name_(std::move(program_name)),
      clock_(start),
      log_path_(std::move(log_path)),
      read_byte_(read_byte ? std::move(read_byte) : std::function<int()>(read_stdin_byte)) {}

HeadlessConsole::Token HeadlessConsole::next_token() {
    Token token;
    int c = read_byte_();
    while (c == '\n' || c == '\r') c = read_byte_();
    if (c < 0) return token;
    if (c != '<') {
        token.kind = Token::kKey;
        token.key = std::string(1, static_cast<char>(c));
        return token;
    }
    std::string name;
    for (;;) {
        c = read_byte_();
        if (c < 0 || c == '\n' || name.size() > 40) {
            std::fprintf(stderr, "%s: unfinished key token <%s\n", program_name_.c_str(),
                         name.c_str());
            throw ProgramStop{kExitBadScript};
        }
        if (c == '>') break;
        name += static_cast<char>(c);
    }
    std::string upper;
    for (char ch : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (std::optional<std::string> key = keys::key_from_name(name)) {
        token.kind = Token::kKey;
        token.key = *key;
        return token;
    }
    if (upper.size() == 6 && upper.compare(0, 5, "CTRL-") == 0 && upper[5] >= '@' &&
        upper[5] <= '_') {
        token.kind = Token::kKey;
        token.key = keys::ctrl(upper[5]);
        return token;
    }
    if (upper.size() >= 2 && upper[0] == '#') {
        char* end = nullptr;
        long code = std::strtol(upper.c_str() + 1, &end, 10);
        if (*end == '\0' && code >= 0 && code <= 255) {
            token.kind = Token::kKey;
            token.key = std::string(1, static_cast<char>(code));
            return token;
        }
    }
    if (upper == "DUMP") {
        token.kind = Token::kDump;
        return token;
    }
    if (upper == "TICK") {
        token.kind = Token::kWait;
        token.seconds = 0.2;
        return token;
    }
    if (upper.compare(0, 5, "WAIT ") == 0) {
        // A wait is bounded: a timed read takes it in slices, and a slice cannot wear down a
        // wait so long that subtracting it leaves the wait unchanged.
        char* end = nullptr;
        double seconds = std::strtod(upper.c_str() + 5, &end);
        if (end == upper.c_str() + 5 || *end != '\0' ||
            !(seconds >= 0 && seconds <= kLongestWait)) {
            std::fprintf(stderr, "%s: bad wait <%s>: give the seconds as a number from 0 to %g\n",
                         program_name_.c_str(), name.c_str(), kLongestWait);
            throw ProgramStop{kExitBadScript};
        }
        token.kind = Token::kWait;
        token.seconds = seconds;
        return token;
    }
    std::fprintf(stderr, "%s: unknown key token <%s>\n", program_name_.c_str(), name.c_str());
    throw ProgramStop{kExitBadScript};
}

std::optional<std::string> HeadlessConsole::read_key(double timeout_seconds) {
    double waited = 0;
    for (;;) {
        if (pending_wait_ > 0) {
            if (timeout_seconds >= 0) {
                double room = timeout_seconds - waited;
                if (pending_wait_ >= room) {
                    clock_.advance(room);
                    pending_wait_ -= room;
                    return std::nullopt;
                }
            }
            clock_.advance(pending_wait_);
            waited += pending_wait_;
            pending_wait_ = 0;
        }
        Token token = next_token();
        switch (token.kind) {
            case Token::kKey:
                return token.key;
            case Token::kWait:
                pending_wait_ = token.seconds;
                break;
            case Token::kDump:
                dump("dump");
                break;
            case Token::kEnd:
                throw ProgramStop{kExitEndOfInput};
        }
    }
}

std::string HeadlessConsole::render(std::string_view label) const {
    std::string out = "=== " + program_name_ + " " + std::string(label) +
                      " cursor=" + std::to_string(screen_.row()) + "," +
                      std::to_string(screen_.column()) +
                      (screen_.cursor_visible() ? " visible" : " hidden") +
                      " beeps=" + std::to_string(beeps_) + "\n";
    for (int r = 1; r <= Screen::kRows; ++r) out += cp437::to_utf8(screen_.row_bytes(r)) + "\n";
    out += "--- fg\n";
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c) out += fg_letter(screen_.at(r, c).colour);
        out += "\n";
    }
    out += "--- bg\n";
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c)
            out += "0123456789abcdef"[screen_.at(r, c).colour.bg & 15];
        out += "\n";
    }
    out += "=== end\n";
    return out;
}

void HeadlessConsole::refreshed() {
    if (log_refreshes_) dump("refresh " + std::to_string(refresh_count()));
}

void HeadlessConsole::dump(std::string_view label) {
    if (log_path_.empty()) return;
    std::FILE* log = std::fopen(log_path_.c_str(), "ab");
    if (log == nullptr) return;
    std::string text = render(label);
    std::fwrite(text.data(), 1, text.size(), log);
    std::fclose(log);
}

}  // namespace platform
