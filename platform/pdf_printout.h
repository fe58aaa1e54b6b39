// A printout as a PDF: a sink of its pages (platform/page.h), each statement's bytes laid out as
// a dot-matrix printer of 1989 lays them out on paper.
//
//   * a line longer than the printer's width goes on in the next line, as the printer breaks it;
//   * 6 lines per inch, line 1 at the top edge of the page (the form's top), column 1 a quarter
//     inch from the left edge;
//   * 10 characters per inch; the condensed string switches to 17.1 per inch (narrower still
//     when the paper needs it, so that 132 columns fit), the normal string back; neither is
//     printed;
//   * a form feed ends the page; so does a line past the form's length (the paper's 66 lines on
//     Letter, 70 on A4, or the form's own, 42 for a stub above a check);
//   * CR returns to column 1, LF goes down a line, TAB goes to the next column of eight; every
//     other control byte is dropped; the bytes from 32 up are CP437 glyphs, drawn in DejaVu
//     Sans Mono (through fontconfig).
//
// A form feed before anything is printed is the printer going to the top of its first form,
// not an empty page. A printout that prints nothing but its mode strings and form feeds is one
// empty page; one that sends nothing printable (only NULs, say) makes no file.
//
// The file is written as NAME.part, made afresh (never through a link), and renamed to NAME
// when whole, so a PDF in the folder is always a finished printout.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/page.h"
#include "platform/printer_settings.h"
#include "platform/status.h"

namespace platform {

struct PdfLayout {
    std::string condensed = "\x0f";  // the printer's condensed string
    std::string normal = "\x12";     // and its normal one
    int form_lines = 0;              // lines of one form; 0: the paper's length
    PaperSize paper = PaperSize::kLetter;
    int width = 0;  // the printer's characters to a line (0: no line breaking)
};

class PdfPrintout : public PageSink {
  public:
    // The file `path` is made at the first page. Nothing is written before. With
    // `confined_to`, a folder the file must lie in once every link is followed (the machine
    // folder, for its own PDF folder), a path that leads outside it is refused: no file, and
    // close() reports 76 (path not found).
    PdfPrintout(std::string path, PdfLayout layout, std::string confined_to = {});
    ~PdfPrintout() override;

    // Lays out statement `i` of the page. Never fails: a failure to write the file is kept for
    // close() and the rest of the printout is ignored.
    Status print(const Page& page, std::size_t i) override;
    // The last page out and the file whole. The failure, if any, of the whole PDF.
    Status close() override;

    const std::string& path() const { return path_; }
    // Pages finished so far.
    int pages() const;
    // True once the file exists (close() made a PDF).
    bool made() const;

    struct State;  // the page being laid out and the file

  private:
    void take(std::string_view bytes);

    std::string path_;
    std::unique_ptr<State> state_;
};

}  // namespace platform
