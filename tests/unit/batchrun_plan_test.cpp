// The payroll run's plan and close on a small company: the net of an entered check is its gross
// less everything taken from it, tips and meals included; the counters after a run count only
// the entries that stay; the summary counts checks apart from void forms.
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

}  // namespace
