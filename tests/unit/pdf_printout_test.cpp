// PDFs of the printouts: a register's pages read back with poppler, the mode strings as pitch
// switches, where the files go (PDF folder, KORVALDEN_PDF, pdf: devices, a command), the paper,
// and a failing printer whose printout still gets its PDF.
#include "platform/pdf_printout.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "pdf_rig.h"
#include "platform/printer.h"
#include "platform/printout.h"
#include "platform_rig.h"

namespace {

using platform::Printout;
using platform::Status;
using platform_rig::host_exists;
using platform_rig::print_line;
using platform_rig::printers;
using platform_rig::read_host;
using platform_rig::ScopedEnv;
using platform_rig::TempMachine;
namespace dos_error = platform::dos_error;

// Settings with PDFs as a KORVALDEN_PDF text sets them.
platform::PrinterSettings pdfs(std::string_view setting) {
    platform::PrinterSettings settings;
    settings.set_pdf(setting);
    return settings;
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A register of three pages as ROSTERLS sends it: condensed print, a form feed before each
// page, 132-column lines, box and currency glyphs of code page 437, then normal print for the
// totals page and a closing form feed.
std::string register_printout(const std::string& condensed, const std::string& normal) {
    std::string ruler;
    for (int i = 0; i < 132; ++i) ruler += static_cast<char>('0' + (i + 1) % 10);
    std::string out = condensed + "\f";
    for (int page = 1; page <= 2; ++page) {
        if (page == 2) out += "\f";
        out += "\r\n\r\nJANE AND JOHN OWNER" + std::string(90, ' ') + "DATE:  12-15-1989\r\n";
        out += "ACME WIDGETS" + std::string(97, ' ') + "PAGE:  " + std::to_string(page) + " \r\n";
        out += ruler + "\r\n";
        for (int line = 1; line <= 40; ++line)
            out += " SMITH, J Q          12-01-89 00102      500.00      50.00     37.55  \xb3  " +
                   std::to_string(line) + "\r\n";
        out += "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\xc4\xc4\xc4 \x9c 1.00 \xab\r\n";
    }
    out += "\f" + normal + "\r\n\r\n     ACME WIDGETS" + std::string(42, ' ') + "PAGE:   3\r\n";
    out += "                         * * * GRAND TOTALS PAGE * * *\r\n";
    out += "\f";
    return out;
}

TEST(PdfPrintout, ARegisterIsItsPagesLineForLineWithTheModeStringsAsPitch) {
    TempMachine machine("C");
    const std::string condensed = "\x1b\x0f", normal = "\x12";
    const std::string pdf = machine.root() + "/register.pdf";
    std::string text;
    {
        Printout printout(
            std::make_unique<platform::TextPrinter>(platform::make_string_device(&text), 140),
            std::make_unique<platform::PdfPrintout>(
                pdf, platform::PdfLayout{condensed, normal, 0, {}, 140}));
        const std::string bytes = register_printout(condensed, normal);
        // In statements as a report sends them, a mode string one of its own.
        platform::Page page;
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t end = bytes.find('\n', at);
            end = end == std::string::npos ? bytes.size() : end + 1;
            page.codes(bytes.substr(at, end - at));
            at = end;
        }
        for (std::size_t i = 0; i < page.statements.size(); ++i)
            ASSERT_TRUE(printout.print(page, i).is_ok());
        EXPECT_EQ(printout.pdf_path(), pdf);
        ASSERT_TRUE(printout.close().is_ok());
        EXPECT_EQ(text, bytes);  // the text byte for byte as ever
    }
    EXPECT_FALSE(host_exists(pdf + ".part"));
    const auto pages = pdf_rig::printed_pages(text, {condensed, normal});
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[0][4].size(), 132u);
    // The two register pages in condensed print, the totals page in normal.
    pdf_rig::expect_pages(
        pdf, pages, {pdf_rig::kCondensedPitch, pdf_rig::kCondensedPitch, pdf_rig::kNormalPitch});
    const std::string all = pdf_rig::all_text(pdf);
    EXPECT_NE(all.find("\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80 \xc2\xa3 1.00 \xc2\xbd"),
              std::string::npos);  // ─── £ 1.00 ½
    for (char mode : {'\x1b', '\x0f', '\x12'}) EXPECT_EQ(all.find(mode), std::string::npos);
    EXPECT_EQ(pdf_rig::pdfinfo_field(pdf, "Page size"), "612 x 792 pts (letter)");
}

