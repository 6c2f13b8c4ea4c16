#pragma once

// The drop-shadow kit. A shadow needs a one-time initialisation for the
// process, which the program never performs, so as the program stands a
// window handed to Create shows no shadow. The calls are kept so the program
// reads as written; they change nothing on screen.

#include "platform/win/WinTypes.h"

class CWndShadow
{
public:
    static BOOL Initialize(HINSTANCE hInstance);
    // Attaches a shadow to the window; returns without effect unless initialised.
    void Create(HWND hParentWnd);
    BOOL SetSize(int nSize);
    BOOL SetSharpness(unsigned int nSharpness);
    BOOL SetDarkness(unsigned int nDarkness);
    BOOL SetPosition(int nX, int nY);
    BOOL SetColor(COLORREF clrShadow);
    HWND GetParentWindow() const { return m_hParent; }

private:
    HWND m_hParent = nullptr;
};
