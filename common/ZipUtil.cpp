/*
 * Packs and unpacks ZIP archives held entirely in memory, using minizip with a set of file
 * callbacks that read from a fixed block or grow a vector instead of touching disk. Every public
 * call first builds a MEM_STREAM, hands it to minizip through MemFunctions, and does its work
 * while that stream lives on the stack. Unpacking goes through ReadCurrentEntry, which checks an
 * entry's stated sizes before reading and again while reading. Results are built in a local vector
 * and only copied out on success, either into a new[] buffer by HandOut or onto the caller's
 * vector. UnzipToFolder also filters each entry name and refuses paths through symbolic links
 * before writing.
 */
#include "common/ZipUtil.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "common/CharsetConv.h"
#include "common/FileUtil.h"

namespace fs = std::filesystem;

namespace
{
// An archive as a byte stream in memory, for minizip's file functions. A writer grows
// its vector; a reader sees a fixed block.
struct MEM_STREAM
{
    // The writer's growing archive; null for a reader, which uses data and size instead.
    std::vector<BYTE>* sink;
    const BYTE* data;
    // pos is the one cursor that read, write, tell and seek all share.
    uLong size;
    uLong pos;
};

// The stream pointer in opaque becomes minizip's stream handle, which it passes back to every
// other callback.
voidpf ZCALLBACK MemOpen(voidpf opaque, const char*, int)
{
    return opaque;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MEM_STREAM*>(stream);
    // A writer reads back from its own vector, so it sees everything written so far.
    const BYTE* base = s->sink ? s->sink->data() : s->data;
    const uLong total = s->sink ? static_cast<uLong>(s->sink->size()) : s->size;
    if (s->pos >= total)
        return 0;
    // Copies at most what lies past the cursor; with 10 bytes left and 64 asked for, 10 are
    // returned.
    const uLong n = size < total - s->pos ? size : total - s->pos;
    std::memcpy(buf, base + s->pos, n);
    s->pos += n;
    return n;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf stream, const void* buf, uLong size)
{
    auto* s = static_cast<MEM_STREAM*>(stream);
    if (!s->sink)
        return 0;
    // A write after a seek past the end grows the vector, and the gap is zero-filled by resize.
    if (s->pos + size > s->sink->size())
        s->sink->resize(s->pos + size);
    std::memcpy(s->sink->data() + s->pos, buf, size);
    s->pos += size;
    return size;
}

long ZCALLBACK MemTell(voidpf, voidpf stream)
{
    return static_cast<long>(static_cast<MEM_STREAM*>(stream)->pos);
}

long ZCALLBACK MemSeek(voidpf, voidpf stream, uLong offset, int origin)
{
    auto* s = static_cast<MEM_STREAM*>(stream);
    const uLong total = s->sink ? static_cast<uLong>(s->sink->size()) : s->size;
    uLong base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = total;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Only a reader is bound by its end; a writer may seek beyond it and fill the space by
    // writing.
    if (base + offset > total && !s->sink)
        return -1;
    s->pos = base + offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK MemError(voidpf, voidpf)
{
    return 0;
}

zlib_filefunc_def MemFunctions(MEM_STREAM* stream)
{
    zlib_filefunc_def def{};
    def.zopen_file = MemOpen;
    def.zread_file = MemRead;
    def.zwrite_file = MemWrite;
    def.ztell_file = MemTell;
    def.zseek_file = MemSeek;
    def.zclose_file = MemClose;
    def.zerror_file = MemError;
    def.opaque = stream;
    return def;
}

// General-purpose bit 11 of a ZIP entry header marks its name as UTF-8.
constexpr int kUtf8NameFlag = 1 << 11;

// The archive bytes of one entry holding data.
bool PackEntry(const void* data, int length, const wchar_t* entryName, std::vector<BYTE>& archive)
{
    if (length < 0 || (length > 0 && !data) || !entryName || !*entryName)
        return false;
    MEM_STREAM stream{&archive, nullptr, 0, 0};
    zlib_filefunc_def def = MemFunctions(&stream);
    zipFile zf = zipOpen2("memory", APPEND_STATUS_CREATE, nullptr, &def);
    if (!zf)
        return false;
    const std::string name = Unicode2AcsiiStr(entryName);
    zip_fileinfo info{};
    // The negative window bits give raw deflate without a zlib header, which is the form ZIP
    // entries store.
    bool ok = zipOpenNewFileInZip4(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                   nullptr, 0, 0, kUtf8NameFlag) == ZIP_OK;
    if (ok) {
        ok = (length == 0 || zipWriteInFileInZip(zf, data, static_cast<unsigned>(length)) == ZIP_OK);
        // The close is placed before && ok so that it runs even after a failed write; the same
        // holds for zipClose below.
        ok = zipCloseFileInZip(zf) == ZIP_OK && ok;
    }
    ok = zipClose(zf, nullptr) == ZIP_OK && ok;
    // The size limit keeps the later int length in HandOut from overflowing.
    return ok && archive.size() <= static_cast<size_t>(INT_MAX);
}

// Deflate cannot expand data by more than about 1032:1; a stored entry not at all.
bool SizeIsPlausible(const unz_file_info64& info, int zipLength)
{
    // An entry cannot hold more compressed bytes than the whole archive.
    if (info.compressed_size > static_cast<ZPOS64_T>(zipLength))
        return false;
    if (info.uncompressed_size >= static_cast<ZPOS64_T>(INT_MAX))
        return false;
    if (info.compression_method == 0)
        return info.uncompressed_size == info.compressed_size;
    // For example, 100 compressed bytes may claim at most 100 * 1032 + 1024 = 104224 bytes.
    return info.uncompressed_size <= info.compressed_size * 1032 + 1024;
}

// Reads the current entry whole into data; the CRC is checked at the close.
bool ReadCurrentEntry(unzFile uf, int zipLength, std::vector<BYTE>& data)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        !SizeIsPlausible(info, zipLength))
        return false;
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return false;
    const size_t expected = static_cast<size_t>(info.uncompressed_size);
    data.clear();
    data.reserve(expected);
    BYTE chunk[16384];
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(uf, chunk, sizeof chunk);
        // The overrun is tested before appending, so an entry running past its stated size fails
        // without growing data beyond expected.
        if (n < 0 || data.size() + static_cast<size_t>(n) > expected) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        data.insert(data.end(), chunk, chunk + n);
    }
    const int closed = unzCloseCurrentFile(uf);
    // A short read shows as a size below expected even when the reads and the close succeed.
    return ok && closed == UNZ_OK && data.size() == expected;
}

