#pragma once

// Shared between the window layer's own files; not for the class layer.

#include <QBrush>
#include <QColor>
#include <QRect>

#include "platform/win/WndTable.h"

class QEvent;
class QPainter;
class QWidget;

namespace vantor::win
{
// Sends WM_MOVE/WM_SIZE when the widget's place or size changed since the
// last notice. sizeType is one of SIZE_*; -1 picks it from the window state.
void NotifyGeometry(WndEntry* e, int sizeType = -1);

// Installs the input, paint and geometry translation on a window's widget.
void InstallEventTranslation(WndEntry* e);

// The painting of one Qt paint event through WM_PAINT.
void PaintThroughMessages(WndEntry* e, QPainter& painter, const QRect& area);
void PaintOwnerDrawn(WndEntry* e, QPainter& painter);
bool InPaint(HWND hwnd);

// Native control support: the Qt event now being translated, so a control's
// default procedure can let Qt have it.
struct NativeEventContext
{
    HWND hwnd = nullptr;
    bool passToQt = false;
};
NativeEventContext* CurrentNativeEvent();
void PassCurrentEventToQt(HWND hwnd);
// A Qt-drawn control's WM_SETFONT: its widget takes the font, then the default
// handling keeps the handle for WM_GETFONT.
LRESULT SetControlFont(HWND hwnd, QWidget* widget, WPARAM font, LPARAM lParam);
// The mouse, keyboard and wheel messages a Qt-drawn control leaves to its widget.
bool IsWidgetInput(UINT message);

// Capture and moves of a window by its caption or border.
void StartSystemTrack(HWND hwnd, int hitCode, QPoint globalStart);
bool SystemTracking();
bool FeedSystemTrack(bool release, QPoint global);
// Ends the drag of hwnd (of any window when null) where it is.
void EndSystemTrack(HWND hwnd);
void CaptureWindowGone(HWND hwnd);
// Ends a capture held by hwnd or one of its children (hwnd is being hidden or disabled).
void CaptureWindowUnusable(HWND hwnd);
// The cursor left every window of the program while a window holds the capture.
void CaptureLeftTheProgram();
// A visible, enabled window owned by top or by its owned windows (a pending modal box).
QWidget* EnabledOwnedWindow(HWND top);
// The widget a toolkit box of `owner` belongs to: the newest modal window when one holds the
// program (so the box stacks and answers above it), else `owner` itself.
QWidget* ModalBoxParent(QWidget* owner);

QRect WindowRectOf(const WndEntry* e);
QPoint ClientOriginOnScreen(const WndEntry* e);
int CurrentKeyFlags();
void NoteCursor(QPoint global);
void NoteKey(int vk, bool down);
void NoteButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

// Built-in classes: the plain window, dialogs and the standard controls.
void RegisterBuiltinClasses();
LRESULT DialogDefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The records of the standard control classes, each beside its procedure.
WndClassInfo ButtonClass();
WndClassInfo StaticClass();
WndClassInfo EditClass();
WndClassInfo TreeViewClass();
WndClassInfo ListViewClass();
WndClassInfo ComboBoxClass();
WndClassInfo DateTimePickClass();
WndClassInfo UpDownClass();

// The HDC bridge: a DC over a painter or an image; null when drawing is not linked.
HDC DcForPainter(QPainter* painter, QPaintDevice* device);
HDC DcForImage(QImage* image);
void ReleaseBridge(HDC dc);
void FillWithBrush(HDC dc, const RECT& rc, HBRUSH brush);
} // namespace vantor::win

namespace vantor::win
{
// Asks the control's parent for its colours (WM_CTLCOLOR*), as a control does
// before it paints: text colour, background mode and the background brush.
struct ControlColors
{
    QColor text;
    QColor back;
    bool transparent = false;
    QBrush brush;
    bool haveBrush = false;
};
ControlColors AskControlColors(HWND control, UINT message, HFONT* font = nullptr);
} // namespace vantor::win
