/*
 * Provides the Win32 file API on top of POSIX calls. Wide paths become UTF-8, and open files and
 * directory searches become kernel objects (FileObject, FindObject), registered through
 * detail::AddObject and found again by handle. Each failing call sets the thread's last error,
 * mapping errno through ErrorFromErrno or PathError, which tells a missing folder apart from a
 * missing file. Delete sharing is imitated with an open-file-description lock on a far byte.
 * CreateFileW takes a shared lock unless FILE_SHARE_DELETE is given, and DeleteFileW and
 * MoveFileExW refuse a regular file whose lock is held. Copies write a temporary file beside the
 * target and rename it into place.
 */
#include "platform/win/WinFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/win/WinError.h"
#include "platform/win/WinFormat.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinText.h"
#include "platform/win/WinTime.h"

using namespace vantor::win;
using vantor::win::detail::KernelObject;
using vantor::win::detail::ObjectKind;

namespace
{
// A handle opened without FILE_SHARE_DELETE holds a shared lock on this byte
// (far past any real data), and deleting or renaming a file asks whether
// someone holds it: so, as on Windows, a file in use (the log another instance
// writes) cannot be deleted under its writer. The locks belong to the open file,
// so they work between handles of one process as well as between processes.
constexpr off_t kDeleteGuardOffset = 0x7FFFFFFFFFFFFFF0LL;

// F_OFD_SETLK does not wait, and read locks from many handles coexist, so every open handle of a
// file can hold the guard at once; false when the lock cannot be set.
bool TakeDeleteGuard(int fd)
{
    struct flock fl
    {
    };
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kDeleteGuardOffset;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// The probe opens its own descriptor, so any read lock held by another open file description shows
// as a conflict with the write lock asked about. O_NOFOLLOW makes a symbolic link fail to open,
// and a path that cannot be opened counts as not in use.
bool InUseWithoutDeleteSharing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock fl
    {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kDeleteGuardOffset;
    fl.l_len = 1;
    // F_OFD_GETLK rewrites l_type to F_UNLCK only when nothing would block the lock.
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Owns the handle's descriptor, an optional second descriptor that carries the delete guard, and
// the path used for delete-on-close.
class FileObject : public KernelObject
{
public:
    FileObject(int fd, std::string path, bool deleteOnClose)
        : KernelObject(ObjectKind::File), m_fd(fd), m_path(std::move(path)), m_deleteOnClose(deleteOnClose)
    {
    }
    // The guard descriptor is closed before the main one, and delete-on-close unlinks whatever is
    // at the stored path when the last reference goes.
    ~FileObject() override
    {
        if (m_guardFd >= 0)
            ::close(m_guardFd);
        ::close(m_fd);
        if (m_deleteOnClose)
            ::unlink(m_path.c_str());
    }
    int Fd() const { return m_fd; }
    // A write-only handle needs a readable descriptor of its own for the shared lock.
    void GuardAgainstDelete(bool readable)
    {
        if (readable) {
            TakeDeleteGuard(m_fd);
            return;
        }
        // Opening the path again for reading gives a separate open file description; if that open
        // fails, the write-only handle holds no guard at all.
        m_guardFd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // A descriptor that could not take the lock is closed so it is not held for the handle's
        // lifetime.
        if (m_guardFd >= 0 && !TakeDeleteGuard(m_guardFd)) {
            ::close(m_guardFd);
            m_guardFd = -1;
        }
    }

private:
    int m_fd;
    // -1 means the guard, if any, sits on m_fd itself.
    int m_guardFd = -1;
    std::string m_path;
    bool m_deleteOnClose;
};

// For a link whose target resolves, st describes the target; otherwise it is the link's own lstat
// data.
struct FindEntry
{
    std::string name;
    struct stat st;
    bool isLink;
};

// Names are read at once; each entry's details are read when it is handed out,
// so a walk of a large folder spreads its cost and a caller's time budget holds.
class FindObject : public KernelObject
{
public:
    FindObject(std::string prefix, std::vector<std::string> names)
        : KernelObject(ObjectKind::Find), m_prefix(std::move(prefix)), m_names(std::move(names))
    {
    }
    // The next entry that still exists, or null at the end.
    const FindEntry* Next()
    {
        // Names removed since the listing are skipped silently, so a walk never fails part way for
        // that reason.
        while (m_next < m_names.size()) {
            FindEntry e{m_names[m_next++], {}, false};
            const std::string full = m_prefix + e.name;
            struct stat lst
            {
            };
            if (::lstat(full.c_str(), &lst) != 0)
                continue; // gone since the folder was read
            e.isLink = S_ISLNK(lst.st_mode);
            // A dangling link keeps its lstat data, so it is still listed, with
            // FILE_ATTRIBUTE_REPARSE_POINT.
            if (!e.isLink || ::stat(full.c_str(), &e.st) != 0)
                e.st = lst;
            // The returned pointer points into m_current and is overwritten by the next call.
            m_current = std::move(e);
            return &m_current;
        }
        return nullptr;
    }

private:
    std::string m_prefix;
    std::vector<std::string> m_names;
    size_t m_next = 0;
    FindEntry m_current{};
};

// Trailing slashes are stripped first: "/a/b/" gives "/a", "/a" gives "/", and "a" gives ".".
std::string ParentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ERROR_PATH_NOT_FOUND when the folder part is missing, as Windows tells the two apart.
DWORD PathError(int err, const std::string& path)
{
    // Only ENOENT is split. For "/x/y.txt", a missing "/x" gives ERROR_PATH_NOT_FOUND, and an
    // existing "/x" gives ERROR_FILE_NOT_FOUND.
    if (err == ENOENT && !IsFolder(ParentOf(path)))
        return ERROR_PATH_NOT_FOUND;
    return ErrorFromErrno(err);
}

BOOL FailPath(int err, const std::string& path)
{
    SetLastError(PathError(err, path));
    return FALSE;
}

// Only the owner's write bit counts: mode 0466 is read-only here, while 0644 is not.
bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0;
}

// Every non-folder gets FILE_ATTRIBUTE_ARCHIVE, and a leading dot stands in for the hidden
// attribute, except for the "." and ".." entries.
DWORD Attributes(const std::string& name, const struct stat& st, bool isLink)
{
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    else
        a |= FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(st))
        a |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= FILE_ATTRIBUTE_HIDDEN;
    if (isLink)
        a |= FILE_ATTRIBUTE_REPARSE_POINT;
    return a;
}

// "/a/b/" gives "b", and a name without a slash is returned whole.
std::string BaseName(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

FILETIME ToFileTime(const struct timespec& ts)
{
    return UnixTimeToFileTime(ts.tv_sec, static_cast<LONG>(ts.tv_nsec));
}

struct timespec ToTimespec(const FILETIME& ft)
{
    // FILETIME counts 100-ns ticks from 1601, so subtracting this offset gives ticks since the
    // Unix epoch, possibly negative.
    const auto v = static_cast<LONGLONG>(FileTimeToUInt64(ft)) - 116444736000000000LL;
    LONGLONG sec = v / 10000000, rest = v % 10000000;
    // Division truncates toward zero, so a negative remainder is moved into range. For v =
    // -15,000,000 ticks, sec becomes -1 and rest -5,000,000, which is corrected to sec -2 and rest
    // 5,000,000, giving nanoseconds 500,000,000.
    if (rest < 0) {
        rest += 10000000;
        --sec;
    }
    return timespec{static_cast<time_t>(sec), static_cast<long>(rest * 100)};
}

template <class Data> void FillTimes(Data& d, const struct stat& st)
{
    d.ftCreationTime = ToFileTime(st.st_ctim);
    d.ftLastAccessTime = ToFileTime(st.st_atim);
    d.ftLastWriteTime = ToFileTime(st.st_mtim);
    // The change time is the nearest to a creation time POSIX keeps; never later than the write.
    if (CompareFileTime(&d.ftCreationTime, &d.ftLastWriteTime) > 0)
        d.ftCreationTime = d.ftLastWriteTime;
}

bool HasWildcards(const std::wstring& s)
{
    return s.find_first_of(L"*?") != std::wstring::npos;
}

// Windows wildcard match without regard to case; "*.*" matches names without a dot too.
bool WildMatch(const wchar_t* p, const wchar_t* n)
{
    // star and resume remember the last '*' and where in the name it began matching, so a mismatch
    // can backtrack.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*n) {
        if (*p == L'*') {
            star = p++;
            resume = n;
        } else if (*p == L'?' || (*p && ToLower(*p) == ToLower(*n))) {
            ++p;
            ++n;
        } else if (star) {
            // On a mismatch after a '*', the star swallows one more character and matching
            // resumes. For "a*c" against "abbc", the first c fails on each b until n reaches the
            // final c, and then both strings end.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (*p == L'*')
        ++p;
    return *p == 0;
}

bool MatchName(const std::wstring& pattern, const std::wstring& name)
{
    // These two patterns match every name without running WildMatch.
    if (pattern == L"*.*" || pattern == L"*")
        return true;
    if (WildMatch(pattern.c_str(), name.c_str()))
        return true;
    // "name.*" also matches "name", and "*." matches names without a dot.
    if (name.find(L'.') == std::wstring::npos)
        return WildMatch(pattern.c_str(), (name + L".").c_str());
    return false;
}

// The matching names of a pattern, sorted, with the folder prefix to read them by.
bool FindFirst(const std::wstring& pattern, std::string& prefix, std::vector<std::string>& names)
{
    // Splits the pattern into folder and last component. A component without wildcards is looked
    // up with lstat, so a dangling link is still found. A component with wildcards is matched
    // against every readdir entry, without regard to case.
    const std::string all = WideToUtf8(pattern);
    // An empty pattern or one naming a folder with a trailing slash matches nothing.
    if (all.empty() || all.back() == '/') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const size_t slash = all.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : all.substr(0, slash));
    prefix = slash == std::string::npos ? "" : all.substr(0, slash + 1);
    const std::wstring last = Utf8ToWide(slash == std::string::npos ? all : all.substr(slash + 1));
    if (!HasWildcards(last)) {
        struct stat st
        {
        };
        if (::lstat(all.c_str(), &st) != 0) {
            SetLastError(PathError(errno, all));
            return false;
        }
        names.push_back(WideToUtf8(last));
        return true;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return false;
    }
    while (struct dirent* d = ::readdir(dir))
        if (MatchName(last, Utf8ToWide(d->d_name)))
            names.emplace_back(d->d_name);
    ::closedir(dir);
    // "." and ".." come first, and the rest follow in byte order of their UTF-8 names, so "B.txt"
    // sorts before "a.txt".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool da = a == "." || a == "..", db = b == "." || b == "..";
        if (da != db)
            return da;
        return a < b;
    });
    if (names.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return true;
}

void FillFindData(const FindEntry& e, WIN32_FIND_DATAW& d)
{
    std::memset(&d, 0, sizeof(d));
    d.dwFileAttributes = Attributes(e.name, e.st, e.isLink);
    FillTimes(d, e.st);
    // Folders report size 0. A 5 GiB file, 0x140000000 bytes, splits into high 1 and low
    // 0x40000000.
    const auto size = S_ISDIR(e.st.st_mode) ? 0ull : static_cast<ULONGLONG>(e.st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    // Names longer than MAX_PATH - 1 characters are cut to fit.
    lstrcpynW(d.cFileName, Utf8ToWide(e.name).c_str(), MAX_PATH);
}

void FillFindData(const FindEntry& e, WIN32_FIND_DATAA& d)
{
    WIN32_FIND_DATAW w;
    FillFindData(e, w);
    std::memset(&d, 0, sizeof(d));
    d.dwFileAttributes = w.dwFileAttributes;
    d.ftCreationTime = w.ftCreationTime;
    d.ftLastAccessTime = w.ftLastAccessTime;
    d.ftLastWriteTime = w.ftLastWriteTime;
    d.nFileSizeHigh = w.nFileSizeHigh;
    d.nFileSizeLow = w.nFileSizeLow;
    // Cut at a character boundary when the UTF-8 name is longer than the field.
    std::string name = e.name;
    // When the byte at the cut is a continuation byte (10xxxxxx), n steps back to the lead byte of
    // its character, so that character is dropped whole rather than split.
    if (name.size() >= MAX_PATH) {
        size_t n = MAX_PATH - 1;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
        name.resize(n);
    }
    std::memcpy(d.cFileName, name.c_str(), name.size() + 1);
}

// The search object is registered only when at least one entry survives Next. A single name found
// by lstat that disappears before Next still fails with ERROR_FILE_NOT_FOUND.
template <class Data> HANDLE StartFind(const std::wstring& pattern, Data* data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string prefix;
    std::vector<std::string> names;
    if (!FindFirst(pattern, prefix, names))
        return INVALID_HANDLE_VALUE;
    auto find = std::make_shared<FindObject>(std::move(prefix), std::move(names));
    const FindEntry* first = find->Next();
    // Every listed name may have vanished between readdir and lstat, leaving no first entry.
    if (!first) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(*first, *data);
    return detail::AddObject(find);
}

template <class Data> BOOL ContinueFind(HANDLE h, Data* data)
{
    auto find = detail::Find<FindObject>(h, ObjectKind::Find);
    if (!find)
        return FALSE;
    if (!data)
        return Fail(ERROR_INVALID_PARAMETER);
    const FindEntry* e = find->Next();
    // The end of the list is reported as ERROR_NO_MORE_FILES, which callers of FindNextFile treat
    // as the normal stop.
    if (!e)
        return Fail(ERROR_NO_MORE_FILES);
    FillFindData(*e, *data);
    return TRUE;
}

std::shared_ptr<FileObject> FileOf(HANDLE h)
{
    return detail::Find<FileObject>(h, ObjectKind::File);
}

// Copies src's bytes into fd; false with errno on a read or write failure.
bool CopyData(int src, int dst)
{
    // Copies in 64 KiB blocks, and the inner loop repeats a short write until the whole block is
    // out. EINTR from either call is retried.
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(src, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        // The copy stops when read returns 0 at the end of src.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(dst, buf.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

// Copies a regular file to a temporary file beside to and renames it into place.
// replace false: fails with EEXIST when to exists (checked atomically).
bool CopyRegularFile(const std::string& from, const std::string& to, bool replace, int& err)
{
    // The steps run in this order: open the source, create a uniquely named temporary file in the
    // target's folder so the rename stays on one file system, copy, set mode and times, close, and
    // rename. Any failure unlinks the temporary file, and err carries the errno of the first
    // failing step.
    const int src = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0) {
        err = errno;
        return false;
    }
    struct stat st
    {
    };
    ::fstat(src, &st);
    const std::string folder = ParentOf(to);
    // For "/d/f.txt" the template is "/d/.f.txt.XXXXXX"; the leading dot hides it from Attributes
    // while it exists.
    std::string temp = folder + "/." + BaseName(to) + ".XXXXXX";
    const int dst = ::mkstemp(temp.data());
    if (dst < 0) {
        err = errno;
        ::close(src);
        return false;
    }
    bool ok = CopyData(src, dst);
    err = ok ? 0 : errno;
    // Permission bits and access and write times are copied only after all data is written.
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::fchmod(dst, st.st_mode & 07777);
        ::futimens(dst, times);
    }
    // A failed close counts as a failed copy, since delayed write errors are reported there.
    if (::close(dst) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ::close(src);
    if (ok) {
        const int r = replace ? ::rename(temp.c_str(), to.c_str())
                              : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (r != 0) {
            ok = false;
            err = errno;
        }
    }
    // Also reached when the rename fails, so no partly copied temporary file remains.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// Follows the Win32 size contract. With "abc", size 3 or a null buffer returns 4, the characters
// needed with the NUL. Size 4 copies the text and returns 3.
DWORD CopyString(const std::wstring& s, LPWSTR buf, DWORD size)
{
    if (!buf || s.size() >= size)
        return static_cast<DWORD>(s.size() + 1);
    std::wmemcpy(buf, s.c_str(), s.size() + 1);
    return static_cast<DWORD>(s.size());
}

// Falls back to "/" when getcwd fails, for example for a folder path longer than PATH_MAX.
std::string CurrentFolder()
{
    std::vector<char> buf(PATH_MAX);
    if (!::getcwd(buf.data(), buf.size()))
        return "/";
    return buf.data();
}
} // namespace

// Maps access to the open mode, handles folders apart, maps the disposition to O_ flags, applies
// the read-only attribute, opens, takes the delete guard, and reports in the last error whether
// the file already existed. Security attributes and the template handle are not read.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string p = PathToUtf8(path);
    // GENERIC_ALL counts as both reading and writing.
    const bool wantRead = access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    const bool wantWrite = access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    int oflags = O_CLOEXEC;
    // GENERIC_READ | GENERIC_WRITE gives O_RDWR, and FILE_APPEND_DATA alone gives O_WRONLY |
    // O_APPEND.
    oflags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    // Asked to append and not to write: every write lands at the file's end, also past
    // what other handles of the file wrote since.
    if ((access & FILE_APPEND_DATA) && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)))
        oflags |= O_APPEND;

