#include "platform/pdf_printout.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/drive_map.h"

namespace platform {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kLineHeight = kPointsPerInch / 6.0;  // 6 lines per inch
constexpr double kLeftMargin = kPointsPerInch * 0.3;
constexpr double kNormalPitch = kPointsPerInch / 10.0;  // 10 characters per inch
constexpr double kCondensedPitch = kPointsPerInch / 17.1;
constexpr int kCondensedColumns = 132;
// The glyphs' height and where the baseline sits in a line's cell.
constexpr double kFontHeight = 11.0;
constexpr double kBaseline = 9.5;
constexpr const char* kFontFamily = "DejaVu Sans Mono";

struct Run {
    double x = 0;
    bool condensed = false;
    double end = 0;  // where the next glyph of the run goes
    std::string utf8;
};

struct PageLine {
    std::vector<Run> runs;
};

}  // namespace

struct PdfPrintout::State {
    explicit State(PdfLayout with) : layout(std::move(with)), breaker(layout.width) {}
    PdfLayout layout;
    LineBreaker breaker;      // the printer's width
    std::string confined_to;  // the folder the file must lie in; empty: anywhere
    double width = 612;
    double height = 792;
    int page_lines = 66;
    double condensed_pitch = kCondensedPitch;

    // The page being printed.
    std::vector<PageLine> lines;
    bool page_inked = false;
    int line = 0;
    double x = kLeftMargin;
    bool condensed = false;
    std::string pending;  // bytes that may begin a mode string

    // The file.
    int fd = -1;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double advance_per_unit = 0.6;  // the font's advance for a font of size 1
    int pages = 0;
    bool anything = false;  // something printable (or a page end) arrived
    bool closed = false;
    Status failure;

    double pitch() const { return condensed ? condensed_pitch : kNormalPitch; }
};

namespace {

cairo_status_t write_to_fd(void* closure, const unsigned char* data, unsigned int length) {
    int fd = *static_cast<int*>(closure);
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfPrintout::PdfPrintout(std::string path, PdfLayout layout, std::string confined_to)
    : path_(std::move(path)), state_(std::make_unique<State>(std::move(layout))) {
    State& s = *state_;
    s.confined_to = std::move(confined_to);
    if (s.layout.paper == PaperSize::kA4) {
        s.width = 595.28;
        s.height = 841.89;
    }
    const int paper_lines = static_cast<int>(std::floor(s.height / kLineHeight + 1e-6));
    s.page_lines = s.layout.form_lines > 0 ? s.layout.form_lines : paper_lines;
    s.condensed_pitch = std::min(kCondensedPitch, (s.width - 2 * kLeftMargin) / kCondensedColumns);
}

PdfPrintout::~PdfPrintout() {
    (void)close();
}

int PdfPrintout::pages() const {
    return state_->pages;
}

bool PdfPrintout::made() const {
    return state_->closed && state_->pages > 0 && state_->failure.is_ok();
}

namespace {

Status outside(const std::string& file, const std::string& folder) {
    return Status(dos_error::kPathNotFound, "path not found: " + file + " leads outside " + folder);
}

// Opens the file and the cairo surface for the first page.
Status open_surface(PdfPrintout::State& s, const std::string& path, const std::string& within) {
    std::string part = path + ".part";
    if (!within.empty() && !reaches_under(within, part)) return outside(part, within);
    // A printout holds pay: its owner's only, as the text printout is. Made afresh: a name
    // taken since it was chosen, or a link planted there, is not written through.
    s.fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (s.fd < 0)
        return Status(dos_error::kPathNotFound,
                      "cannot make " + part + ": " + std::strerror(errno));
    if (!within.empty() && !opened_under(within, s.fd)) {
        ::close(s.fd);
        s.fd = -1;
        ::unlink(part.c_str());
        return outside(part, within);
    }
    s.surface = cairo_pdf_surface_create_for_stream(write_to_fd, &s.fd, s.width, s.height);
    cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_CREATOR, "KORVALDEN Payroll");
    s.cr = cairo_create(s.surface);
    if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS)
        return Status(dos_error::kDeviceFault,
                      std::string("PDF: ") + cairo_status_to_string(cairo_status(s.cr)));
    cairo_select_font_face(s.cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(s.cr, 100.0);
    cairo_text_extents_t extents;
    cairo_text_extents(s.cr, "M", &extents);
    if (extents.x_advance > 0) s.advance_per_unit = extents.x_advance / 100.0;
    return Status::ok();
}

// Draws the page held and starts the next.
void finish_page(PdfPrintout::State& s, const std::string& path) {
    if (s.failure.is_ok() && s.cr == nullptr) s.failure = open_surface(s, path, s.confined_to);
    if (s.failure.is_ok()) {
        cairo_set_source_rgb(s.cr, 0, 0, 0);
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            for (const Run& run : s.lines[i].runs) {
                double pitch = run.condensed ? s.condensed_pitch : kNormalPitch;
                // Each glyph exactly one pitch wide, the height the same in either mode: the
                // condensed letters are narrower, as a dot-matrix printer's are.
                cairo_matrix_t matrix;
                cairo_matrix_init_scale(&matrix, pitch / s.advance_per_unit, kFontHeight);
                cairo_set_font_matrix(s.cr, &matrix);
                const double y = static_cast<double>(i) * kLineHeight + kBaseline;
                // Each glyph put at its own column, so that a font whose glyphs are not all
                // of one width (fontconfig's stand-in for a missing DejaVu) keeps the columns;
                // the text goes with them for search and copy.
                cairo_glyph_t* glyphs = nullptr;
                int glyph_count = 0;
                cairo_text_cluster_t* clusters = nullptr;
                int cluster_count = 0;
                cairo_text_cluster_flags_t flags{};
                const int length = static_cast<int>(run.utf8.size());
                if (cairo_scaled_font_text_to_glyphs(
                        cairo_get_scaled_font(s.cr), run.x, y, run.utf8.data(), length, &glyphs,
                        &glyph_count, &clusters, &cluster_count, &flags) == CAIRO_STATUS_SUCCESS) {
                    for (int g = 0; g < glyph_count; ++g) glyphs[g].x = run.x + g * pitch;
                    cairo_show_text_glyphs(s.cr, run.utf8.data(), length, glyphs, glyph_count,
                                           clusters, cluster_count, flags);
                    cairo_glyph_free(glyphs);
                    cairo_text_cluster_free(clusters);
                }
            }
        }
        cairo_show_page(s.cr);
        if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS)
            s.failure = Status(dos_error::kDeviceFault,
                               std::string("PDF: ") + cairo_status_to_string(cairo_status(s.cr)));
    }
    ++s.pages;
    s.lines.clear();
    s.page_inked = false;
}

