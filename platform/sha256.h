// SHA-256 (FIPS 180-4), for the checksums of the backup manifest. Fed in pieces of any size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Sha256 {
  public:
    Sha256();
    void update(std::string_view bytes);
    // The digest as 64 lowercase hex digits. The object is spent afterwards.
    std::string hex_digest();

    static std::string of(std::string_view bytes) {
        Sha256 sha;
        sha.update(bytes);
        return sha.hex_digest();
    }

  private:
    void compress(const unsigned char* block);

    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t total_bytes_ = 0;
};

}  // namespace platform
