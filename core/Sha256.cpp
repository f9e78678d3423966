#include "core/Sha256.h"

#include <array>
#include <openssl/evp.h>

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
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

std::string Sha256::hex()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
    unsigned int size = 0;
    if (failed_ || EVP_DigestFinal_ex(context_, value.data(), &size) != 1) {
        return {};
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(std::size_t{size} * 2);
    for (unsigned int i = 0; i < size; ++i) {
        text += Digits[value[i] >> 4U];
        text += Digits[value[i] & 0xfU];
    }
    return text;
}
