// BACK [RESTORE [folder]]: the backup program (backup/back.h). On a terminal it waits for a key
// after its report, so the report stays readable before the menu comes back.
#include <iostream>
#include <string>

#include "backup/back.h"
#include "platform/drive_map.h"
#include "platform/plain_terminal.h"

namespace {

void wait_for_key() {
    std::cout << "\nPress any key to return..." << std::flush;
    platform::wait_for_one_key();
    std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? platform::to_upper_ascii(argv[1]) : "";
    if (argc > 3 || (!command.empty() && command != "RESTORE")) {
        std::cerr << "usage: BACK             backs up the company's files to drive A:\n"
                     "       BACK RESTORE     lists the backups on drive A: and restores one\n"
                     "       BACK RESTORE folder\n";
        return backup::kExitFailed;
    }
    platform::HostDisk disk(platform::DriveMap::from_environment());
    const bool on_terminal = platform::standard_streams_are_terminal();
    // The menu's screen is gone (the console was given back): start from a clear one, as the
    // DOS program found the screen the menu had cleared.
    if (on_terminal) std::cout << "\x1b[H\x1b[2J" << std::flush;
    int status = 0;
    if (command.empty()) {
        platform::SystemClock clock;
        status = backup::make_backup(disk, clock, std::cout);
    } else {
        status =
            backup::restore_backup(disk, argc > 2 ? argv[2] : "", on_terminal, std::cin, std::cout);
    }
    if (on_terminal) wait_for_key();
    return status;
}