// Every glyph in both pitches is the character it prints as, where it prints: the font's glyph of
// each byte, and the text a reader takes from the page. (255, the no-break space, reads as a
// blank.)
TEST(PdfPrintout, EveryByteFrom32UpReadsBackAsItsGlyphInEitherPitch) {
    TempMachine machine("C");
    const std::string pdf = machine.root() + "/glyphs.pdf";
    std::string rows;
    for (int byte = 32; byte < 255; ++byte) {
        rows += static_cast<char>(byte);
        if (byte % 32 == 31 || byte == 254) rows += "\r\n";
    }
    const std::string bytes = rows + "\f\x0f" + rows + "\x12";
    {
        platform::PdfPrintout out(pdf, {});
        platform::Page page;
        page.codes(bytes);
        ASSERT_TRUE(out.print(page, 0).is_ok());
        ASSERT_TRUE(out.close().is_ok());
    }
    const auto pages = pdf_rig::printed_pages(bytes, {"\x0f", "\x12"});
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 7u);
    pdf_rig::expect_pages(pdf, pages, {pdf_rig::kNormalPitch, pdf_rig::kCondensedPitch});
}

// A PDF the disk cannot hold is no PDF: close() says so and neither the file nor its part file is
// left, whether the disk fills at the printout's end or while its pages are written.
TEST(PdfPrintout, APdfTheDiskCannotHoldFailsTheCloseAndLeavesNoFile) {
    TempMachine machine("C");
    struct Case {
        int pages;
        rlim_t room;  // bytes the file may have
    } cases[] = {{1, 1000}, {150, 100 * 1024}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string pdf = machine.root() + "/full" + std::to_string(++n) + ".pdf";
        platform::PdfPrintout out(pdf, {});
        platform::Page page;
        for (int p = 0; p < c.pages; ++p) {
            if (p > 0) page.codes("\f");
            for (int line = 0; line < 60; ++line)
                page.line("PAGE " + std::to_string(p) + " LINE " + std::to_string(line) +
                          " SMITH, J Q  12-01-89 00102  500.00  50.00  " +
                          std::to_string(p * 7919 + line * 104729));
        }
        // The disk full, as a file size limit makes it (a write past it fails with EFBIG).
        rlimit old_limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        rlimit limit = old_limit;
        limit.rlim_cur = c.room;
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        bool printed = true;
        for (std::size_t i = 0; i < page.statements.size(); ++i)
            printed = out.print(page, i).is_ok() && printed;
        const Status closed = out.close();
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_TRUE(printed) << n;  // a PDF's failure waits for the close
        EXPECT_EQ(closed.error(), dos_error::kDeviceFault) << n << ": " << closed.context();
        EXPECT_FALSE(out.made()) << n;
        EXPECT_FALSE(host_exists(pdf)) << n;
        EXPECT_FALSE(host_exists(pdf + ".part")) << n;
    }
}

