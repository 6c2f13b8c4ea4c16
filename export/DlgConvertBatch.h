#pragma once

// The batch clip converter: a list of A-B clips (time ranges of recording groups) converted one
// after the other through a conversion dialog of its own, kept hidden and watched by a timer.
// The clips show as marks under the control bar's seek bar. Modeless; closing only hides it.

#include <vector>

#include "platform/afx/Afx.h"
#include "platform/afx/ListCtrl.h"
#include "libs/strova/strova_types.h"
#include "uikit/DlgPopupBase.h"

class CDlgConvert;
class CDlgCtrlBar;

// One clip; the group comes first, so a clip serves wherever a group is expected.
struct BATCH_CLIP
{
    FILE_GROUP group;
    int nStartSec; // from the group's start
    int nEndSec;
    int nState; // CLIP_*
};

class CDlgConvertBatch : public CDlgPopupBase
{
public:
    enum
    {
        IDD = 184
    };
    enum
    {
        CLIP_IDLE = 0,
        CLIP_QUEUED = 1,
        CLIP_CONVERTING = 2,
        CLIP_DONE = 3,
        CLIP_SKIPPED = 4, // the run ended before its turn
        CLIP_FAILED = 5,  // its conversion did not write its file
    };

    explicit CDlgConvertBatch(CWnd* pParent = nullptr);
    ~CDlgConvertBatch() override;

    void AddClip(const FILE_GROUP* pGroup, int nStartSec, int nEndSec);
    void RemoveAllClips();
    int GetClipCount() const { return static_cast<int>(m_vecClips.size()); }
    // Marks follow the clips on this bar; null keeps none.
    void SetCtrlBar(CDlgCtrlBar* pCtrlBar) { m_pCtrlBar = pCtrlBar; }
    CDlgConvert* GetConvertDlg() const { return m_pDlgConvert; }
    const std::vector<BATCH_CLIP>& GetClips() const { return m_vecClips; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

    // A batch run is active (read by the video dialog).
    BOOL m_bRunning = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStart();
    void OnTimer(UINT_PTR nIDEvent);
    void OnClickClipList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblclkClipList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRclickClipList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCheckAll();
    void OnInvertCheck();
    void OnDeleteChecked();
    void OnDeleteUnchecked();
    void OnDeleteSelected();
    void OnShowConvert();
    void OnDestroy();

    void StartClip(int index);
    void EndClip(int index);
    void EndRun();
    BOOL IsClipConverting() const;
    void SoftStop();
    void DeleteRows(const std::vector<int>& ascending);
    void RefreshRow(int row);
    static int GetStateText(int state);

    CListCtrl m_lstClips;
    std::vector<BATCH_CLIP> m_vecClips;
    CDlgConvert* m_pDlgConvert = nullptr;
    int m_nCurClip = 0;
    int m_nFailedClips = 0; // clips of the current run whose conversion failed
    CDlgCtrlBar* m_pCtrlBar = nullptr;
};
