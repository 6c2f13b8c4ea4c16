/*
 * Presents an open or save file dialog through a Qt QFileDialog while keeping an OPENFILENAME in
 * m_ofn for callers that read or set it. The constructor parses the bar-separated filter into
 * m_filters and builds the NUL-separated filter and file buffers that m_ofn points into. DoModal
 * repeats Ask, Check and an optional replace question until a usable path is accepted or the user
 * cancels. Accept writes the path and its offsets back into m_ofn and records its folder in
 * g_lastFolder for the next dialog. A set responder answers every question in place of the toolkit
 * dialog and message boxes, and DoModal then gives up after kResponderRounds rounds.
 */
#include "platform/afx/FileDialog.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/win/LogBridge.h"
#include "platform/win/WndTable.h"
#include "platform/win/WinModal.h"

IMPLEMENT_DYNAMIC(CFileDialog, CCmdTarget)

namespace
{
// Not owned; set or cleared through AfxSetFileDialogResponder and read by every dialog.
CFileDialogResponder* g_responder = nullptr;
// Where the next dialog without a start folder opens: the last folder chosen.
QString g_lastFolder;
// The sentence of the box that says a typed name lies in a folder that does not exist;
// "%s" stands for the folder. The program sets it in its own language.
constexpr const wchar_t* kFolderMissingEnglish = L"The folder \"%s\" does not exist.";
CString g_folderMissingText = CString(kFolderMissingEnglish);
// A responder that keeps giving unusable answers is treated as cancelling,
// where a person would go on looking at the dialog.
constexpr int kResponderRounds = 8;
constexpr DWORD kDefaultFileBuffer = 260;

QString Q(const CString& s)
{
    return QString::fromWCharArray(s.GetString());
}

CString C(const QString& s)
{
    return CString(s.toStdWString());
}

// Reads description and pattern pairs: "Text|*.txt;*.log||" splits into Text, "*.txt;*.log" and
// two empty parts, giving one filter with two patterns. The empty pair ends the list, and an
// unpaired last part is ignored.
std::vector<FILE_DIALOG_FILTER> ParseFilters(const CString& filter)
{
    std::vector<FILE_DIALOG_FILTER> out;
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        FILE_DIALOG_FILTER f;
        f.description = C(parts[i]);
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            f.patterns.push_back(C(p.trimmed()));
        out.push_back(std::move(f));
    }
    return out;
}

// "jpg" from "jpg", ".jpg" or "*.jpg"; empty for "*" or "*.*".
QString PlainExtension(QString ext)
{
    // Leading stars and dots are stripped first, so "*.*" ends empty and "*.tx?" is refused for
    // its remaining wildcard.
    ext = ext.trimmed();
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        return {};
    return ext;
}

QWidget* WidgetOf(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? e->widget : nullptr;
}

// The toolkit's dialog, asking the file dialog's rules before it takes a name: a name it
// refuses leaves the dialog open, with the name still typed.
class CheckedFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    // True when the name (full path) under the filter (as shown) is refused.
    std::function<bool(const QString& name, const QString& filter)> refuses;

protected:
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // Only the first selected name is checked; returning without the base accept keeps the
        // dialog open.
        if (refuses && !chosen.isEmpty() && refuses(chosen.first(), selectedNameFilter()))
            return;
        QFileDialog::accept();
    }
};
} // namespace

void AfxSetFileDialogFolderMissingText(LPCTSTR lpszFormat)
{
    // Null or empty restores the English sentence.
    g_folderMissingText = CString(lpszFormat && *lpszFormat ? lpszFormat : kFolderMissingEnglish);
}

void AfxSetFileDialogResponder(CFileDialogResponder* responder)
{
    g_responder = responder;
}

struct CFileDialog::Verdict
{
    bool usable = false;
    bool askOverwrite = false;
    CString path;
    CString missingFolder; // set when the name lies in a folder that does not exist
};

// Only a missing folder is refused inside the toolkit dialog; other unusable names close it and
// are handled by DoModal's loop.
bool CFileDialog::RefuseMissingFolder(const CString& typed, DWORD filterIndex, const CString& folder) const
{
    const Verdict v = Check(typed, filterIndex, folder);
    if (v.missingFolder.IsEmpty())
        return false;
    TellMissingFolder(typed, v.missingFolder);
    return true;
}