TEST(PdfPrintout, ALinePastTheFormsLengthStartsTheNextFormAndAFullFormThenAFormFeedIsOnePage) {
    TempMachine machine("C");
    struct Case {
        int form_lines, lines;
        bool form_feed;
        int pages;
    } cases[] = {
        {42, 42, false, 1}, {42, 43, false, 2}, {42, 42, true, 1},
        {0, 66, true, 1},   {0, 67, false, 2},  {0, 0, true, 1},  // nothing but a form feed
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string pdf = machine.root() + "/" + std::to_string(++n) + ".pdf";
        platform::PdfPrintout out(pdf, {"\x0f", "\x12", c.form_lines, {}});
        platform::Page sent;
        for (int line = 1; line <= c.lines; ++line) sent.line("LINE " + std::to_string(line));
        if (c.form_feed) sent.codes("\f");
        for (std::size_t i = 0; i < sent.statements.size(); ++i)
            ASSERT_TRUE(out.print(sent, i).is_ok());
        ASSERT_TRUE(out.close().is_ok());
        EXPECT_EQ(pdf_rig::page_count(pdf), c.pages) << n;
        if (c.lines > 0) {
            // The last form's last line where it belongs.
            auto page = pdf_rig::page_by_position(pdf, c.pages, pdf_rig::kNormalPitch);
            const int per_form = c.form_lines > 0 ? c.form_lines : 66;
            const int last = (c.lines - 1) % per_form;
            ASSERT_EQ(page.size(), static_cast<std::size_t>(last) + 1) << n;
            EXPECT_EQ(page.back(), "LINE " + std::to_string(c.lines)) << n;
        }
    }
    // Nothing printable sent (a printer's readiness test): no file.
    platform::PdfPrintout quiet(machine.root() + "/quiet.pdf", {});
    platform::Page ready;
    ready.codes(std::string(2, '\0'));
    ASSERT_TRUE(quiet.print(ready, 0).is_ok());
    ASSERT_TRUE(quiet.close().is_ok());
    EXPECT_FALSE(host_exists(machine.root() + "/quiet.pdf"));
}

TEST(PdfPrintout, EveryDeviceGetsAFileInThePdfFolderNamedByProgramReportAndTime) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    ScopedEnv date("KORVALDEN_DATE", "12-15-1989");
    ScopedEnv time("KORVALDEN_TIME", "10:30:00");
    for (const char* device : {"LPT1:", "LPT1:", "C:\\LIST.PRN"}) {
        auto printout = Printout::open(disk, device, 90, {"CHECKS", "\x0f", "\x12", 42});
        ASSERT_TRUE(printout.is_ok());
        ASSERT_TRUE(print_line(*printout, "STUB").is_ok());
        ASSERT_TRUE(printout->close().is_ok());
    }
    auto names = files_in(machine.root() + "/PDF");
    ASSERT_EQ(names.size(), 3u);
    // Printouts in one second: the second gets "-2", the third "-3".
    for (const std::string& name : names)
        EXPECT_TRUE(name.starts_with("unit_tests-CHECKS-19891215-1030")) << name;
    const std::string second = names[0].substr(0, names[0].size() - 6) + ".pdf";
    EXPECT_TRUE(names[0].ends_with("-2.pdf")) << names[0];
    EXPECT_TRUE(names[1].ends_with("-3.pdf")) << names[1];
    EXPECT_EQ(names[2], second);
    EXPECT_EQ(read_host(machine.root() + "/PRINTER/LPT1"), "STUB\r\nSTUB\r\n");

    // KORVALDEN_PDF=off: none; a folder: there; outside text in a name never leaves it.
    {
        platform::HostDisk off(machine.map(pdfs("off")));
        auto printout = Printout::open(off, "LPT1:", 90);
        ASSERT_TRUE(print_line(*printout, "NO PDF").is_ok());
        EXPECT_EQ(printout->pdf_path(), "");
        ASSERT_TRUE(printout->close().is_ok());
    }
    EXPECT_EQ(files_in(machine.root() + "/PDF").size(), 3u);
    {
        platform::HostDisk elsewhere(machine.map(pdfs(machine.root() + "/kept")));
        auto printout = Printout::open(elsewhere, "LPT1:", 90, {"../../X Y", "\x0f", "\x12", 0});
        ASSERT_TRUE(print_line(*printout, "ELSEWHERE").is_ok());
        ASSERT_TRUE(printout->close().is_ok());
    }
    names = files_in(machine.root() + "/kept");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("unit_tests-X-Y-19891215-")) << names[0];
}

