// The employee screen's pure pieces on a kit over a headless console: the form table against
// the record layout, the defaults of a new employee from the company, the record validation
// in its order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/emp_layout.h"
#include "common/kit.h"
#include "main/emp_scr.h"
#include "main/functions.h"
#include "platform/console_headless.h"
#include "tests/unit/platform_rig.h"

namespace {

using common::Kit;

// A kit over a headless console whose keys come from `script`, with drive C mapped to a
// temporary folder.
struct Rig {
    Rig()
        : console("TEST", platform::DateTime{1989, 6, 15, 10, 30, 0}, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          disk(machine.map()),
          kit(console, disk, block, common::KitVariant::main_program()) {
        kit.choose_colours();
        block.data_path = "C:\\";
        block.company_prefix = "000001";
    }
    std::string script;
    std::size_t pos = 0;
    platform_rig::TempMachine machine;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    Kit kit;
};

TEST(EmployeeForm, FieldWidthsAreTheRecordLayoutInFormOrder) {
    auto form = taly::employee_form();
    ASSERT_EQ(form.size(), 55u);
    const common::RecordLayout& layout = common::emp::layout();
    std::size_t total = 0;
    for (int i = 1; i <= 55; ++i) {
        EXPECT_EQ(static_cast<std::size_t>(form[static_cast<std::size_t>(i - 1)].width),
                  layout.width(common::emp::field_of_form(i)))
            << "form field " << i;
        total += static_cast<std::size_t>(form[static_cast<std::size_t>(i - 1)].width);
    }
    EXPECT_EQ(total, 281u);
}

struct DefaultsCase {
    const char* company_city;
    const char* company_phone;
    const char* city;  // 20 characters
    const char* zip;   // 10 characters
    const char* area;  // 3 characters
};

class NewEmployeeDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(NewEmployeeDefaults, ComeFromTheCompanyCityAndPhone) {
    const DefaultsCase& c = GetParam();
    Rig rig;
    rig.block.company_city = c.company_city;
    rig.block.company_phone = c.company_phone;
    common::FormEditor form = taly::draw_employee_screen(rig.kit, taly::EmployeeScreenMode::kAdd);
    taly::fill_new_employee_defaults(form, 42);
    EXPECT_EQ(form.value(6), c.city);
    EXPECT_EQ(form.value(7), "CA");
    EXPECT_EQ(form.value(8), c.zip);
    EXPECT_EQ(form.value(24), c.area);
    EXPECT_EQ(form.value(55), "0042");
    EXPECT_EQ(
        std::string(form.value(39)) + std::string(form.value(40)) + std::string(form.value(41)),
        "06151989");
    // Shown where the form puts them.
    EXPECT_EQ(rig.console.screen().text_at(8, 27, 20), c.city);
    EXPECT_EQ(rig.console.screen().text_at(5, 27, 4), "0042");
}

INSTANTIATE_TEST_SUITE_P(
    EmployeeScreen, NewEmployeeDefaults,
    ::testing::Values(DefaultsCase{"SACRAMENTO, CA 95814", "916 555-1212", "SACRAMENTO          ",
                                   "95814     ", "916"},
                      // Without a comma the city ends before the first "CA".
                      DefaultsCase{"FRESNO CA 93650", "209 555-0000", "FRESNO              ",
                                   "93650     ", "209"},
                      DefaultsCase{"SAN FRANCISCO", "    555-1212", "                    ",
                                   "          ", "   "},
                      DefaultsCase{"OAKLAND, CA", "", "OAKLAND             ", "          ", "   "},
                      DefaultsCase{"A VERY LONG CITY NAME INDEED, CA 90001", "213 555-1000",
                                   "A VERY LONG CITY NAM", "90001     ", "213"},
                      // Shorter than five characters: all of it, as RIGHT$ takes it.
                      DefaultsCase{"9581   ", "", "                    ", "9581      ", "   "}));

// No proposal past 9999: zero_pad would cut 10000 to "1000".
TEST(NewEmployeeDefaults, NoNumberOfMoreThanFourDigitsIsProposed) {
    Rig rig;
    common::FormEditor form = taly::draw_employee_screen(rig.kit, taly::EmployeeScreenMode::kAdd);
    taly::fill_new_employee_defaults(form, 10000);
    EXPECT_EQ(form.value(55), "    ");
}

struct ValidationCase {
    const char* name;
    int field;  // the field given a bad value (0: none)
    const char* value;
    const char* message;  // "" when the record passes
    int failing_field;
};

class EmployeeValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(EmployeeValidation, FirstFailingTestShowsItsMessageOnItsField) {
    const ValidationCase& c = GetParam();
    Rig rig;
    common::FormEditor form = taly::draw_employee_screen(rig.kit, taly::EmployeeScreenMode::kAdd);
    // A record that passes every test.
    form.set_value(2, "SMITH");
    form.set_value(10, "S");
    form.set_value(14, "H");
    form.set_value(15, "H");
    if (c.field != 0) form.set_value(c.field, c.value);
    bool passed = taly::validate_employee(form);
    EXPECT_EQ(passed, std::string(c.message).empty());
    EXPECT_EQ(form.validation_failed(), !passed);
    if (passed) return;
    std::string message = c.message;
    // Centred: column 41 − length ÷ 2, a half going up.
    int column =
        static_cast<int>(std::floor(41.0 - static_cast<double>(message.size()) / 2.0 + 0.5));
    EXPECT_EQ(rig.console.screen().text_at(24, column, static_cast<int>(message.size())), message);
    EXPECT_EQ(form.current_field(), c.failing_field);
}

INSTANTIATE_TEST_SUITE_P(
    EmployeeScreen, EmployeeValidation,
    ::testing::Values(
        ValidationCase{"passes", 0, "", "", 0},
        ValidationCase{"blankLastName", 2, "", "INVALID LAST NAME", 2},
        ValidationCase{"statusX", 10, "X",
                       "EXEMPTION STATUS MUST BE MARRRIED, SINGLE, OR HEAD OF HOUSEHOLD", 10},
        ValidationCase{"statusBlank", 10, " ",
                       "EXEMPTION STATUS MUST BE MARRRIED, SINGLE, OR HEAD OF HOUSEHOLD", 10},
        ValidationCase{"headOfHousehold", 10, "H", "", 0},
        ValidationCase{"payType1Union", 14, "U", "MUST BE SALARY OR HOURLY", 14},
        ValidationCase{"payType2Union", 15, "U", "", 0},
        ValidationCase{"payType2Blank", 15, " ", "MUST BE SALARY, HOURLY OR UNION", 15},
        ValidationCase{"frequencyDaily", 23, "D", "INVALID PAY FREQUENCY", 23},
        ValidationCase{"frequencyMonthly", 23, "M", "", 0},
        ValidationCase{"form1099Two", 28, "2", "MUST BE 1099 OR EMPLOYEE", 28},
        ValidationCase{"form1099One", 28, "1", "", 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EmployeeValidationOrder, TheLastNameIsTestedFirst) {
    Rig rig;
    common::FormEditor form = taly::draw_employee_screen(rig.kit, taly::EmployeeScreenMode::kAdd);
    form.set_value(23, "D");  // also wrong, but tested later
    EXPECT_FALSE(taly::validate_employee(form));
    EXPECT_EQ(form.current_field(), 2);
}

struct StoredNumberCase {
    const char* typed;
    const char* stored;
};

TEST(EmployeeNumber, IsStoredWithFourDigits) {
    const StoredNumberCase cases[] = {{"12  ", "0012"}, {"  12", "0012"}, {"0012", "0012"},
                                      {"    ", "0000"}, {"7   ", "0007"}, {"9999", "9999"},
                                      {"-5  ", "0005"}};
    for (const auto& c : cases)
        EXPECT_EQ(taly::stored_employee_number(c.typed), c.stored) << c.typed;
}

// A valid employee record of the given number and last name: single (byte 99), hourly at both
// rates (bytes 116 and 117), every other field blank.
std::string employee(const char* number, const char* last_name) {
    std::string bytes = std::string(number) + "  " + last_name;
    bytes.resize(281, ' ');
    bytes[98] = 'S';
    bytes[115] = 'H';
    bytes[116] = 'H';
    return bytes;
}

TEST(ReturningFromEmployee, EditsTheChosenEmployeeWithoutAskingAndF2DoesNotEndTheScreen) {
    Rig rig;
    const std::string first = employee("0001", "ADAMS"), second = employee("0002", "BAKER");
    platform_rig::write_host(rig.machine.host('C', "000001.EMP"), first + second);
    platform_rig::write_host(rig.machine.host('C', "000001.WRK"), first + second);
    taly::MainState state;
    state.returning_from_employee = true;
    state.selected_record = 2;
    // F2 beeps on the employee screen; the street (field 5) is changed and saved.
    rig.script = "<F2><Down><Down><Down>99 ELM ST<F7>";
    taly::modify_employee(rig.kit, state);

    EXPECT_EQ(rig.pos, rig.script.size());  // every key used: no selection screen asked
    EXPECT_EQ(rig.console.screen().text_at(2, 28, 26), "    MODIFY AN EMPLOYEE    ");
    EXPECT_EQ(rig.console.beeps(), 1);
    std::string changed = second;
    changed.replace(32, 9, "99 ELM ST");
    EXPECT_EQ(platform_rig::read_host(rig.machine.host('C', "000001.EMP")), first + changed);
    EXPECT_EQ(platform_rig::read_host(rig.machine.host('C', "000001.WRK")), first + changed);
    EXPECT_TRUE(state.returning_from_employee);  // payroll entry clears it itself
}

}  // namespace
