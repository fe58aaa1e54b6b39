// Filling the company part of the shared block from the 39 fields of the company form (the
// fields of the company record, each exactly its width).
#pragma once

#include <span>
#include <string>

#include "common/common_block.h"
#include "common/company_file.h"

namespace setup {

inline constexpr int kCompanyFieldCount = static_cast<int>(common::company::kFieldCount);

// Fields 1 to 39 of the company form at indices 0 to 38: the fields of the company record.
using CompanyFields = common::company::Fields;

// The printer control string of ten code fields: for each field in order that is not all
// blanks, one byte whose code is the field read as a number and rounded to a whole number; a
// value outside 0 to 255 adds nothing.
std::string printer_codes(std::span<const std::string> code_fields);

// Sets company_prefix "000001" and the company part of the block from the fields: owners,
// name, address and city at full width; the phone as "AAA EEE-NNNN"; pay frequency and the two
// identifications; the SUI and training rates as fractions from their whole-percent and tenths
// fields; the deduction descriptions right-aligned to 15; the stub mode; the condensed and
// normal printer strings from fields 20 to 29 and 30 to 39. Nothing else of the block changes.
void fill_company_part(const CompanyFields& fields, common::CommonBlock& block);

}  // namespace setup
