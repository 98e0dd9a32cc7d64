/*
 * Computes an MD5 digest once, in the constructor, through OpenSSL's EVP interface and keeps the
 * 16 raw bytes; md5() only spells them out.
 */
#include "Classes/MD5.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/core/Log.h"

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

MD5::MD5(std::string_view text) {
    const std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    unsigned int length = 0;
    // The chain stops at the first step that fails, so no step runs on a context that was not
    // allocated or initialised.
    m_valid = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(context.get(), text.data(), text.size()) == 1 &&
              EVP_DigestFinal_ex(context.get(), m_digest.data(), &length) == 1 && length == m_digest.size();
    if (!m_valid) {
        // Only an OpenSSL without MD5 (a FIPS-only provider) gets here.
        engine::log("MD5: the digest is not available from libcrypto");
    }
}

std::string MD5::md5() const {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    if (!m_valid) {
        return hex;
    }
    hex.reserve(m_digest.size() * 2);
    for (const unsigned char byte : m_digest) {
        // The high half goes first: byte 0x3a gives '3' and then 'a'.
        hex.push_back(kHexDigits[byte >> 4]);
        hex.push_back(kHexDigits[byte & 0x0f]);
    }
    return hex;
}
