// The password check value of DRIVE.FL line 7: a salted one-way digest (libxcrypt's yescrypt,
// "$y$..."; its alphabet holds no comma). A line 7 not in that form was kept from an earlier
// release and holds the password itself; it is still honoured by direct comparison.
#pragma once

#include <string>
#include <string_view>

namespace common {

// A new digest of the password, with a fresh random salt. Empty on failure.
std::string password_digest(std::string_view password);

// True when `check_value` is in the digest form.
bool is_password_digest(std::string_view check_value);

// True when the typed password is right for the check value.
bool password_matches(std::string_view typed, std::string_view check_value);

}  // namespace common