    struct stat st
    {
    };
    // stat follows links, so a link to a folder is handled as a folder.
    const bool exists = ::stat(p.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        // A folder opens only for its attributes, and only when asked for.
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || wantWrite || disposition == CREATE_NEW) {
            SetLastError(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // A folder handle takes no delete guard and is never deleted on close.
        const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            SetLastError(ErrorFromErrno(errno));
            return INVALID_HANDLE_VALUE;
        }
        return detail::AddObject(std::make_shared<FileObject>(fd, p, false));
    }
    // CREATE_NEW adds O_CREAT | O_EXCL, CREATE_ALWAYS adds O_CREAT | O_TRUNC, OPEN_ALWAYS adds
    // O_CREAT, and TRUNCATE_EXISTING adds O_TRUNC and needs write access.
    switch (disposition) {
    case CREATE_NEW:
        oflags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        oflags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        oflags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!wantWrite) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        oflags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Checked before open, so CREATE_ALWAYS does not truncate a read-only file either.
    if (exists && wantWrite && IsReadOnly(st)) {
        // The read-only attribute holds even for a user whom POSIX lets write.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The mode only matters when O_CREAT creates the file, and the process umask still clears bits
    // from it.
    const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int fd = ::open(p.c_str(), oflags, mode);
    if (fd < 0) {
        const int err = errno;
        // EEXIST can only come from CREATE_NEW's O_EXCL and is reported as ERROR_FILE_EXISTS,
        // while the later success path uses ERROR_ALREADY_EXISTS.
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : PathError(err, p));
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>(fd, p, (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0);
    // The second argument is true exactly when m_fd was opened readable (O_RDONLY or O_RDWR).
    // Delete-on-close handles take no guard.
    if (!(shareMode & FILE_SHARE_DELETE) && !(flags & FILE_FLAG_DELETE_ON_CLOSE))
        file->GuardAgainstDelete(wantRead || !wantWrite);
    HANDLE h = detail::AddObject(file);
    // As on Windows, success reports whether an existing file was opened.
    SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
    return h;
}

// Loops until toRead bytes are in or read returns 0 at the end of the file, so short reads are
// filled. With an OVERLAPPED, pread reads from its offset and the file position stays where it
// was; the call still completes before returning.
BOOL ReadFile(HANDLE file, LPVOID buf, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    if (!buf && toRead)
        return Fail(ERROR_NOACCESS);
    // Offset and OffsetHigh form one 64-bit position: OffsetHigh 1 and Offset 0 mean byte
    // 4,294,967,296.
    off_t offset =
        overlapped
            ? static_cast<off_t>((static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset)
            : -1;
    DWORD done = 0;
    while (done < toRead) {
        char* at = static_cast<char*>(buf) + done;
        // pread's offset advances by done, so a retry after a partial read continues where the
        // last read stopped.
        const ssize_t n = offset >= 0 ? ::pread(f->Fd(), at, toRead - done, offset + done)
                                      : ::read(f->Fd(), at, toRead - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (read)
                *read = done;
            // Reading a handle opened write-only gives EBADF, which is reported as
            // ERROR_ACCESS_DENIED. *read still tells how many bytes arrived before the failure.
            return FailWithErrno(errno == EBADF ? EACCES : errno);
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    // InternalHigh receives the byte count where an overlapped caller reads the transfer size.
    if (overlapped)
        overlapped->InternalHigh = done;
    return TRUE;
}

// Mirrors ReadFile: it writes until every byte is out, and an OVERLAPPED selects pwrite at its
// offset without moving the file position.
BOOL WriteFile(HANDLE file, LPCVOID buf, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    if (!buf && toWrite)
        return Fail(ERROR_NOACCESS);
    off_t offset =
        overlapped
            ? static_cast<off_t>((static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset)
            : -1;
    DWORD done = 0;
    while (done < toWrite) {
        const char* at = static_cast<const char*>(buf) + done;
        const ssize_t n = offset >= 0 ? ::pwrite(f->Fd(), at, toWrite - done, offset + done)
                                      : ::write(f->Fd(), at, toWrite - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (written)
                *written = done;
            // Writing a read-only handle gives EBADF and is reported as ERROR_ACCESS_DENIED, with
            // *written counting what was written before.
            return FailWithErrno(errno == EBADF ? EACCES : errno);
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    if (overlapped)
        overlapped->InternalHigh = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method)
{
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    int whence = SEEK_SET;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const off_t pos = ::lseek(f->Fd(), static_cast<off_t>(distance.QuadPart), whence);
    // EINVAL from lseek here means the resulting position would be negative, since whence is
    // already checked.
    if (pos < 0)
        return Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
    if (newPosition)
        newPosition->QuadPart = pos;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    LARGE_INTEGER d{};
    // With distanceHigh, the two words form a 64-bit signed distance. Without it, distance is
    // sign-extended, so -1 moves back one byte, while distance -1 with *distanceHigh 0 means
    // 4,294,967,295.
    if (distanceHigh)
        d.QuadPart = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                           static_cast<DWORD>(distance));
    else
        d.QuadPart = distance;
    LARGE_INTEGER pos{};
    if (!SetFilePointerEx(file, d, &pos, method))
        return INVALID_SET_FILE_POINTER;
    // Without a high word a position past 4 GiB - 1 cannot be returned, so the call fails.
    if (!distanceHigh && pos.QuadPart > 0xFFFFFFFFLL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(pos.QuadPart >> 32);
    SetLastError(ERROR_SUCCESS); // a low part of 0xFFFFFFFF is then told apart from a failure
    return static_cast<DWORD>(pos.QuadPart & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file)
{
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    const off_t pos = ::lseek(f->Fd(), 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->Fd(), pos) != 0)
        return FailWithErrno(errno == EBADF || errno == EINVAL ? EACCES : errno);
    return TRUE;
}

// Folders report size 0, as FindFirstFile and GetFileAttributesEx do.
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    struct stat st
    {
    };
    if (!size || ::fstat(f->Fd(), &st) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    size->QuadPart = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
    // Clearing the last error lets a caller tell a real low part of 0xFFFFFFFF from
    // INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    if (::fsync(f->Fd()) != 0)
        return FailWithErrno(errno);
    return TRUE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite)
{
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    struct stat st
    {
    };
    if (::fstat(f->Fd(), &st) != 0)
        return FailWithErrno(errno);
    // The attribute struct is borrowed only to reuse FillTimes and its clamp of the creation time.
    WIN32_FILE_ATTRIBUTE_DATA d{};
    FillTimes(d, st);
    if (creation)
        *creation = d.ftCreationTime;
    if (lastAccess)
        *lastAccess = d.ftLastAccessTime;
    if (lastWrite)
        *lastWrite = d.ftLastWriteTime;
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    auto f = FileOf(file);
    if (!f)
        return FALSE;
    struct timespec times[2];
    // The creation time is not read, since POSIX cannot set it, and a null pointer becomes
    // UTIME_OMIT, leaving that time as it is.
    times[0] = lastAccess ? ToTimespec(*lastAccess) : timespec{0, UTIME_OMIT};
    times[1] = lastWrite ? ToTimespec(*lastWrite) : timespec{0, UTIME_OMIT};
    if (::futimens(f->Fd(), times) != 0)
        return FailWithErrno(errno);
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    return StartFind(pattern ? pattern : L"", data);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    return ContinueFind(find, data);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    return StartFind(Utf8ToWide(pattern ? pattern : ""), data);
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    return ContinueFind(find, data);
}

// The kind is checked first, so FindClose cannot close a file handle.
BOOL FindClose(HANDLE find)
{
    if (!detail::Find<FindObject>(find, ObjectKind::Find))
        return FALSE;
    return detail::RemoveObject(find) ? TRUE : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    const std::string p = PathToUtf8(path);
    if (p.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (::mkdir(p.c_str(), 0777) != 0) {
        const int err = errno;
        // EEXIST is reported even when the existing entry is a file, and ENOENT means a missing
        // parent folder. Security attributes are not read, and the mode 0777 is reduced by the
        // umask.
        return Fail(err == EEXIST ? ERROR_ALREADY_EXISTS
                                  : (err == ENOENT ? ERROR_PATH_NOT_FOUND : PathError(err, p)));
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    const std::string p = PathToUtf8(path);
    struct stat st
    {
    };
    // lstat, so a link is seen as a link rather than as its target.
    if (::lstat(p.c_str(), &st) != 0)
        return FailPath(errno, p);
    // A link to a folder is removed as the link, as Windows removes a folder link.
    if (S_ISLNK(st.st_mode) && IsFolder(p))
        return ::unlink(p.c_str()) == 0 ? TRUE : FailWithErrno(errno);
    // A file or a link to a non-folder is refused with ERROR_DIRECTORY.
    if (!S_ISDIR(st.st_mode))
        return Fail(ERROR_DIRECTORY);
    // POSIX lets rmdir report a non-empty folder as EEXIST or ENOTEMPTY; both become
    // ERROR_DIR_NOT_EMPTY.
    if (::rmdir(p.c_str()) != 0)
        return FailWithErrno(errno == EEXIST ? ENOTEMPTY : errno);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    const std::string p = PathToUtf8(path);
    struct stat st
    {
    };
    if (p.empty() || ::lstat(p.c_str(), &st) != 0)
        return FailPath(p.empty() ? ENOENT : errno, p);
    // A link is deleted whatever its target's mode, but a regular file lacking the owner write bit
    // is refused even though unlink only needs rights on the folder.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnly(st)))
        return Fail(ERROR_ACCESS_DENIED);
    // Only regular files can carry the delete guard, so the check is skipped for links and special
    // files.
    if (S_ISREG(st.st_mode) && InUseWithoutDeleteSharing(p))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(p.c_str()) != 0)
        return FailPath(errno, p);
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    const std::string src = PathToUtf8(from), dst = PathToUtf8(to);
    struct stat sst
    {
    };
    if (src.empty() || ::lstat(src.c_str(), &sst) != 0)
        return FailPath(src.empty() ? ENOENT : errno, src);
    if (dst.empty())
        return Fail(ERROR_INVALID_PARAMETER);
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    // The source is checked first, then the existing target. A target is replaced only with
    // MOVEFILE_REPLACE_EXISTING, never when either side is a folder, and never while the target is
    // held open without delete sharing.
    if (S_ISREG(sst.st_mode) && InUseWithoutDeleteSharing(src))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat dst_st
    {
    };
    if (::lstat(dst.c_str(), &dst_st) == 0) {
        if (!replace)
            return Fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(dst_st.st_mode) || S_ISDIR(sst.st_mode))
            return Fail(ERROR_ACCESS_DENIED);
        if (S_ISREG(dst_st.st_mode) && InUseWithoutDeleteSharing(dst))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    // Without replace, renameat2 with RENAME_NOREPLACE closes the gap between the lstat above and
    // the rename.
    int r = replace ? ::rename(src.c_str(), dst.c_str())
                    : ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL && !replace) {
        // A file system without the no-replace rename: the check above stands.
        r = ::rename(src.c_str(), dst.c_str());
    }
    if (r == 0) {
        // Syncing the target's folder puts the new directory entry on disk; a folder that cannot
        // be opened is skipped without failing the move.
        if (flags & MOVEFILE_WRITE_THROUGH) {
            const int dir = ::open(ParentOf(dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
        return TRUE;
    }
    int err = errno;
    // Across file systems, a regular file is copied to the target and the source then unlinked;
    // other kinds fail with ERROR_NOT_SAME_DEVICE.
    if (err == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(sst.st_mode)) {
        if (!CopyRegularFile(src, dst, replace, err))
            return Fail(err == EEXIST ? ERROR_ALREADY_EXISTS : PathError(err, dst));
        ::unlink(src.c_str());
        return TRUE;
    }
    return Fail(err == EEXIST ? ERROR_ALREADY_EXISTS
                              : (err == EXDEV ? ERROR_NOT_SAME_DEVICE : PathError(err, dst)));
}

// Allows a copy across file systems but never replaces an existing target.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to)
{
    return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    const std::string src = PathToUtf8(from), dst = PathToUtf8(to);
    struct stat sst
    {
    };
    // stat follows links, so a link is copied as the file it points to, and a folder source is
    // refused.
    if (src.empty() || ::stat(src.c_str(), &sst) != 0)
        return FailPath(src.empty() ? ENOENT : errno, src);
    if (S_ISDIR(sst.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    struct stat dst_st
    {
    };
    if (::stat(dst.c_str(), &dst_st) == 0) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(dst_st.st_mode) || IsReadOnly(dst_st))
            return Fail(ERROR_ACCESS_DENIED);
        // Copying a file onto itself, by either name or a hard link, is refused before the
        // temporary file is written.
        if (dst_st.st_dev == sst.st_dev && dst_st.st_ino == sst.st_ino)
            return Fail(ERROR_SHARING_VIOLATION);
    }
    int err = 0;
    if (!CopyRegularFile(src, dst, !failIfExists, err))
        return Fail(err == EEXIST ? ERROR_FILE_EXISTS : PathError(err, dst));
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &d))
        return INVALID_FILE_ATTRIBUTES;
    return d.dwFileAttributes;
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (level != GetFileExInfoStandard || !info)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string p = PathToUtf8(path);
    if (p.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    struct stat lst
    {
    };
    if (::lstat(p.c_str(), &lst) != 0)
        return FailPath(errno, p);
    const bool isLink = S_ISLNK(lst.st_mode);
    struct stat st = lst;
    // A resolvable link reports its target's details plus FILE_ATTRIBUTE_REPARSE_POINT, while a
    // dangling link reports its own.
    if (isLink && ::stat(p.c_str(), &st) != 0)
        st = lst;
    auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    d->dwFileAttributes = Attributes(BaseName(p), st, isLink);
    FillTimes(*d, st);
    const auto size = S_ISDIR(st.st_mode) ? 0ull : static_cast<ULONGLONG>(st.st_size);
    d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    const std::string p = PathToUtf8(path);
    struct stat st
    {
    };
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return FailPath(p.empty() ? ENOENT : errno, p);
    mode_t mode = st.st_mode & 07777;
    // Only the read-only attribute has an effect. Setting it clears all three write bits; clearing
    // it restores only the owner's, so 0664 becomes 0444 and then 0644.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    if (::chmod(p.c_str(), mode) != 0)
        return FailWithErrno(errno);
    return TRUE;
}

// stat follows links, so a dangling link does not exist here.
BOOL PathFileExistsW(LPCWSTR path)
{
    struct stat st
    {
    };
    const std::string p = PathToUtf8(path);
    return !p.empty() && ::stat(p.c_str(), &st) == 0 ? TRUE : FALSE;
}

DWORD GetTempPathW(DWORD size, LPWSTR buf)
{
    std::string folder = "/tmp";
    // TMPDIR is used only when it is non-empty and names an existing folder; the result always
    // ends with '/'.
    if (const char* env = std::getenv("TMPDIR"); env && *env && IsFolder(env))
        folder = env;
    if (folder.back() != '/')
        folder += '/';
    return CopyString(Utf8ToWide(folder), buf, size);
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out)
{
    if (!folder || !out)
        return Fail(ERROR_INVALID_PARAMETER);
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'/')
        base += L'/';
    // At most the first three characters of the prefix are used.
    base += std::wstring(prefix ? prefix : L"").substr(0, 3);
    // A non-zero unique only builds a name and creates no file. For unique 0x12345 and prefix
    // "tmpx", the name is base + "tmp" + the low 16 bits formatted with %X + ".tmp", and 0x2345 is
    // returned.
    if (unique != 0) {
        const std::wstring name = base + vantor::win::Format(L"%X.tmp", unique & 0xFFFF);
        if (name.size() >= MAX_PATH)
            return Fail(ERROR_BUFFER_OVERFLOW);
        std::wmemcpy(out, name.c_str(), name.size() + 1);
        // When the low 16 bits are 0, as for 0x10000, unique itself is returned so the result is
        // not 0, which means failure.
        return unique & 0xFFFF ? unique & 0xFFFF : unique;
    }
    // With unique 0, mkstemps replaces the six X's and keeps the 4-character ".tmp" suffix,
    // creating an empty file with mode 0600 that the caller then owns.
    std::string templ = WideToUtf8(base) + "XXXXXX.tmp";
    if (!IsFolder(ParentOf(templ)))
        return Fail(ERROR_DIRECTORY);
    const int fd = ::mkstemps(templ.data(), 4);
    if (fd < 0)
        return FailWithErrno(errno);
    ::close(fd);
    const std::wstring name = Utf8ToWide(templ);
    if (name.size() >= MAX_PATH) {
        ::unlink(templ.c_str());
        return Fail(ERROR_BUFFER_OVERFLOW);
    }
    std::wmemcpy(out, name.c_str(), name.size() + 1);
    // A non-zero number standing for the random part.
    UINT n = 0;
    // The hash runs over the whole path as n = n * 31 + byte, wrapping around in UINT; 0 is
    // replaced by 1 so success is never 0.
    for (char c : templ)
        n = n * 31 + static_cast<unsigned char>(c);
    return n ? n : 1;
}

DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buf, LPWSTR* filePart)
{
    if (!path || !*path)
        return Fail(ERROR_INVALID_NAME);
    std::string p = PathToUtf8(path);
    // Works only on the text: links are not resolved and the path need not exist. A relative path
    // is joined to the current folder.
    if (p[0] != '/')
        p = CurrentFolder() + "/" + p;
    const bool trailing = p.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        const std::string seg = p.substr(i, j - i);
        // ".." drops the last kept segment and stays at the root when there is none; "." and empty
        // segments from "//" are dropped. With current folder "/home/u", "a/../b/./c" becomes
        // "/home/u/b/c".
        if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        i = j + 1;
    }
    std::string full;
    for (const auto& s : parts)
        full += "/" + s;
    // The root, or a path that ended in '/', keeps a closing '/'.
    if (full.empty() || trailing)
        full += "/";
    const std::wstring w = Utf8ToWide(full);
    const DWORD n = CopyString(w, buf, size);
    // n equals the length only when the copy succeeded. filePart points just past the last '/',
    // and it is null when the path ends with one, as "/" and "/d/" do.
    if (buf && n == w.size() && filePart) {
        const size_t slash = w.rfind(L'/');
        *filePart = slash + 1 < w.size() ? buf + slash + 1 : nullptr;
    }
    return n;
}

// Names have no short form here, so an existing path is returned unchanged.
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR buf, DWORD size)
{
    if (!shortPath)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!PathFileExistsW(shortPath))
        return FailPath(ENOENT, PathToUtf8(shortPath));
    return CopyString(shortPath, buf, size);
}

// Needs a buffer of at least the path length plus one; otherwise only the needed size is returned.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buf)
{
    return CopyString(Utf8ToWide(CurrentFolder()), buf, size);
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    const std::string p = PathToUtf8(path);
    if (p.empty() || ::chdir(p.c_str()) != 0)
        return FailPath(p.empty() ? ENOENT : errno, p);
    return TRUE;
}

// A null or empty folder means the current one.
BOOL GetDiskFreeSpaceExW(LPCWSTR folder, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree)
{
    const std::string p = folder && *folder ? PathToUtf8(folder) : CurrentFolder();
    struct statvfs vfs
    {
    };
    if (::statvfs(p.c_str(), &vfs) != 0)
        return FailPath(errno, p);
    // f_frsize is the unit the block counts are given in; f_bsize is used only when it is 0.
    // f_bavail excludes blocks reserved for privileged users, so freeToCaller can be smaller than
    // totalFree. For example, 1000 available blocks of 4096 bytes give 4,096,000.
    const ULONGLONG unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (freeToCaller)
        freeToCaller->QuadPart = vfs.f_bavail * unit;
    if (total)
        total->QuadPart = vfs.f_blocks * unit;
    if (totalFree)
        totalFree->QuadPart = vfs.f_bfree * unit;
    return TRUE;
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // "b" and "t" mean nothing here; ",ccs=..." encodings are not supported.
    std::string m;
    // Only the letters fopen understands pass through, up to any ",ccs=" part, so "rb" becomes "r"
    // and then "re".
    for (const wchar_t* p = mode; *p && *p != L','; ++p)
        if (*p == L'r' || *p == L'w' || *p == L'a' || *p == L'+' || *p == L'x')
            m += static_cast<char>(*p);
    m += 'e'; // close-on-exec, so started processes do not inherit the file
    const std::string p = PathToUtf8(path);
    struct stat st
    {
    };
    // Refused before fopen, which would otherwise open a folder for reading.
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EACCES; // a folder is not a file, as on Windows
        return nullptr;
    }
    return std::fopen(p.c_str(), m.c_str());
}

// Every failure sets errno to EACCES, whatever the cause; the actual reason is in GetLastError.
int _wremove(const wchar_t* path)
{
    return DeleteFileW(path) ? 0 : (errno = EACCES, -1);
}

// Flags 0 means an existing target is never replaced and no copy is made across file systems.
// Every failure reports EACCES in errno.
int _wrename(const wchar_t* from, const wchar_t* to)
{
    return MoveFileExW(from, to, 0) ? 0 : (errno = EACCES, -1);
}

// Unlike CreateDirectoryW this returns mkdir's own result and errno and leaves the last error
// untouched.
int _wmkdir(const wchar_t* path)
{
    return ::mkdir(PathToUtf8(path).c_str(), 0777);
}

int _waccess(const wchar_t* path, int mode)
{
    return ::access(PathToUtf8(path).c_str(), mode);
}
