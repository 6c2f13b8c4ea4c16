/*
 * Makes and checks account password texts with PBKDF2-HMAC-SHA256. HashPassword draws a 16-byte
 * random salt, derives 32 bytes at kPasswordHashIterations and writes the four-part text. Parse
 * checks a stored text and splits it into its iteration count, salt and hash. VerifyPasswordHash
 * derives again with that salt and count and compares the two results. Derive is the one place the
 * password is turned into bytes, and it wipes its UTF-8 copy afterwards.
 */
#include "shell/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>
#include <vector>

namespace
{
const wchar_t* const kPrefix = L"pbkdf2-sha256$";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Two lowercase digits per byte, high nibble first: 0x3A becomes "3a", so 16 salt bytes give 32
// characters.
std::string ToHex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Accepts only lowercase digits, so an uppercase hash text fails to parse. Odd lengths are
// rejected before any byte is written, and an empty text gives an empty vector and true.
bool FromHex(const std::wstring& text, std::vector<unsigned char>& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    auto nibble = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

struct ParsedHash
{
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

// For "pbkdf2-sha256$100000$<32 hex>$<64 hex>", the first '$' after the prefix sits at 6 and the
// second ends the salt. The count must be 1 to 7 digits, so stoi cannot overflow, and it must lie
// within 1000..5000000. The salt must hold at least 8 bytes and the hash exactly 32.
bool Parse(const wchar_t* text, ParsedHash& out)
{
    if (text == nullptr)
        return false;
    std::wstring s = text;
    std::wstring prefix = kPrefix;
    if (s.compare(0, prefix.size(), prefix) != 0)
        return false;
    s.erase(0, prefix.size());
    size_t a = s.find(L'$');
    size_t b = a == std::wstring::npos ? a : s.find(L'$', a + 1);
    if (b == std::wstring::npos || a == 0 || a > 7)
        return false;
    for (size_t i = 0; i < a; ++i)
        if (s[i] < L'0' || s[i] > L'9')
            return false;
    out.iterations = std::stoi(s.substr(0, a));
    if (out.iterations < 1000 || out.iterations > 5000000)
        return false;
    return FromHex(s.substr(a + 1, b - a - 1), out.salt) && FromHex(s.substr(b + 1), out.hash) &&
           out.salt.size() >= 8 && out.hash.size() == kHashBytes;
}

// A null password derives as the empty one. The password is hashed as UTF-8, so the same text
// gives the same hash whatever the wide encoding.
bool Derive(const wchar_t* password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char* out)
{
    std::string utf8 = CString(password ? password : L"").ToUtf8();
    int ok = PKCS5_PBKDF2_HMAC(utf8.data(), int(utf8.size()), salt.data(), int(salt.size()), iterations,
                               EVP_sha256(), kHashBytes, out);
    OPENSSL_cleanse(utf8.data(), utf8.size());
    return ok == 1;
}
} // namespace

// Any failure, of the random source or of the derivation, gives an empty CString rather than a
// hash made from an unfilled salt.
CString HashPassword(const wchar_t* password)
{
    std::vector<unsigned char> salt(kSaltBytes);
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt.data(), kSaltBytes) != 1 || !Derive(password, salt, kPasswordHashIterations, hash))
        return CString();
    std::string text = "pbkdf2-sha256$" + std::to_string(kPasswordHashIterations) + "$" +
                       ToHex(salt.data(), salt.size()) + "$" + ToHex(hash, kHashBytes);
    return CString(text.c_str());
}

BOOL IsPasswordHash(const wchar_t* text)
{
    ParsedHash parsed;
    return Parse(text, parsed) ? TRUE : FALSE;
}

// An unparsable hash text or a failed derivation counts as a mismatch.
BOOL VerifyPasswordHash(const wchar_t* hash, const wchar_t* password)
{
    ParsedHash parsed;
    if (!Parse(hash, parsed))
        return FALSE;
    unsigned char derived[kHashBytes];
    if (!Derive(password, parsed.salt, parsed.iterations, derived))
        return FALSE;
    return CRYPTO_memcmp(derived, parsed.hash.data(), kHashBytes) == 0 ? TRUE : FALSE;
}
