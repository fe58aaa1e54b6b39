// The program frame: every way a program body can stop becomes one Outcome for the frame to
// carry out (the hand-overs and ends themselves are exercised by the scenario tests).
#include "common/program_frame.h"

#include <gtest/gtest.h>

#include "common/names.h"
#include "platform/console_headless.h"

namespace {

using common::Kit;
using common::KitVariant;
using common::Outcome;

struct Rig {
    explicit Rig(std::string keys, KitVariant variant = KitVariant::main_program())
        : script(std::move(keys)),
          console("TEST", platform::DateTime{}, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          disk(platform::DriveMap{}),
          kit(console, disk, block, variant) {
        kit.choose_colours();
    }
    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    Kit kit;
};

TEST(ProgramFrame, ABodysOwnOutcomeIsCarriedAsItIs) {
    Rig rig("");
    Outcome handed = common::run_body(
        rig.kit, [](Kit&) { return Outcome::hand_over(common::program::kLists, 10); });
    EXPECT_EQ(handed.kind(), Outcome::Kind::kHandOver);
    EXPECT_EQ(handed.program(), common::program::kLists);
    EXPECT_EQ(handed.function_code(), 10);
    // Run the payroll hands over without a code: the block keeps its own.
    EXPECT_FALSE(Outcome::hand_over(common::program::kBatchRun).function_code().has_value());
    Outcome ended = common::run_body(rig.kit, [](Kit&) { return Outcome::end(3); });
    EXPECT_EQ(ended.kind(), Outcome::Kind::kEnd);
    EXPECT_EQ(ended.exit_status(), 3);
}

TEST(ProgramFrame, AFatalErrorDeepInsideShowsTheMessageWaitsAndEnds) {
    Rig rig("x");
    bool after_fatal = false;
    Outcome outcome = common::run_body(rig.kit, [&](Kit& kit) {
        kit.trap(platform::Status(platform::dos_error::kDiskFull, "cannot write"));
        after_fatal = true;
        return Outcome::back();
    });
    EXPECT_FALSE(after_fatal);
    EXPECT_EQ(outcome.kind(), Outcome::Kind::kEnd);
    EXPECT_EQ(outcome.exit_status(), platform::kExitFatal);
    EXPECT_EQ(
        rig.console.screen().row_bytes(2).find("*** FATAL ERROR 61 OCCURRED - CALL SUPPORT ***"),
        static_cast<std::size_t>(Kit::centred_column(46, 41) - 1));
    EXPECT_EQ(rig.pos, 1u);  // the key was awaited
}

TEST(ProgramFrame, TheListsProgramEndsAFatalErrorWithoutAKey) {
    Rig rig("x", KitVariant::lists());
    Outcome outcome = common::run_body(rig.kit, [](Kit& kit) -> Outcome {
        kit.fatal(platform::Status(platform::dos_error::kBadRecordNumber, ""));
    });
    EXPECT_EQ(outcome.exit_status(), platform::kExitFatal);
    EXPECT_EQ(rig.pos, 0u);
}

TEST(ProgramFrame, TheEndOfAKeyScriptEndsWithItsStatusAlsoDuringTheFatalKey) {
    Rig rig("");
    Outcome outcome = common::run_body(rig.kit, [](Kit& kit) {
        kit.wait_key();
        return Outcome::back();
    });
    EXPECT_EQ(outcome.exit_status(), platform::kExitEndOfInput);
    // A fatal message whose key never comes still ends as the fatal error.
    Outcome fatal = common::run_body(rig.kit, [](Kit& kit) -> Outcome {
        kit.fatal(platform::Status(platform::dos_error::kDiskFull, ""));
    });
    EXPECT_EQ(fatal.exit_status(), platform::kExitFatal);
}

}  // namespace
