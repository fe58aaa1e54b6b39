// The PDF of a long register: 20 condensed pages of 60 lines of 132 columns laid out and
// written (the text's own printing is not part of it), beside a minimal cairo program that
// draws the same lines on the same paper in the same font (cairo_show_text a line). The time is
// the printout's (wall clock); "ratio" is its CPU time over the minimal program's: what the sink
// costs beyond cairo's own PDF.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/page.h"
#include "platform/pdf_printout.h"

namespace {

constexpr int kLinesPerPage = 60;

std::string register_line() {
    std::string line;
    for (int i = 0; i < 132; ++i) line += static_cast<char>('A' + i % 26);
    return line;
}

std::string register_text(int pages) {
    const std::string line = register_line();
    std::string text = "\x0f";
    for (int page = 0; page < pages; ++page) {
        if (page > 0) text += "\f";
        for (int l = 0; l < kLinesPerPage; ++l) text += line + "\r\n";
    }
    return text + "\x12\f";
}

// The same pages as the least cairo can make them: a font selected and scaled once, each line
// one cairo_show_text at its place. The pitch and the metrics are the printout's (Letter,
// condensed to fit 132 columns, 6 lines per inch).
void minimal_cairo_pdf(const std::string& path, int pages, const std::string& utf8_line) {
    constexpr double kWidth = 612, kHeight = 792, kLeftMargin = 21.6;
    const double pitch = std::min(72.0 / 17.1, (kWidth - 2 * kLeftMargin) / 132);
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t m;
    cairo_text_extents(cr, "M", &m);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, pitch / (m.x_advance / 100.0), 11.0);
    cairo_set_font_matrix(cr, &matrix);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int page = 0; page < pages; ++page) {
        for (int l = 0; l < kLinesPerPage; ++l) {
            cairo_move_to(cr, kLeftMargin, l * 12.0 + 9.5);
            cairo_show_text(cr, utf8_line.c_str());
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// The two are compared on the thread's CPU time (the kernel's share, the writes, included),
// which other work on a busy machine does not stretch as it stretches the wall clock.
struct Clocks {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = thread_cpu_seconds();

    static double thread_cpu_seconds() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double wall_seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpu_seconds() const { return thread_cpu_seconds() - cpu; }
};

void BM_RegisterPdf(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::string text = register_text(pages);
    const std::string base =
        (std::filesystem::temp_directory_path() / ("pdf_bench." + std::to_string(::getpid())))
            .string();
    const std::string path = base + ".pdf", reference = base + ".ref.pdf";
    const std::string utf8_line = platform::cp437::to_utf8(register_line());
    // As a report sends it: a print statement a line.
    platform::Page page;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        page.codes(std::string_view(text).substr(at, end - at));
        at = end;
    }
    double printout_seconds = 0, reference_seconds = 0;
    for (auto _ : state) {
        const Clocks printout;
        {
            platform::PdfPrintout pdf(path, {});
            for (std::size_t i = 0; i < page.statements.size(); ++i) (void)pdf.print(page, i);
            benchmark::DoNotOptimize(pdf.close());
        }
        state.SetIterationTime(printout.wall_seconds());
        printout_seconds += printout.cpu_seconds();
        const Clocks minimal;
        minimal_cairo_pdf(reference, pages, utf8_line);
        reference_seconds += minimal.cpu_seconds();
    }
    std::filesystem::remove(path);
    std::filesystem::remove(reference);
    const double per_page = 1e3 / (static_cast<double>(state.iterations()) * pages);
    state.counters["cpu_ms_per_page"] = printout_seconds * per_page;
    state.counters["minimal_cpu_ms_per_page"] = reference_seconds * per_page;
    state.counters["ratio"] = reference_seconds > 0 ? printout_seconds / reference_seconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RegisterPdf)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
