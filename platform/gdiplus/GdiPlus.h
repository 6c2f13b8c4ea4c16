#pragma once

// The GDI+ subset the program draws its pictures with: start-up, images and
// bitmaps read from JPEG, PNG, BMP and GIF, a Graphics over a DC or a bitmap,
// and saving through encoders looked up by MIME type.

#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Image.h"

namespace Gdiplus
{
struct GdiplusStartupInput
{
    GdiplusStartupInput(void* callback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : DebugEventCallback(callback), SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs)
    {
    }
    UINT GdiplusVersion = 1;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

struct GdiplusStartupOutput
{
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Nothing needs starting on this platform; the token only pairs the calls.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// The encoders: BMP, JPEG and PNG.
Status GetImageEncodersSize(UINT* count, UINT* bytes);
Status GetImageEncoders(UINT count, UINT bytes, ImageCodecInfo* encoders);
// The same under the names of the flat interface.
inline Status GdipGetImageEncodersSize(UINT* count, UINT* bytes)
{
    return GetImageEncodersSize(count, bytes);
}
inline Status GdipGetImageEncoders(UINT count, UINT bytes, ImageCodecInfo* encoders)
{
    return GetImageEncoders(count, bytes, encoders);
}
} // namespace Gdiplus
