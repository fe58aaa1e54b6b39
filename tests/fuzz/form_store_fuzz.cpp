// Fuzz target: the form store's decoder over any bytes. It never fails to answer; a form it
// takes reads back the same once written again, and a damaged one says why in printable text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/form_store.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    namespace fs = common::form_store;
    const fs::Found found = fs::decode(bytes);
    switch (found.kind) {
        case fs::Found::Kind::kMissing:
            require(bytes.empty());
            break;
        case fs::Found::Kind::kDamaged:
            require(!found.why.empty());
            for (char c : found.why) require(c >= ' ' && c <= '~');
            break;
        case fs::Found::Kind::kForm: {
            const fs::Found again = fs::decode(fs::encode(found.form));
            require(again.kind == fs::Found::Kind::kForm && again.form == found.form);
            break;
        }
    }
    return 0;
}
