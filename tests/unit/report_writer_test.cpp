// The report writer's pages and the one way a page goes out (common/printing.h): every sink
// gets each page whole, a statement the printer lost is not sent again, a held one is sent
// until the printer takes it, and the PDF beside the printer has each statement once.
#include "common/report_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/kit.h"
#include "common/printing.h"
#include "platform/console_headless.h"
#include "platform/page.h"
#include "platform/pdf_printout.h"
#include "platform/printer.h"
#include "platform/printout.h"
#include "tests/unit/data_drive.h"
#include "tests/unit/pdf_rig.h"

namespace {

namespace dos_error = platform::dos_error;

// A kit over a headless console that answers each prompt with the next key of the script.
struct Rig {
    Rig()
        : console("TEST", platform::DateTime{1989, 12, 15, 10, 0, 0}, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          kit(console, d.disk, d.block, common::KitVariant::lists()) {}
    data_drive::DataDrive d;
    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    common::Kit kit;
};

// A printer that fails its first `failures` prints with `error` (every print: -1), and notes
// each print and each page done.
class FailingPrinter : public platform::PageSink {
  public:
    struct Seen {
        std::string printed;            // what went out
        int attempts = 0;               // prints, failed ones too
        std::vector<std::string> done;  // the pages done, whole
    };
    FailingPrinter(Seen* seen, int failures, int error = dos_error::kOutOfPaper)
        : seen_(seen), failures_(failures), error_(error) {}
    platform::Status print(const platform::Page& page, std::size_t i) override {
        ++seen_->attempts;
        if (failures_ != 0) {
            if (failures_ > 0) --failures_;
            return platform::Status(error_, "off line");
        }
        seen_->printed += page.statements[i];
        return platform::Status::ok();
    }
    void page_done(const platform::Page& page) override { seen_->done.push_back(page.text()); }

  private:
    Seen* seen_;
    int failures_;
    int error_;
};

TEST(ReportWriter, EverySinkGetsEachPageWholeAndThePrinterEachStatementOnce) {
    const common::ReportFormat format{140, 66, "<C>", "<N>"};
    auto report = [&](common::ReportWriter& writer) {
        writer.condensed();
        const bool first_sent = writer.flush();
        writer.line("ONE");
        writer.form_feed(true);
        writer.line("TWO");
        writer.normal();
        writer.text("\f");
        writer.finish();
        return first_sent;
    };
    Rig rig;
    std::string text;
    int pages = 0;
    platform::Printout strings(std::make_unique<platform::StringSink>(&text, &pages));
    common::ReportWriter to_string(format, rig.kit, strings);
    EXPECT_TRUE(report(to_string));
    EXPECT_EQ(text, "<C>ONE\r\n\f\r\nTWO\r\n<N>\f");
    EXPECT_EQ(pages, 2);

    // A printer that stays off: the off-line prompt for each statement, each one lost.
    Rig off;
    off.script = "123456";
    FailingPrinter::Seen seen;
    platform::Printout losing(std::make_unique<FailingPrinter>(&seen, -1));
    common::ReportWriter to_losing(format, off.kit, losing);
    EXPECT_FALSE(report(to_losing));
    EXPECT_EQ(seen.attempts, 6);
    EXPECT_EQ(off.console.beeps(), 6);
    EXPECT_EQ(seen.printed, "");
    EXPECT_EQ(seen.done, (std::vector<std::string>{"<C>ONE\r\n\f\r\n", "TWO\r\n<N>\f"}));
}

// A held first statement goes out again after each prompt the operator answers, the PDF beside
// the printer taking it once; an error the prompt cannot mend stops the holding, so a printer
// that answers that way never keeps the program waiting.
TEST(PrintPage, AHeldStatementIsSentUntilThePrinterTakesItAndThePdfHasItOnce) {
    platform_rig::TempMachine machine("C");
    const std::string pdf = machine.root() + "/held.pdf";
    const platform::Page page = [] {
        platform::Page p = platform::Page::of_lines({"FIRST", "SECOND"});
        p.hold_first = true;
        return p;
    }();
    {
        Rig rig;
        rig.script = "12";
        FailingPrinter::Seen seen;
        platform::Printout printout(
            std::make_unique<FailingPrinter>(&seen, 2),
            std::make_unique<platform::PdfPrintout>(pdf, platform::PdfLayout{}));
        EXPECT_EQ(common::print_page(rig.kit, printout, page), common::PageSent::kWhole);
        EXPECT_EQ(seen.attempts, 4);
        EXPECT_EQ(rig.console.beeps(), 2);
        EXPECT_EQ(rig.kit.error_code, 0);
        EXPECT_EQ(seen.printed, "FIRST\r\nSECOND\r\n");
        EXPECT_EQ(seen.done, std::vector<std::string>{page.text()});
        ASSERT_TRUE(printout.close().is_ok());
    }
    EXPECT_EQ(pdf_rig::page_by_position(pdf, 1, pdf_rig::kNormalPitch),
              (std::vector<std::string>{"FIRST", "SECOND"}));

    Rig rig;
    FailingPrinter::Seen seen;
    platform::Printout printout(
        std::make_unique<FailingPrinter>(&seen, 3, dos_error::kPermissionDenied));
    EXPECT_EQ(common::print_page(rig.kit, printout, page), common::PageSent::kLinesLost);
    EXPECT_EQ(seen.attempts, 2);  // the held line once, lost; the next one refused as well
    EXPECT_EQ(rig.console.beeps(), 0);

    // A failure answer that gives up stops at once, the rest unsent and the page not done.
    FailingPrinter::Seen given_up;
    platform::Printout abandoned(std::make_unique<FailingPrinter>(&given_up, 1));
    EXPECT_EQ(
        common::print_page(rig.kit, abandoned, page, [](const platform::Status&) { return true; }),
        common::PageSent::kAbandoned);
    EXPECT_EQ(given_up.attempts, 1);
    EXPECT_TRUE(given_up.done.empty());
}

// A device that takes a run of pieces at once, as a host file does, and notes what each write
// gave it; the piece numbered `failing` (1-based, counted over every write) fails off line, the
// pieces before it in that write going out.
class RunDevice : public platform::PrinterDevice {
  public:
    RunDevice(std::vector<std::string>* writes, int failing) : writes_(writes), failing_(failing) {}
    platform::Status write(std::string_view bytes) override {
        const std::size_t end = bytes.size();
        return write_pieces(bytes, std::span<const std::size_t>(&end, 1)).status;
    }
    Written write_pieces(std::string_view bytes, std::span<const std::size_t> ends) override {
        std::size_t from = 0;
        for (std::size_t piece = 0; piece < ends.size(); ++piece) {
            if (++pieces_ == failing_) {
                writes_->emplace_back(bytes.substr(0, from));
                return {piece, platform::Status(dos_error::kOutOfPaper, "off line")};
            }
            from = ends[piece];
        }
        writes_->emplace_back(bytes);
        return {ends.size(), platform::Status::ok()};
    }

