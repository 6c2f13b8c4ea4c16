#pragma once

// Skin pictures (JPEG, PNG, BMP, GIF) held as GDI+ bitmaps and drawn stretched
// into a device context.

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

// Start and stop GDI+ for the whole process; the application calls them once
// before the first window and after the last one.
Gdiplus::Status InitGdiPlus();
Gdiplus::Status UninitGdiPlus();
// The GDI+ token of the running session, 0 when not started.
ULONG_PTR GetGdiPlusToken();

// Index of the encoder whose MIME type equals mimeType exactly, its CLSID in out;
// -1 when there is none.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* out);

class CImgBase
{
public:
    // Save types.
    enum
    {
        SAVE_JPEG = 1,
        SAVE_BMP = 2,
        SAVE_PNG = 3
    };

    static CImgBase* Create();
    virtual ~CImgBase();
    CImgBase(const CImgBase&) = delete;
    CImgBase& operator=(const CImgBase&) = delete;

    // Decodes into a new picture first: a file that cannot be read or decoded
    // returns FALSE and leaves the current picture as it was.
    BOOL Load(const wchar_t* path);
    BOOL LoadA(const char* path);
    BOOL LoadFromMemory(const BYTE* data, int bytes);

    BOOL IsValid() const;
    UINT GetWidth() const;
    UINT GetHeight() const;
    Gdiplus::ImageType GetType() const;
    Gdiplus::Image* GetImage() const { return m_pImage; }
    void Release();

    // Stretches the whole picture into (x, y, width, height); -1 takes the
    // picture's own width or height. 1 when the holder is empty, else 0.
    int Draw(HDC hdc, int x, int y, int width, int height, int ignored = 0);
    int DrawToRect(HDC hdc, const RECT* rect, int ignored = 0);
    // Draws source stretched over the whole of this picture.
    BOOL DrawImage(Gdiplus::Image* source);
    BOOL DrawImageFrom(CImgBase* source);

    BOOL Save(int type, const wchar_t* path);
    // A width or height below 1 keeps the picture's own.
    BOOL SaveScaled(int type, const wchar_t* path, int width, int height);

protected:
    CImgBase() = default;

private:
    BOOL Adopt(Gdiplus::Bitmap* decoded);

    Gdiplus::Image* m_pImage = nullptr;
};
