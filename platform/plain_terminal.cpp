#include "platform/plain_terminal.h"

#include <termios.h>
#include <unistd.h>

namespace platform {

bool standard_streams_are_terminal() {
    return ::isatty(0) && ::isatty(1);
}

void wait_for_one_key() {
    termios original{};
    if (::tcgetattr(0, &original) != 0) return;
    termios raw = original;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    char key[16];
    [[maybe_unused]] ssize_t n = ::read(0, key, sizeof key);
    ::tcsetattr(0, TCSANOW, &original);
}

}  // namespace platform
