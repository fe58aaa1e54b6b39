// Fixtures of the payroll scenarios: the data files of a small company built from the field
// widths of the layouts (employees, entries, year-to-date records, counters), the keys to the
// payroll functions and the worked weekly example.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/mbf.h"
#include "tests/scenarios/harness.h"

namespace payroll_fixtures {

using scenario::Machine;
using scenario::RunResult;
using scenario::ScreenDump;

inline constexpr const char* kMain = "C:\\PAY89\\1989TALY";
inline constexpr const char* kEmp = "C:\\PAY89\\000001.EMP";
inline constexpr const char* kWrk = "C:\\PAY89\\000001.WRK";
inline constexpr const char* kYtd = "C:\\PAY89\\000001.YTD";
inline constexpr const char* kBak = "C:\\PAY89\\000001.BAK";
inline constexpr const char* kKey = "C:\\PAY89\\000001.KEY";
inline constexpr const char* kPay = "C:\\PAY89\\000001.PAY";

// Keys from the master menu (item 1 highlighted) to each function.
inline const std::string kToEnter = "<Down><Down><Down><Enter>";
inline const std::string kToModify = "<Down><Down><Down><Down><Enter>";
inline const std::string kToDelete = "<Down><Down><Down><Down><Down><Down><Enter>";
inline const std::string kToRun = "<Down><Down><Down><Down><Down><Down><Down><Enter>";
// F4 on the selection screen and N to the automatic-check question: back to the menu.
inline const std::string kLeaveEntry = "<F4>N";

inline std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}
inline std::string right(const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
}

// --- records built from the widths ---------------------------------------------------------

// The 27 entry fields: widths in order.
constexpr int kEntryWidths[27] = {6, 6, 6, 7, 7, 6, 6, 6, 7, 7, 6, 8, 8, 8,
                                  1, 4, 5, 1, 8, 8, 7, 8, 6, 7, 7, 7, 7};

// 170 characters with the given fields (1-based) set as the form leaves them.
inline std::string entry_text(const std::map<int, std::string>& fields) {
    std::string text;
    for (int i = 1; i <= 27; ++i) {
        std::string v;
        if (auto it = fields.find(i); it != fields.end()) v = it->second;
        EXPECT_LE(v.size(), static_cast<std::size_t>(kEntryWidths[i - 1])) << i;
        text += pad(v, static_cast<std::size_t>(kEntryWidths[i - 1]));
    }
    return text;
}

// The nine stored amounts as singles.
inline std::string nine_singles(const std::vector<double>& amounts) {
    std::string out;
    for (double a : amounts) out += common::mbf_bytes(a);
    return out;
}

// Year-to-date record: nine money groups (widths), 4 weeks fields, 4 deduction groups.
constexpr int kYtdWidths[9] = {9, 9, 9, 7, 8, 8, 8, 8, 8};
enum Group { kGross, kFederal, kState, kSdi, kFica, kTips, kMeals, kFuta, kSui };

inline std::size_t money_offset(int group, int column) {
    std::size_t offset = 0;
    for (int g = 0; g < group; ++g) offset += 5 * static_cast<std::size_t>(kYtdWidths[g]);
    return offset + static_cast<std::size_t>((column - 1) * kYtdWidths[group]);
}
inline void put_money(std::string& ytd, int group, int column, const std::string& text) {
    ytd.replace(money_offset(group, column), static_cast<std::size_t>(kYtdWidths[group]),
                pad(text, static_cast<std::size_t>(kYtdWidths[group])));
}
inline void put_weeks(std::string& ytd, int quarter, const std::string& text) {
    ytd.replace(370 + static_cast<std::size_t>(quarter - 1) * 2, 2, pad(text, 2));
}
inline void put_deduction(std::string& ytd, int k, int column, double amount) {
    ytd.replace(378 + static_cast<std::size_t>((k - 1) * 20 + (column - 1) * 4), 4,
                common::mbf_bytes(amount));
}
inline std::string money_at(const std::string& ytd, int group, int column) {
    return ytd.substr(money_offset(group, column), static_cast<std::size_t>(kYtdWidths[group]));
}