void CFileDialog::TellMissingFolder(const CString& typed, const CString& missing) const
{
    // Asking again without a word would look as if the name had been lost.
    vantor::win::LogLibraryText(2, std::wstring(L"file dialog: the folder of \"") + typed.GetString() +
                                       L"\" does not exist: " + missing.GetString());
    CString text;
    // The folder is the format's single argument, so a text set through
    // AfxSetFileDialogFolderMissingText should hold one %s and no other conversion.
    text.Format(g_folderMissingText.GetString(), missing.GetString());
    if (g_responder)
        g_responder->Told(text);
    else
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL)
    : m_bOpen(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : L""),
      m_strProposed(lpszFileName ? lpszFileName : L""), m_strFilter(lpszFilter ? lpszFilter : L"")
{
    m_filters = ParseFilters(m_strFilter);
    for (const FILE_DIALOG_FILTER& f : m_filters) {
        const std::wstring desc = f.description.GetString();
        // Each filter adds its description, a NUL, its patterns joined by ';' and a NUL, and one
        // more NUL follows the last filter, the layout lpstrFilter expects.
        m_filterBuffer.insert(m_filterBuffer.end(), desc.begin(), desc.end());
        m_filterBuffer.push_back(0);
        std::wstring pats;
        for (const CString& p : f.patterns)
            pats += (pats.empty() ? L"" : L";") + std::wstring(p.GetString());
        m_filterBuffer.insert(m_filterBuffer.end(), pats.begin(), pats.end());
        m_filterBuffer.push_back(0);
    }
    m_filterBuffer.push_back(0);
    // dwSize counts only when it is larger than OPENFILENAME, and the buffer is never under 260
    // characters, so a dwSize of 0 gives 260.
    m_fileBuffer.assign(std::max<DWORD>(dwSize > sizeof(OPENFILENAME) ? dwSize : 0, kDefaultFileBuffer), 0);
    // Copying at most size - 1 characters keeps the last zero from assign, so a long proposed name
    // is cut short but stays terminated.
    std::wcsncpy(m_fileBuffer.data(), m_strProposed.GetString(), m_fileBuffer.size() - 1);
    m_hOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;

    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.hwndOwner = m_hOwner;
    // Without filters lpstrFilter is null, even though the buffer holds a lone zero.
    m_ofn.lpstrFilter = m_filters.empty() ? nullptr : m_filterBuffer.data();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

CFileDialog::~CFileDialog() = default;

CString CFileDialog::GetTitle() const
{
    return m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString(L"");
}

CString CFileDialog::GetStartFolder() const
{
    // The start folder is an existing lpstrInitialDir, then the folder of an absolute proposed
    // name if it exists, then the last folder chosen, then the home folder.
    if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) {
        const QFileInfo dir(QString::fromWCharArray(m_ofn.lpstrInitialDir));
        if (dir.isDir())
            return C(dir.absoluteFilePath());
    }
    const QFileInfo proposed(Q(m_strProposed));
    if (!m_strProposed.IsEmpty() && proposed.isAbsolute() && proposed.dir().exists())
        return C(proposed.dir().absolutePath());
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir())
        return C(g_lastFolder);
    return C(QDir::homePath());
}

CFileDialog::Verdict CFileDialog::Check(const CString& typed, DWORD filterIndex, const CString& folder) const
{
    Verdict v;
    // Typing report in /home/a under filter *.txt: saving gives /home/a/report.txt, while opening
    // keeps report when it exists and takes report.txt only when report is missing and report.txt
    // exists.
    const QString name = Q(typed).trimmed();
    if (name.isEmpty())
        return v;
    QFileInfo info(QDir(Q(folder)), name);
    // Unusable without missingFolder, so DoModal asks again without a message.
    if (info.isDir())
        return v; // a folder is where the dialog goes next, not an answer
    if (info.suffix().isEmpty()) {
        QString ext;
        if (filterIndex >= 1 && filterIndex <= m_filters.size() &&
            !m_filters[filterIndex - 1].patterns.empty())
            ext = PlainExtension(Q(m_filters[filterIndex - 1].patterns.front()));
        if (ext.isEmpty())
            ext = PlainExtension(Q(m_strDefExt));
        if (!ext.isEmpty()) {
            const QFileInfo withExt(info.absoluteFilePath() + QLatin1Char('.') + ext);
            // An open takes the name as typed when that file exists.
            if (!m_bOpen || (!info.exists() && withExt.exists()))
                info = withExt;
        }
    }
    // A name such as nosuch/x.txt whose parent folder is missing returns that folder, cleaned, for
    // the caller to report.
    if (!info.dir().exists()) {
        v.missingFolder = C(QDir::cleanPath(info.absolutePath()));
        return v;
    }
    // Checked again because the added extension can name a folder.
    if (info.isDir())
        return v;
    if (m_bOpen) {
        if (!info.isFile())
            return v;
    } else if (info.exists()) {
        if (!info.isFile())
            return v;
        // An existing save target is usable, and the replace question is asked only under
        // OFN_OVERWRITEPROMPT.
        v.askOverwrite = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
    }
    v.usable = true;
    v.path = C(QDir::cleanPath(info.absoluteFilePath()));
    return v;
}

