/*
 * Turns bytes into SHA-256 hex text by two routes that share one formatter. The streaming object
 * sets up its context when built, takes pieces in order and is finalized by its one hex call; a
 * failure at any step sticks. The whole-text function reuses a context kept per thread. On both
 * routes a failure comes out as an empty string.
 */
#include "core/Sha256.h"

#include <array>
#include <openssl/evp.h>

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
    // The null test comes first, so a context that could not be made is never initialized.
    failed_ = !context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(context_);
}

bool Sha256::add(const void* data, std::size_t size)
{
    failed_ = failed_ || EVP_DigestUpdate(context_, data, size) != 1;
    return !failed_;
}

namespace {

std::string Hex(const unsigned char* value, unsigned int size)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(std::size_t{size} * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High four bits first, and a leading zero is kept: byte 10 gives "0a", so 32 bytes give
        // 64 characters.
        text += Digits[value[i] >> 4U];
        text += Digits[value[i] & 0xfU];
    }
    return text;
}

// The algorithm fetched once and a context used again for every digest of the thread: the
// fetch and the context's making cost more than hashing a short text.
class ThreadDigest
{
public:
    ThreadDigest()
        : algorithm_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), context_(EVP_MD_CTX_new())
    {
    }
    ~ThreadDigest()
    {
        EVP_MD_CTX_free(context_);
        EVP_MD_free(algorithm_);
    }
    ThreadDigest(const ThreadDigest&) = delete;
    ThreadDigest& operator=(const ThreadDigest&) = delete;

    std::string hex(std::string_view bytes)
    {
        std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
        unsigned int size = 0;
        // Initializing again discards whatever the previous call left in the context, even one
        // that failed midway.
        if (!algorithm_ || !context_ || EVP_DigestInit_ex(context_, algorithm_, nullptr) != 1 ||
            EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1 ||
            EVP_DigestFinal_ex(context_, value.data(), &size) != 1) {
            return {};
        }
        return Hex(value.data(), size);
    }

private:
    EVP_MD* algorithm_;
    EVP_MD_CTX* context_;
};

} // namespace

std::string Sha256::hex()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
    unsigned int size = 0;
    if (failed_ || EVP_DigestFinal_ex(context_, value.data(), &size) != 1) {
        return {};
    }
    return Hex(value.data(), size);
}

std::string Sha256Hex(std::string_view bytes)
{
    thread_local ThreadDigest digest;
    return digest.hex(bytes);
}
