#include "platform/pdf_printout.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cairo_library.h"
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

// A glyph put on the page: its byte and where it goes on its line.
struct Mark {
    double x = 0;
    unsigned char byte = 0;
    bool condensed = false;
};

// The PDF's bytes on their way to the file, in writes of kChunk rather than the small pieces
// cairo hands over. `error` is the errno of the first write that failed.
struct FileOutput {
    static constexpr std::size_t kChunk = 64 * 1024;
    int fd = -1;
    std::string buffer;
    int error = 0;

    bool flush() {
        std::size_t at = 0;
        while (error == 0 && at < buffer.size()) {
            ssize_t n = ::write(fd, buffer.data() + at, buffer.size() - at);
            if (n < 0) {
                if (errno != EINTR) error = errno;
                continue;
            }
            at += static_cast<std::size_t>(n);
        }
        buffer.clear();
        return error == 0;
    }
};

}  // namespace

struct PdfPrintout::State {
    explicit State(PdfLayout with) : layout(std::move(with)), breaker(layout.width) {
        for (const std::string* mode : {&layout.condensed, &layout.normal})
            if (!mode->empty()) starts_mode[static_cast<unsigned char>(mode->front())] = true;
    }
    PdfLayout layout;
    LineBreaker breaker;      // the printer's width
    std::string confined_to;  // the folder the file must lie in; empty: anywhere
    double width = 612;
    double height = 792;
    int page_lines = 66;
    double condensed_pitch = kCondensedPitch;
    bool starts_mode[256] = {};  // the bytes a mode string begins with

    // The page being printed: its first `lines_used` lines (those past them are empty, kept
    // with their room for the next page).
    std::vector<std::vector<Mark>> lines;
    std::size_t lines_used = 0;
    bool page_inked = false;
    int line = 0;
    double x = kLeftMargin;
    bool condensed = false;
    std::string pending;  // bytes that may begin a mode string

    // The file.
    FileOutput out;
    const CairoLibrary* cairo = nullptr;  // loaded with the first page
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // The face for each pitch, scaled once: each glyph exactly one pitch wide, the height the
    // same in either (the condensed letters are narrower, as a dot-matrix printer's are).
    cairo_scaled_font_t* normal_font = nullptr;
    cairo_scaled_font_t* condensed_font = nullptr;
    unsigned long glyph_of[256] = {};   // the font's glyph of each CP437 byte from 32 up
    std::vector<cairo_glyph_t> glyphs;  // one pitch's glyphs of a line, as drawn
    int pages = 0;
    bool anything = false;  // something printable (or a page end) arrived
    bool closed = false;
    Status failure;

    double pitch() const { return condensed ? condensed_pitch : kNormalPitch; }
};