INT_PTR CFileDialog::Ask(const CString& folder, CString& typed, DWORD& filterIndex)
{
    // With a responder no toolkit dialog is built, and the responder edits typed and filterIndex
    // directly.
    if (g_responder)
        return g_responder->Answer(*this, typed, filterIndex);
    CheckedFileDialog dialog(WidgetOf(m_hOwner), Q(GetTitle()), Q(folder));
    dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The replace question is ours, so it follows OFN_OVERWRITEPROMPT exactly.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    QStringList names;
    for (const FILE_DIALOG_FILTER& f : m_filters) {
        QStringList pats;
        for (const CString& p : f.patterns)
            pats << Q(p);
        // Each filter shows as its description with its patterns in brackets, and the same list
        // maps the chosen label back to its 1-based index.
        names << Q(f.description) + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        if (filterIndex >= 1 && filterIndex <= static_cast<DWORD>(names.size()))
            dialog.selectNameFilter(names[static_cast<qsizetype>(filterIndex - 1)]);
    }
    if (!typed.IsEmpty())
        dialog.selectFile(Q(typed));
    // Captures names and dialog by reference, which holds because the lambda runs only inside exec
    // below.
    dialog.refuses = [&](const QString& name, const QString& filter) {
        const qsizetype at = names.indexOf(filter);
        const DWORD index = at >= 0 ? static_cast<DWORD>(at + 1) : filterIndex;
        return RefuseMissingFolder(C(name), index, C(dialog.directory().absolutePath()));
    };
    // An exception out of the dialog counts as cancelling.
    try {
        if (dialog.exec() != QDialog::Accepted)
            return IDCANCEL;
    } catch (...) {
        return IDCANCEL;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return IDCANCEL;
    typed = C(chosen.first());
    const qsizetype at = names.indexOf(dialog.selectedNameFilter());
    if (at >= 0)
        filterIndex = static_cast<DWORD>(at + 1);
    return IDOK;
}

INT_PTR CFileDialog::DoModal()
{
    const CString folder = GetStartFolder();
    // Starts from lpstrFile so that a name the caller wrote into m_ofn is used; a filter index of
    // 0 becomes 1.
    CString typed = m_ofn.lpstrFile ? CString(m_ofn.lpstrFile) : m_strProposed;
    DWORD filterIndex = m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1;
    // Cleared first so the getters return empty after a cancel.
    m_strPath = CString(L"");
    const vantor::win::ModalLoopScope modal(m_hOwner);
    // Without a responder the loop lasts until an accept or a cancel, and each retry keeps the
    // typed name and filter.
    for (int round = 0; !g_responder || round < kResponderRounds; ++round) {
        if (Ask(folder, typed, filterIndex) != IDOK)
            return IDCANCEL;
        const Verdict v = Check(typed, filterIndex, folder);
        if (!v.usable) {
            if (!v.missingFolder.IsEmpty())
                TellMissingFolder(typed, v.missingFolder);
            continue;
        }
        if (v.askOverwrite) {
            BOOL replace = FALSE;
            // A responder decides alone; otherwise the box defaults to No, so Enter keeps the
            // existing file.
            if (g_responder)
                replace = g_responder->ConfirmOverwrite(v.path);
            else
                replace = QMessageBox::question(
                              WidgetOf(m_hOwner), Q(GetTitle()),
                              QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                  .arg(QFileInfo(Q(v.path)).fileName()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
            if (!replace)
                continue;
        }
        Accept(v.path, filterIndex);
        return IDOK;
    }
    return IDCANCEL;
}

void CFileDialog::Accept(const CString& path, DWORD filterIndex)
{
    m_strPath = path;
    m_ofn.nFilterIndex = filterIndex;
    const QFileInfo info(Q(path));
    g_lastFolder = info.absolutePath();
    const std::wstring full = path.GetString();
    // The path is copied only when it fits with its NUL, which needs nMaxFile to exceed its
    // length.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > full.size()) {
        std::wcscpy(m_ofn.lpstrFile, full.c_str());
        // Offsets for /home/a/r.txt: the name starts at 8, after the last slash, and the extension
        // at 10, after the dot. With no dot in the name, the extension offset is the length, which
        // points at the NUL.
        const size_t slash = full.rfind(L'/');
        const size_t name = slash == std::wstring::npos ? 0 : slash + 1;
        const size_t dot = full.rfind(L'.');
        m_ofn.nFileOffset = static_cast<WORD>(name);
        m_ofn.nFileExtension =
            static_cast<WORD>(dot != std::wstring::npos && dot > name ? dot + 1 : full.size());
    }
}

CString CFileDialog::GetPathName() const
{
    return m_strPath;
}

CString CFileDialog::GetFileName() const
{
    // These getters derive from m_strPath alone, so all of them are empty until a dialog is
    // accepted.
    return m_strPath.IsEmpty() ? CString(L"") : C(QFileInfo(Q(m_strPath)).fileName());
}

CString CFileDialog::GetFileExt() const
{
    return m_strPath.IsEmpty() ? CString(L"") : C(QFileInfo(Q(m_strPath)).suffix());
}

CString CFileDialog::GetFileTitle() const
{
    return m_strPath.IsEmpty() ? CString(L"") : C(QFileInfo(Q(m_strPath)).completeBaseName());
}

CString CFileDialog::GetFolderPath() const
{
    return m_strPath.IsEmpty() ? CString(L"") : C(QFileInfo(Q(m_strPath)).absolutePath());
}
