#pragma once

// CTipSmart: gives every button of a dialog its caption as tip text in one
// call. The owner relays its messages from PreTranslateMessage.

#include "platform/kits/ToolTip.h"

class CTipSmart
{
public:
    CTipSmart();
    virtual ~CTipSmart();
    CTipSmart(const CTipSmart&) = delete;
    CTipSmart& operator=(const CTipSmart&) = delete;

    void Create(CWnd* pParent);
    void AddTool(CWnd* pWnd, LPCTSTR lpszText = nullptr);
    int RelayEvent(MSG* pMsg);

    CPPToolTip& GetToolTip() { return m_tip; }

private:
    CPPToolTip m_tip;
    CWnd* m_pParent = nullptr;
};
