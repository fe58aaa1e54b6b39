// Printers: device texts to host devices (file appended, command without a shell, the machine's
// PRINTER folder, other names as DOS files) as the settings of the environment route them, the
// printer's BASIC channel behaviour, and device errors that leave the printer usable.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <random>

#include "platform/printer_settings.h"
#include "platform/printout.h"
#include "platform_rig.h"

namespace {

using platform::Printout;
using platform::Status;
using platform::TextPrinter;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::print_line;
using platform_rig::printers;
using platform_rig::read_host;
using platform_rig::ScopedEnv;
using platform_rig::TempMachine;
using platform_rig::write_host;
namespace dos_error = platform::dos_error;

// Forwards to a device, failing exactly the write numbered `failing` (1-based) as an off-line
// printer does.
class OffLineOnce : public platform::PrinterDevice {
  public:
    OffLineOnce(std::unique_ptr<platform::PrinterDevice> inner, int failing)
        : inner_(std::move(inner)), failing_(failing) {}
    Status write(std::string_view bytes) override {
        if (++writes_ == failing_) return Status(dos_error::kDeviceFault, "off line");
        return inner_->write(bytes);
    }

  private:
    std::unique_ptr<platform::PrinterDevice> inner_;
    int failing_;
    int writes_ = 0;
};

// Every statement of the page to the sink, what each one gave.
std::vector<int> print_all(platform::PageSink& sink, const platform::Page& page) {
    std::vector<int> errors;
    for (std::size_t i = 0; i < page.statements.size(); ++i)
        errors.push_back(sink.print(page, i).error());
    return errors;
}

// The settings read from the environment: each device's route, the PDF folder, the paper and
// the temporary folder; read once, so that a change of the environment afterwards changes no
// printout of a program already running.
TEST(PrinterSettings, TheEnvironmentIsReadOnceIntoTheRouteOfEachDevice) {
    using Kind = platform::DeviceRoute::Kind;
    const struct {
        const char* setting;
        Kind kind;
        const char* target;
    } routes[] = {
        {"", Kind::kMachineFile, ""},
        {"/spool/lpt1", Kind::kFile, "/spool/lpt1"},
        {"|lp -d OFFICE", Kind::kCommand, "lp -d OFFICE"},
        {"pdf:", Kind::kPdf, ""},
        {"PDF:/pdfs", Kind::kPdf, "/pdfs"},
        {"Pdf:|lp -d OFFICE", Kind::kPdfToCommand, "lp -d OFFICE"},
    };
    for (const auto& r : routes) {
        const platform::DeviceRoute route = platform::DeviceRoute::of_setting(r.setting);
        EXPECT_EQ(route.kind, r.kind) << r.setting;
        EXPECT_EQ(route.target, r.target) << r.setting;
    }

    ScopedEnv lpt1("KORVALDEN_LPT1", "|lp -d OFFICE");
    ScopedEnv lpt2("KORVALDEN_LPT2", std::nullopt);
    ScopedEnv com2("KORVALDEN_COM2", "pdf:/pdfs");
    ScopedEnv pdf("KORVALDEN_PDF", "/kept");
    ScopedEnv paper("KORVALDEN_PDF_PAPER", "a4");
    ScopedEnv tmp("TMPDIR", "/scratch");
    const platform::DriveMap map = platform::DriveMap::from_environment();
    ::setenv("KORVALDEN_LPT1", "/elsewhere", 1);
    ::setenv("KORVALDEN_PDF", "off", 1);
    const platform::PrinterSettings& settings = map.printers();
    EXPECT_EQ(settings.route("LPT1").kind, Kind::kCommand);
    EXPECT_EQ(settings.route("LPT1").target, "lp -d OFFICE");
    EXPECT_EQ(settings.route("LPT2").kind, Kind::kMachineFile);
    EXPECT_EQ(settings.route("COM2").target, "/pdfs");
    EXPECT_EQ(settings.route("LPT4").kind, Kind::kMachineFile);
    EXPECT_FALSE(settings.pdf_off);
    EXPECT_EQ(settings.pdf_folder_on("/machine"), "/kept");
    EXPECT_EQ(settings.paper, platform::PaperSize::kA4);
    EXPECT_EQ(settings.temporary_folder, "/scratch");
    EXPECT_EQ(platform::PrinterSettings::from_environment().pdf_folder_on("/machine"), "");

    platform::PrinterSettings own;
    EXPECT_EQ(own.pdf_folder_on("/machine"), "/machine/PDF");
    EXPECT_EQ(own.pdf_folder_on(""), "");
    own.set_pdf("OFF");
    EXPECT_TRUE(own.pdf_off);
}

TEST(Printer, DeviceNamesOfTheConfigurationTexts) {
    const struct {
        const char* text;
        const char* device;
    } cases[] = {
        {"LPT1:", "LPT1"},
        {"lpt3:", "LPT3"},
        {"LPT4:", ""},
        {"COM1:9600,N,8,1,CS,LF", "COM1"},
        {"COM2: 300,E,7,2,CS,LF", "COM2"},
        {"COM3:", ""},
        {"PRN", "LPT1"},
        {"C:\\LIST.PRN", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::printer_device_name(c.text), c.device) << c.text;
}

// One printer behind two device texts, as the devices and files are mapped.
TEST(Printer, TwoDeviceTextsAreOnePrinterWhenTheyReachOneSink) {
    TempMachine machine("C");
    const std::string shared = machine.root() + "/shared.out";
    {
        platform::HostDisk disk(machine.map());
        const struct {
            const char* a;
            const char* b;
            bool same;
        } plain[] = {
            {"LPT1:", "LPT1:", true},
            {"LPT1:", "lpt1:", true},
            {"PRN", "LPT1:", true},
            {"COM1:9600,N,8,1,", "COM1:1200,E,7,1,", true},
            {"LPT1:", "LPT2:", false},
            {"LPT1:", "COM1:9600,N,8,1,", false},
            {"C:\\LIST.PRN", "c:\\list.prn", true},
            {"C:\\LIST.PRN", "C:\\CHECKS.PRN", false},
            {"C:\\LIST.PRN", "LPT1:", false},
        };
        for (const auto& c : plain)
            EXPECT_EQ(platform::same_printer(disk, c.a, c.b), c.same) << c.a << " / " << c.b;
    }

    // Two devices set to one file or one command are one printer, and a device set to a file
    // of a drive is that file by its DOS name.
    make_host_dir(machine.host('C', "OUT"));
    {
        platform::HostDisk disk(machine.map(printers({{"LPT1", shared},
                                                      {"LPT2", shared},
                                                      {"LPT3", "|lp -d OFFICE"},
                                                      {"COM1", "pdf:|lp -d OFFICE"}})));
        EXPECT_TRUE(platform::same_printer(disk, "LPT1:", "LPT2:"));
        EXPECT_TRUE(platform::same_printer(disk, "LPT3:", "COM1:9600,N,8,1,"));
        EXPECT_FALSE(platform::same_printer(disk, "LPT1:", "LPT3:"));
    }
    {
        platform::HostDisk disk(
            machine.map(printers({{"LPT2", machine.host('C', "OUT") + "/PRINT.TXT"}})));
        EXPECT_TRUE(platform::same_printer(disk, "LPT2:", "C:\\OUT\\PRINT.TXT"));
    }
    // A device that takes its PDFs into a folder makes a file of each printout.
    platform::HostDisk disk(machine.map(printers({{"LPT1", "pdf:"}, {"LPT2", "pdf:"}})));
    EXPECT_FALSE(platform::same_printer(disk, "LPT1:", "LPT2:"));
}

TEST(Printer, LinesEndInCrLfAndBreakAtTheWidthWithControlBytesPassedThrough) {
    std::string out;
    TextPrinter printer(platform::make_string_device(&out), 10);
    platform::Page page;
    page.codes(
        "\x1b"
        "E");               // counted as columns, sent as they are
    page.line("12345678");  // fills the width exactly
    page.line("ABCDEFGHIJKLMNOPQRSTUVWXY");
    page.codes("\f");
    page.line();
    EXPECT_EQ(print_all(printer, page), std::vector<int>(5, 0));
    EXPECT_EQ(out,
              "\x1b"
              "E12345678\r\n"
              "ABCDEFGHIJ\r\nKLMNOPQRST\r\nUVWXY\r\n"
              "\f\r\n");
    std::string wide;
    TextPrinter unbroken(platform::make_string_device(&wide), 0);
    const platform::Page long_line = platform::Page::of_lines({std::string(300, '-')});
    ASSERT_TRUE(unbroken.print(long_line, 0).is_ok());
    EXPECT_EQ(wide, std::string(300, '-') + "\r\n");
}

// A line is text for the paper: a control byte in it (an escape sequence typed into a name)
// prints as a dot, as does DEL; the glyphs of code page 437 print as they are. A print statement
// of the program's own (a mode string, a form feed) goes out as it is.
TEST(Printer, ALineCarriesNoControlByteWhileAPrintStatementPassesItsBytes) {
    static constexpr char kName[] = "DOE\x1b[2J\0J\x0fO\tH\rN\x7f\xb3\x9c";
    std::string out;
    TextPrinter printer(platform::make_string_device(&out), 0);
    platform::Page page;
    page.codes("\x1b\x0f");
    page.line(std::string(kName, sizeof kName - 1));
    page.codes("\x12\f");
    EXPECT_EQ(print_all(printer, page), std::vector<int>(3, 0));
    EXPECT_EQ(out,
              "\x1b\x0f"
              "DOE.[2J.J.O.H.N.\xb3\x9c\r\n"
              "\x12\f");
    EXPECT_EQ(platform::paper_text("SMITH, JOHN Q  \xb3 1.00"), "SMITH, JOHN Q  \xb3 1.00");
    EXPECT_EQ(page.line_text(1), "DOE.[2J.J.O.H.N.\xb3\x9c");
}

// Every byte value at every place of a line, beside glyphs and blanks: a control byte is a dot
// wherever it stands, every other byte stays.
TEST(Printer, EveryControlByteOfALineIsADotWhereverItStands) {
    const std::string around = "AB \xb3\x80\xff 12.50  SMITH, JOHN";
    for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < around.size(); ++at) {
            std::string text = around;
            text[at] = static_cast<char>(value);
            std::string expected = text;
            if (value < 32 || value == 127) expected[at] = '.';
            ASSERT_EQ(platform::paper_text(text), expected) << value << " at " << at;
            platform::Page page;
            page.take_line(text);
            ASSERT_EQ(page.statements[0], expected + "\r\n") << value << " at " << at;
        }
    }
}

