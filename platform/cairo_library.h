// cairo, loaded when the first PDF is made rather than linked into the programs: the library
// and the two dozen it pulls in (fontconfig, freetype, pixman, X11's) would cost every start
// of every program a few milliseconds and megabytes, and most starts make no PDF.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace platform {

// The functions the PDF printout calls, each named as cairo names it without "cairo_".
// clang-format off
#define KORVALDEN_CAIRO_FUNCTIONS(X) \
    X(create) X(destroy) X(status) X(status_to_string) \
    X(show_page) X(show_glyphs) X(set_scaled_font) X(get_scaled_font) \
    X(set_source_rgb) X(select_font_face) X(set_font_size) X(set_font_matrix) \
    X(text_extents) X(matrix_init_scale) X(scaled_font_reference) X(scaled_font_destroy) \
    X(scaled_font_status) X(scaled_font_text_to_glyphs) X(glyph_free) X(surface_finish) \
    X(surface_status) X(surface_destroy) X(pdf_surface_create_for_stream) X(pdf_surface_set_metadata)
// clang-format on

struct CairoLibrary {
#define KORVALDEN_CAIRO_MEMBER(name) decltype(&::cairo_##name) name = nullptr;
    KORVALDEN_CAIRO_FUNCTIONS(KORVALDEN_CAIRO_MEMBER)
#undef KORVALDEN_CAIRO_MEMBER
};

// The library, loaded by the system's loader on the first call and kept for the life of the
// process; nullptr when it or one of its functions is missing, with `why` telling which.
const CairoLibrary* cairo_library(std::string& why);

}  // namespace platform
