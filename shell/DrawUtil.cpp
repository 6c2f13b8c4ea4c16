/*
 * Free GDI, window and process helpers used across the shell. Drawing helpers create a pen or
 * brush, select it, draw, then restore the old selection and delete their own object, so a DC
 * leaves each call as it came in. The window helpers move, reshape or restyle an HWND directly,
 * and the last helpers read the program's own version resource and start child processes.
 */
#include "shell/DrawUtil.h"

#include <cmath>
#include <vector>

HFONT CreateFontByFace(int height, const wchar_t* face, int weight)
{
    // A null or empty face name yields no font at all, and the caller gets nullptr.
    if (face == nullptr || *face == 0)
        return nullptr;
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 134; // GB2312
    lf.lfQuality = 2;   // proof
    lf.lfPitchAndFamily = 0x12;
    // lstrcpynW cuts a face name longer than LF_FACESIZE - 1 characters and always terminates it.
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

HFONT CreateUiFont(int pixelHeight, int weight)
{
    LOGFONTW lf{};
    // Starts from the system icon-title font, so the face follows the desktop. The height is
    // negative so it is a character height in pixels rather than a cell height.
    SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    lf.lfCharSet = 0;
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = weight;
    return CreateFontIndirectW(&lf);
}

void FillSolidRect(HDC dc, const RECT* rect, COLORREF colour)
{
    COLORREF old = SetBkColor(dc, colour);
    // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour,
    // which is restored right after.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

void DrawRectFrame(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush keeps Rectangle from filling the inside, so only the 1-pixel outline is
    // drawn.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void FillRoundRect(HDC dc, int left, int top, int right, int bottom, int cornerW, int cornerH,
                   COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    RoundRect(dc, left, top, right, bottom, cornerW, cornerH);
    SelectObject(dc, old);
    DeleteObject(brush);
}

BOOL DrawRoundRectFrame(HDC dc, int left, int top, int right, int bottom, int cornerW, int cornerH,
                        COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, left, top, right, bottom, cornerW, cornerH);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // The result reports only whether the pen was deleted, not whether RoundRect drew.
    return DeleteObject(pen);
}

void DrawCornerMarks(HDC dc, int l, int t, int r, int b, COLORREF colour, BOOL topLeft, BOOL topRight,
                     BOOL bottomLeft, BOOL bottomRight)
{
    // Each enabled corner gets an L of two 3-pixel bars drawn inside the rectangle. For l=10, t=20
    // the top-left mark fills (10,20)-(13,21) horizontally and (10,20)-(11,23) vertically.
    struct Corner
    {
        BOOL on;
        RECT h, v;
    } corners[] = {
        {topLeft, {l, t, l + 3, t + 1}, {l, t, l + 1, t + 3}},
        {topRight, {r - 3, t, r, t + 1}, {r - 1, t, r, t + 3}},
        {bottomLeft, {l, b - 1, l + 3, b}, {l, b - 3, l + 1, b}},
        {bottomRight, {r - 3, b - 1, r, b}, {r - 1, b - 3, r, b}},
    };
    for (const Corner& c : corners) {
        if (!c.on)
            continue;
        FillSolidRect(dc, &c.h, colour);
        FillSolidRect(dc, &c.v, colour);
    }
}

void DrawArc(HDC dc, COLORREF colour, int x, int y, int radius, float startAngle, float sweepAngle)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    AngleArc(dc, x, y, static_cast<DWORD>(radius), startAngle, sweepAngle); // a negative radius draws nothing
    SelectObject(dc, old);
    DeleteObject(pen);
}

HBITMAP LoadBitmapFile(const wchar_t* path)
{
    return static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, 0x2050));
}

void DrawImageFile(HDC dc, const wchar_t* path, const RECT* rect)
{
    // The file is loaded from disk on each call and deleted at the end, so nothing is cached
    // between paints.
    HBITMAP image = LoadBitmapFile(path);
    if (image == nullptr)
        return;
    BITMAP info = GetBitmapInfo(image);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, image);
    // HALFTONE averages source pixels when the image is scaled to the rectangle; the previous mode
    // is put back afterwards.
    int oldMode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, mem, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    SelectObject(mem, old);
    DeleteObject(image);
    DeleteDC(mem);
}

int GetTextWidth(HDC dc, const wchar_t* text, int length, int* height)
{
    // Null or empty text returns 0 and leaves *height unchanged.
    if (text == nullptr || *text == 0)
        return 0;
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    if (height)
        *height = size.cy;
    return size.cx;
}

int GetTextWidthStr(HDC dc, const CString& text, int* height)
{
    return GetTextWidth(dc, text, text.GetLength(), height);
}

