// The books of a machine's data folder checked by the ledger's verifier (common/ledger.h):
// after real programs have worked on them, the ledger explains every figure and check on file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/ledger.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "tests/scenarios/harness.h"

namespace books {

// No finding, and a ledger there to prove the files (`data_dir` as "C:\PAY89").
inline void expect_books_agree(const scenario::Machine& machine, std::string_view data_dir) {
    platform::DriveMap map;
    map.set_machine(machine.root());
    const platform::HostDisk disk(map);
    common::CommonBlock block;
    block.data_path = std::string(data_dir) + "\\";
    block.company_prefix = "000001";
    const common::LedgerCheck check = common::verify_ledger(disk, block);
    std::string found;
    for (const common::LedgerFinding& f : check.findings) found += f.text + "\n";
    EXPECT_TRUE(check.agrees()) << found;
    EXPECT_GT(check.lines, 0);
}

}  // namespace books
