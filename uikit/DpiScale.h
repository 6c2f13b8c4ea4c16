#pragma once

// The screen's DPI value and the scaling of fixed pixel sizes above 96 DPI.
// Read once; a DPI change while the program runs is not followed.

class CGlobalFont;

class CDpiScale
{
public:
    static constexpr int kBaseDpi = 96;

    // Reads the screen's DPI and, above 96, makes the shared normal font larger and bold.
    CDpiScale();
    // A given DPI value applied to the given fonts (none: no font changes).
    CDpiScale(int nDpi, CGlobalFont* pFonts);

    static CDpiScale& GetInstance();
    // LOGPIXELSX of the desktop window's DC (or of a screen-compatible DC), 0 when
    // no DC could be had.
    static int ReadScreenDpi();

    int GetDpi() const { return m_nDpi; }
    // n * dpi / 96 above 96 DPI, else n.
    int ScaleByDpi(int n) const;
    // Half of what ScaleByDpi adds.
    int HalfScaleByDpi(int n) const;

private:
    void Apply(CGlobalFont* pFonts);

    int m_nDpi = kBaseDpi;
};

int GetDpi();
int ScaleByDpi(int n);
int HalfScaleByDpi(int n);
