#include "platform/afx/WaitCursor.h"

#include <QApplication>
#include <QCursor>

#include "platform/win/WndTable.h"

namespace
{
// Touched on the UI thread only.
int g_depth = 0;
} // namespace

void AfxDoWaitCursor(int nCode)
{
    if (!vantor::win::IsGuiThread() || !qApp)
        return;
    if (nCode > 0) {
        // An application-wide override beats every window's own cursor.
        if (g_depth++ == 0)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else if (nCode < 0) {
        if (g_depth > 0 && --g_depth == 0)
            QApplication::restoreOverrideCursor();
    } else if (g_depth > 0) {
        // A modal box may have pushed its own cursor over ours.
        while (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() != Qt::WaitCursor)
            QApplication::restoreOverrideCursor();
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

int AfxWaitCursorDepth()
{
    return g_depth;
}

CWaitCursor::CWaitCursor()
{
    AfxDoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    AfxDoWaitCursor(-1);
}

void CWaitCursor::Restore()
{
    AfxDoWaitCursor(0);
}

void CCmdTarget::BeginWaitCursor()
{
    AfxDoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    AfxDoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    AfxDoWaitCursor(0);
}
