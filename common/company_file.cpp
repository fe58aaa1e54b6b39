// The company information file (see company_file.h).
#include "common/company_file.h"

#include "common/names.h"

namespace common::company {

const RecordLayout& layout() {
    using E = Encoding;
    static const RecordLayout kLayout("SET", {
                                                 {"owners", 35, E::kText},
                                                 {"company_name", 35, E::kText},
                                                 {"street_address", 35, E::kText},
                                                 {"city_state_zip", 35, E::kText},
                                                 {"phone_area", 3, E::kNumberText},
                                                 {"phone_exchange", 3, E::kNumberText},
                                                 {"phone_number", 4, E::kNumberText},
                                                 {"pay_frequency", 1, E::kText},
                                                 {"federal_id", 15, E::kText},
                                                 {"state_id", 15, E::kText},
                                                 {"sui_percent", 2, E::kNumberText},
                                                 {"sui_tenths", 1, E::kNumberText},
                                                 {"training_percent", 2, E::kNumberText},
                                                 {"training_tenths", 1, E::kNumberText},
                                                 {"deduction_name_1", 15, E::kText},
                                                 {"deduction_name_2", 15, E::kText},
                                                 {"deduction_name_3", 15, E::kText},
                                                 {"deduction_name_4", 15, E::kText},
                                                 {"stub_mode", 1, E::kText},
                                                 {"condensed_code_1", 3, E::kNumberText},
                                                 {"condensed_code_2", 3, E::kNumberText},
                                                 {"condensed_code_3", 3, E::kNumberText},
                                                 {"condensed_code_4", 3, E::kNumberText},
                                                 {"condensed_code_5", 3, E::kNumberText},
                                                 {"condensed_code_6", 3, E::kNumberText},
                                                 {"condensed_code_7", 3, E::kNumberText},
                                                 {"condensed_code_8", 3, E::kNumberText},
                                                 {"condensed_code_9", 3, E::kNumberText},
                                                 {"condensed_code_10", 3, E::kNumberText},
                                                 {"normal_code_1", 3, E::kNumberText},
                                                 {"normal_code_2", 3, E::kNumberText},
                                                 {"normal_code_3", 3, E::kNumberText},
                                                 {"normal_code_4", 3, E::kNumberText},
                                                 {"normal_code_5", 3, E::kNumberText},
                                                 {"normal_code_6", 3, E::kNumberText},
                                                 {"normal_code_7", 3, E::kNumberText},
                                                 {"normal_code_8", 3, E::kNumberText},
                                                 {"normal_code_9", 3, E::kNumberText},
                                                 {"normal_code_10", 3, E::kNumberText},
                                             });
    return kLayout;
}

std::string file_name(std::string_view data_path) {
    return std::string(data_path) + std::string(kCompanyPrefix) + "." + std::string(ext::kCompany);
}

platform::Result<Fields> read_company(const platform::Disk& disk, std::string_view data_path) {
    auto file = disk.open_random(file_name(data_path), layout().length());
    if (!file) return file.status();
    std::string bytes;
    platform::Status status = file->read(1, bytes);
    if (!status) return status;
    Record record(layout(), bytes);
    Fields fields;
    for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = std::string(record.text(i));
    return fields;
}

platform::Status write_company(const platform::Disk& disk, std::string_view data_path,
                               const Fields& fields) {
    Record record(layout());
    for (std::size_t i = 0; i < kFieldCount; ++i) record.set_text(i, fields[i]);
    // Through a temporary file and a rename: a save that fails (a full disk) leaves the file as
    // it was, never an empty or torn record that the next start would take for a company.
    return disk.write_bytes_atomic(file_name(data_path), record.bytes());
}

platform::Status probe_company(const platform::Disk& disk, std::string_view data_path) {
    return disk.probe(file_name(data_path));
}

platform::Result<std::int64_t> company_file_length(const platform::Disk& disk,
                                                   std::string_view data_path) {
    return disk.file_length(file_name(data_path));
}

}  // namespace common::company
