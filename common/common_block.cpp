#include "common/common_block.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace common {

int CommonBlock::code() const {
    const double f = function_code;
    if (!(f >= -32768.0 && f <= 32767.0) || f != std::floor(f)) return kNoCode;
    return static_cast<int>(f);
}

bool is_401k_deduction(int deduction, std::string_view name) {
    return (deduction == 3 || deduction == 4) && name.find("401") != std::string_view::npos;
}

namespace {

// Visits every variable in declaration order; the one list both directions share.
template <class Block, class Visitor>
void visit_fields(Block& b, Visitor&& v) {
    v(b.company_prefix);
    v(b.owners);
    v(b.federal_id);
    v(b.state_id);
    v(b.sui_rate);
    v(b.training_rate);
    v(b.pay_frequency);
    v(b.company_name);
    v(b.company_address);
    v(b.company_city);
    v(b.company_phone);
    v(b.function_code);
    v(b.started);
    v(b.period_from);
    v(b.period_to);
    v(b.normal_print);
    v(b.condensed_print);
    v(b.program_path);
    v(b.data_path);
    v(b.display_type);
    v(b.register_printer);
    v(b.check_printer);
    v(b.version_line);
    for (auto& name : b.deduction_names) v(name);
    v(b.stub_mode);
    v(b.check_number);
}

void put_u64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

bool get_u64(std::string_view& in, std::uint64_t& value) {
    if (in.size() < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(8);
    return true;
}

}  // namespace

std::string CommonBlock::serialise() const {
    std::string out = "KB1";
    visit_fields(*this, [&out](const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>) {
            put_u64(out, std::bit_cast<std::uint64_t>(field));
        } else {
            put_u64(out, field.size());
            out += field;
        }
    });
    return out;
}

bool CommonBlock::deserialise(std::string_view bytes, CommonBlock& block) {
    block = CommonBlock{};
    if (bytes.substr(0, 3) != "KB1") return false;
    bytes.remove_prefix(3);
    CommonBlock read;
    bool ok = true;
    visit_fields(read, [&](auto& field) {
        if (!ok) return;
        std::uint64_t word = 0;
        if (!get_u64(bytes, word)) {
            ok = false;
            return;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>) {
            field = std::bit_cast<double>(word);
        } else {
            if (word > bytes.size()) {
                ok = false;
                return;
            }
            field.assign(bytes.substr(0, word));
            bytes.remove_prefix(word);
        }
    });
    if (!ok || !bytes.empty()) return false;
    block = std::move(read);
    return true;
}

}  // namespace common