TEST(Printer, AFailedLineIsReportedAndTheNextLinePrints) {
    std::string out;
    TextPrinter printer(std::make_unique<OffLineOnce>(platform::make_string_device(&out), 2), 90);
    EXPECT_EQ(print_all(printer, platform::Page::of_lines({"ONE", "TWO", "THREE"})),
              (std::vector<int>{0, dos_error::kDeviceFault, 0}));
    EXPECT_EQ(out, "ONE\r\nTHREE\r\n");
}

// A run of statements goes to a host file in one write and leaves the file as printing them one
// by one does, when the file cannot take them all: a file-size limit that falls inside a
// statement keeps the bytes before it, that statement fails (out of paper) and the rest are not
// sent; printing goes on with the next statement once the limit is lifted.
TEST(Printer, ARunToAHostFileFailsWhereTheStatementsOneByOneFail) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    platform::Page page;
    page.codes("\x0f");
    page.line("ONE");
    page.line("A LINE LONGER THAN THE WIDTH OF TEN");
    page.codes("");
    page.line("THREE");
    page.line("FOUR");
    page.codes("\f");
    auto printer = [&](const char* name) {
        auto device = platform::open_printer_device(disk, name, false);
        EXPECT_TRUE(device.is_ok());
        return TextPrinter(std::move(*device), 10);
    };
    for (rlim_t limit : {1, 6, 9, 20, 30, 49, 58, 62}) {
        TextPrinter at_once = printer("C:\\RUN.PRN");
        TextPrinter one_by_one = printer("C:\\EACH.PRN");
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const platform::PrintRun run = at_once.print_run(page, 0);
        std::size_t failed = 0;
        Status each_status;
        while (failed < page.statements.size() &&
               (each_status = one_by_one.print(page, failed)).is_ok())
            ++failed;
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(run.stopped_at, failed) << limit;
        EXPECT_EQ(run.status.error(), dos_error::kOutOfPaper) << limit;
        EXPECT_EQ(each_status.error(), dos_error::kOutOfPaper) << limit;
        EXPECT_EQ(read_host(machine.host('C', "RUN.PRN")), read_host(machine.host('C', "EACH.PRN")))
            << limit;
        // The limit lifted: the statements after the failed one.
        EXPECT_TRUE(at_once.print_run(page, run.stopped_at + 1).status.is_ok());
        for (std::size_t i = failed + 1; i < page.statements.size(); ++i)
            EXPECT_TRUE(one_by_one.print(page, i).is_ok());
        ASSERT_TRUE(at_once.close().is_ok());
        ASSERT_TRUE(one_by_one.close().is_ok());
        EXPECT_EQ(read_host(machine.host('C', "RUN.PRN")), read_host(machine.host('C', "EACH.PRN")))
            << limit;
    }
    // Without a limit: the page whole.
    TextPrinter whole = printer("C:\\RUN.PRN");
    EXPECT_TRUE(whole.print_run(page, 0).status.is_ok());
    ASSERT_TRUE(whole.close().is_ok());
    EXPECT_EQ(read_host(machine.host('C', "RUN.PRN")),
              "\x0fONE\r\nA LINE LON\r\nGER THAN T\r\nHE WIDTH O\r\nF TEN\r\nTHREE\r\nFOUR\r\n\f");
}

