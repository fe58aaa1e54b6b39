// Scenario harness: the real programs run headless in a temporary machine folder with a fixed
// date, driven by key scripts across hand-overs. A scenario reads back screens (cell by cell,
// with colours), data files byte by byte and printer output.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"

namespace scenario {

struct ScreenDump {
    std::string program;
    std::string label;  // "dump", "end", "end-of-input", "hand-over SETUP"
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_visible = false;
    int beeps = 0;
    std::vector<std::string> rows;  // 25 rows as CP437 bytes, 80 each
    std::vector<std::string> fg;    // 25 rows of colour letters
    std::vector<std::string> bg;

    // Row r (1-based) as UTF-8 text, 80 glyphs.
    std::string row(int r) const;
    // CP437 bytes of `length` cells from (r, c), 1-based.
    std::string text(int r, int c, int length) const;
    // Row r without its trailing blanks, CP437 bytes.
    std::string trimmed(int r) const;
    // Foreground 0..31 (16 + colour when blinking) and background 0..15 of a cell.
    int fg_at(int r, int c) const;
    int bg_at(int r, int c) const;
    // The whole screen as UTF-8 rows, for failure messages.
    std::string text_block() const;
    // True when any row holds the (CP437) text.
    bool contains(std::string_view text) const;
};

struct RunResult {
    int exit_status = -1;
    std::vector<ScreenDump> dumps;  // every dump the run appended, in order
    std::string error_output;

    // The dumps whose label is "dump" (the script's own <dump> tokens).
    std::vector<ScreenDump> script_dumps() const;
    // The last dump of any label.
    const ScreenDump& last() const;
    // The first dump of `program` with `label`, or null.
    const ScreenDump* find(std::string_view program, std::string_view label) const;
};

// The two builds of the programs: the test build, with the test hooks (platform/test_hooks.h),
// which the scenarios run, and the programs as installed.
enum class Build { kTest, kProduct };

class Machine {
  public:
    // A new temporary machine folder holding the drive folders named (e.g. "AC").
    explicit Machine(std::string_view drives = "C");
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const std::string& root() const { return root_; }
    // Host path of a DOS path such as "C:\PAY89\000001.EMP" (case as given, capitals as the
    // programs create them).
    std::string host(std::string_view dos_path) const;
    void make_dir(std::string_view dos_path) const;

    // Links the seven programs of a build into a DOS directory.
    void install_programs(std::string_view dos_dir, Build build = Build::kTest) const;
    // Writes DRIVE.FL (lines ended by CR LF) into a DOS directory.
    void write_drive_file(std::string_view dos_dir, const std::vector<std::string>& lines) const;
    // A typical installation: programs and DRIVE.FL in C:\PAY89, data in C:\PAY89, colour.
    void install_standard(std::string_view password_line = "") const;

    // Puts the block-recording test double in a DOS directory under a program's name (e.g.
    // "SETUP"), in place of that program.
    void install_recorder(std::string_view dos_dir, std::string_view as_name) const;
    // What the recorder installed as `name` received ("function_code" → "1", ...); empty when
    // it never ran.
    std::map<std::string, std::string> received(std::string_view name) const;
    // The whole block the recorder installed as `name` received (a test failure when none).
    common::CommonBlock received_block(std::string_view name) const;
    // The next runs start with this block, as if a hand-over had passed it.
    void give_block(const common::CommonBlock& block);

    void write(std::string_view dos_path, std::string_view bytes) const;
    std::string read(std::string_view dos_path) const;
    bool exists(std::string_view dos_path) const;
    // Whether the journal file at `dos_path` holds a journal not yet done with (false when
    // there is no such file): the file itself stays once its group is done.
    bool journal_pending(std::string_view dos_path) const;
    long size(std::string_view dos_path) const;
    // Text written to a printer device (the default sink $MACHINE/PRINTER/<device>).
    std::string printer(std::string_view device = "LPT1") const;

    // Environment for the runs (KORVALDEN_* are set by the machine; add or override here).
    std::map<std::string, std::string> env;
    // When above zero, each run is killed (SIGKILL) this long after it was started.
    std::chrono::microseconds kill_after{0};

    // Runs `program` (a DOS program file such as "C:\PAY89\1989TALY" or a bare program name
    // taken from the test build) with the key script on standard input, in the DOS current
    // directory `cwd`, with command-line words `args`. A run is killed after 60 s.
    RunResult run(std::string_view program, std::string_view script,
                  std::string_view cwd = "C:\\PAY89", const std::vector<std::string>& args = {});

  private:
    std::string root_;
    std::size_t log_offset_ = 0;
};

// The block as SETUP leaves it once the company of the standard installation is loaded
// (program and data in C:\PAY89, colour, weekly pay): 1989TALY opens the master menu at once.
common::CommonBlock loaded_block();

// Parses a screen log.
std::vector<ScreenDump> parse_screen_log(std::string_view text);

}  // namespace scenario