  private:
    std::vector<std::string>* writes_;
    int failing_;
    int pieces_ = 0;
};

// A page goes to the printer's device in one write; a statement the printer fails is lost after
// the prompt, and the rest of its page goes out in the next write. The PDF beside the printer has
// every statement once, the lost one too.
TEST(ReportWriter, APageIsOneWriteToItsDeviceAndAFailureLosesOnlyItsStatement) {
    platform_rig::TempMachine machine("C");
    const std::string pdf = machine.root() + "/runs.pdf";
    Rig rig;
    rig.script = "x";  // the operator's key at the off-line prompt
    std::vector<std::string> writes;
    {
        platform::Printout printout(
            std::make_unique<platform::TextPrinter>(std::make_unique<RunDevice>(&writes, 2), 10),
            std::make_unique<platform::PdfPrintout>(pdf, platform::PdfLayout{}));
        common::ReportWriter writer(common::ReportFormat{10, 66, "", ""}, rig.kit, printout);
        writer.line("ONE");
        writer.line("TWO");
        writer.line("THREE IS LONG");  // broken at the printer's width
        writer.form_feed(false);
        writer.line("FOUR");
        writer.line_using("\\  \\ ##.##", {"FIVE", 12.5});
        writer.text("\f");
        writer.finish();
        ASSERT_TRUE(printout.close().is_ok());
    }
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(writes, (std::vector<std::string>{"ONE\r\n", "THREE IS L\r\nONG\r\n\f",
                                                "FOUR\r\nFIVE 12.50\r\n\f"}));
    EXPECT_EQ(pdf_rig::page_by_position(pdf, 1, pdf_rig::kNormalPitch),
              (std::vector<std::string>{"ONE", "TWO", "THREE IS LONG"}));
    EXPECT_EQ(pdf_rig::page_by_position(pdf, 2, pdf_rig::kNormalPitch),
              (std::vector<std::string>{"FOUR", "FIVE 12.50"}));
}

}  // namespace