namespace {

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    FileOutput& out = *static_cast<FileOutput*>(closure);
    out.buffer.append(reinterpret_cast<const char*>(data), length);
    if (out.buffer.size() >= FileOutput::kChunk) out.flush();
    return out.error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

Status cairo_failure(const CairoLibrary& cairo, cairo_status_t status) {
    return Status(dos_error::kDeviceFault, std::string("PDF: ") + cairo.status_to_string(status));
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

// The face of `cr` scaled to `pitch`, its advance for a font of size 1 `advance_per_unit`; the
// caller owns `font`.
Status make_pitch_font(const CairoLibrary& cairo, cairo_t* cr, double pitch,
                       double advance_per_unit, cairo_scaled_font_t*& font) {
    cairo_matrix_t matrix;
    cairo.matrix_init_scale(&matrix, pitch / advance_per_unit, kFontHeight);
    cairo.set_font_matrix(cr, &matrix);
    font = cairo.scaled_font_reference(cairo.get_scaled_font(cr));
    const cairo_status_t status = cairo.scaled_font_status(font);
    return status == CAIRO_STATUS_SUCCESS ? Status::ok() : cairo_failure(cairo, status);
}

// The face's glyph of every byte from 32 up, one table for both pitches (a glyph's index is the
// face's, whatever its scale). Glyph 0, the face's box for a missing glyph, where it has none.
void map_glyphs(PdfPrintout::State& s) {
    std::string bytes;
    for (int byte = 32; byte < 256; ++byte) bytes += static_cast<char>(byte);
    const std::string utf8 = cp437::to_utf8(bytes);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (s.cairo->scaled_font_text_to_glyphs(s.normal_font, 0, 0, utf8.data(),
                                            static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                            nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return;
    // A glyph a character: the face's map is one to one.
    if (count == static_cast<int>(bytes.size()))
        for (int i = 0; i < count; ++i) s.glyph_of[32 + i] = glyphs[i].index;
    s.cairo->glyph_free(glyphs);
}

// Opens the file and the cairo surface for the first page, and the fonts of the two pitches.
Status open_surface(PdfPrintout::State& s, const std::string& path, const std::string& within) {
    std::string why;
    s.cairo = cairo_library(why);
    if (s.cairo == nullptr) return Status(dos_error::kDeviceFault, "PDF: " + why);
    const CairoLibrary& cairo = *s.cairo;
    std::string part = path + ".part";
    if (!within.empty() && !reaches_under(within, part)) return outside(part, within);
    // A printout holds pay: its owner's only, as the text printout is. Made afresh: a name
    // taken since it was chosen, or a link planted there, is not written through.
    s.out.fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (s.out.fd < 0)
        return Status(dos_error::kPathNotFound,
                      "cannot make " + part + ": " + std::strerror(errno));
    if (!within.empty() && !opened_under(within, s.out.fd)) {
        ::close(s.out.fd);
        s.out.fd = -1;
        ::unlink(part.c_str());
        return outside(part, within);
    }
    s.out.buffer.reserve(FileOutput::kChunk + 4096);
    s.surface = cairo.pdf_surface_create_for_stream(write_out, &s.out, s.width, s.height);
    cairo.pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_CREATOR, "KORVALDEN Payroll");
    s.cr = cairo.create(s.surface);
    if (cairo.status(s.cr) != CAIRO_STATUS_SUCCESS) return cairo_failure(cairo, cairo.status(s.cr));
    cairo.select_font_face(s.cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo.set_font_size(s.cr, 100.0);
    cairo_text_extents_t extents;
    cairo.text_extents(s.cr, "M", &extents);
    const double advance_per_unit = extents.x_advance > 0 ? extents.x_advance / 100.0 : 0.6;
    Status made = make_pitch_font(cairo, s.cr, kNormalPitch, advance_per_unit, s.normal_font);
    if (made.is_ok())
        made = make_pitch_font(cairo, s.cr, s.condensed_pitch, advance_per_unit, s.condensed_font);
    if (made.is_ok()) map_glyphs(s);
    return made;
}

// Draws the page held and starts the next.
void finish_page(PdfPrintout::State& s, const std::string& path) {
    if (s.failure.is_ok() && s.cr == nullptr) s.failure = open_surface(s, path, s.confined_to);
    if (s.failure.is_ok()) {
        s.cairo->set_source_rgb(s.cr, 0, 0, 0);
        cairo_scaled_font_t* font = nullptr;
        for (std::size_t i = 0; i < s.lines_used; ++i) {
            const std::vector<Mark>& marks = s.lines[i];
            const double y = static_cast<double>(i) * kLineHeight + kBaseline;
            // One run of glyphs for each stretch of a pitch, each glyph at its own column, so
            // that a font whose glyphs are not all of one width (fontconfig's stand-in for a
            // missing DejaVu) keeps the columns. A reader takes the text from the font's map of
            // its glyphs.
            for (std::size_t at = 0; at < marks.size();) {
                const bool condensed = marks[at].condensed;
                cairo_scaled_font_t* wanted = condensed ? s.condensed_font : s.normal_font;
                if (wanted != font) s.cairo->set_scaled_font(s.cr, wanted);
                font = wanted;
                s.glyphs.clear();
                for (; at < marks.size() && marks[at].condensed == condensed; ++at)
                    s.glyphs.push_back(cairo_glyph_t{s.glyph_of[marks[at].byte], marks[at].x, y});
                s.cairo->show_glyphs(s.cr, s.glyphs.data(), static_cast<int>(s.glyphs.size()));
            }
        }
        s.cairo->show_page(s.cr);
        if (s.cairo->status(s.cr) != CAIRO_STATUS_SUCCESS)
            s.failure = cairo_failure(*s.cairo, s.cairo->status(s.cr));
    }
    ++s.pages;
    for (std::size_t i = 0; i < s.lines_used; ++i) s.lines[i].clear();
    s.lines_used = 0;
    s.page_inked = false;
}

void put_glyph(PdfPrintout::State& s, const std::string& path, unsigned char byte) {
    while (s.line >= s.page_lines) {  // past the form's last line: the next form
        finish_page(s, path);
        s.line -= s.page_lines;
    }
    const auto line = static_cast<std::size_t>(s.line);
    if (s.lines.size() <= line) s.lines.resize(line + 1);
    s.lines_used = std::max(s.lines_used, line + 1);
    s.lines[line].push_back(Mark{s.x, byte, s.condensed});
    s.x += s.pitch();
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
            if (s.page_inked || s.pages > 0 || s.lines_used > 0) finish_page(s, path);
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
        if (s.pending.empty() && !s.starts_mode[static_cast<unsigned char>(c)]) {
            take_byte(s, path_, static_cast<unsigned char>(c));  // no mode string begins here
            continue;
        }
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
    if (s.page_inked || s.lines_used > 0 || s.pages == 0) finish_page(s, path_);
    if (s.cr != nullptr) {
        s.cairo->destroy(s.cr);
        s.cr = nullptr;
    }
    for (cairo_scaled_font_t** font : {&s.normal_font, &s.condensed_font}) {
        if (*font != nullptr) s.cairo->scaled_font_destroy(*font);
        *font = nullptr;
    }
    if (s.surface != nullptr) {
        s.cairo->surface_finish(s.surface);
        if (s.failure.is_ok() && s.cairo->surface_status(s.surface) != CAIRO_STATUS_SUCCESS)
            s.failure = cairo_failure(*s.cairo, s.cairo->surface_status(s.surface));
        s.cairo->surface_destroy(s.surface);
        s.surface = nullptr;
    }
    std::string part = path_ + ".part";
    if (s.out.fd >= 0) {
        if (!s.out.flush() && s.failure.is_ok())
            s.failure = Status(dos_error::kDeviceFault,
                               "cannot write " + part + ": " + std::strerror(s.out.error));
        if (::close(s.out.fd) != 0 && s.failure.is_ok())
            s.failure = Status(dos_error::kDeviceFault,
                               "cannot write " + part + ": " + std::strerror(errno));
        s.out.fd = -1;
        if (s.failure.is_ok() && std::rename(part.c_str(), path_.c_str()) != 0)
            s.failure = Status(dos_error::kDeviceFault,
                               "cannot name " + path_ + ": " + std::strerror(errno));
        if (!s.failure.is_ok()) ::unlink(part.c_str());
    }
    return s.failure;
}

}  // namespace platform
