// SET: the SETUP program. Its frame takes the command words, then acts on function_code:
// installation and configuration (codes 0 and 2), company information (1, 3, 4), the password
// change and the deletion of the year's data (command words). Every routine here returns the
// end of the program or the hand-over to the main program.
#pragma once

#include <string>
#include <string_view>

#include "common/kit.h"
#include "common/outcome.h"

namespace setup {

// What the command tail asks for. The tail is taken with its leading blanks removed and its
// letters in capitals: exactly "DELETE YTD" is the deletion; otherwise "PASSWORD" anywhere in it
// is the password change; anything else asks for nothing.
enum class CommandWord { kNone, kDeleteYtd, kPassword };
CommandWord command_word(std::string_view tail);

// The program after its frame: the command words, then the dispatch on function_code
// (1 becomes 3 or 4 by the company file probe; any code without a function ends the program).
common::Outcome run(common::Kit& kit, std::string_view command_tail);

// The configuration screen: installation (code 0) or modification (code 2).
enum class ConfigMode { kInstall, kModify };
common::Outcome configuration_screen(common::Kit& kit, ConfigMode mode);

// The company screen: a new company (code 3) or a modification (code 4 with company_prefix
// set); and the silent load of the company information (code 4, company_prefix empty).
enum class CompanyMode { kNew, kModify };
common::Outcome company_screen(common::Kit& kit, CompanyMode mode);
common::Outcome load_company(common::Kit& kit);

// Command-line functions.
common::Outcome change_password(common::Kit& kit);
common::Outcome delete_ytd(common::Kit& kit);

// "\PAY" + the last two characters of the tax year: the installation directory.
std::string installation_directory();

}  // namespace setup
