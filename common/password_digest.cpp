#include "common/password_digest.h"

#include <crypt.h>

#include <cstring>

namespace common {

namespace {

bool equal_in_constant_time(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff = static_cast<unsigned char>(
            diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
    return diff == 0;
}

}  // namespace

std::string password_digest(std::string_view password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr) return {};
    crypt_data data{};
    std::string phrase(password);
    const char* digest = crypt_rn(phrase.c_str(), salt, &data, sizeof data);
    if (digest == nullptr || digest[0] == '*') return {};
    return digest;
}

bool is_password_digest(std::string_view check_value) {
    return check_value.size() > 3 && check_value.substr(0, 3) == "$y$";
}

bool password_matches(std::string_view typed, std::string_view check_value) {
    if (!is_password_digest(check_value)) return equal_in_constant_time(typed, check_value);
    crypt_data data{};
    std::string phrase(typed);
    std::string setting(check_value);
    const char* digest = crypt_rn(phrase.c_str(), setting.c_str(), &data, sizeof data);
    if (digest == nullptr || digest[0] == '*') return false;
    return equal_in_constant_time(digest, check_value);
}

}  // namespace common
