#pragma once

// The skinned strip along the bottom of the video dialog: the button row, the seek bar
// with the A-B clip marks under it, mute and volume, and the time span, position,
// wall-clock and rate texts. Buttons post WM_CTRLBAR_COMMAND to the notify window; the
// video dialog tells the bar what to show. UI thread only.

#include <string>
#include <vector>

#include "platform/afx/Dialog.h"
#include "platform/kits/ToolTip.h"

#include "uikit/CxOrvexButton.h"
#include "uikit/StaticProgress.h"

class CImgBase;
class CCtrlBarOwner;

// Re-posted unchanged to the bar's parent.
#define WM_CTRLBAR_FORWARD 0x1410

// One clip of the batch converter, drawn as a green start and a red end mark.
struct CLIP_MARK
{
    int nStart = -1; // seconds from the recording's start; -1 none
    int nEnd = -1;
    RECT rcStart = {};
    RECT rcEnd = {};
};

class CDlgCtrlBar : public CDialog
{
public:
    enum
    {
        IDD = 156,
        IDC_SEEK_BAR = 507,
        IDC_VOLUME_BAR = 502,
        BUTTON_COUNT = 22
    };

    explicit CDlgCtrlBar(CWnd* pParent = nullptr);
    ~CDlgCtrlBar() override;

    void SetOwner(CCtrlBarOwner* pOwner) { m_pOwner = pOwner; }
    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
    HWND GetNotifyWnd() const { return m_hNotifyWnd; }

    void SetFileTime(const SYSTEMTIME* pStart, int nLengthSeconds);
    void SetPlayPos(unsigned nSeconds);
    void SetRateText();
    // TRUE shows the play picture (paused or nothing open), FALSE the pause picture.
    void SetPlayImage(BOOL bPlay);
    void SetSoundImage(BOOL bSoundOn);
    // 1 zoom-in mode, 2 zoom-out mode, else neither.
    void SetMouseModeImage(int nMode);
    void RefreshClipMarks();
    void ShowPosTip(LPARAM point);
    void AddClipMark(int nStart, int nEnd);
    void RemoveClipMark(int nIndex);
    void ClearClipMarks();

    CStaticProgress& GetSeekBar() { return m_seekBar; }
    CStaticProgress& GetVolumeBar() { return m_volumeBar; }
    CCxOrvexButton* GetButton(int nId);
    CPPToolTip& GetToolTip() { return m_tip; }

    // What the bar shows, for its owner and tests.
    const std::wstring& GetPosText() const { return m_strPos; }
    const std::wstring& GetFileTimeText() const { return m_strFileTime; }
    const std::wstring& GetCurTimeText() const { return m_strCurTime; }
    const std::wstring& GetRateText() const { return m_strRate; }
    const std::vector<CLIP_MARK>& GetClipMarkList() const { return m_clipMarks; }
    CRect GetMarkRectA() const { return m_rcMarkA; }
    CRect GetMarkRectB() const { return m_rcMarkB; }
    CRect GetTimeTextRect() const { return m_rcTimeText; }
    CRect GetRateTextRect() const { return m_rcRateText; }
    CRect GetSeparatorRect(int i) const { return m_rcSeparator[i & 1]; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnCommandButton(UINT nId);
    LRESULT OnForward(WPARAM wParam, LPARAM lParam);

private:
    void LoadButtonImages();
    void SetButtonImages(int nId, const wchar_t* normal, const wchar_t* active);
    void InitToolTips();
    void RecalcLayout();
    void LayoutButtonRow(int cx, int cy);
    void RecalcClipMarks();
    void DrawBar(HDC hdc);
    void DrawTexts(HDC hdc);
    // The 7 x 7 mark under the seek bar for a time in seconds; empty when none can be placed.
    CRect MarkRect(int nSeconds) const;
    void InvalidateMark(const RECT& rc);
    std::wstring SkinFile(const wchar_t* name) const;

    CCxOrvexButton m_buttons[BUTTON_COUNT];
    CCtrlBarOwner* m_pOwner = nullptr;
    HWND m_hNotifyWnd = nullptr;
    CPPToolTip m_tip;
    CRect m_rcClient;
    CRect m_rcTimeText;
    CRect m_rcRateText;
    CRect m_rcMarkA;
    CRect m_rcMarkB;
    std::vector<CLIP_MARK> m_clipMarks;
    std::wstring m_strPos = L"00:00/00:00";
    std::wstring m_strFileTime;
    std::wstring m_strCurTime;
    std::wstring m_strRate = L"1X";
    int m_nLength = 0;
    LONGLONG m_llStart = 0; // seconds, in the UTC mode of SystemTimeToTime64
    CRect m_rcSeparator[2];
    CImgBase* m_pSeparator = nullptr;
    CStaticProgress m_seekBar;
    CStaticProgress m_volumeBar;
};
