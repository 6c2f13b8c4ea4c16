#pragma once

// The windows the video dialog opens that live in the export folder: the conversion dialog,
// the batch converter of A-B clips, the GPS export window and the snapshot report page; and
// the options dialog. The program hands the dialog its implementation; the defaults here keep
// the clips in a list of their own (marked on the control bar), run the shell's options
// dialog, leave the conversion and the GPS export undone and drop the report's pictures.
// UI thread only.

#include <string>
#include <vector>

#include "libs/strova/strova_types.h"
#include "platform/win/WinTypes.h"

class CWnd;
class CDlgCtrlBar;

struct VIDEO_CLIP
{
    FILE_GROUP group;
    int nStart; // seconds from the group's start
    int nEnd;
};

// What the report page is handed.
struct VIDEO_REPORT
{
    std::vector<std::wstring> pictures; // base names: each stands for ".jpg" and ".bmp"
    TERMINAL_INFO terminal;
    std::wstring longitude;
    std::wstring latitude;
    std::wstring speed;
    int nDirection;
};

class CVideoDialogHooks
{
public:
    virtual ~CVideoDialogHooks() = default;

    // The control bar the clip marks go on; set by the video dialog.
    void SetCtrlBar(CDlgCtrlBar* pBar) { m_pCtrlBar = pBar; }

    // Single conversion of a record (null: no valid record).
    virtual void ShowConvert(CWnd* pParent, const FILE_GROUP* pGroup, const TERMINAL_INFO* pTerminal);
    // The conversion dialog converts or the batch converter runs.
    virtual BOOL IsConverting() const { return FALSE; }

    // The batch converter: whether it exists, its clips, and showing it.
    virtual BOOL HasBatch() const { return TRUE; }
    virtual int GetClipCount() const { return static_cast<int>(m_clips.size()); }
    virtual void AddClip(const FILE_GROUP& group, int nStart, int nEnd);
    virtual void RemoveAllClips();
    virtual void ShowBatch(CWnd* pParent);

    // The options dialog, modal; TRUE when it was left with OK.
    virtual BOOL RunOptions(CWnd* pParent);
    // The snapshot report page, modal; it owns the picture files from here on.
    virtual void RunReport(CWnd* pParent, const VIDEO_REPORT& report);
    // The GPS export window, modeless under pParent, shown for the record (null: the one it
    // was last given).
    virtual void ShowGPSExport(CWnd* pParent, const FILE_GROUP* pGroup);

    const std::vector<VIDEO_CLIP>& GetClips() const { return m_clips; }

protected:
    CDlgCtrlBar* m_pCtrlBar = nullptr;
    std::vector<VIDEO_CLIP> m_clips;
};