bool ExtractEntry(const void* zip, int zipLength, const wchar_t* entryName, std::vector<BYTE>& data)
{
    if (!zip || zipLength <= 0 || !entryName)
        return false;
    MEM_STREAM stream{nullptr, static_cast<const BYTE*>(zip), static_cast<uLong>(zipLength), 0};
    zlib_filefunc_def def = MemFunctions(&stream);
    unzFile uf = unzOpen2("memory", &def);
    if (!uf)
        return false;
    const std::string name = Unicode2AcsiiStr(entryName);
    bool ok = unzLocateFile(uf, name.c_str(), 1) == UNZ_OK && ReadCurrentEntry(uf, zipLength, data);
    unzClose(uf);
    return ok;
}

bool HandOut(const std::vector<BYTE>& data, BYTE** out, int* outLength)
{
    // One byte more, so an empty entry still gets a one-byte buffer holding just the zero.
    BYTE* buffer = new (std::nothrow) BYTE[data.size() + 1];
    if (!buffer)
        return false;
    if (!data.empty())
        std::memcpy(buffer, data.data(), data.size());
    buffer[data.size()] = 0;
    *out = buffer;
    *outLength = static_cast<int>(data.size());
    return true;
}

// No part of the way from folder to target may be a link that leads elsewhere.
bool PassesThroughLink(const fs::path& folder, const std::string& relative)
{
    fs::path at = folder;
    // Checks each prefix in turn; for "a/b/c" it looks at folder/a, folder/a/b, then folder/a/b/c.
    for (const fs::path& part : fs::path(relative)) {
        at /= part;
        // A part that does not exist yet sets the error code and is not counted as a link.
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(at, ec)))
            return true;
    }
    return false;
}

