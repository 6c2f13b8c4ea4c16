#pragma once

// What the snapshot report needs from pieces that other parts of the program provide: the
// map of the page, the printer chosen in the print dialog, what a window shows on the
// screen, and the file name chosen in a save dialog. Each is a hook that the program (or a
// test) sets; without one the page goes on without that piece (no map, nothing printed,
// an empty capture, nothing saved).

#include <memory>
#include <vector>

#include "platform/afx/Afx.h"

// The report page's map: the operations of the map wrapper that the page calls.
class IReportMap
{
public:
    virtual ~IReportMap() = default;
    // TRUE when a map was made in the host window.
    virtual BOOL InitMap(int nMapType, HWND hHost, const wchar_t* longitude, const wchar_t* latitude,
                         int nZoom) = 0;
    virtual BOOL IsLoadComplete() = 0;
    // Inserts the vehicle on its first call and moves it; the texts go into the map's popup.
    virtual void UpdateVehicle(int nId, const wchar_t* name, const wchar_t* longitude,
                               const wchar_t* latitude, const wchar_t* text1, const wchar_t* text2,
                               int nDirection) = 0;
    virtual void SetCenter(const wchar_t* longitude, const wchar_t* latitude) = 0;
    // The host window moved or changed its size.
    virtual void MoveWnd() = 0;
    virtual void FreeMap() = 0;
};

namespace report
{
using MapFactory = std::unique_ptr<IReportMap> (*)();
// The printer DC of the print dialog with these PD_* flags, or null when it was cancelled. The
// caller deletes the DC with DeleteDC.
using PrinterChooser = HDC (*)(HWND hOwner, DWORD dwFlags);
// What the window's client area shows, `width` x `height` pixels from its top left, as 24-bit
// blue-green-red rows, bottom row first; FALSE when it cannot be read.
using WindowCapturer = BOOL (*)(HWND hWnd, int width, int height, std::vector<BYTE>& pixels);
// The path chosen in a save dialog with this default name and filter, empty when cancelled.
using SavePathChooser = CString (*)(HWND hOwner, const CString& defaultName, const wchar_t* filter);

void SetMapFactory(MapFactory factory);
void SetPrinterChooser(PrinterChooser chooser);
void SetWindowCapturer(WindowCapturer capturer);
void SetSavePathChooser(SavePathChooser chooser);

std::unique_ptr<IReportMap> CreateMap();
HDC ChoosePrinter(HWND hOwner, DWORD dwFlags);
BOOL CaptureWindow(HWND hWnd, int width, int height, std::vector<BYTE>& pixels);
CString ChooseSavePath(HWND hOwner, const CString& defaultName, const wchar_t* filter);
} // namespace report
