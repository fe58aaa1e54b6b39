// Printers: device texts to host sinks (file appended, command without a shell, the machine's
// PRINTER folder, other names as DOS files), BASIC channel behaviour, and device errors that
// leave the channel usable.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform_rig.h"

namespace {

using platform::PrinterChannel;
using platform::Status;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::read_host;
using platform_rig::ScopedEnv;
using platform_rig::TempMachine;
using platform_rig::write_host;
namespace dos_error = platform::dos_error;

// Forwards to a sink, failing exactly the write numbered `failing` (1-based) as an off-line
// printer does.
class OffLineOnce : public platform::PrinterSink {
  public:
    OffLineOnce(std::unique_ptr<platform::PrinterSink> inner, int failing)
        : inner_(std::move(inner)), failing_(failing) {}
    Status write(std::string_view bytes) override {
        if (++writes_ == failing_) return Status(dos_error::kDeviceFault, "off line");
        return inner_->write(bytes);
    }

  private:
    std::unique_ptr<platform::PrinterSink> inner_;
    int failing_;
    int writes_ = 0;
};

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
    platform::HostDisk disk(machine.map());
    const std::string shared = machine.root() + "/shared.out";
    ScopedEnv lpt1("KORVALDEN_LPT1", std::nullopt);
    ScopedEnv lpt2("KORVALDEN_LPT2", std::nullopt);
    ScopedEnv lpt3("KORVALDEN_LPT3", std::nullopt);
    ScopedEnv com1("KORVALDEN_COM1", std::nullopt);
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

    // Two devices set to one file or one command are one printer, and a device set to a file
    // of a drive is that file by its DOS name.
    ScopedEnv to_file_1("KORVALDEN_LPT1", shared);
    ScopedEnv to_file_2("KORVALDEN_LPT2", shared);
    ScopedEnv command("KORVALDEN_LPT3", "|lp -d OFFICE");
    ScopedEnv pdf_command("KORVALDEN_COM1", "pdf:|lp -d OFFICE");
    EXPECT_TRUE(platform::same_printer(disk, "LPT1:", "LPT2:"));
    EXPECT_TRUE(platform::same_printer(disk, "LPT3:", "COM1:9600,N,8,1,"));
    EXPECT_FALSE(platform::same_printer(disk, "LPT1:", "LPT3:"));
    make_host_dir(machine.host('C', "OUT"));
    ScopedEnv into_drive("KORVALDEN_LPT2", machine.host('C', "OUT") + "/PRINT.TXT");
    EXPECT_TRUE(platform::same_printer(disk, "LPT2:", "C:\\OUT\\PRINT.TXT"));
    // A device that takes its PDFs into a folder makes a file of each printout.
    ScopedEnv pdf_1("KORVALDEN_LPT1", "pdf:");
    ScopedEnv pdf_2("KORVALDEN_LPT2", "pdf:");
    EXPECT_FALSE(platform::same_printer(disk, "LPT1:", "LPT2:"));
}

TEST(Printer, LinesEndInCrLfAndBreakAtTheWidthWithControlBytesPassedThrough) {
    std::string out;
    PrinterChannel channel(platform::make_string_sink(&out), 10);
    ASSERT_TRUE(channel
                    .print("\x1b"
                           "E")
                    .is_ok());                            // counted as columns, sent as they are
    ASSERT_TRUE(channel.print_line("12345678").is_ok());  // fills the width exactly
    ASSERT_TRUE(channel.print_line("ABCDEFGHIJKLMNOPQRSTUVWXY").is_ok());
    ASSERT_TRUE(channel.print("\f").is_ok());
    ASSERT_TRUE(channel.print_line().is_ok());
    EXPECT_EQ(out,
              "\x1b"
              "E12345678\r\n"
              "ABCDEFGHIJ\r\nKLMNOPQRST\r\nUVWXY\r\n"
              "\f\r\n");
    std::string wide;
    PrinterChannel unbroken(platform::make_string_sink(&wide), 0);
    ASSERT_TRUE(unbroken.print_line(std::string(300, '-')).is_ok());
    EXPECT_EQ(wide, std::string(300, '-') + "\r\n");
}

// A line is text for the paper: a control byte in it (an escape sequence typed into a name)
// prints as a dot, as does DEL; the glyphs of code page 437 print as they are. A print statement
// of the program's own (a mode string, a form feed) goes out as it is.
TEST(Printer, ALineCarriesNoControlByteWhileAPrintStatementPassesItsBytes) {
    static constexpr char kName[] = "DOE\x1b[2J\0J\x0fO\tH\rN\x7f\xb3\x9c";
    std::string out;
    PrinterChannel channel(platform::make_string_sink(&out), 0);
    ASSERT_TRUE(channel.print("\x1b\x0f").is_ok());
    ASSERT_TRUE(channel.print_line(std::string(kName, sizeof kName - 1)).is_ok());
    ASSERT_TRUE(channel.print("\x12\f").is_ok());
    EXPECT_EQ(out,
              "\x1b\x0f"
              "DOE.[2J.J.O.H.N.\xb3\x9c\r\n"
              "\x12\f");
    EXPECT_EQ(platform::paper_text("SMITH, JOHN Q  \xb3 1.00"), "SMITH, JOHN Q  \xb3 1.00");
}