bool WriteEntry(const fs::path& folder, const std::string& name, const std::vector<BYTE>& data)
{
    if (PassesThroughLink(folder, name))
        return false;
    const fs::path target = folder / name;
    // A trailing '/' marks a folder entry; success means the folder exists afterwards, including
    // one that was already there.
    if (name.back() == '/') {
        CreateDirTree(Acsii2UnicodeStr(target.string()).c_str());
        return IsDirectory(Acsii2UnicodeStr(target.string()).c_str());
    }
    CreateDirTree(Acsii2UnicodeStr(target.parent_path().string()).c_str());
    return WriteFileData(target.string().c_str(), data.data(), static_cast<int>(data.size()));
}
} // namespace

BOOL IsSafeZipEntryName(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\')
        return FALSE;
    if (std::strchr(name, ':') || std::strchr(name, '\\'))
        return FALSE;
    // Checks each '/'-separated segment on its own: "a/../b" fails at its middle segment, while
    // "a..b" passes.
    std::string rest = name;
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = rest.find('/', pos);
        if (next == std::string::npos)
            next = rest.size();
        if (rest.compare(pos, next - pos, "..") == 0)
            return FALSE;
        pos = next + 1;
    }
    return TRUE;
}

BOOL ZipBufferToMemory(const void* data, int length, const wchar_t* entryName, BYTE** out, int* outLength)
{
    if (!out || !outLength)
        return FALSE;
    std::vector<BYTE> archive;
    return PackEntry(data, length, entryName, archive) && HandOut(archive, out, outLength);
}

BOOL ZipBufferToVector(const void* data, int length, const wchar_t* entryName, std::vector<BYTE>& out)
{
    std::vector<BYTE> archive;
    if (!PackEntry(data, length, entryName, archive))
        return FALSE;
    // The caller's vector is only extended after the archive has been built whole.
    out.insert(out.end(), archive.begin(), archive.end());
    return TRUE;
}

BOOL UnzipToMemory(const void* zip, int zipLength, const wchar_t* entryName, BYTE** out, int* outLength)
{
    if (!out || !outLength)
        return FALSE;
    std::vector<BYTE> data;
    return ExtractEntry(zip, zipLength, entryName, data) && HandOut(data, out, outLength);
}

BOOL UnzipToVector(const void* zip, int zipLength, const wchar_t* entryName, std::vector<BYTE>& out)
{
    std::vector<BYTE> data;
    if (!ExtractEntry(zip, zipLength, entryName, data))
        return FALSE;
    out.insert(out.end(), data.begin(), data.end());
    return TRUE;
}

BOOL UnzipToFolder(const void* zip, int zipLength, const wchar_t* folder)
{
    if (!zip || zipLength <= 0 || !folder || !*folder)
        return FALSE;
    MEM_STREAM stream{nullptr, static_cast<const BYTE*>(zip), static_cast<uLong>(zipLength), 0};
    zlib_filefunc_def def = MemFunctions(&stream);
    unzFile uf = unzOpen2("memory", &def);
    if (!uf)
        return FALSE;
    // The archive is opened first, so an unreadable archive creates no folder.
    CreateDirTree(folder);
    const fs::path root = fs::path(Unicode2AcsiiStr(folder));
    bool ok = true;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name || !IsSafeZipEntryName(name)) {
            ok = false;
            // A refused entry only spoils the result; the loop goes on and writes the remaining
            // entries.
            continue;
        }
        std::vector<BYTE> data;
        // IsSafeZipEntryName has rejected empty names, so the last character exists.
        const bool isFolder = name[std::strlen(name) - 1] == '/';
        // A folder entry has no data to read; WriteEntry only creates it.
        if ((!isFolder && !ReadCurrentEntry(uf, zipLength, data)) || !WriteEntry(root, name, data))
            ok = false;
    }
    unzClose(uf);
    return ok;
}
