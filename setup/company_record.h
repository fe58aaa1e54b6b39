// The company record as SETUP reads and writes it: record 1 of data_path + "000001.SET", the
// 39 company fields back to back (308 bytes).
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/status.h"
#include "setup/company_block.h"

namespace setup {

// Reads record 1 into the fields (each exactly its width). On failure the fields are blank.
platform::Status read_company_record(const platform::Disk& disk, const std::string& data_path,
                                     CompanyFields& fields);

// Stores the fields as record 1 (a missing file is created).
platform::Status write_company_record(const platform::Disk& disk, const std::string& data_path,
                                      const CompanyFields& fields);

}  // namespace setup