TEST(Printer, AFailedLineIsReportedAndTheNextLinePrints) {
    std::string out;
    PrinterChannel channel(std::make_unique<OffLineOnce>(platform::make_string_sink(&out), 2), 90);
    EXPECT_TRUE(channel.print_line("ONE").is_ok());
    EXPECT_EQ(channel.print_line("TWO").error(), dos_error::kDeviceFault);
    EXPECT_TRUE(channel.print_line("THREE").is_ok());
    EXPECT_EQ(out, "ONE\r\nTHREE\r\n");
}

TEST(Printer, APrinterMappedToDevFullIsOutOfPaper) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    ScopedEnv lpt1("KORVALDEN_LPT1", "/dev/full");
    platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, "LPT1:", 90);
    ASSERT_TRUE(channel.is_ok());
    EXPECT_EQ(channel->print_line("CHECK").error(), dos_error::kOutOfPaper);
    EXPECT_EQ(channel->print_line("CHECK").error(), dos_error::kOutOfPaper);
    EXPECT_TRUE(channel->close().is_ok());
}

TEST(Printer, ADeviceThatCannotBeOpenedIsOffLineUntilCorrected) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    std::string folder = machine.root() + "/spool";
    ScopedEnv lpt2("KORVALDEN_LPT2", folder + "/lpt2.txt");
    platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, "LPT2:", 90);
    ASSERT_TRUE(channel.is_ok());
    EXPECT_EQ(channel->print_line("LOST").error(), dos_error::kDeviceFault);
    make_host_dir(folder);  // the operator corrects the printer
    EXPECT_TRUE(channel->print_line("PRINTED").is_ok());
    ASSERT_TRUE(channel->close().is_ok());
    EXPECT_EQ(read_host(folder + "/lpt2.txt"), "PRINTED\r\n");
}

TEST(Printer, SinksOfTheDevices) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    std::string file = machine.root() + "/lpt1.out";
    write_host(file, "EARLIER\r\n");
    ScopedEnv lpt1("KORVALDEN_LPT1", file);
    ScopedEnv lpt3("KORVALDEN_LPT3", std::nullopt);
    ScopedEnv com1("KORVALDEN_COM1", machine.root() + "/com1.out");
    for (const char* device : {"LPT1:", "LPT3:", "LPT3:", "COM1:9600,N,8,1,CS,LF"}) {
        platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, device, 140);
        ASSERT_TRUE(channel.is_ok()) << device;
        ASSERT_TRUE(channel->print_line(device).is_ok()) << device;
        ASSERT_TRUE(channel->close().is_ok()) << device;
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
    platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, "c:\\list.prn", 0);
    ASSERT_TRUE(channel.is_ok());
    ASSERT_TRUE(channel->print_line("NEW").is_ok());
    ASSERT_TRUE(channel->close().is_ok());
    EXPECT_EQ(read_host(machine.host('C', "LIST.PRN")), "NEW\r\n");
    EXPECT_EQ(PrinterChannel::open(disk, "C:\\NONE\\LIST.PRN", 0).status().error(),
              dos_error::kPathNotFound);
}

TEST(Printer, ACommandSinkRunsWithoutAShell) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    // A shell would expand $NAME and stop at the ";".
    ScopedEnv lpt1("KORVALDEN_LPT1", "|dd of=" + machine.root() + "/OUT$NAME;x status=none");
    platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, "LPT1:", 90);
    ASSERT_TRUE(channel.is_ok());
    ASSERT_TRUE(channel->print("\x1b\x0f").is_ok());
    ASSERT_TRUE(channel->print_line("CONDENSED").is_ok());
    ASSERT_TRUE(channel->close().is_ok());
    EXPECT_EQ(read_host(machine.root() + "/OUT$NAME;x"),
              "\x1b\x0f"
              "CONDENSED\r\n");
}

TEST(Printer, WhatACommandSaysStaysOffTheScreen) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    std::string printed = machine.root() + "/printed";
    std::string screen = machine.root() + "/screen";
    ScopedEnv lpt1("KORVALDEN_LPT1", "|tee " + printed);
    int saved_stdout = ::dup(1);
    int screen_fd = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(screen_fd, 1);
    ::close(screen_fd);
    platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, "LPT1:", 90);
    Status printed_status = channel.is_ok() ? channel->print_line("STUB") : channel.status();
    Status closed = channel.is_ok() ? channel->close() : channel.status();
    ::dup2(saved_stdout, 1);
    ::close(saved_stdout);
    EXPECT_TRUE(printed_status.is_ok());
    EXPECT_TRUE(closed.is_ok());
    EXPECT_EQ(read_host(printed), "STUB\r\n");
    EXPECT_EQ(read_host(screen), "");
}

TEST(Printer, ADeadOrMissingCommandIsADeviceFault) {
    TempMachine machine("C");
    platform::HostDisk disk(machine.map());
    for (const char* command : {"|true", "|/nonexistent/printer-command -d X"}) {
        ScopedEnv lpt1("KORVALDEN_LPT1", command);
        platform::Result<PrinterChannel> channel = PrinterChannel::open(disk, "LPT1:", 0);
        ASSERT_TRUE(channel.is_ok()) << command;
        // A pipe holds some lines; past that a reader that is gone shows.
        int error = 0;
        for (int line = 0; line < 200 && error == 0; ++line)
            error = channel->print_line(std::string(1000, 'x')).error();
        EXPECT_EQ(error, dos_error::kDeviceFault) << command;
        (void)channel->close();  // the reader is gone: what close says adds nothing here
    }
    EXPECT_FALSE(host_exists(machine.root() + "/PRINTER"));
}

}  // namespace
