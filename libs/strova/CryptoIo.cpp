/*
 * Lets FFmpeg read a protected recording as plain bytes. CryptoIoOpen has a CCryptoFile open the
 * file and find a key, then wraps it in an AVIOContext whose read and seek callbacks forward to
 * the reader's Read and Seek. Positions count from the first byte after the MDVX header. Each Read
 * seeks the stdio file there and decrypts in place, so FFmpeg can jump anywhere. CryptoIoClose
 * deletes the reader kept as the context's opaque pointer, so it suits only contexts made by
 * CryptoIoOpen.
 */
#include "libs/strova/CryptoIo.h"

#include <cstring>
#include <string_view>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace strova
{
namespace
{
constexpr int kIoBufferSize = 64 * 1024;

int ReadPacket(void* opaque, std::uint8_t* buf, int size)
{
    const int n = static_cast<CCryptoFile*>(opaque)->Read(buf, size);
    if (n < 0)
        return AVERROR(EIO);
    // FFmpeg wants AVERROR_EOF rather than 0 at the end of input, so a zero count is turned into
    // it.
    return n == 0 ? AVERROR_EOF : n;
}

std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence)
{
    auto* file = static_cast<CCryptoFile*>(opaque);
    // AVSEEK_SIZE asks only for the length: the payload size is given and the position stays put.
    if (whence & AVSEEK_SIZE)
        return file->Size();
    // AVSEEK_FORCE is a flag bit; clearing it leaves the plain SEEK_SET, SEEK_CUR or SEEK_END
    // value that Seek switches on.
    const std::int64_t pos = file->Seek(offset, whence & ~AVSEEK_FORCE);
    return pos < 0 ? AVERROR(EINVAL) : pos;
}

bool ReadHeader(std::FILE* f, MDVX_HEADER& header)
{
    return std::fread(&header, sizeof header, 1, f) == 1;
}
} // namespace

bool IsProtectedFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    MDVX_HEADER header{};
    // A file shorter than the header fails the fread and counts as not protected.
    const bool ok = ReadHeader(f, header) && std::memcmp(header.szMagic, "STRVMDVX", 8) == 0;
    std::fclose(f);
    return ok;
}

CCryptoFile::~CCryptoFile()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

int CCryptoFile::Open(const std::string& path, const char* passwords, int count,
                      std::unique_ptr<CCryptoFile>& out)
{
    std::unique_ptr<CCryptoFile> file(new CCryptoFile());
    file->m_pFile = std::fopen(path.c_str(), "rb");
    if (!file->m_pFile || !ReadHeader(file->m_pFile, file->m_header) || !IsValidMdvxHeader(file->m_header))
        return CRYPTO_IO_ERROR;
    if (std::fseek(file->m_pFile, 0, SEEK_END) != 0)
        return CRYPTO_IO_ERROR;
    const long end = std::ftell(file->m_pFile);
    if (end < static_cast<long>(sizeof(MDVX_HEADER)))
        return CRYPTO_IO_ERROR;
    file->m_llSize = end - static_cast<long>(sizeof(MDVX_HEADER));
    // The header and length are checked before the passwords, so a readable protected file with no
    // list gives CRYPTO_IO_PASSWORD rather than CRYPTO_IO_ERROR.
    if (!passwords || count <= 0)
        return CRYPTO_IO_PASSWORD;
    for (int i = 0; i < count; ++i) {
        // Entries have a fixed width; strnlen stops at the first NUL or at the width, so a
        // full-width entry needs no terminator.
        const char* entry = passwords + static_cast<std::size_t>(i) * kPasswordEntrySize;
        const std::string_view password(entry, strnlen(entry, kPasswordEntrySize));
        // The first entry DeriveMdvxKey accepts wins; if none does, the unique_ptr frees the
        // reader and its destructor closes the file.
        if (!password.empty() && DeriveMdvxKey(file->m_header, password, file->m_key)) {
            out = std::move(file);
            return CRYPTO_IO_OK;
        }
    }
    return CRYPTO_IO_PASSWORD;
}

int CCryptoFile::Read(std::uint8_t* buf, int size)
{
    if (size <= 0 || m_llPos >= m_llSize)
        return 0;
    // Reads stop at the payload end: with 100 bytes left and a 64 KiB request, only 100 are read.
    const std::int64_t want = std::min<std::int64_t>(size, m_llSize - m_llPos);
    // The file is repositioned on every read, so Seek only has to change m_llPos.
    if (std::fseek(m_pFile, static_cast<long>(sizeof(MDVX_HEADER) + m_llPos), SEEK_SET) != 0)
        return -1;
    const std::size_t got = std::fread(buf, 1, static_cast<std::size_t>(want), m_pFile);
    if (got == 0)
        return std::ferror(m_pFile) ? -1 : 0;
    // The payload offset of the first byte read goes with the bytes to the transform.
    if (!MdvxTransform(m_key, m_header, static_cast<std::uint64_t>(m_llPos), buf, got))
        return -1;
    m_llPos += static_cast<std::int64_t>(got);
    return static_cast<int>(got);
}

std::int64_t CCryptoFile::Seek(std::int64_t offset, int whence)
{
    std::int64_t pos;
    switch (whence) {
    case SEEK_SET:
        pos = offset;
        break;
    case SEEK_CUR:
        pos = m_llPos + offset;
        break;
    case SEEK_END:
        pos = m_llSize + offset;
        break;
    default:
        return -1;
    }
    // A position past the end is kept; Read then returns 0.
    if (pos < 0)
        return -1;
    m_llPos = pos;
    return pos;
}

int CryptoIoOpen(const char* path, const char* passwords, int count, AVIOContext** ctx)
{
    if (!path || !ctx)
        return CRYPTO_IO_ERROR;
    *ctx = nullptr;
    std::unique_ptr<CCryptoFile> file;
    const int result = CCryptoFile::Open(path, passwords, count, file);
    if (result != CRYPTO_IO_OK)
        return result;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return CRYPTO_IO_ERROR;
    AVIOContext* io =
        avio_alloc_context(buffer, kIoBufferSize, 0, file.get(), ReadPacket, nullptr, SeekPacket);
    if (!io) {
        av_free(buffer);
        return CRYPTO_IO_ERROR;
    }
    // The context's opaque pointer now owns the reader; CryptoIoClose deletes it.
    file.release();
    *ctx = io;
    return CRYPTO_IO_OK;
}

void CryptoIoClose(AVIOContext** ctx)
{
    if (!ctx || !*ctx)
        return;
    delete static_cast<CCryptoFile*>((*ctx)->opaque);
    // Freed through the context's field, since FFmpeg may have replaced the buffer it was given.
    av_freep(&(*ctx)->buffer);
    avio_context_free(ctx);
}
} // namespace strova