// The line breaking that appends whole runs of characters gives the bytes that breaking each
// character in turn gave, over statements of every mix of text, CR, LF and control bytes.
TEST(Printer, LineBreakingEqualsBreakingEachCharacterInTurn) {
    auto one_by_one = [](int width, int& column, std::string_view bytes) {
        std::string out;
        for (char c : bytes) {
            if (c == '\r' || c == '\n') {
                column = 0;
            } else {
                if (width > 0 && column >= width) {
                    out += "\r\n";
                    column = 0;
                }
                ++column;
            }
            out += c;
        }
        return out;
    };
    std::mt19937 random(140);
    const std::string alphabet = "AB \r\n\f\x0f";
    for (int width : {0, 1, 2, 7, 90, 140}) {
        platform::LineBreaker breaker(width);
        int column = 0;
        for (int n = 0; n < 3000; ++n) {
            std::string statement(random() % 300, ' ');
            for (char& c : statement)
                c = random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'X';
            if (random() % 5 == 0) statement += "\r\n";
            if (random() % 50 == 0) {  // a lost statement: the next starts a line
                breaker.restart();
                column = 0;
            }
            ASSERT_EQ(breaker.broken(statement), one_by_one(width, column, statement))
                << "width " << width << ", statement " << n;
        }
    }
}

