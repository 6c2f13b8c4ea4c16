/*
 * Acts on modal windows from inside their own message loop. The constructor starts a 20 ms thread
 * timer. The timer's callback reaches the driver only through one file-level pointer, so one
 * driver can be served at a time. The callback hands each newly active, visible window to the
 * test's action. TypeText sends Qt key events, and Click posts a button command.
 */
#include "tests/support/ModalDriver.h"

#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/win/WndTable.h"

namespace vantor::test
{
namespace
{
ModalDriver* g_driver = nullptr;
}

ModalDriver::ModalDriver(std::function<void(HWND)> action) : m_action(std::move(action))
{
    g_driver = this;
    m_timer = ::SetTimer(nullptr, 0, 20, &ModalDriver::Tick);
}

ModalDriver::~ModalDriver()
{
    ::KillTimer(nullptr, m_timer);
    g_driver = nullptr;
}

void CALLBACK ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalDriver* d = g_driver;
    if (!d)
        return;
    CWnd* active = CWnd::GetActiveWindow();
    // Comparing with the last handle keeps the action from running again on every tick while the
    // same window stays active.
    if (!active || !::IsWindowVisible(active->m_hWnd) || active->m_hWnd == d->m_last)
        return;
    d->m_last = active->m_hWnd;
    ++d->m_shown;
    d->m_action(active->m_hWnd);
}

void TypeText(HWND window, const std::wstring& text)
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus ? focus : vantor::win::Lookup(window)->widget;
    for (wchar_t ch : text) {
        const QString s = QString::fromWCharArray(&ch, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, s);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, s);
        QApplication::sendEvent(target, &release);
    }
}

// Posted, not sent, so the click is handled when the dialog's loop next takes messages.
void Click(HWND dialog, int id)
{
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}
} // namespace vantor::test
