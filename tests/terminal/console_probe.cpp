// A small program on the terminal console, run by the tmux tests: it draws a title box, a
// highlighted and a blinking word and some control-code glyphs, then reads keys and writes the
// name of each to DIR/keys.txt, one a line, and on screen, until Ctrl+S. Ctrl+R gives the
// terminal back, writes `stty -g` of the released terminal to DIR/released-stty.txt and takes
// it again. Ctrl+X hands over (exec) to a new probe, which shows "GENERATION 2" (3, ...).
// Ctrl+W is long work that reads no key: "WORKING" shown by a refresh at once, then a count of
// ticks refreshed as it goes (at most every quarter second), until DIR/work-done.txt exists
// (20 s at most); then "WORK DONE".
//
//   [PROBE_WAIT=seconds] console_probe DIR
//
// PROBE_WAIT is the timeout of each key read (default -1, as long as it takes); on a timeout
// the probe sleeps 10 ms and reads again, so with 0 every key comes through a read that only
// looks.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/console_terminal.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/process.h"

namespace {

void draw(platform::Screen& screen) {
    const std::string title = "  TERMINAL PROBE  ";
    const std::string rule(title.size(), '\xc4');
    screen.set_colour(14, 0);
    screen.clear();
    screen.locate(1, 31);
    screen.print("\xda" + rule + "\xbf");
    screen.locate(2, 31);
    screen.print("\xb3" + title + "\xb3");
    screen.locate(3, 31);
    screen.print("\xc0" + rule + "\xd9");
    screen.set_colour(0, 11);
    screen.locate(5, 2);
    screen.print("HIGHLIGHT");
    screen.set_colour(11 + 16, 0);
    screen.locate(5, 14);
    screen.print("BLINK");
    screen.set_colour(11, 0);
    screen.locate(7, 2);
    screen.print(std::string("GLYPHS:\x01\x02\x03\x7f", 11) + std::string(1, '\0') + "|");
    screen.locate(25, 30);
    screen.set_colour(14, 0);
    screen.print("Ctrl+S: End probe");
    screen.set_colour(11, 0);
    screen.locate(10, 2);
    screen.print("KEYS:");
}

}  // namespace

int main(int argc, char** argv) {
    // A hand-over starts the program without words: the folder comes in PROBE_DIR then.
    const char* handed_dir = std::getenv("PROBE_DIR");
    if (argc != 2 && handed_dir == nullptr) {
        std::fprintf(stderr, "usage: console_probe DIR\n");
        return 64;
    }
    const std::string dir = argc == 2 ? argv[1] : handed_dir;
    const char* generation_text = std::getenv("PROBE_GENERATION");
    const int generation = generation_text != nullptr ? std::atoi(generation_text) : 1;
    std::unique_ptr<platform::Console> console = platform::make_terminal_console("PROBE");
    platform::set_active_console(console.get());
    std::ofstream(dir + "/pid.txt") << ::getpid() << "\n";

    platform::Screen& screen = console->screen();
    draw(screen);
    if (generation > 1) {
        screen.locate(12, 2);
        screen.print("GENERATION " + std::to_string(generation));
    }
    const char* wait_text = std::getenv("PROBE_WAIT");
    const double wait = wait_text != nullptr ? std::atof(wait_text) : -1;
    int column = 8;
    int row = 10;
    for (;;) {
        std::optional<std::string> key = console->read_key(wait);
        if (!key) {
            ::usleep(10000);
            continue;
        }
        std::string name = platform::keys::key_name(*key);
        {
            std::ofstream keys(dir + "/keys.txt", std::ios::app);
            keys << name << "\n";
        }
        if (column + static_cast<int>(name.size()) > 80) {
            column = 8;
            ++row;
        }
        screen.locate(row, column);
        screen.print(name);
        column += static_cast<int>(name.size()) + 1;
        if (*key == platform::keys::ctrl('S')) platform::end_program(0);
        if (*key == platform::keys::ctrl('X')) {
            char self[4096];
            ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
            if (n <= 0) continue;
            std::string path(self, static_cast<std::size_t>(n));
            std::string folder = path.substr(0, path.rfind('/'));
            std::string program_name = path.substr(path.rfind('/') + 1);
            ::setenv("PROBE_DIR", dir.c_str(), 1);
            ::setenv("PROBE_GENERATION", std::to_string(generation + 1).c_str(), 1);
            platform::DriveMap map;
            map.set_drive('C', folder);
            platform::HostDisk disk(map);
            platform::Status status =
                platform::hand_over(disk, *console, "C:\\" + program_name, "");
            std::ofstream(dir + "/handover-failed.txt") << status.error() << "\n";
        }
        if (*key == platform::keys::ctrl('W')) {
            screen.locate(14, 2);
            screen.print("WORKING  ");
            console->refresh(true);
            for (int tick = 1;
                 tick <= 2000 && ::access((dir + "/work-done.txt").c_str(), F_OK) != 0; ++tick) {
                screen.locate(15, 2);
                screen.print("TICKS " + std::to_string(tick));
                console->refresh();
                ::usleep(10000);
            }
            screen.locate(14, 2);
            screen.print("WORK DONE");
        }
        if (*key == platform::keys::ctrl('R')) {
            console->release();
            int status = std::system(("stty -g > '" + dir + "/released-stty.txt'").c_str());
            (void)status;
            console->reacquire();
        }
    }
}
