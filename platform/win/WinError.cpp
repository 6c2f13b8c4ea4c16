/*
 * Keeps each thread's last-error code and converts between POSIX errno values and the Win32 codes
 * the layer reports. Failure paths call FailWithErrno or Fail, which store a code, with
 * ErrorFromErrno mapping the errno first. FormatMessageW goes the other way: ErrnoOfError turns a
 * code back into an errno, and the C library's text for that errno is returned. The two tables are
 * not inverses. EPERM, EROFS and EISDIR all become ERROR_ACCESS_DENIED, which is then worded with
 * the text of EACCES.
 */
#include "platform/win/WinError.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win/WinText.h"

namespace
{
// Thread-local, so a failure on one thread never overwrites the code another thread is about to
// read; each thread starts at ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;

// The POSIX error whose text words a code the layer reports; -1 for a code it never sets.
// Where several errors give one code, the one whose text fits every case is named.
int ErrnoOfError(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: // a missing folder or a file in place of one
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_BUSY:
    case ERROR_SHARING_VIOLATION:
        return EBUSY;
    case ERROR_GEN_FAILURE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return EIO;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_TIMEOUT:
        return ETIMEDOUT;
    case ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    case ERROR_CALL_NOT_IMPLEMENTED:
        return ENOSYS;
    // Codes outside this list make FormatMessageW fail with ERROR_MR_MID_NOT_FOUND instead of
    // printing an unrelated text.
    default:
        return -1;
    }
}
} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*)
{
    // Any flag besides FORMAT_MESSAGE_FROM_SYSTEM and FORMAT_MESSAGE_IGNORE_INSERTS is refused,
    // and FORMAT_MESSAGE_FROM_SYSTEM itself must be present.
    if ((flags & ~(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS)) != 0 ||
        !(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int err = ErrnoOfError(messageId);
    if (err < 0) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    char text[256] = {};
    // The GNU form: the text may be a static string rather than the buffer.
    const std::wstring wide = vantor::win::Utf8ToWide(std::string(::strerror_r(err, text, sizeof text)));
    // size counts the closing NUL: a 12-character text needs size 13 or more, so equality already
    // fails.
    if (wide.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

namespace vantor::win
{
// Unknown errno values fall back to ERROR_GEN_FAILURE, so a failure is never stored as
// ERROR_SUCCESS.
DWORD ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
        return ERROR_BUSY;
    // ESRCH, no such process, is reported as a bad argument.
    case ESRCH:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_GEN_FAILURE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ENOSYS:
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Callers pass errno directly, as in return FailWithErrno(errno); it must be read before any other
// call can change it.
BOOL FailWithErrno(int err)
{
    SetLastError(ErrorFromErrno(err));
    return FALSE;
}

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}
} // namespace vantor::win
