// INTERIM until common/company_file.h lands: the 308-byte company record by its field widths.
#include "setup/company_record.h"

#include <array>

#include "common/names.h"

namespace setup {

namespace {

constexpr std::array<int, kCompanyFieldCount> kWidths = {
    35, 35, 35, 35, 3, 3, 4, 1, 15, 15, 2, 1, 2, 1, 15, 15, 15, 15, 1, 3,
    3,  3,  3,  3,  3, 3, 3, 3, 3,  3,  3, 3, 3, 3, 3,  3,  3,  3,  3};

std::size_t record_length() {
    std::size_t length = 0;
    for (int w : kWidths) length += static_cast<std::size_t>(w);
    return length;
}

std::string company_file(const std::string& data_path) {
    return data_path + std::string(common::kCompanyPrefix) + "." +
           std::string(common::ext::kCompany);
}

}  // namespace

platform::Status read_company_record(const platform::Disk& disk, const std::string& data_path,
                                     CompanyFields& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].assign(static_cast<std::size_t>(kWidths[i]), ' ');
    platform::Result<platform::RecordFile> file =
        disk.open_random(company_file(data_path), record_length());
    if (!file) return file.status();
    std::string bytes;
    platform::Status status = file->read(1, bytes);
    if (!status) return status;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto width = static_cast<std::size_t>(kWidths[i]);
        fields[i] = bytes.substr(offset, width);
        offset += width;
    }
    return status;
}

platform::Status write_company_record(const platform::Disk& disk, const std::string& data_path,
                                      const CompanyFields& fields) {
    std::string bytes;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string field = fields[i].substr(0, static_cast<std::size_t>(kWidths[i]));
        field.resize(static_cast<std::size_t>(kWidths[i]), ' ');
        bytes += field;
    }
    platform::Result<platform::RecordFile> file =
        disk.open_random(company_file(data_path), record_length());
    if (!file) return file.status();
    return file->write(1, bytes);
}

}  // namespace setup
