#pragma once

#include <array>
#include <string>
#include <string_view>

// The MD5 digest (RFC 1321) of a string. Used for names, never for security: the cache names an
// icon after the digest of its URL, so nothing the server sends chooses a path.
class MD5 {
  public:
    explicit MD5(std::string_view text);

    // The digest as 32 lowercase hexadecimal digits; empty when libcrypto could not compute it.
    [[nodiscard]] std::string md5() const;

  private:
    std::array<unsigned char, 16> m_digest{};
    bool m_valid = false;
};