void put_glyph(PdfPrintout::State& s, const std::string& path, unsigned char byte) {
    while (s.line >= s.page_lines) {  // past the form's last line: the next form
        finish_page(s, path);
        s.line -= s.page_lines;
    }
    if (s.lines.size() <= static_cast<std::size_t>(s.line)) s.lines.resize(s.line + 1);
    std::vector<Run>& runs = s.lines[s.line].runs;
    const double pitch = s.pitch();
    // A glyph right after the run, in its pitch, joins it.
    const bool extend = !runs.empty() && runs.back().condensed == s.condensed &&
                        std::abs(runs.back().end - s.x) < 0.01;
    if (!extend) runs.push_back(Run{s.x, s.condensed, s.x, {}});
    runs.back().utf8 += cp437::glyph(byte);
    runs.back().end = s.x + pitch;
    s.x += pitch;
    if (byte != ' ') s.page_inked = true;
    s.anything = true;
}

void take_byte(PdfPrintout::State& s, const std::string& path, unsigned char byte) {
    switch (byte) {
        case '\r':
            s.x = kLeftMargin;
            return;
        case '\n':
            ++s.line;
            s.x = kLeftMargin;
            s.anything = true;
            return;
        case '\f':
            // The top of the first form is where the printout starts anyway.
            if (s.page_inked || s.pages > 0 || !s.lines.empty()) finish_page(s, path);
            s.line = 0;
            s.x = kLeftMargin;
            s.anything = true;
            return;
        case '\t': {
            const double column = std::round((s.x - kLeftMargin) / s.pitch());
            s.x = kLeftMargin + (std::floor(column / 8) + 1) * 8 * s.pitch();
            return;
        }
        default:
            if (byte < 32) return;  // printer controls the page does not show
            put_glyph(s, path, byte);
    }
}

bool is_prefix(std::string_view prefix, std::string_view of) {
    return !of.empty() && of.size() >= prefix.size() && of.substr(0, prefix.size()) == prefix;
}

}  // namespace

Status PdfPrintout::print(const Page& page, std::size_t i) {
    if (!state_->closed) take(state_->breaker.broken(page.statements.at(i)));
    return Status::ok();
}

void PdfPrintout::take(std::string_view bytes) {
    State& s = *state_;
    for (char c : bytes) {
        s.pending += c;
        for (;;) {
            const std::string& condensed = s.layout.condensed;
            const std::string& normal = s.layout.normal;
            if (!condensed.empty() && s.pending == condensed) {
                s.condensed = true;
                s.pending.clear();
                break;
            }
            if (!normal.empty() && s.pending == normal) {
                s.condensed = false;
                s.pending.clear();
                break;
            }
            if (is_prefix(s.pending, condensed) || is_prefix(s.pending, normal)) break;
            // Not a mode string: its first byte is an ordinary one; look at the rest again.
            take_byte(s, path_, static_cast<unsigned char>(s.pending.front()));
            s.pending.erase(0, 1);
            if (s.pending.empty()) break;
        }
    }
}

Status PdfPrintout::close() {
    State& s = *state_;
    if (s.closed) return s.failure;
    for (char c : std::string(s.pending)) take_byte(s, path_, static_cast<unsigned char>(c));
    s.pending.clear();
    s.closed = true;
    if (!s.anything) return Status::ok();  // nothing printed: no file
    if (s.page_inked || !s.lines.empty() || s.pages == 0) finish_page(s, path_);
    if (s.cr != nullptr) {
        cairo_destroy(s.cr);
        s.cr = nullptr;
    }
    if (s.surface != nullptr) {
        cairo_surface_finish(s.surface);
        if (s.failure.is_ok() && cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS)
            s.failure = Status(
                dos_error::kDeviceFault,
                std::string("PDF: ") + cairo_status_to_string(cairo_surface_status(s.surface)));
        cairo_surface_destroy(s.surface);
        s.surface = nullptr;
    }
    std::string part = path_ + ".part";
    if (s.fd >= 0) {
        if (::close(s.fd) != 0 && s.failure.is_ok())
            s.failure = Status(dos_error::kDeviceFault,
                               "cannot write " + part + ": " + std::strerror(errno));
        s.fd = -1;
        if (s.failure.is_ok() && std::rename(part.c_str(), path_.c_str()) != 0)
            s.failure = Status(dos_error::kDeviceFault,
                               "cannot name " + path_ + ": " + std::strerror(errno));
        if (!s.failure.is_ok()) ::unlink(part.c_str());
    }
    return s.failure;
}

}  // namespace platform
