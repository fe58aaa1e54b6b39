// Bytes the terminal console sends per key: typing into a field, moving the master menu's
// lightbar, and one clock tick (date, time and the scrolled help line). Each reports
// bytes_per_key and bytes_per_changed_cell; the time is that of building the update.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/screen.h"
#include "platform/terminal_output.h"

namespace {

using platform::Screen;

int changed_cells(const Screen& a, const Screen& b) {
    int n = 0;
    for (int r = 1; r <= Screen::kRows; ++r)
        for (int c = 1; c <= Screen::kColumns; ++c) n += a.at(r, c) == b.at(r, c) ? 0 : 1;
    return n;
}

// Runs `step` (which changes the screen as one key does) over and over, presenting each
// change by difference as the console does, and counts what goes out.
template <class Step>
void measure(benchmark::State& state, Screen screen, Step step) {
    platform::TerminalState terminal;
    platform::render_screen(nullptr, screen, {}, &terminal);
    double bytes = 0, cells = 0, keys = 0;
    int i = 0;
    for (auto _ : state) {
        Screen next = screen;
        step(next, i++);
        cells += changed_cells(screen, next);
        std::string out = platform::render_screen(&screen, next, {}, &terminal);
        bytes += static_cast<double>(out.size());
        keys += 1;
        benchmark::DoNotOptimize(out);
        screen = next;
    }
    state.counters["bytes_per_key"] = bytes / keys;
    state.counters["bytes_per_changed_cell"] = cells > 0 ? bytes / cells : 0;
}

Screen form_screen() {
    Screen s;
    s.set_colour(11, 0);
    s.clear();
    s.locate(7, 5);
    s.print("EMPLOYEE NAME:");
    s.set_colour(0, 11);
    s.locate(7, 27);
    s.print(std::string(15, ' '));
    s.locate(7, 27);
    return s;
}

// A letter typed into a 15-character highlighted field; at its end the field starts over.
void BM_TypingIntoAField(benchmark::State& state) {
    measure(state, form_screen(), [](Screen& s, int i) {
        int at = i % 15;
        if (at == 0) {
            s.locate(7, 27);
            s.print(std::string(15, ' '));
            s.locate(7, 27);
        }
        s.print(std::string(1, static_cast<char>('A' + i % 26)));
    });
}
BENCHMARK(BM_TypingIntoAField);

// Down on the master menu: the item left in the normal colour, the next in the highlight.
void BM_LightbarMove(benchmark::State& state) {
    Screen s;
    s.set_colour(11, 0);
    s.clear();
    s.set_cursor_visible(false);
    const int rows[] = {7, 8, 11, 12, 13, 14, 15, 18, 19, 20, 21};
    for (int r : rows) {
        s.locate(r, 10);
        s.print(" Menu item text here ");
    }
    s.set_colour(0, 11);
    s.locate(7, 10);
    s.print(" Menu item text here ");
    measure(state, s, [&](Screen& next, int i) {
        int from = rows[i % 11], to = rows[(i + 1) % 11];
        next.set_colour(11, 0);
        next.locate(from, 10);
        next.print(" Menu item text here ");
        next.set_colour(0, 11);
        next.locate(to, 10);
        next.print(" Menu item text here ");
    });
}
BENCHMARK(BM_LightbarMove);

// One tick of the master menu: the clock (its colon blinking) and the help line one step on.
void BM_ClockTick(benchmark::State& state) {
    const std::string help =
        "To move lightbar, use \x1a \x18 \x19 \x1b keys or space bar.  Press <RETURN> to "
        "select desired option.  ";
    Screen s;
    s.set_colour(11, 0);
    s.clear();
    s.set_cursor_visible(false);
    measure(state, s, [&](Screen& next, int i) {
        next.set_colour(14, 1);
        next.locate(1, 69);
        next.print("06-15-1989");
        next.locate(2, 71);
        next.print(i % 10 < 5 ? "10:30 AM" : "10 30 AM");
        next.set_colour(11, 0);
        std::string shown;
        for (int k = 0; k < 79; ++k) shown += help[(i + k) % help.size()];
        next.locate(24, 1);
        next.print(shown);
    });
}
BENCHMARK(BM_ClockTick);

}  // namespace
