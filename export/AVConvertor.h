#pragma once

// The one road of every conversion call of the playback library: holds the handle of one
// conversion (a group or a list of one channel's files into one AVI or MP4 file) and asks for
// a password when a protected recording needs one. The library converts on a thread of its
// own and reports through ConvertCallBack, which only posts WM_EXPORT_PROGRESS.

#include "platform/afx/String.h"
#include "libs/strova/strova_convert.h"

class CAVConvertor
{
public:
    CAVConvertor();
    // Stops and closes a conversion still open.
    virtual ~CAVConvertor();

    // 0 opened, 2 a password was needed and the prompt was cancelled, any other value failure.
    int OpenConvert(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels, int count,
                    BOOL mp4, int audioIndex, int* widths, int* heights);
    // `paths` holds n consecutive 260-byte fields; the files are joined in list order.
    int OpenConvertMerge(const PLUGIN_NAME* plugin, const char* paths, int channel, int n, BOOL mp4);
    int OpenConvertNoPrompt(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels,
                            int count, BOOL mp4, int audioIndex, const char* passwords, int passwordCount,
                            int* widths, int* heights);
    int SetConvertCallBack(void* user, STROVA_CONVERT_CALLBACK callback);
    // Offsets in ms from the group's start (a merge: the start from the first file's start, the
    // end from the last file's). FALSE when nothing is open, the path does not fit the library's
    // 260 bytes, or the library refuses.
    BOOL StartConvert(int startMs, int endMs, const wchar_t* path, int gapMs);
    BOOL StartConvertA(int startMs, int endMs, const char* path, int gapMs);
    int StopConvert();
    void CloseConvert();
    BOOL IsOpen() const { return m_hConvert != 0; }
    // The recording that a job which finished with STROVA_ERR_CONVERT_SOURCE could not read to
    // its end; empty when none failed or nothing is open. Asked before CloseConvert.
    CString GetFailedSource() const;

protected:
    // The modal password prompt; TRUE when the user confirmed a password (which the prompt
    // has made the remembered one).
    virtual BOOL AskPassword();

    STROVA_HCONVERT m_hConvert;
};

// The callback a conversion dialog registers (user = the dialog): finished (1) and progress (2)
// reports become WM_EXPORT_PROGRESS (type, value) posted to the dialog's window.
void ConvertCallBack(int type, int value, void* user);
