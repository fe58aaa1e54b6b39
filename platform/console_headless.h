// The headless console: keys come as a token stream on standard input, read one byte at a time
// so that what a hand-over leaves unread stays for the next program; screens are appended to
// the file KORVALDEN_SCREEN_LOG.
//
// Script tokens: plain characters are keys (line ends are skipped, so scripts may be split over
// lines); <F1>..<F10> <Enter> <Esc> <Tab> <BS> <Up> <Down> <Left> <Right> <Home> <End> <Ins>
// <Del> <PgUp> <PgDn> <Space> <Ctrl-A>..<Ctrl-Z> <lt> <gt> <#nnn> (a raw character code);
// <dump> (log the screen), <wait S> (let S seconds pass on the virtual clock), <tick> (0.2 s).
// End of input while a key is awaited ends the program with kExitEndOfInput.
//
// With KORVALDEN_LOG_REFRESHES=1 every refresh (Console::refresh) that shows the grid is a dump
// too, labelled "refresh N" (N counting from 1), so a test can see what long work showed.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "platform/console.h"

namespace platform {

class HeadlessConsole : public Console {
  public:
    // `read_byte` returns the next script byte or -1 at the end (standard input by default).
    HeadlessConsole(std::string program_name, DateTime start, std::string log_path,
                    std::function<int()> read_byte = {});

    void present() override {}
    std::optional<std::string> read_key(double timeout_seconds) override;
    void beep() override { ++beeps_; }
    void dump(std::string_view label) override;
    void release() override {}
    void reacquire() override {}
    Clock& clock() override { return clock_; }

    int beeps() const { return beeps_; }
    void log_refreshes(bool on) { log_refreshes_ = on; }
    // The dump text of the grid (as written to the log).
    std::string render(std::string_view label) const;

  protected:
    void refreshed() override;

  private:
    struct Token {
        enum Kind { kKey, kWait, kDump, kEnd } kind = kEnd;
        std::string key;
        double seconds = 0;
    };
    Token next_token();

    std::string program_name_;
    VirtualClock clock_;
    std::string log_path_;
    std::function<int()> read_byte_;
    int beeps_ = 0;
    bool log_refreshes_ = false;
    double pending_wait_ = 0;  // what is left of a <wait> that a timeout cut short
};

}  // namespace platform
