// Test double for the hand-over transport. Started by a hand-over, it takes its block and
// appends its program name (argv[0]) to KORVALDEN_PROBE_OUT + ".trail"; then, while
// KORVALDEN_PROBE_HOPS is above 0, it counts it down and hands the block on unchanged to the DOS
// program KORVALDEN_PROBE_NEXT; at 0 it writes the block to KORVALDEN_PROBE_OUT. With
// KORVALDEN_PROBE_WRITE set, each one first writes P:\HOP<hops>.TXT through the host disk: one
// data-file write, as the crash point counts them.
// Exit statuses: 0 written, 3 the hand-over failed, 4 no output file named, 5 the block was
// still in the environment after it was taken, 6 the data-file write failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console_headless.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

bool write_file(const std::string& path, const std::string& bytes, const char* mode) {
    std::FILE* out = std::fopen(path.c_str(), mode);
    if (out == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string block = platform::take_received_block();
    if (std::getenv(platform::kBlockVariable) != nullptr) return 5;
    const char* out = std::getenv("KORVALDEN_PROBE_OUT");
    if (out == nullptr || *out == '\0') return 4;
    std::string name = argc > 0 ? argv[0] : "";
    write_file(std::string(out) + ".trail", name + "\n", "ab");

    const char* hops_text = std::getenv("KORVALDEN_PROBE_HOPS");
    int hops = hops_text != nullptr ? std::atoi(hops_text) : 0;
    platform::HostDisk disk(platform::DriveMap::from_environment());
    if (std::getenv("KORVALDEN_PROBE_WRITE") != nullptr &&
        !disk.write_bytes_atomic("P:\\HOP" + std::to_string(hops) + ".TXT", name))
        return 6;
    if (hops > 0) {
        ::setenv("KORVALDEN_PROBE_HOPS", std::to_string(hops - 1).c_str(), 1);
        const char* next = std::getenv("KORVALDEN_PROBE_NEXT");
        platform::HeadlessConsole console("PROBE", platform::DateTime{}, "", [] { return -1; });
        platform::Status status =
            platform::hand_over(disk, console, next != nullptr ? next : "", block);
        std::fprintf(stderr, "probe: hand-over failed: %d %s\n", status.error(),
                     status.context().c_str());
        return 3;
    }
    return write_file(out, block, "wb") ? 0 : 4;
}
