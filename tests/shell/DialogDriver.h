#pragma once

// Drives modal dialogs as a person would: a script of steps runs from a timer while
// DoModal's loop serves events; each step gets the active dialog and acts on it with
// real mouse and key events. Message boxes are answered by a recording application.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

namespace dlgtest
{
// Answers every message box at once and keeps its text.
class RecordingApp : public CWinApp
{
public:
    int DoMessageBox(LPCTSTR text, UINT type, UINT) override
    {
        boxes.push_back(text ? text : L"");
        types.push_back(type);
        return answer ? answer : (type & 0xF) == MB_OKCANCEL ? IDOK : (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    }
    std::vector<std::wstring> boxes;
    std::vector<UINT> types;
    int answer = 0;
};

struct Step
{
    // Wait for a window other than the one the step before acted on (a nested dialog).
    bool newWindow;
    std::function<void(HWND)> act;
    // When set, the step waits until it holds (a timer of the dialog has run, a field filled).
    std::function<bool(HWND)> ready = nullptr;
};

class Script
{
public:
    static Script*& Current()
    {
        static Script* s = nullptr;
        return s;
    }

    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    // Runs DoModal with the script; fails the test when steps are left over.
    template <class Dialog> INT_PTR Run(Dialog& dialog)
    {
        INT_PTR result = 0;
        RunDuring([&] { result = dialog.DoModal(); });
        return result;
    }
    // Runs the steps while body runs (a call that shows a dialog somewhere inside).
    void RunDuring(const std::function<void()>& body)
    {
        Current() = this;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 15, &Script::Tick);
        body();
        ::KillTimer(nullptr, timer);
        Current() = nullptr;
        EXPECT_EQ(m_next, m_steps.size()) << "steps left when the dialog ended";
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Script* s = Current();
        if (s == nullptr || s->m_next >= s->m_steps.size())
            return;
        HWND hwnd = Newest();
        if (hwnd == nullptr)
            return;
        const Step& step = s->m_steps[s->m_next];
        if (step.newWindow && hwnd == s->m_last)
            return;
        // A dialog takes the keys once its window is active and a control has the focus.
        if (QApplication::focusWidget() == nullptr && QApplication::activeWindow() == nullptr &&
            ++s->m_waited < 20)
            return;
        if (step.ready && !step.ready(hwnd))
            return;
        s->m_waited = 0;
        s->m_last = hwnd;
        ++s->m_next; // before acting: a step may open a nested dialog whose steps follow
        step.act(hwnd);
    }

    // The newest visible top-level window: handles come from a growing counter, and
    // the dialog a step acts on is the last one opened.
    static HWND Newest()
    {
        HWND newest = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const HWND hwnd = vantor::win::HandleOf(w);
            wchar_t cls[64] = {};
            ::GetClassName(hwnd, cls, 64);
            // Dialogs only: other top-level windows (tool tips, hosts) are not driven.
            if (hwnd && w->isVisible() && std::wstring(cls) == L"#32770" &&
                (newest == nullptr || hwnd > newest))
                newest = hwnd;
        }
        return newest;
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    HWND m_last = nullptr;
    int m_waited = 0;
};

inline QWidget* WidgetOf(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? e->widget : nullptr;
}

inline void Mouse(HWND hwnd, QPoint at, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* w = WidgetOf(hwnd);
    ASSERT_NE(w, nullptr);
    const QPointF local(at);
    QMouseEvent event(type, local, local, QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A left click in the middle of a control of the dialog.
inline void Click(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    RECT rc{};
    ::GetClientRect(control, &rc);
    // A check box is clicked on its box: the widget takes clicks only on the box and its text.
    const DWORD kind = DWORD(::GetWindowLongPtr(control, GWL_STYLE)) & BS_TYPEMASK;
    const bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON ||
                     kind == BS_RADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE;
    const QPoint mid(box ? 6 : (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2);
    Mouse(control, mid, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Mouse(control, mid, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// The same click, queued: for a control that opens a nested dialog, so the step returns
// and the steps of that dialog can run in its loop.
inline void ClickLater(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    QWidget* w = WidgetOf(control);
    ASSERT_NE(w, nullptr);
    const QPointF mid(w->width() / 2.0, w->height() / 2.0);
    const QPointF global(w->mapToGlobal(mid.toPoint()));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, mid, mid, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, mid, mid, global,
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// A key to the focus widget when it lies in the window, else to the window.
inline void Key(HWND hwnd, int qtKey, const QString& text = {})
{
    QWidget* w = WidgetOf(hwnd);
    ASSERT_NE(w, nullptr);
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && (focus == w || w->isAncestorOf(focus)) ? focus : w;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Focuses a control, selects what it holds and types the text key by key.
inline void Type(HWND dialog, int id, const std::wstring& text)
{
    HWND control = ::GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    ::SetFocus(control);
    // What the field held is taken away first, as selecting it and typing over it would.
    ::SetWindowText(control, L"");
    for (wchar_t c : text) {
        const QString ch = QString::fromWCharArray(&c, 1);
        const int key = ch.at(0).unicode() < 128 ? int(ch.at(0).toUpper().unicode()) : int(Qt::Key_unknown);
        Key(dialog, key, ch);
    }
}

// Moves a drop-down list's selection with the arrow keys, as a person would.
inline void Arrow(HWND dialog, int id, int steps)
{
    HWND control = ::GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    ::SetFocus(control);
    for (int i = 0; i < std::abs(steps); ++i)
        Key(dialog, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

inline std::wstring TextOf(HWND dialog, int id)
{
    wchar_t text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, 512);
    return text;
}

// The dialog as it shows, saved under the test artifacts.
inline QImage Picture(HWND hwnd, const std::string& file)
{
    QWidget* w = WidgetOf(hwnd);
    QImage image = w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    if (!image.isNull())
        image.save(QString::fromStdString((vantor::test::ArtifactDir() / file).string()));
    return image;
}

// Distinct colours of a picture: a blank or unskinned window has very few.
inline int ColourCount(const QImage& image)
{
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), p) == seen.end() && seen.size() < 4096)
                seen.push_back(p);
        }
    return int(seen.size());
}
} // namespace dlgtest
