// A byte stream in memory, for pictures read from or saved to memory.

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace
{
// The creator holds the first reference; the destructor is private, so the object is deleted only
// by the Release that drops the count to zero.
class MemoryStream final : public IStream
{
public:
    // A null data pointer gives an empty stream, whatever byte count is passed.
    MemoryStream(const BYTE* data, UINT bytes) : m_bytes(data, data + (data ? bytes : 0)) {}

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override
    {
        if (!buffer && bytes > 0)
            return E_INVALIDARG;
        // A Seek may leave the position past the end; the inner min then makes the available count
        // zero. Example: size 10, position 15 gives 0 bytes.
        size_t n = std::min<size_t>(bytes, m_bytes.size() - std::min(m_position, m_bytes.size()));
        if (n > 0)
            std::copy_n(m_bytes.data() + m_position, n, static_cast<BYTE*>(buffer));
        m_position += n;
        if (read)
            *read = static_cast<ULONG>(n);
        // A short read returns S_FALSE, and Image::LoadStream takes any short read as the end of
        // the data.
        return n == bytes ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override
    {
        if (!buffer && bytes > 0)
            return E_INVALIDARG;
        // Writing past the end grows the buffer, and resize zero-fills any gap left by an earlier
        // seek.
        if (m_position + bytes > m_bytes.size())
            m_bytes.resize(m_position + bytes);
        std::copy_n(static_cast<const BYTE*>(buffer), bytes, m_bytes.data() + m_position);
        m_position += bytes;
        if (written)
            *written = bytes;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        long long base = origin == STREAM_SEEK_SET   ? 0
                         : origin == STREAM_SEEK_CUR ? static_cast<long long>(m_position)
                         : origin == STREAM_SEEK_END ? static_cast<long long>(m_bytes.size())
                                                     : -1;
        // An unknown origin yields base -1 and is rejected, as is any target before the start; a
        // target past the end is allowed.
        if (base < 0 || base + move.QuadPart < 0)
            return E_INVALIDARG;
        m_position = static_cast<size_t>(base + move.QuadPart);
        if (position)
            position->QuadPart = m_position;
        return S_OK;
    }

private:
    ~MemoryStream() override = default;
    std::vector<BYTE> m_bytes;
    size_t m_position = 0;
    std::atomic<ULONG> m_refs{1};
};
} // namespace

IStream* SHCreateMemStream(const BYTE* data, UINT bytes)
{
    return new MemoryStream(data, bytes);
}
