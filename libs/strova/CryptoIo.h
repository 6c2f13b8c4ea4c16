#pragma once

// Reading protected recordings (.mdvx) through FFmpeg: a custom AVIOContext that
// decrypts on the fly and seeks freely. The caller hands the context to
// avformat_open_input through AVFormatContext::pb (with AVFMT_FLAG_CUSTOM_IO set)
// and frees it with CryptoIoClose after avformat_close_input.

#include <cstdint>
#include <memory>
#include <string>

#include "libs/strova/MdvxCrypto.h"

struct AVIOContext;

namespace strova
{
// Results of the open calls.
enum CryptoIoResult
{
    CRYPTO_IO_OK = 0,
    CRYPTO_IO_PASSWORD = 2, // no password given, or none of the list fits
    CRYPTO_IO_ERROR = -1,   // unreadable file or not a protected recording
};

// True when the file starts with a protected-recording header.
bool IsProtectedFile(const std::string& path);

// A decrypting random-access reader of one .mdvx file. Thread-compatible: one
// thread at a time per object.
class CCryptoFile
{
public:
    ~CCryptoFile();
    CCryptoFile(const CCryptoFile&) = delete;
    CCryptoFile& operator=(const CCryptoFile&) = delete;

    // `passwords` is a list of `count` entries of 40 bytes, each a NUL-padded
    // password; empty entries are skipped. Returns a CryptoIoResult.
    static int Open(const std::string& path, const char* passwords, int count,
                    std::unique_ptr<CCryptoFile>& out);

    // Reads decrypted payload bytes at the current position; returns the count
    // read, 0 at the end, -1 on error.
    int Read(std::uint8_t* buf, int size);
    // Moves within the payload (whence: SEEK_SET, SEEK_CUR, SEEK_END); the new
    // position, or -1.
    std::int64_t Seek(std::int64_t offset, int whence);
    std::int64_t Size() const { return m_llSize; }
    std::int64_t Position() const { return m_llPos; }

private:
    CCryptoFile() = default;

    std::FILE* m_pFile = nullptr;
    MDVX_HEADER m_header{};
    MdvxKey m_key;
    std::int64_t m_llSize = 0; // payload bytes
    std::int64_t m_llPos = 0;
};

// Opens `path` as a protected recording and makes an AVIOContext reading its
// plain bytes. Returns a CryptoIoResult; *ctx is set only on CRYPTO_IO_OK.
int CryptoIoOpen(const char* path, const char* passwords, int count, AVIOContext** ctx);
// Frees a context made by CryptoIoOpen (and its reader); sets *ctx to null.
void CryptoIoClose(AVIOContext** ctx);
} // namespace strova