// An employee record from named fields of the employee layout (numbers right-aligned as the
// form leaves them are given so).
using Values = std::map<common::emp::Field, std::string>;
inline std::string employee(const Values& values) {
    common::Record record(common::emp::layout());
    for (const auto& [field, value] : values) record.set_text(field, value);
    return record.bytes();
}

namespace E = common::emp;

// A weekly hourly employee, single with 1 exemption, rate 10.00, FICA and SDI withheld, a
// standing deduction 1 of 10.00: the system's worked example.
inline Values weekly_employee(const std::string& number, const std::string& last_name) {
    return {{E::employee_number, number}, {E::department, "01"},       {E::last_name, last_name},
            {E::first_name, "JOHN"},      {E::middle_initial, "Q"},    {E::state, "CA"},
            {E::ssn, "123456789"},        {E::exemption_status, "S"},  {E::exemptions, " 1"},
            {E::pay_rate_1, "  10.00"},   {E::pay_type_1, "H"},        {E::pay_type_2, "H"},
            {E::wc_code, "8810"},         {E::deduction_1, "  10.00"}, {E::employee_frequency, "W"},
            {E::withhold_fica, "Y"},      {E::withhold_sdi, "Y"},      {E::automatic_check, "N"}};
}

inline Values with(Values base, const Values& more) {
    for (const auto& [k, v] : more) base[k] = v;
    return base;
}

inline std::string counters(int employees, int entries, const std::string& register_second = "") {
    auto field = [](int n) { return pad(" " + std::to_string(n), 6); };
    return field(employees) + field(employees) + (entries ? field(entries) : pad("", 6)) +
           pad("", 6) + pad("", 12) + pad("", 6) + pad(register_second, 6);
}

class PayrollEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        block = scenario::loaded_block();
        block.company_name = "DEMO";
        block.deduction_names = {"     UNION DUES", "      401K PLAN", "           LOAN",
                                 "        UNIFORM"};
    }

    // Writes the employees into .EMP and .WRK (the working record may differ), blank or given
    // year-to-date records into .YTD and .BAK, and the counters.
    void install(const std::vector<Values>& employees, const std::vector<std::string>& ytd = {},
                 int entries = 0) {
        std::string emp, ytd_bytes;
        for (std::size_t i = 0; i < employees.size(); ++i) {
            emp += employee(employees[i]);
            ytd_bytes += i < ytd.size() ? ytd[i] : std::string(458, ' ');
        }
        machine.write(kEmp, emp);
        machine.write(kWrk, emp);
        machine.write(kYtd, ytd_bytes);
        machine.write(kBak, ytd_bytes);
        machine.write(kKey, counters(static_cast<int>(employees.size()), entries));
    }

    RunResult run(const std::string& keys) {
        machine.give_block(block);
        RunResult result = machine.run(kMain, keys + "<Ctrl-S>");
        EXPECT_EQ(result.exit_status, 0)
            << result.error_output << (result.dumps.empty() ? "" : result.last().text_block());
        return result;
    }

    std::string record(const char* file, std::size_t length, int n) const {
        return machine.read(file).substr(static_cast<std::size_t>(n - 1) * length, length);
    }

    Machine machine;
    common::CommonBlock block;
};

// The weekly example typed on the entry screen: 40 regular and 5 overtime hours.
inline const std::string kWeeklyKeys = "40<Enter>5<Enter>";

// The year-to-date record after the worked example alone, in quarter 2 (the date 06-15-1989).
inline std::string weekly_example_ytd(std::string ytd = std::string(458, ' ')) {
    for (int column : {2, 5}) {
        put_money(ytd, kGross, column, " 475");
        put_money(ytd, kFederal, column, " 69.94");
        put_money(ytd, kState, column, " 16.65");
        put_money(ytd, kSdi, column, " 4.27");
        put_money(ytd, kFica, column, " 35.67");
        put_money(ytd, kTips, column, " 0");
        put_money(ytd, kMeals, column, " 0");
        put_money(ytd, kFuta, column, " 475");
        put_money(ytd, kSui, column, " 475");
        put_deduction(ytd, 1, column, 10);
        for (int k = 2; k <= 4; ++k) put_deduction(ytd, k, column, 0);
    }
    put_weeks(ytd, 2, " 1");
    return ytd;
}

}  // namespace payroll_fixtures
