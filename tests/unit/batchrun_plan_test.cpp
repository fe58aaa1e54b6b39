// The payroll run's plan and close on a small company: the net of an entered check is its gross
// less everything taken from it, tips and meals included; the counters after a run count only
// the entries that stay; the summary counts checks apart from void forms; the preview pages
// through the plan, says what is not paid and what forms it takes, and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batchrun/batchrun.h"
#include "common/check_register.h"
#include "common/counters.h"
#include "common/money.h"
#include "tests/unit/batchrun_rig.h"

namespace {

using namespace batchrun_rig;

common::CommonBlock block_of_company() {
    common::CommonBlock block;
    block.data_path = "C:\\";
    block.company_prefix = "000001";
    return block;
}

batchrun::RunHeader header() {
    batchrun::RunHeader h;
    h.check_date = h.period_ending = h.run_date = "06-15-1989";
    h.quarter = 2;
    return h;
}

TEST(RunPlan, AnEnteredChecksNetIsLessItsTipsAndMeals) {
    platform_rig::TempMachine machine;
    put_company(machine);
    // The first entry with 12.75 of tips and 4.50 of meals, in its gross as the payroll has it.
    common::Record entry(common::pay::layout(), pay_entry("0001"));
    entry.set_text(common::pay::entry_field(common::entry::tips), "   12.75");
    entry.set_text(common::pay::entry_field(common::entry::meals), "    4.50");
    entry.set_single(common::pay::gross, 117.25);
    entry.set_single(common::pay::federal_tax, 10);
    platform_rig::write_host(machine.host('C', "000001.PAY"), entry.bytes() + pay_entry("0002"));
    platform::HostDisk disk(machine.map());
    platform::Result<batchrun::Plan> plan = batchrun::make_plan(disk, block_of_company(), header());
    ASSERT_TRUE(plan) << plan.status().context();
    ASSERT_EQ(plan->checks.size(), 2u) << (plan->not_paid.empty() ? "" : plan->not_paid[0].reason);
    EXPECT_EQ(common::whole_cents(plan->checks[0].pay.gross), 11725);
    EXPECT_EQ(common::whole_cents(plan->checks[0].pay.net_pay), 11725 - 1275 - 450 - 1000);
}

TEST(RunClose, TheCountersCountOnlyTheEntriesThatStay) {
    platform_rig::TempMachine machine;
    put_company(machine);
    // A third entry for an employee not on file stays; a fourth counted but missing from the
    // file is dropped.
    const std::string stays = pay_entry("0009");
    platform_rig::write_host(machine.host('C', "000001.PAY"),
                             pay_entry("0001") + pay_entry("0002") + stays);
    platform_rig::write_host(
        machine.host('C', "000001.KEY"),
        pad(" 2", 6) + pad(" 2", 6) + pad(" 4", 12) + pad("", 12) + pad("", 12));
    platform::HostDisk disk(without_pdfs(machine));
    ASSERT_TRUE(shows(run_batch(disk), "The payroll run is complete."));
    const Files files = files_of(machine);
    EXPECT_EQ(files.at("000001.PAY"), stays);
    platform::Result<common::CounterRecord> entries =
        common::read_counters(disk, block_of_company(), common::counters::kPayroll);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->count(), 1);
}

TEST(RunSummary, CountsChecksApartFromVoidForms) {
    platform_rig::TempMachine machine;
    put_company(machine);
    platform::HostDisk disk(machine.map());
    platform::Result<batchrun::Plan> plan = batchrun::make_plan(disk, block_of_company(), header());
    ASSERT_TRUE(plan);
    const batchrun::RunHeader h = header();
    const std::vector<common::Record> records = {
        batchrun::register_record(h, plan->checks[0], 100),
        common::void_check_record(h.check_date, "0002", 101),
        batchrun::register_record(h, plan->checks[1], 102)};
    const batchrun::RunTotals totals = batchrun::totals_of(records);
    EXPECT_EQ(totals.checks, 2);
    EXPECT_EQ(totals.void_forms, 1);
    EXPECT_EQ(totals.gross, 20000);
    EXPECT_EQ(totals.net, 20000);
    batchrun::RunLog log;
    log.header = h;
    const std::vector<std::string> lines =
        batchrun::summary_lines(block_of_company(), log, records);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CHECKS PRINTED: 2   VOID FORMS: 1"),
              lines.end());
}

// A company of `count` employees, each with an entry of 100.00, and one entry more for an
// employee not on file (not paid, it stays).
void put_company_of(const platform_rig::TempMachine& machine, int count) {
    auto put = [&](const std::string& name, const std::string& bytes) {
        platform_rig::write_host(machine.host('C', name), bytes);
    };
    std::string employees, entries;
    for (int i = 1; i <= count; ++i) {
        employees += employee(common::zero_pad(i, 4));
        entries += pay_entry(common::zero_pad(i, 4));
    }
    entries += pay_entry("0999");
    put("000001.EMP", employees);
    put("000001.WRK", employees);
    put("000001.YTD", std::string(static_cast<std::size_t>(count) * 458, ' '));
    put("000001.BAK", std::string(static_cast<std::size_t>(count) * 458, ' '));
    put("000001.PAY", entries);
    put("000001.PND", "PAYROLL PREPARED, NOT YET RUN\r\n");
    auto field = [](int n, std::size_t width) { return pad(" " + std::to_string(n), width); };
    put("000001.KEY",
        field(count, 6) + field(count, 6) + field(count + 1, 12) + pad("", 12) + pad("", 12));
}

