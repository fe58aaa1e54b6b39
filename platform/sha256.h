// SHA-256, for the backup manifest's checksums and the ledger's chain: Nettle's, fed in pieces
// of any size.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest as 64 lowercase hex digits. The object is spent afterwards.
    std::string hex_digest();

    static std::string of(std::string_view bytes) {
        Sha256 sha;
        sha.update(bytes);
        return sha.hex_digest();
    }

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace platform
