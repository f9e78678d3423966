#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// SHA-256 of bytes fed in pieces, at the pace of OpenSSL's digests. Not copyable; one digest a
// value.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // false once a piece could not be taken: the digest is then empty.
    bool add(const void* data, std::size_t size);
    // The digest of all that was added, lowercase hexadecimal; empty after a failure. Once only.
    std::string hex();

private:
    evp_md_ctx_st* context_;
    bool failed_ = false;
};

// SHA-256 of bytes given whole, lowercase hexadecimal; empty after a failure. On a digest kept
// for the calling thread: many small digests cost a fraction of a new Sha256 each.
std::string Sha256Hex(std::string_view bytes);