int GetTextWidthForSize(HDC dc, int pixelHeight, const wchar_t* text, int length, int* height)
{
    // Measures with a temporary UI font of that pixel height at normal weight (400), which is
    // deleted before returning.
    HFONT font = CreateUiFont(pixelHeight, 400);
    HGDIOBJ old = SelectObject(dc, font);
    int width = GetTextWidth(dc, text, length, height);
    SelectObject(dc, old);
    DeleteObject(font);
    return width;
}

void FitWindowToAspect(HWND hwnd, int left, int top, int right, int bottom, int mode)
{
    // A null window or an empty or inverted rectangle leaves the window where it is.
    if (hwnd == nullptr || left >= right || top >= bottom)
        return;
    if (mode == 1) {
        MoveWindow(hwnd, left, top, right - left, bottom - top, TRUE);
        return;
    }
    // Ratios are height over width. Mode 3 aims at 4:3 and mode 2 at 16:9; any other mode uses the
    // rectangle's own ratio and fills it. In an 800x600 rectangle, mode 2 gives 0.5625 < 0.75, so
    // the window is 800x450 at y offset 75.
    double w = right - left, h = bottom - top, box = h / w;
    double target = mode == 3 ? 0.75 : mode == 2 ? 0.5625 : box;
    double width, height;
    // A flatter target keeps the full width; a taller one keeps the full height and narrows the
    // width, so the window always fits inside and is centred.
    if (target < box) {
        width = w;
        height = w * target;
    } else {
        height = h;
        width = h / target;
    }
    double x = left + (w - width) / 2, y = top + (h - height) / 2;
    MoveWindow(hwnd, int(x), int(y), int(width), int(height), TRUE);
}

void SetWindowRoundRgn(HWND hwnd, int left, int top, int right, int bottom, int cornerW, int cornerH)
{
    HRGN region = CreateRoundRectRgn(left, top, right, bottom, cornerW, cornerH);
    // After a successful SetWindowRgn the system owns the region, which is why it is not deleted
    // here.
    SetWindowRgn(hwnd, region, TRUE);
}

void SetClientRoundRgn(HWND hwnd, int cornerW, int cornerH)
{
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // The client rectangle starts at (0,0), so the region is measured from the window's top-left
    // corner with the client's size.
    SetWindowRoundRgn(hwnd, rc.left, rc.top, rc.right, rc.bottom, cornerW, cornerH);
}

BOOL FitWindowToScreen(HWND hwnd)
{
    // Covers the primary screen at its full size, taskbar included.
    return MoveWindow(hwnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
}

void ToggleWindowTranslucency(HWND hwnd)
{
    if (!hwnd)
        return;
    // XOR flips WS_EX_LAYERED, so each call toggles between layered and plain.
    const LONG exStyle = GetWindowLong(hwnd, GWL_EXSTYLE) ^ WS_EX_LAYERED;
    SetWindowLong(hwnd, GWL_EXSTYLE, exStyle);
    // Fails harmlessly when the bit was just switched off.
    SetLayeredWindowAttributes(hwnd, 0, 128, LWA_ALPHA);
}

BOOL DrawRectangle(HDC dc, int left, int top, int right, int bottom)
{
    return Rectangle(dc, left, top, right, bottom);
}

BITMAP GetBitmapInfo(HBITMAP bitmap)
{
    BITMAP info{};
    // On failure the caller gets an all-zero BITMAP, with zero width and height.
    if (GetObjectW(bitmap, sizeof(info), &info) == 0)
        info = BITMAP{};
    return info;
}

BOOL GetOwnFileVersion(wchar_t* buffer, int* capacity)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return FALSE;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, handle, size, block.data()))
        return FALSE;
    WORD* translation = nullptr;
    UINT length = 0;
    // The first language and code page pair picks the string table; fewer than 4 bytes means no
    // pair exists.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                        &length) ||
        length < 4)
        return FALSE;
    wchar_t query[64];
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translation[0], translation[1]);
    wchar_t* value = nullptr;
    UINT chars = 0;
    if (!VerQueryValueW(block.data(), query, reinterpret_cast<LPVOID*>(&value), &chars) || value == nullptr)
        return FALSE;
    BOOL ok = FALSE;
    // *capacity is the buffer size in characters on entry and the value's length on return. The
    // copy happens only when the length is less than the capacity, so a caller can call again with
    // a larger buffer.
    if (capacity && buffer && int(chars) < *capacity) {
        lstrcpynW(buffer, value, int(chars) + 1);
        ok = TRUE;
    }
    if (capacity)
        *capacity = int(chars);
    return ok;
}

void RunCommandLine(const wchar_t* commandLine)
{
    if (commandLine == nullptr || *commandLine == 0)
        return;
    // A writable copy, because CreateProcessW may modify the command line buffer it is given.
    std::wstring line = commandLine;
    SECURITY_ATTRIBUTES process{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    SECURITY_ATTRIBUTES thread{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (CreateProcessW(nullptr, line.data(), &process, &thread, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                       nullptr, &startup, &info)) {
        // Both handles are closed at once; the child is not waited for and its exit code is not
        // read.
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}