std::string row_of(const Ran& ran, int row) {
    return ran.rows[static_cast<std::size_t>(row - 1)];
}

// 20 checks: 14 on the first page, the other 6 and the entry not paid on the second; PgUp and
// PgDn stop at the ends; the totals are the plan's, on every page. F4 goes back to the opening
// screen and F4 there abandons the run: nothing was written, the register not even made.
TEST(RunPreview, PagesThroughThePlanAndWritesNothing) {
    ::setenv("KORVALDEN_PDF", "off", 1);
    platform_rig::TempMachine machine;
    put_company_of(machine, 20);
    const Files before = files_of(machine);
    platform::HostDisk disk(machine.map());

    const Ran opening = run_batch(disk, "");
    EXPECT_EQ(row_of(opening, 25).find("F7: Print Checks  F2: Preview  F4: Abandon Run"), 17u);

    const Ran first = run_batch(disk, "<F2><PgUp>");
    EXPECT_EQ(row_of(first, 2).substr(27, 27), "\xb3   PAYROLL RUN PREVIEW   \xb3");
    EXPECT_EQ(row_of(first, 4).substr(1, 71),
              "CHECK DATE: 06-15-1989   PERIOD ENDING: 06-15-1989   FIRST CHECK: 00100");
    EXPECT_EQ(row_of(first, 5).substr(1, 78),
              "CHECK EMP# NAME              GROSS      TAXES TIPS/MEALS DEDUCTIONS    NET PAY");
    EXPECT_EQ(row_of(first, 6).substr(1, 78),
              "00100 0001  NAME            100.00       0.00       0.00       0.00     100.00");
    EXPECT_EQ(row_of(first, 19).substr(1, 11), "00113 0014 ");
    const std::string totals =
        "TOTALS  20 CHECKS          2000.00       0.00       0.00       0.00    2000.00";
    EXPECT_EQ(row_of(first, 21).substr(1, 78), totals);
    EXPECT_EQ(row_of(first, 23).substr(1, 74),
              "CHECK FORMS: 20 (STUB AND CHECK), NUMBERS 00100 TO 00119 + ALIGNMENT FORMS");
    EXPECT_EQ(row_of(first, 24).substr(68), "PAGE 1 OF 2 ");

    const Ran second = run_batch(disk, "<F2><PgDn><PgDn>");
    EXPECT_EQ(row_of(second, 6).substr(1, 11), "00114 0015 ");
    EXPECT_EQ(row_of(second, 11).substr(1, 11), "00119 0020 ");
    EXPECT_EQ(row_of(second, 13).substr(1, 19), "ENTRIES NOT PAID: 1");
    EXPECT_EQ(row_of(second, 14).substr(1, 27), "  ENTRY 21  EMPLOYEE 0999  ");
    EXPECT_EQ(row_of(second, 15), std::string(80, ' '));
    EXPECT_EQ(row_of(second, 21).substr(1, 78), totals);
    EXPECT_EQ(row_of(second, 24).substr(68), "PAGE 2 OF 2 ");

    const Ran back = run_batch(disk, "<F2><PgDn><PgUp><F4>");
    EXPECT_NE(row_of(back, 2).find("PRINT PAYROLL CHECKS"), std::string::npos);
    EXPECT_NE(row_of(run_batch(disk, "<F2><PgDn><PgUp>"), 6).find("00100 0001"), std::string::npos);

    run_batch(disk, "<F2><PgDn><F4><F4>");
    EXPECT_EQ(files_of(machine), before);
}

// The preview's lines and totals from the plan: the register records the run will write, summed
// by totals_of as the summary sums the register; the forms by stub mode; a run of no check.
TEST(RunPreview, LinesAndTotalsOfThePlan) {
    platform_rig::TempMachine machine;
    put_company(machine);
    platform::HostDisk disk(machine.map());
    batchrun::RunHeader h = header();
    h.first_check = 124;
    platform::Result<batchrun::Plan> plan = batchrun::make_plan(disk, block_of_company(), h);
    ASSERT_TRUE(plan);
    batchrun::RunLog log;
    log.header = h;
    common::CommonBlock block = block_of_company();
    block.stub_mode = "S";
    const batchrun::Preview preview = batchrun::preview_of(block, log, *plan);
    const std::vector<common::Record> records = {
        batchrun::register_record(h, plan->checks[0], 124),
        batchrun::register_record(h, plan->checks[1], 125)};
    EXPECT_EQ(batchrun::planned_register_records(h, *plan)[1].bytes(), records[1].bytes());
    const batchrun::RunTotals expected = batchrun::totals_of(records);
    EXPECT_EQ(preview.totals.checks, expected.checks);
    EXPECT_EQ(preview.totals.gross, expected.gross);
    EXPECT_EQ(preview.totals.net, expected.net);
    ASSERT_EQ(preview.body.size(), 2u);
    EXPECT_EQ(preview.body[1].substr(0, 11), "00125 0002 ");
    ASSERT_EQ(preview.summary.size(), 3u);
    EXPECT_EQ(preview.summary[2],
              "CHECK FORMS: 2 (STUB ONLY), NUMBERS 00124 TO 00125 + ALIGNMENT FORMS");
    for (const std::string& line : preview.body) EXPECT_EQ(line.size(), 78u) << line;

    batchrun::Plan none;
    EXPECT_EQ(batchrun::preview_of(block, log, none).summary[2],
              "CHECK FORMS: NONE - NO CHECK TO PRINT");
}

}  // namespace
