#include "shell/SaveFailure.h"

#include "platform/afx/WinApp.h"

#include "common/Language.h"
#include "common/LogFile.h"

namespace
{
constexpr int kTextNotSaved = 10509; // the picture could not be saved to "%s"
constexpr DWORD kReasonChars = 512;

CString SystemReason(DWORD error)
{
    if (error == ERROR_SUCCESS)
        return CString(L"");
    wchar_t reason[kReasonChars] = {};
    if (::FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                        kReasonChars, nullptr) == 0)
        return CString(L"");
    return CString(reason);
}
} // namespace

CString SaveFailureText(const CString& path, DWORD error)
{
    CString text;
    text.Format(LangText(kTextNotSaved).GetString(), path.GetString());
    const CString reason = SystemReason(error);
    if (!reason.IsEmpty())
        text += L"\n" + reason;
    return text;
}

void ReportSaveFailure(const wchar_t* step, const CString& path, DWORD error)
{
    // The log writer escapes the line, so a line feed in a chosen name cannot end it early.
    CLogFile::GetInstance()->Log(2, L"%s copy to %s failed, error %lu: %s", step, path.GetString(),
                                 static_cast<unsigned long>(error), SystemReason(error).GetString());
    AfxMessageBox(SaveFailureText(path, error).GetString(), MB_OK);
}