// A PDF holds pay as the text printout does: its owner's only, and so is the folder made for it.
TEST(PdfPrintout, APdfAndItsFolderAreTheOwnersOnlyWhateverTheUmask) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    const mode_t old_mask = ::umask(0);
    auto printout = Printout::open(disk, "LPT1:", 90);
    ASSERT_TRUE(printout.is_ok());
    const std::string pdf = printout->pdf_path();
    Status printed = print_line(*printout, "NET PAY 500.00");
    Status closed = printout->close();
    ::umask(old_mask);
    ASSERT_TRUE(printed.is_ok());
    ASSERT_TRUE(closed.is_ok());
    auto mode_of = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    };
    ASSERT_TRUE(host_exists(pdf)) << pdf;
    EXPECT_EQ(mode_of(pdf), 0600u);
    EXPECT_EQ(mode_of(machine.root() + "/PDF"), 0700u);
}

TEST(PdfPrintout, APdfDeviceTakesThePdfInPlaceOfTheTextAndACommandGetsIt) {
    TempMachine machine("C");
    // A device's own PDF is made all the same with PDFs off.
    auto pdf_off_and = [](std::string_view lpt2) {
        platform::PrinterSettings settings = pdfs("off");
        settings.set_route("LPT2", lpt2);
        return settings;
    };
    {
        platform::HostDisk disk(machine.map(pdf_off_and("pdf:")));
        auto printout = Printout::open(disk, "LPT2:", 140);
        ASSERT_TRUE(print_line(*printout, "ONLY A PDF").is_ok());
        const std::string pdf = printout->pdf_path();
        ASSERT_TRUE(printout->close().is_ok());
        EXPECT_EQ(pdf_rig::page_by_position(pdf, 1, pdf_rig::kNormalPitch),
                  std::vector<std::string>{"ONLY A PDF"});
        EXPECT_FALSE(host_exists(machine.root() + "/PRINTER"));
    }
    {
        // Through a command (as "pdf:|lp -d NAME"): the PDF on its input; with PDFs off no
        // copy is left behind.
        const std::string spooled = machine.root() + "/spooled.pdf";
        platform::HostDisk disk(machine.map(pdf_off_and("pdf:|tee " + spooled)));
        auto printout = Printout::open(disk, "LPT2:", 140, {"LIST", "\x0f", "\x12", 0});
        platform::Page page;
        page.codes("\x0f");
        page.line("SPOOLED");
        ASSERT_TRUE(printout->print(page, 0).is_ok());
        ASSERT_TRUE(printout->print(page, 1).is_ok());
        const std::string pdf = printout->pdf_path();
        ASSERT_TRUE(printout->close().is_ok());
        EXPECT_TRUE(read_host(spooled).starts_with("%PDF-"));
        EXPECT_EQ(pdf_rig::page_by_position(spooled, 1, pdf_rig::kCondensedPitch),
                  std::vector<std::string>{"SPOOLED"});
        EXPECT_FALSE(host_exists(pdf));
        EXPECT_FALSE(pdf.starts_with(machine.root() + "/PDF/")) << pdf;
    }
    {
        // A command that fails is the printer failing, at the close.
        platform::HostDisk disk(machine.map(pdf_off_and("pdf:|false")));
        auto printout = Printout::open(disk, "LPT2:", 140);
        ASSERT_TRUE(print_line(*printout, "LOST").is_ok());
        EXPECT_EQ(printout->close().error(), dos_error::kDeviceFault);
    }
}

TEST(PdfPrintout, AFailingPrinterStillGetsItsPdfWithEachStatementOnce) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map(printers({{"LPT1", "/dev/full"}})));
    auto printout = Printout::open(disk, "LPT1:", 90);
    ASSERT_TRUE(printout.is_ok());
    // The stub's first line tried again after the off-line prompt, then the rest.
    EXPECT_EQ(print_line(*printout, "FIRST").error(), dos_error::kOutOfPaper);
    EXPECT_EQ(print_line(*printout, "FIRST", true).error(), dos_error::kOutOfPaper);
    EXPECT_EQ(print_line(*printout, "SECOND").error(), dos_error::kOutOfPaper);
    const std::string pdf = printout->pdf_path();
    EXPECT_TRUE(printout->close().is_ok());
    EXPECT_EQ(pdf_rig::page_by_position(pdf, 1, pdf_rig::kNormalPitch),
              (std::vector<std::string>{"FIRST", "SECOND"}));
}

