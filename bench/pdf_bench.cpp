// The PDF of a long register: 20 condensed pages of 60 lines of 132 columns laid out and
// written (the text's own printing is not part of it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/page.h"
#include "platform/pdf_printout.h"

namespace {

std::string register_text(int pages) {
    std::string line;
    for (int i = 0; i < 132; ++i) line += static_cast<char>('A' + i % 26);
    std::string text = "\x0f";
    for (int page = 0; page < pages; ++page) {
        if (page > 0) text += "\f";
        for (int l = 0; l < 60; ++l) text += line + "\r\n";
    }
    return text + "\x12\f";
}

void BM_RegisterPdf(benchmark::State& state) {
    const std::string text = register_text(static_cast<int>(state.range(0)));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("pdf_bench." + std::to_string(::getpid())))
            .string() +
        ".pdf";
    // As a report sends it: a print statement a line.
    platform::Page page;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        page.codes(std::string_view(text).substr(at, end - at));
        at = end;
    }
    for (auto _ : state) {
        platform::PdfPrintout pdf(path, {});
        for (std::size_t i = 0; i < page.statements.size(); ++i) (void)pdf.print(page, i);
        benchmark::DoNotOptimize(pdf.close());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RegisterPdf)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
