// Fuzz target: the company record into the shared block. Any 308 bytes cut into the 39 company
// fields fill the company part of the block: prefix "000001", the texts at their widths, the
// deduction names right-aligned to 15, rates that are numbers, printer strings of at most ten
// codes; the block survives a hand-over.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/common_block.h"
#include "common/company_file.h"
#include "common/layout.h"
#include "setup/company_block.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const common::RecordLayout& layout = common::company::layout();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.resize(layout.length(), ' ');
    const common::Record record(layout, bytes);
    setup::CompanyFields fields;
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = std::string(record.text(i));

    common::CommonBlock block;
    block.function_code = 3;
    block.data_path = "C:\\PAY89\\";
    setup::fill_company_part(fields, block);
    require(block.company_prefix == "000001");
    require(block.function_code == 3 && block.data_path == "C:\\PAY89\\");  // nothing else changes
    for (const std::string& name : block.deduction_names) require(name.size() == 15);
    require(!std::isnan(block.sui_rate) && !std::isnan(block.training_rate));
    require(block.normal_print.size() <= 10 && block.condensed_print.size() <= 10);
    common::CommonBlock handed;
    require(common::CommonBlock::deserialise(block.serialise(), handed));
    require(handed.serialise() == block.serialise());
    return 0;
}