TEST(PdfPrintout, APdfThatCannotBeWrittenLeavesTheTextAlone) {
    TempMachine machine("C");
    // The PDF folder is a file: no PDF, the text as ever, a line on stderr.
    platform_rig::write_host(machine.root() + "/blocked", "");
    platform::PrinterSettings settings = pdfs(machine.root() + "/blocked");
    settings.set_route("LPT1", machine.root() + "/lpt1.txt");
    platform::HostDisk disk(machine.map(settings));
    auto printout = Printout::open(disk, "LPT1:", 90);
    ASSERT_TRUE(print_line(*printout, "TEXT").is_ok());
    testing::internal::CaptureStderr();
    Status closed = printout->close();
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(closed.is_ok());
    EXPECT_NE(told.find("no PDF of this printout"), std::string::npos) << told;
    EXPECT_EQ(read_host(machine.root() + "/lpt1.txt"), "TEXT\r\n");
}

// The part files of printouts cut short go from every PDF folder, a link among them as a
// link; the machine's own folder is left alone where it leads out of the machine.
TEST(PdfPrintout, ThePartFilesOfPrintoutsCutShortAreRemovedFromThePdfFolders) {
    TempMachine machine("C");
    TempMachine elsewhere("");
    platform::HostDisk disk(machine.map());
    const std::string part = "ROSTERLS-EMPLOYEE-LIST-19890615-103000.pdf.part";
    const std::string own = machine.root() + "/PDF", chosen = machine.root() + "/chosen",
                      device = machine.root() + "/device";
    for (const std::string& folder : {own, chosen, device, elsewhere.root()}) {
        platform_rig::make_host_dir(folder);
        platform_rig::write_host(folder + "/" + part, "HALF");
        platform_rig::write_host(folder + "/1989TALY-CHECKS-19890615-103000-2.pdf.part", "HALF");
        platform_rig::write_host(folder + "/KEEP.part", "NOT OURS");
    }
    ASSERT_EQ(::symlink((elsewhere.root() + "/" + part).c_str(),
                        (own + "/X-19890615-103000.pdf.part").c_str()),
              0);
    const std::vector<std::string> left = {"KEEP.part"};
    {
        platform::PrinterSettings settings = pdfs(chosen);
        settings.set_route("LPT2", "pdf:" + device);
        EXPECT_EQ(platform::remove_unfinished_pdfs(platform::HostDisk(machine.map(settings))), 7);
    }
    EXPECT_EQ(files_in(own), left);
    EXPECT_EQ(files_in(chosen), left);
    EXPECT_EQ(files_in(device), left);
    EXPECT_EQ(files_in(elsewhere.root()).size(), 3u);  // what the link pointed to stays

    ASSERT_EQ(::unlink((own + "/KEEP.part").c_str()), 0);
    ASSERT_EQ(::rmdir(own.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.root().c_str(), own.c_str()), 0);
    EXPECT_EQ(platform::remove_unfinished_pdfs(disk), 0);
    EXPECT_EQ(files_in(elsewhere.root()).size(), 3u);
}

TEST(PdfPrintout, A4PagesBySetting) {
    TempMachine machine("C");
    platform::PrinterSettings settings = printers({{"LPT1", "pdf:"}});
    settings.paper = platform::paper_size_of("a4");
    platform::HostDisk disk(machine.map(settings));
    auto printout = Printout::open(disk, "LPT1:", 0);
    // A4 holds 70 lines: the 70th is still on page 1.
    for (int line = 1; line <= 70; ++line) ASSERT_TRUE(print_line(*printout, "L").is_ok());
    const std::string pdf = printout->pdf_path();
    ASSERT_TRUE(printout->close().is_ok());
    EXPECT_EQ(pdf_rig::page_count(pdf), 1);
    EXPECT_EQ(pdf_rig::pdfinfo_field(pdf, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(platform::paper_size_of("Letter"), platform::PaperSize::kLetter);
}

}  // namespace
