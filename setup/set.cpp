// SETUP's frame: the command words and the dispatch on function_code.
#include "setup/set.h"

#include "common/company_file.h"
#include "common/money.h"
#include "common/names.h"
#include "common/recovery.h"
#include "common/write_group.h"
#include "platform/drive_map.h"
#include "platform/status.h"

namespace setup {

CommandWord command_word(std::string_view tail) {
    auto first = tail.find_first_not_of(' ');
    std::string words = first == std::string_view::npos
                            ? std::string()
                            : platform::to_upper_ascii(tail.substr(first));
    if (words == "DELETE YTD") return CommandWord::kDeleteYtd;
    if (words.find("PASSWORD") != std::string::npos) return CommandWord::kPassword;
    return CommandWord::kNone;
}

std::string installation_directory() {
    std::string_view year = common::kTaxYear;
    return "\\PAY" + std::string(year.substr(year.size() - 2));
}

common::Outcome run(common::Kit& kit, std::string_view command_tail) {
    switch (command_word(command_tail)) {
        case CommandWord::kDeleteYtd:
            return delete_ytd(kit);
        case CommandWord::kPassword:
            return change_password(kit);
        case CommandWord::kNone:
            break;
    }

    common::CommonBlock& block = kit.block();
    namespace code = common::code::setup;
    // Every function but the installation works where the block's data path is known.
    if (block.code() != code::kInstall) common::recover_interrupted_group(kit);
    if (block.code() == code::kCompanyInfo) {
        kit.error_code = 0;
        kit.trap(common::company::probe_company(kit.disk(), block.data_path));
        block.function_code = kit.error_code == platform::dos_error::kFileNotFound
                                  ? code::kNewCompany
                                  : code::kModifyCompany;
    }
    switch (block.code()) {
        case code::kInstall:
            return configuration_screen(kit, ConfigMode::kInstall);
        case code::kModifyConfig:
            return configuration_screen(kit, ConfigMode::kModify);
        case code::kNewCompany:
            return company_screen(kit, CompanyMode::kNew);
        case code::kModifyCompany:
            if (common::basic_val(block.company_prefix) > 0)
                return company_screen(kit, CompanyMode::kModify);
            return load_company(kit);
        default:
            return common::Outcome::end(0);
    }
}

}  // namespace setup
