#pragma once

// The protected recording form: an 80-byte plain header (salt, key-derivation
// parameters, check value) followed by a complete .mdv encrypted with AES-256-CTR
// under a key derived from the password with PBKDF2-HMAC-SHA256. Passwords are
// only held in memory for the derivation and never written anywhere.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace strova
{
#pragma pack(push, 1)
struct MDVX_HEADER
{
    char szMagic[8];        // "STRVMDVX"
    std::uint16_t wVersion; // 1
    std::uint16_t wKdf;     // 1: PBKDF2-HMAC-SHA256
    std::uint32_t dwIterations;
    std::uint8_t salt[16];
    std::uint8_t counter[16]; // initial counter block, big-endian
    std::uint8_t check[32];   // SHA-256 of the check key
};
#pragma pack(pop)
static_assert(sizeof(MDVX_HEADER) == 80);

constexpr std::uint32_t kMdvxMinIterations = 1000;
// A header is outside input: it may not ask for more work than five times what recorders write
// (one derivation per remembered password on every open).
constexpr std::uint32_t kMdvxMaxIterations = 1000000;
constexpr std::uint32_t kMdvxDefaultIterations = 200000;
// Entries of a password list are this long, NUL-padded.
constexpr int kPasswordEntrySize = 40;

// Key material derived from one password; wiped when it goes.
struct MdvxKey
{
    std::array<std::uint8_t, 32> aes{};
    std::array<std::uint8_t, 32> check{};
    ~MdvxKey();
};

// True when the header is one this library reads (magic, version, KDF, iteration range).
bool IsValidMdvxHeader(const MDVX_HEADER& header);
// Derives the key for `password` and tells whether it fits the header's check value.
bool DeriveMdvxKey(const MDVX_HEADER& header, std::string_view password, MdvxKey& key);
// Fills a header for a new file: salt and counter from `random32` when given
// (deterministic test data), else from the system's random source.
bool MakeMdvxHeader(std::string_view password, std::uint32_t iterations, const std::uint8_t* random32,
                    MDVX_HEADER& header, MdvxKey& key);
// XORs `size` bytes at payload offset `offset` with the key stream (encrypts and decrypts).
bool MdvxTransform(const MdvxKey& key, const MDVX_HEADER& header, std::uint64_t offset, std::uint8_t* data,
                   std::size_t size);

// Writes a .mdvx file: the header, then every Write() encrypted. The file appears
// under its name only when Close() succeeds; until then it is "<path>.part".
class CMdvxWriter
{
public:
    CMdvxWriter() = default;
    ~CMdvxWriter();
    CMdvxWriter(const CMdvxWriter&) = delete;
    CMdvxWriter& operator=(const CMdvxWriter&) = delete;

    bool Open(const std::string& path, std::string_view password,
              std::uint32_t iterations = kMdvxDefaultIterations, const std::uint8_t* random32 = nullptr);
    bool Write(const std::uint8_t* data, std::size_t size);
    bool Close();

private:
    std::FILE* m_pFile = nullptr;
    std::string m_strPath;
    MDVX_HEADER m_header{};
    MdvxKey m_key;
    std::uint64_t m_ullOffset = 0;
    bool m_bFailed = false;
};
} // namespace strova
