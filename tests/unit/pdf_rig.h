// Reading a printout's PDF back with poppler's tools (pdfinfo, pdftotext, pdftoppm), and the
// printed text of a printer cut into pages, so that a test can set the two side by side.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace pdf_rig {

// Column 1 of the page and the two pitches, in points, as the PDF lays them out.
inline constexpr double kLeftMargin = 21.6;
inline constexpr double kNormalPitch = 7.2;
inline constexpr double kCondensedPitch = 72.0 / 17.1;
inline constexpr double kLineHeight = 12.0;

// What a command writes on its standard output. Paths in the tests are the rig's own.
inline std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

inline std::string pdfinfo_field(const std::string& pdf, const std::string& field) {
    std::istringstream in(run("pdfinfo '" + pdf + "' 2>/dev/null"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) {
            std::size_t at = line.find_first_not_of(' ', field.size() + 1);
            return at == std::string::npos ? std::string() : line.substr(at);
        }
    return {};
}

inline int page_count(const std::string& pdf) {
    std::string pages = pdfinfo_field(pdf, "Pages");
    return pages.empty() ? 0 : std::stoi(pages);
}

inline std::string rtrim(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// A page rebuilt from where pdftotext finds each word (-tsv): the line from its top at 6 lines
// per inch, the column from its left edge at `pitch`. Trailing blanks and lines dropped.
inline std::vector<std::string> page_by_position(const std::string& pdf, int page, double pitch) {
    std::string p = std::to_string(page);
    std::istringstream in(run("pdftotext -tsv -f " + p + " -l " + p + " '" + pdf + "' -"));
    std::map<int, std::vector<std::string>> lines;  // a glyph (UTF-8) per column
    std::string row;
    std::getline(in, row);  // the heading
    while (std::getline(in, row)) {
        std::vector<std::string> cells;
        std::istringstream fields(row);
        std::string cell;
        while (std::getline(fields, cell, '\t')) cells.push_back(cell);
        if (cells.size() < 12 || cells[0] != "5") continue;
        const double left = std::stod(cells[6]), top = std::stod(cells[7]);
        const double height = std::stod(cells[9]);
        const int line = static_cast<int>(std::floor((top + height / 2) / kLineHeight));
        const auto column = static_cast<std::size_t>(std::lround((left - kLeftMargin) / pitch));
        std::vector<std::string>& glyphs = lines[line];
        std::size_t at = column;
        for (std::size_t i = 0; i < cells[11].size(); ++at) {
            std::size_t n = 1;
            while (i + n < cells[11].size() && (cells[11][i + n] & 0xC0) == 0x80) ++n;
            if (glyphs.size() <= at) glyphs.resize(at + 1, " ");
            glyphs[at] = cells[11].substr(i, n);
            i += n;
        }
    }
    std::vector<std::string> out;
    for (const auto& [line, glyphs] : lines) {
        if (line < 0) continue;
        out.resize(static_cast<std::size_t>(line) + 1);
        std::string text;
        for (const std::string& g : glyphs) text += g;
        out[static_cast<std::size_t>(line)] = rtrim(text);
    }
    return out;
}

// pdftotext -layout of a page (fixed pitch), the left margin's blanks taken off each line and
// the blank lines dropped: pdftotext squeezes long runs of them.
inline std::vector<std::string> layout_text(const std::string& pdf, int page, double pitch) {
    std::string p = std::to_string(page);
    char fixed[32];
    std::snprintf(fixed, sizeof fixed, "%.4f", pitch);
    std::istringstream in(run("pdftotext -layout -fixed " + std::string(fixed) + " -f " + p +
                              " -l " + p + " '" + pdf + "' -"));
    const auto margin = static_cast<std::size_t>(std::lround(kLeftMargin / pitch));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '\f') line.erase(0, 1);
        line = rtrim(line);
        if (line.empty()) continue;
        out.push_back(line.substr(std::min(margin, line.find_first_not_of(' '))));
    }
    return out;
}

// The whole text of a PDF as pdftotext gives it (every page, raw order).
inline std::string all_text(const std::string& pdf) {
    return run("pdftotext -layout '" + pdf + "' -");
}

// The printed text of a printer cut into pages at its form feeds: the given mode strings taken
// out, lines split at CR LF and as UTF-8, trailing blanks and blank lines at a page's end dropped,
// and pages left empty by a form feed at the start or the end dropped as the paper shows no such
// page.
inline std::vector<std::vector<std::string>> printed_pages(std::string text,
                                                           const std::vector<std::string>& modes) {
    for (const std::string& mode : modes)
        for (std::size_t at; (at = text.find(mode)) != std::string::npos;)
            text.erase(at, mode.size());
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\f') {
            if (!line.empty()) pages.back().push_back(rtrim(line));
            line.clear();
            pages.emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            pages.back().push_back(rtrim(line));
            line.clear();
            ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) pages.back().push_back(rtrim(line));
    for (auto& page : pages) {
        for (auto& l : page) l = platform::cp437::to_utf8(l);
        while (!page.empty() && page.back().empty()) page.pop_back();
    }
    if (pages.size() > 1 && pages.front().empty()) pages.erase(pages.begin());
    if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
    return pages;
}

inline std::vector<std::string> without_blank_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (!l.empty()) out.push_back(l);
    return out;
}

// The first line that differs, rather than two whole pages.
inline void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want,
                         const char* how, int page) {
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(none)";
        const std::string w = i < want.size() ? want[i] : "(none)";
        if (g != w) {
            ADD_FAILURE() << how << ", page " << page << ", line " << i + 1 << ":\n  PDF:     \""
                          << g << "\"\n  printed: \"" << w << "\"";
            return;
        }
    }
}

// Every page of the PDF against the printed pages, by position and by pdftotext -layout, each
// page at its pitch.
inline void expect_pages(const std::string& pdf, const std::vector<std::vector<std::string>>& pages,
                         const std::vector<double>& pitches) {
    ASSERT_EQ(page_count(pdf), static_cast<int>(pages.size())) << pdf;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int page = static_cast<int>(i) + 1;
        const double pitch = pitches.at(i);
        expect_lines(page_by_position(pdf, page, pitch), pages[i], "by position", page);
        expect_lines(layout_text(pdf, page, pitch), without_blank_lines(pages[i]), "-layout", page);
    }
}

// A page rendered as a grey image (pdftoppm -gray, binary PGM): width, height and pixels.
struct Grey {
    int width = 0, height = 0;
    std::string pixels;
};

inline Grey parse_pgm(const std::string& bytes) {
    Grey g;
    std::istringstream in(bytes);
    std::string magic;
    int max = 0;
    in >> magic >> g.width >> g.height >> max;
    in.get();
    if (magic != "P5" || max != 255) return {};
    g.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    in.read(g.pixels.data(), static_cast<std::streamsize>(g.pixels.size()));
    return g;
}

inline Grey render(const std::string& pdf, int page, int dpi) {
    std::string p = std::to_string(page);
    return parse_pgm(run("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + p + " -l " + p +
                         " '" + pdf + "'"));
}

// The mean absolute difference of two images of one size, 0 to 255.
inline double mean_difference(const Grey& a, const Grey& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(static_cast<unsigned char>(a.pixels[i]) -
                        static_cast<unsigned char>(b.pixels[i]));
    return sum / static_cast<double>(a.pixels.size());
}

}  // namespace pdf_rig
