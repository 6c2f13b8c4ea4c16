/*
 * Shows a Qt folder chooser that only lists directories and is application-modal over the owner's
 * widget, which is looked up in the window table. The starting folder is used only when it names
 * an existing directory. The result is written back as an absolute path with native separators.
 * Every way out other than an accepted, existing folder returns FALSE and leaves strChosen empty.
 */
#include "platform/afx/FolderDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/win/WndTable.h"
#include "platform/win/WinModal.h"

BOOL AfxBrowseForFolder(HWND hWndOwner, LPCTSTR lpszTitle, LPCTSTR lpszInitial, CString& strChosen)
{
    // Cleared first so that each FALSE return below leaves the output empty rather than holding a
    // stale path.
    strChosen = CString(L"");
    // The scope object lives until the function returns, so it spans the whole exec call below.
    const vantor::win::ModalLoopScope modal(hWndOwner);
    QWidget* owner = nullptr;
    // A handle missing from the window table leaves the dialog without a parent widget.
    if (vantor::win::WndEntry* e = vantor::win::Lookup(hWndOwner))
        owner = e->widget;
    const QString title = lpszTitle ? QString::fromWCharArray(lpszTitle) : QString();
    QString start;
    if (lpszInitial && *lpszInitial) {
        const QFileInfo info(QString::fromWCharArray(lpszInitial));
        if (info.isDir())
            start = info.absoluteFilePath();
    }
    QFileDialog dialog(owner, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    // An exception escaping the dialog's event loop is treated like a cancel.
    try {
        if (dialog.exec() != QDialog::Accepted)
            return FALSE;
    } catch (...) {
        return FALSE;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return FALSE;
    const QFileInfo info(chosen.first());
    // Only a real folder of the file system is an answer.
    if (!info.isDir())
        return FALSE;
    strChosen = CString(QDir::toNativeSeparators(info.absoluteFilePath()).toStdWString());
    return TRUE;
}