TEST(Printer, APrinterMappedToDevFullIsOutOfPaper) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map(printers({{"LPT1", "/dev/full"}})));
    platform::Result<Printout> printout = Printout::open(disk, "LPT1:", 90);
    ASSERT_TRUE(printout.is_ok());
    EXPECT_EQ(print_line(*printout, "CHECK").error(), dos_error::kOutOfPaper);
    EXPECT_EQ(print_line(*printout, "CHECK", true).error(), dos_error::kOutOfPaper);
    EXPECT_TRUE(printout->close().is_ok());
}

TEST(Printer, ADeviceThatCannotBeOpenedIsOffLineUntilCorrected) {
    TempMachine machine("C");
    std::string folder = machine.root() + "/spool";
    platform::HostDisk disk(machine.map(printers({{"LPT2", folder + "/lpt2.txt"}})));
    platform::Result<Printout> printout = Printout::open(disk, "LPT2:", 90);
    ASSERT_TRUE(printout.is_ok());
    EXPECT_EQ(print_line(*printout, "LOST").error(), dos_error::kDeviceFault);
    make_host_dir(folder);  // the operator corrects the printer
    EXPECT_TRUE(print_line(*printout, "PRINTED").is_ok());
    ASSERT_TRUE(printout->close().is_ok());
    EXPECT_EQ(read_host(folder + "/lpt2.txt"), "PRINTED\r\n");
}

