/*
 * Turns a password into a key and uses it to encrypt or decrypt a recording. PBKDF2-HMAC-SHA256
 * over the header's salt and iteration count gives 64 bytes: the first 32 are the AES key, and the
 * SHA-256 of the last 32 is stored in the header, so a wrong password is caught without decrypting
 * anything. MdvxTransform runs AES-256-CTR from any payload offset, so one call both encrypts and
 * decrypts any range. CMdvxWriter makes the header on Open, encrypts each Write at its running
 * offset into "<path>.part", and on Close either renames that file or removes it.
 */
#include "libs/strova/MdvxCrypto.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace strova
{
namespace
{
const char kMagic[8] = {'S', 'T', 'R', 'V', 'M', 'D', 'V', 'X'};

// Only this hash of the check half is kept in the header; the AES half is never written.
void CheckValue(const MdvxKey& key, std::uint8_t out[32])
{
    SHA256(key.check.data(), key.check.size(), out);
}

// On failure the key is left as it was; the 64-byte output is wiped either way.
bool Derive(const MDVX_HEADER& header, std::string_view password, MdvxKey& key)
{
    std::uint8_t out[64];
    // Both callers validate the header first, so the iteration count is at most kMdvxMaxIterations
    // and fits in an int.
    const int ok =
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), header.salt, sizeof header.salt,
                          static_cast<int>(header.dwIterations), EVP_sha256(), sizeof out, out);
    if (ok == 1) {
        std::memcpy(key.aes.data(), out, 32);
        std::memcpy(key.check.data(), out + 32, 32);
    }
    OPENSSL_cleanse(out, sizeof out);
    return ok == 1;
}

// counter + blocks, as a 128-bit big-endian number.
void AddToCounter(const std::uint8_t in[16], std::uint64_t blocks, std::uint8_t out[16])
{
    // Adds from the last byte up. For example, a counter ending 0x..FF plus 1 block gives 0x00
    // there and carries 1 into byte 14; a carry out of byte 0 is dropped, so the counter wraps at
    // 128 bits.
    unsigned carry = 0;
    for (int i = 15; i >= 0; --i) {
        // The low byte of blocks goes in at each step; after eight shifts blocks is 0, and only
        // the carry moves up.
        const unsigned sum = in[i] + static_cast<unsigned>(blocks & 0xFF) + carry;
        out[i] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
        blocks >>= 8;
    }
}
} // namespace

// Wipes both halves so derived key material does not stay in released memory.
MdvxKey::~MdvxKey()
{
    OPENSSL_cleanse(aes.data(), aes.size());
    OPENSSL_cleanse(check.data(), check.size());
}

bool IsValidMdvxHeader(const MDVX_HEADER& header)
{
    return std::memcmp(header.szMagic, kMagic, 8) == 0 && header.wVersion == 1 && header.wKdf == 1 &&
           header.dwIterations >= kMdvxMinIterations && header.dwIterations <= kMdvxMaxIterations;
}

// The header is checked before the costly derivation, so an out-of-range iteration count costs
// nothing. The key is filled even when the check fails, so callers must ignore it when this
// returns false.
bool DeriveMdvxKey(const MDVX_HEADER& header, std::string_view password, MdvxKey& key)
{
    if (!IsValidMdvxHeader(header) || password.empty() || !Derive(header, password, key))
        return false;
    std::uint8_t check[32];
    CheckValue(key, check);
    // A constant-time compare of the stored hash against the hash just computed.
    return CRYPTO_memcmp(check, header.check, sizeof check) == 0;
}

bool MakeMdvxHeader(std::string_view password, std::uint32_t iterations, const std::uint8_t* random32,
                    MDVX_HEADER& header, MdvxKey& key)
{
    if (password.empty())
        return false;
    header = MDVX_HEADER{};
    std::memcpy(header.szMagic, kMagic, 8);
    header.wVersion = 1;
    header.wKdf = 1;
    header.dwIterations = iterations;
    // The first 16 bytes of random32 become the salt and the last 16 the initial counter.
    if (random32) {
        std::memcpy(header.salt, random32, 16);
        std::memcpy(header.counter, random32 + 16, 16);
    } else if (RAND_bytes(header.salt, 16) != 1 || RAND_bytes(header.counter, 16) != 1) {
        return false;
    }
    // Validating after filling rejects an iteration count outside
    // kMdvxMinIterations..kMdvxMaxIterations.
    if (!IsValidMdvxHeader(header) || !Derive(header, password, key))
        return false;
    CheckValue(key, header.check);
    return true;
}

bool MdvxTransform(const MdvxKey& key, const MDVX_HEADER& header, std::uint64_t offset, std::uint8_t* data,
                   std::size_t size)
{
    if (size == 0)
        return true;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return false;
    std::uint8_t counter[16];
    AddToCounter(header.counter, offset / 16, counter);
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, key.aes.data(), counter) == 1;
    // Run the key stream up to the offset inside the first block.
    std::uint8_t skip[16] = {};
    int n = 0;
    const int skipBytes = static_cast<int>(offset % 16);
    if (ok && skipBytes > 0)
        ok = EVP_EncryptUpdate(ctx, skip, &n, skip, skipBytes) == 1;
    // The data goes in 1 MiB pieces because EVP_EncryptUpdate takes an int length.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t done = 0; ok && done < size; done += kChunk) {
        const int len = static_cast<int>(std::min(kChunk, size - done));
        ok = EVP_EncryptUpdate(ctx, data + done, &n, data + done, len) == 1 && n == len;
    }
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// Without a successful Close the part file is deleted, so an unfinished recording never appears
// under its name.
CMdvxWriter::~CMdvxWriter()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        std::remove((m_strPath + ".part").c_str());
    }
}

bool CMdvxWriter::Open(const std::string& path, std::string_view password, std::uint32_t iterations,
                       const std::uint8_t* random32)
{
    // A second Open on an open writer fails. The header is made before any file exists, so a bad
    // password or iteration count leaves nothing on disk.
    if (m_pFile || !MakeMdvxHeader(password, iterations, random32, m_header, m_key))
        return false;
    m_strPath = path;
    m_pFile = std::fopen((path + ".part").c_str(), "wb");
    if (!m_pFile)
        return false;
    m_ullOffset = 0;
    // The header is written in plain text; payload offset 0 is the byte right after its 80 bytes.
    m_bFailed = std::fwrite(&m_header, sizeof m_header, 1, m_pFile) != 1;
    return !m_bFailed;
}

bool CMdvxWriter::Write(const std::uint8_t* data, std::size_t size)
{
    if (!m_pFile || m_bFailed)
        return false;
    // The caller's data is const, so it is encrypted in a copy.
    std::vector<std::uint8_t> buf(data, data + size);
    if (!MdvxTransform(m_key, m_header, m_ullOffset, buf.data(), buf.size()) ||
        std::fwrite(buf.data(), 1, buf.size(), m_pFile) != buf.size()) {
        // Once set, every later Write fails and Close discards the file.
        m_bFailed = true;
        return false;
    }
    // Advancing by the plain size keeps the key stream continuous for the next Write.
    m_ullOffset += size;
    return true;
}

bool CMdvxWriter::Close()
{
    if (!m_pFile)
        return false;
    // The file is closed even after a failure, so the handle is released before the part file is
    // removed.
    const bool ok = std::fclose(m_pFile) == 0 && !m_bFailed;
    m_pFile = nullptr;
    const std::string part = m_strPath + ".part";
    if (!ok || std::rename(part.c_str(), m_strPath.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}
} // namespace strova
