/*
 * Builds and reads id lists that carry one absolute path. SHParseDisplayName stats the path and
 * then allocates a single calloc block. The block holds one item (a USHORT size followed by the
 * UTF-8 path bytes) and then a zero terminator item. SHGetPathFromIDListW converts only the first
 * item back to wide text, ILGetSize walks the items by their cb fields until it reaches a zero,
 * and ILFree releases the block with free.
 */
#include "platform/win/WinShellItem.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "platform/win/WinError.h"
#include "platform/win/WinText.h"

namespace
{
constexpr size_t kHeader = sizeof(USHORT);
// An item's size is a USHORT, so one item holds at most this many path bytes.
constexpr size_t kMaxPathBytes = 0xFFFF - kHeader;
} // namespace

HRESULT SHParseDisplayName(LPCWSTR name, void* bindContext, PIDLIST_ABSOLUTE* list, ULONG,
                           ULONG* attributesOut)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    if (attributesOut)
        *attributesOut = 0;
    if (!name || name[0] != L'/' || bindContext)
        return E_INVALIDARG;
    const std::string path = vantor::win::PathToUtf8(name);
    struct stat st
    {
    };
    // A path too long for a USHORT item size is reported the same way as a path that stat cannot
    // find.
    if (path.size() > kMaxPathBytes || stat(path.c_str(), &st) != 0)
        return HRESULT_FILE_NOT_FOUND;
    const size_t itemSize = kHeader + path.size();
    // The extra kHeader bytes, zeroed by calloc, are the terminator item; e.g. a 10-byte path
    // gives a 12-byte item in a 14-byte block.
    auto* bytes = static_cast<BYTE*>(std::calloc(1, itemSize + kHeader));
    if (!bytes)
        return E_OUTOFMEMORY;
    const USHORT cb = static_cast<USHORT>(itemSize);
    std::memcpy(bytes, &cb, kHeader);
    std::memcpy(bytes + kHeader, path.data(), path.size());
    // The terminator item (cb 0) is the zeroed tail.
    *list = reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
    return S_OK;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path)
{
    if (!list || !path)
        return FALSE;
    path[0] = L'\0';
    USHORT cb = 0;
    std::memcpy(&cb, list, kHeader);
    // An item with no path bytes, or the terminator itself, yields FALSE with path left empty.
    if (cb <= kHeader)
        return FALSE;
    const std::string utf8(reinterpret_cast<const char*>(list) + kHeader, cb - kHeader);
    const std::wstring wide = vantor::win::Utf8ToWide(utf8);
    if (wide.size() >= MAX_PATH) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::wmemcpy(path, wide.c_str(), wide.size() + 1);
    return TRUE;
}

UINT ILGetSize(PCIDLIST_ABSOLUTE list)
{
    if (!list)
        return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    UINT size = 0;
    for (;;) {
        USHORT cb = 0;
        std::memcpy(&cb, p + size, kHeader);
        if (cb == 0)
            return size + kHeader;
        size += cb;
    }
}

void ILFree(PIDLIST_ABSOLUTE list)
{
    std::free(list);
}