TEST(Printer, SinksOfTheDevices) {
    TempMachine machine("C");
    std::string file = machine.root() + "/lpt1.out";
    write_host(file, "EARLIER\r\n");
    platform::HostDisk disk(
        machine.map(printers({{"LPT1", file}, {"COM1", machine.root() + "/com1.out"}})));
    for (const char* device : {"LPT1:", "LPT3:", "LPT3:", "COM1:9600,N,8,1,CS,LF"}) {
        platform::Result<Printout> printout = Printout::open(disk, device, 140);
        ASSERT_TRUE(printout.is_ok()) << device;
        ASSERT_TRUE(print_line(*printout, device).is_ok()) << device;
        ASSERT_TRUE(printout->close().is_ok()) << device;
    }
    EXPECT_EQ(read_host(file), "EARLIER\r\nLPT1:\r\n");  // appended
    // Without a setting: a file per device in the machine's PRINTER folder, appended too.
    EXPECT_EQ(read_host(machine.root() + "/PRINTER/LPT3"), "LPT3:\r\nLPT3:\r\n");
    EXPECT_EQ(read_host(machine.root() + "/com1.out"), "COM1:9600,N,8,1,CS,LF\r\n");
}

TEST(Printer, AnyOtherNameIsADosFileMadeAnew) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    write_host(machine.host('C', "LIST.PRN"), "an old listing that is longer");
    platform::Result<Printout> printout = Printout::open(disk, "c:\\list.prn", 0);
    ASSERT_TRUE(printout.is_ok());
    ASSERT_TRUE(print_line(*printout, "NEW").is_ok());
    ASSERT_TRUE(printout->close().is_ok());
    EXPECT_EQ(read_host(machine.host('C', "LIST.PRN")), "NEW\r\n");
    EXPECT_EQ(Printout::open(disk, "C:\\NONE\\LIST.PRN", 0).status().error(),
              dos_error::kPathNotFound);
}

TEST(Printer, ACommandSinkRunsWithoutAShell) {
    TempMachine machine("C");
    // A shell would expand $NAME and stop at the ";".
    platform::HostDisk disk(
        machine.map(printers({{"LPT1", "|dd of=" + machine.root() + "/OUT$NAME;x status=none"}})));
    platform::Result<Printout> printout = Printout::open(disk, "LPT1:", 90);
    ASSERT_TRUE(printout.is_ok());
    platform::Page page;
    page.codes("\x1b\x0f");
    page.line("CONDENSED");
    for (std::size_t i = 0; i < page.statements.size(); ++i)
        ASSERT_TRUE(printout->print(page, i).is_ok());
    ASSERT_TRUE(printout->close().is_ok());
    EXPECT_EQ(read_host(machine.root() + "/OUT$NAME;x"),
              "\x1b\x0f"
              "CONDENSED\r\n");
}

TEST(Printer, WhatACommandSaysStaysOffTheScreen) {
    TempMachine machine("C");
    std::string printed = machine.root() + "/printed";
    std::string screen = machine.root() + "/screen";
    platform::HostDisk disk(machine.map(printers({{"LPT1", "|tee " + printed}})));
    int saved_stdout = ::dup(1);
    int screen_fd = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(screen_fd, 1);
    ::close(screen_fd);
    platform::Result<Printout> printout = Printout::open(disk, "LPT1:", 90);
    Status printed_status = printout.is_ok() ? print_line(*printout, "STUB") : printout.status();
    Status closed = printout.is_ok() ? printout->close() : printout.status();
    ::dup2(saved_stdout, 1);
    ::close(saved_stdout);
    EXPECT_TRUE(printed_status.is_ok());
    EXPECT_TRUE(closed.is_ok());
    EXPECT_EQ(read_host(printed), "STUB\r\n");
    EXPECT_EQ(read_host(screen), "");
}

TEST(Printer, ADeadOrMissingCommandIsADeviceFault) {
    TempMachine machine("C");
    for (const char* command : {"|true", "|/nonexistent/printer-command -d X"}) {
        platform::HostDisk disk(machine.map(printers({{"LPT1", command}})));
        platform::Result<Printout> printout = Printout::open(disk, "LPT1:", 0);
        ASSERT_TRUE(printout.is_ok()) << command;
        // A pipe holds some lines; past that a reader that is gone shows.
        int error = 0;
        for (int line = 0; line < 200 && error == 0; ++line)
            error = print_line(*printout, std::string(1000, 'x')).error();
        EXPECT_EQ(error, dos_error::kDeviceFault) << command;
        (void)printout->close();  // the reader is gone: what close says adds nothing here
    }
    EXPECT_FALSE(host_exists(machine.root() + "/PRINTER"));
}

}  // namespace
