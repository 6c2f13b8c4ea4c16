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

// A chosen name may hold any character but "/" and NUL: escaped, a line feed in it cannot
// end the log line early or forge the next one.
CString EscapeForLogLine(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\')
            out += L"\\\\";
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if (c == L'\t')
            out += L"\\t";
        else if (c < 0x20 || c == 0x7F)
            out.AppendFormat(L"\\x%02X", static_cast<unsigned>(c));
        else
            out += c;
    }
    return out;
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
    CLogFile::GetInstance()->Log(2, L"%s copy to %s failed, error %lu: %s", step,
                                 EscapeForLogLine(path).GetString(), static_cast<unsigned long>(error),
                                 SystemReason(error).GetString());
    AfxMessageBox(SaveFailureText(path, error).GetString(), MB_OK);
}
