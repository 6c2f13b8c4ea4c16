/*
 * Wraps one conversion handle of the playback library. Each Open call stores the handle in
 * m_hConvert, StartConvert hands the library a time range and an output path, and StopConvert and
 * CloseConvert end the job, with CloseConvert clearing the handle so that IsOpen turns false.
 * Every call other than an open does nothing while no handle is held. The group open goes through
 * OpenWithPasswords, with the library's password error and AskPassword as its prompt, and
 * ConvertCallBack turns the library's reports into posted window messages.
 */
#include "export/AVConvertor.h"

#include <cstring>

#include "platform/afx/Afx.h"

#include "common/CharsetConv.h"
#include "shell/Messages.h"
#include "shell/PasswordList.h"
#include "shell/Setting.h"
#include "shell/DlgPassword.h"

namespace
{
// The library's path fields hold the path with its NUL.
constexpr int kPathBytes = STROVA_PATH_SIZE;
} // namespace

CAVConvertor::CAVConvertor() : m_hConvert(0)
{
}

CAVConvertor::~CAVConvertor()
{
    // The job is stopped before it is closed, and CloseConvert clears the handle, so a destructor
    // that runs after an earlier close makes no library call.
    StopConvert();
    CloseConvert();
}

int CAVConvertor::OpenConvert(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                              int count, BOOL mp4, int audioIndex, int* widths, int* heights)
{
    // The lambda is handed a password list and its count and writes the new handle into
    // m_hConvert; STROVA_ERR_PASSWORD and AskPassword go to OpenWithPasswords along with it.
    return OpenWithPasswords(
        [&](const char* passwords, int n) {
            return STROVA_OpenConvert(plugin, group, channels, count, mp4 ? 1 : 0, audioIndex, passwords, n,
                                      widths, heights, &m_hConvert);
        },
        STROVA_ERR_PASSWORD, [this] { return AskPassword(); });
}

int CAVConvertor::OpenConvertMerge(const PLUGIN_NAME* plugin, const char* paths, int channel, int n, BOOL mp4)
{
    // Merge opens never prompt: the current password list is passed as it stands.
    CPasswordList list;
    return STROVA_OpenConvertMerge(plugin, paths, channel, n, mp4 ? 1 : 0, list.Data(), list.Count(),
                                   &m_hConvert);
}

int CAVConvertor::OpenConvertNoPrompt(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                                      int count, BOOL mp4, int audioIndex, const char* passwords,
                                      int passwordCount, int* widths, int* heights)
{
    return STROVA_OpenConvert(plugin, group, channels, count, mp4 ? 1 : 0, audioIndex, passwords,
                              passwordCount, widths, heights, &m_hConvert);
}

int CAVConvertor::SetConvertCallBack(void* user, STROVA_CONVERT_CALLBACK callback)
{
    if (m_hConvert)
        STROVA_SetConvertCallBack(m_hConvert, user, callback);
    // Always 1, whether or not a handle was open.
    return 1;
}

BOOL CAVConvertor::StartConvert(int startMs, int endMs, const wchar_t* path, int gapMs)
{
    if (!m_hConvert || !path)
        return FALSE;
    // A path cut to fit would name another file: one that does not fit is refused.
    const std::string ansi = Unicode2AcsiiStr(path);
    if (ansi.empty() || ansi.size() >= static_cast<size_t>(kPathBytes))
        return FALSE;
    // The buffer is zero-filled, so the library's 260-byte field holds NULs after the path.
    char buffer[kPathBytes] = {};
    std::memcpy(buffer, ansi.data(), ansi.size());
    return StartConvertA(startMs, endMs, buffer, gapMs);
}

BOOL CAVConvertor::StartConvertA(int startMs, int endMs, const char* path, int gapMs)
{
    if (!m_hConvert)
        return FALSE;
    // The library's 0 means the job started.
    return STROVA_StartConvert(m_hConvert, startMs, endMs, path, gapMs) == 0;
}

int CAVConvertor::StopConvert()
{
    if (m_hConvert)
        STROVA_StopConvert(m_hConvert);
    return 1;
}

void CAVConvertor::CloseConvert()
{
    if (m_hConvert)
        STROVA_CloseConvert(m_hConvert);
    m_hConvert = 0;
}

CString CAVConvertor::GetFailedSource() const
{
    if (!m_hConvert)
        return CString();
    // The buffer starts zeroed, and any nonzero result from the library gives an empty string
    // rather than whatever the buffer holds.
    char path[kPathBytes] = {};
    if (STROVA_GetConvertFailedSource(m_hConvert, path, kPathBytes) != 0)
        return CString();
    return CString(Acsii2UnicodeStr(path).c_str());
}

BOOL CAVConvertor::AskPassword()
{
    CDlgPassword prompt(nullptr);
    return prompt.DoModal() == IDOK;
}

void ConvertCallBack(int type, int value, void* user)
{
    if (type != STROVA_CONVERT_FINISHED && type != STROVA_CONVERT_PROGRESS)
        return;
    // The report is posted rather than sent: it comes from the library's own thread and is handled
    // later on the dialog's thread.
    auto* dialog = static_cast<CWnd*>(user);
    if (dialog)
        ::PostMessage(dialog->GetSafeHwnd(), WM_EXPORT_PROGRESS, static_cast<WPARAM>(type), value);
}
