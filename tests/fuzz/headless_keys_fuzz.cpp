// Fuzz target: the key tokens of the headless console. Any script gives DOS key texts (one
// character, or character 0 and a scan code) until it ends or stops with the bad-script
// status; a timed read never waits past its time-out, and no script keeps a read going for
// ever (a wait is at most a day).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/console_headless.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    platform::HeadlessConsole console("FUZZ", platform::DateTime{}, "",
                                      [&]() -> int { return pos < size ? data[pos++] : -1; });
    try {
        for (std::size_t reads = 0;; ++reads) {
            // Each token is a byte or more, and a timed read that a wait cuts short is followed
            // by an untimed one that lets the rest pass.
            require(reads <= 2 * size + 2);
            // Timed and untimed reads by turns, as the programs mix them (blinking, waiting).
            const double timeout = reads % 2 == 0 ? 0.5 : -1;
            std::optional<std::string> key = console.read_key(timeout);
            if (!key) {
                require(timeout >= 0);
                continue;
            }
            require(key->size() == 1 || (key->size() == 2 && (*key)[0] == '\0'));
        }
    } catch (const platform::ProgramStop& stop) {
        require(stop.status == platform::kExitEndOfInput ||
                stop.status == platform::kExitBadScript);
    }
    return 0;
}
