#pragma once

// The HTML-capable tooltip kit. Tools are windows; a tool's tip shows after the
// mouse rests on it and hides when the mouse leaves, a button goes down or a
// key is pressed. The owner relays its messages (RelayEvent) so that the kit
// sees the mouse over the tools. Tip texts may hold simple HTML (<b>, <i>,
// <br>, <font color=...>).

#include <map>
#include <memory>

#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"

class QTimer;

class CPPToolTip
{
public:
    CPPToolTip();
    virtual ~CPPToolTip();
    CPPToolTip(const CPPToolTip&) = delete;
    CPPToolTip& operator=(const CPPToolTip&) = delete;

    // Creates the tip window for the parent; bBalloon asks for a balloon look.
    BOOL Create(CWnd* pParentWnd, BOOL bBalloon = TRUE);
    void DestroyToolTipCtrl();
    BOOL IsCreated() const { return m_bCreated; }
    HWND GetSafeHwnd() const { return m_bCreated ? m_hParent : nullptr; }

    // Where a tip appears relative to the cursor (0: below right) and how it
    // behaves (1: shown once per entry into a tool).
    void SetDefaultTipPlacement(DWORD placement) { m_nPlacement = placement; }
    void SetDefaultBehaviour(DWORD behaviour) { m_nBehaviour = behaviour; }
    DWORD GetDefaultTipPlacement() const { return m_nPlacement; }
    DWORD GetDefaultBehaviour() const { return m_nBehaviour; }
    // The font this tip's texts are drawn in; the caller keeps owning it.
    void SetTipFont(HFONT hFont) { m_hFont = hFont; }
    // Where every tip without a font of its own takes its font from, asked each time a tip
    // shows (the program's normal font, which may be made again); null for Qt's own.
    static void SetProgramFont(HFONT (*font)());
    void SetDelayTime(UINT initialMs) { m_nDelay = initialMs; }

    void AddTool(CWnd* pWnd, LPCTSTR lpszText = nullptr);
    void RemoveTool(CWnd* pWnd);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd);
    BOOL HasTool(CWnd* pWnd) const;
    CString GetTipText(CWnd* pWnd) const;
    // Feeds a message the owner received; returns TRUE when a tip changed.
    BOOL RelayEvent(MSG* pMsg);

    // The tip text being shown, empty when none is.
    CString GetShownText() const { return m_strShown; }
    void Pop();

private:
    void Show(HWND tool);
    HWND ToolAt(HWND hwnd) const;

    bool m_bCreated = false;
    BOOL m_bBalloon = FALSE;
    HWND m_hParent = nullptr;
    DWORD m_nPlacement = 0;
    DWORD m_nBehaviour = 0;
    HFONT m_hFont = nullptr;
    UINT m_nDelay = 500;
    std::map<HWND, CString> m_tools;
    HWND m_hHover = nullptr;
    HWND m_hShownFor = nullptr;
    CString m_strShown;
    std::unique_ptr<QTimer> m_timer;
};
