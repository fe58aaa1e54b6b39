// Fuzz target: cutting arbitrary bytes into the fields of every record layout, reading every
// field in its encoding and joining the record back. Checks that the record keeps its length,
// that cutting and joining gives the same bytes, and that numbers read as finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/company_file.h"
#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/payroll_records.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void cut_and_join(const common::RecordLayout& layout, std::string_view bytes) {
    common::Record record(layout, bytes);
    require(record.bytes().size() == layout.length());
    common::Record joined(layout);
    for (std::size_t i = 0; i < layout.field_count(); ++i) {
        std::string_view text = record.text(i);
        require(text.size() == layout.width(i));
        switch (layout.field(i).encoding) {
            case common::Encoding::kSingle:
                require(std::isfinite(record.single(i)));
                break;
            case common::Encoding::kInt16:
                (void)record.int16(i);
                break;
            default:
                require(std::isfinite(record.number(i)));
                break;
        }
        joined.set_text(i, text);
    }
    require(joined.bytes() == record.bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const common::RecordLayout* layouts[] = {
        &common::emp::layout(),     &common::counters::layout(), &common::entry::layout(),
        &common::pay::layout(),     &common::pre::layout(),      &common::chk::layout(),
        &common::ytd::layout(),     &common::net::layout(),      &common::srt::layout(),
        &common::company::layout(),
    };
    for (const common::RecordLayout* layout : layouts) cut_and_join(*layout, bytes);

    // The year-to-date accessors and a posting over whatever the bytes hold.
    common::Record ytd(common::ytd::layout(), bytes);
    common::ytd::Amounts amounts;
    amounts.gross = 515;
    amounts.deductions = {1, 2, 3, 4};
    common::Record before = ytd;
    common::ytd::PostingResult posted = common::ytd::post_amounts(ytd, 2, amounts, 2);
    require(ytd.bytes().size() == 458);
    if (!posted) require(ytd.bytes() == before.bytes());
    for (int k = 1; k <= 4; ++k) require(std::isfinite(common::ytd::deduction(ytd, k, 5)));
    return 0;
}
