// The multi-line EDIT (ES_MULTILINE) and the rich edit classes on
// QPlainTextEdit. Words wrap at the control's width unless ES_AUTOHSCROLL or
// WS_HSCROLL asks for long lines; WS_VSCROLL gives a vertical scroll bar.
// Enter starts a new line only with ES_WANTRETURN; otherwise a dialog takes
// it for its default button. The text reads and writes with CR LF breaks.

#include "platform/win/WndEditMulti.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <mutex>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/win/WinEditLines.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// As in the single-line edit, only child windows notify their parent, with the id in the low word
// and the code in the high word.
void Notify(HWND hwnd, WORD code)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !(e->style & WS_CHILD))
        return;
    SendMessage(e->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->id), code),
                reinterpret_cast<LPARAM>(hwnd));
}

QString FromWindows(const wchar_t* text)
{
    // CR LF pairs are replaced first; replacing lone CRs first would turn "a\r\nb" into "a\n\nb",
    // which is two breaks.
    QString s = QString::fromWCharArray(text ? text : L"");
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

std::wstring ToWindows(QString s)
{
    // Every LF becomes CR LF, so "a\rb" set in is read back as "a\r\nb".
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s.toStdWString();
}

// One shown line: where it starts in the widget's text (breaks as one
// character) and its characters, without the paragraph's break.
struct ShownLine
{
    // The position in the widget's text where the row begins.
    int start;
    // The row's characters only.
    QString text;
};

class MultiEdit : public QPlainTextEdit
{
public:
    // The style is kept for the Enter handling and for WM_GETDLGCODE.
    MultiEdit(HWND hwnd, DWORD style, QWidget* parent) : QPlainTextEdit(parent), m_hwnd(hwnd), m_style(style)
    {
    }

    DWORD Style() const { return m_style; }

    std::vector<ShownLine> Lines()
    {
        // A widget not yet shown has not taken its size: lay it out for the size it has.
        if (testAttribute(Qt::WA_PendingResizeEvent)) {
            // The pending flag is cleared afterwards, so the same resize is not sent a second
            // time.
            QResizeEvent resize(size(), QSize());
            QCoreApplication::sendEvent(this, &resize);
            setAttribute(Qt::WA_PendingResizeEvent, false);
        }
        // ensureBlockLayout lays out any block the document layout has not reached yet, so every
        // block has its rows.
        auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
        std::vector<ShownLine> out;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (layout)
                layout->ensureBlockLayout(block);
            const QTextLayout* tl = block.layout();
            const QString text = block.text();
            const int lines = tl ? tl->lineCount() : 0;
            // A block with no rows, as when no layout was found, still counts as one row holding
            // all its text.
            if (lines == 0) {
                out.push_back({block.position(), text});
                continue;
            }
            for (int i = 0; i < lines; ++i) {
                const QTextLine line = tl->lineAt(i);
                // A row starts at the block's position plus its offset within the block; e.g. a
                // block at 12 that wraps after 8 characters gives rows starting at 12 and 20.
                out.push_back(
                    {block.position() + line.textStart(), text.mid(line.textStart(), line.textLength())});
            }
        }
        return out;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (Lookup(m_hwnd)) {
            // As in the single-line edit: a read-only or disabled edit asks as a static control,
            // and the palette is set only when it changes.
            const bool asStatic = isReadOnly() || !isEnabled();
            const ControlColors colors =
                AskControlColors(m_hwnd, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
            QPalette pal = palette();
            pal.setColor(QPalette::Text, colors.text);
            if (colors.haveBrush)
                pal.setBrush(QPalette::Base, colors.brush);
            if (pal != palette())
                setPalette(pal);
        }
        QPlainTextEdit::paintEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Without ES_WANTRETURN Enter belongs to the dialog, not to the text.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Ctrl+Enter still reaches the widget even without ES_WANTRETURN; an ignored event goes on
        // to the parent widgets.
        if (enter && !(m_style & ES_WANTRETURN) && !(event->modifiers() & Qt::ControlModifier)) {
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    HWND m_hwnd;
    DWORD m_style;
};

MultiEdit* EditOf(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    // Null when the window is unknown or its widget is not a MultiEdit.
    return e ? dynamic_cast<MultiEdit*>(e->widget) : nullptr;
}

// Positions between the widget's text (breaks as one character) and the
// Windows text (breaks as CR LF).
int ToWindowsIndex(const QString& text, int pos)
{
    pos = std::clamp(pos, 0, static_cast<int>(text.size()));
    // Each LF before pos adds one; e.g. "ab\ncd" at pos 4 ('d') gives 5, which is the index of 'd'
    // in "ab\r\ncd".
    return pos + static_cast<int>(QStringView(text).left(pos).count(QLatin1Char('\n')));
}

int FromWindowsIndex(const QString& text, int index)
{
    // Walks the text until the Windows count reaches index; on "ab\ncd", index 5 gives 4, and
    // index 3, inside the CR LF pair, gives 3, the start of the next line; an index past the end
    // gives the text length.
    int windows = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (windows >= index)
            return i;
        windows += text[i] == QLatin1Char('\n') ? 2 : 1;
    }
    return static_cast<int>(text.size());
}

int LineOfPosition(const std::vector<ShownLine>& lines, int pos)
{
    // The last row starting at or before pos wins, so a position on a wrap point belongs to the
    // later row; with no rows the result is 0.
    int found = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= pos)
            found = static_cast<int>(i);
    return found;
}

LRESULT GetLine(MultiEdit* edit, WPARAM line, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    if (!buffer)
        return 0;
    // The first WORD of the buffer holds its capacity in characters; the copy then overwrites it.
    const int size = *reinterpret_cast<const WORD*>(buffer);
    const std::vector<ShownLine> lines = edit->Lines();
    // line counts shown rows, not paragraphs; an unknown row or a zero capacity gives 0.
    if (line >= lines.size() || size <= 0)
        return 0;
    const std::wstring text = lines[line].text.toStdWString();
    const size_t n = std::min(text.size(), static_cast<size_t>(size));
    // No terminator is written; the return value is the number of characters copied.
    std::wmemcpy(buffer, text.data(), n);
    return static_cast<LRESULT>(n);
}

LRESULT SetSel(MultiEdit* edit, WPARAM wParam, LPARAM lParam)
{
    const QString text = edit->toPlainText();
    QTextCursor cursor = edit->textCursor();
    const int start = static_cast<int>(static_cast<LONG>(wParam));
    int end = static_cast<int>(static_cast<LONG>(lParam));
    if (start < 0) {
        cursor.clearSelection();
        edit->setTextCursor(cursor);
        return 0;
    }
    // A negative end selects to the end of the text, because INT_MAX maps to the text length.
    if (end < 0)
        end = INT_MAX;
    // The anchor goes at start and the caret at end, so a start past end selects backwards, with
    // the caret at end.
    cursor.setPosition(FromWindowsIndex(text, start));
    cursor.setPosition(FromWindowsIndex(text, end), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    return 0;
}

LRESULT GetSel(MultiEdit* edit, WPARAM wParam, LPARAM lParam)
{
    const QString text = edit->toPlainText();
    const QTextCursor cursor = edit->textCursor();
    // Both ends count each line break as two characters.
    const int start = ToWindowsIndex(text, cursor.selectionStart());
    const int end = ToWindowsIndex(text, cursor.selectionEnd());
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
    // As in the single-line edit, each half of the return value holds 16 bits.
    return MAKELONG(start, end);
}

LRESULT LineMessage(MultiEdit* edit, UINT message, WPARAM wParam)
{
    // The rows are laid out again for every message.
    const std::vector<ShownLine> lines = edit->Lines();
    const QString text = edit->toPlainText();
    const int caretLine = LineOfPosition(lines, edit->textCursor().position());
    switch (message) {
    case EM_GETLINECOUNT:
        // Reports at least one line, even for an empty edit.
        return static_cast<LRESULT>(std::max<size_t>(lines.size(), 1));
    case EM_LINEINDEX: {
        // -1 means the caret's row; a row past the last one gives -1.
        const int line =
            static_cast<int>(static_cast<LONG>(wParam)) < 0 ? caretLine : static_cast<int>(wParam);
        if (line >= static_cast<int>(lines.size()))
            return -1;
        return ToWindowsIndex(text, lines[static_cast<size_t>(line)].start);
    }
    case EM_LINELENGTH: {
        const int index = static_cast<int>(static_cast<LONG>(wParam));
        // wParam here is a character index, not a row, and -1 means the caret's row; the length is
        // in widget characters and excludes the break.
        const int line = index < 0 ? caretLine : LineOfPosition(lines, FromWindowsIndex(text, index));
        return lines.empty() ? 0 : static_cast<LRESULT>(lines[static_cast<size_t>(line)].text.size());
    }
    case EM_LINEFROMCHAR: {
        const int index = static_cast<int>(static_cast<LONG>(wParam));
        // -1 gives the caret's row.
        return index < 0 ? caretLine : LineOfPosition(lines, FromWindowsIndex(text, index));
    }
    case EM_GETFIRSTVISIBLELINE: {
        // The character nearest the viewport's top-left corner decides the first visible row.
        const QTextCursor top = edit->cursorForPosition(QPoint(1, 1));
        return LineOfPosition(lines, top.position());
    }
    default:
        return 0;
    }
}

LRESULT TextMessage(HWND hwnd, MultiEdit* edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        // Line breaks of any form are normalised before anything else is done.
        const QString value = FromWindows(reinterpret_cast<const wchar_t*>(lParam));
        if (WndEntry* e = Lookup(hwnd))
            e->text = ToWindows(value);
        if (edit->toPlainText() != value)
            edit->setPlainText(value);
        // The flag is cleared after setting the text, so program-set text never counts as a user
        // change.
        edit->document()->setModified(false);
        return TRUE;
    }
    case EM_REPLACESEL:
        // Replaces the selection, or inserts at the caret, with line breaks normalised.
        edit->insertPlainText(FromWindows(reinterpret_cast<const wchar_t*>(lParam)));
        return 0;
    case EM_SETREADONLY:
        edit->setReadOnly(wParam != 0);
        // The style bit is kept in step with the widget, as in the single-line edit.
        if (WndEntry* e = Lookup(hwnd))
            e->style = wParam ? (e->style | ES_READONLY) : (e->style & ~ES_READONLY);
        return TRUE;
    case EM_GETMODIFY:
        return edit->document()->isModified();
    case EM_SETMODIFY:
        edit->document()->setModified(wParam != 0);
        return 0;
    case EM_SCROLLCARET:
        edit->ensureCursorVisible();
        return TRUE;
    case EM_LINESCROLL:
        // Only lParam, the vertical amount, is used; it is added to the scroll bar's current
        // value.
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->value() + static_cast<int>(lParam));
        return TRUE;
    default:
        return 0;
    }
}
} // namespace

namespace vantor::win
{
bool IsMultiLineEdit(const QWidget* widget)
{
    // Tells widgets made here apart from any other widget.
    return dynamic_cast<const MultiEdit*>(widget) != nullptr;
}

QWidget* MakeMultiLineEdit(HWND hwnd, DWORD style, QWidget* parent)
{
    WndEntry* e = Lookup(hwnd);
    auto* edit = new MultiEdit(hwnd, style, parent);
    // The edit has no frame unless WS_BORDER or WS_EX_CLIENTEDGE asks for one.
    if (!((style & WS_BORDER) || (e && (e->exStyle & WS_EX_CLIENTEDGE))))
        edit->setFrameShape(QFrame::NoFrame);
    const bool wrap = !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // As the desktop's edit does: at word ends, and inside a word longer than the line.
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Scroll bars are fixed by the style: always shown or never shown, not shown only when needed.
    edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setReadOnly((style & ES_READONLY) != 0);
    // Tab moves the focus instead of inserting a tab character.
    edit->setTabChangesFocus(true);
    edit->setFocusPolicy(Qt::StrongFocus);
    if (e) {
        edit->setPlainText(FromWindows(e->text.c_str()));
        // The entry is rewritten in the CR LF form the widget gives back, so the textChanged
        // comparison starts from the same text; this runs before the connect, so creation sends no
        // EN_CHANGE.
        e->text = ToWindows(edit->toPlainText());
    }
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [hwnd, edit] {
        WndEntry* entry = Lookup(hwnd);
        if (!entry)
            return;
        std::wstring now = ToWindows(edit->toPlainText());
        // A change that leaves the Windows text as it was sends no EN_CHANGE.
        if (now == entry->text)
            return;
        entry->text = std::move(now);
        Notify(hwnd, EN_CHANGE);
    });
    return edit;
}

LRESULT MultiLineEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MultiEdit* edit = EditOf(hwnd);
    // A window whose widget is not a MultiEdit gets the default handling for every message.
    if (!edit)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETREADONLY:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_SCROLLCARET:
    case EM_LINESCROLL:
        return TextMessage(hwnd, edit, message, wParam, lParam);
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE:
        return LineMessage(edit, message, wParam);
    case EM_GETLINE:
        return GetLine(edit, wParam, lParam);
    case EM_SETSEL:
        return SetSel(edit, wParam, lParam);
    case EM_GETSEL:
        return GetSel(edit, wParam, lParam);
    // The limit and the password character are ignored here, and the limit reads back as INT_MAX.
    case EM_LIMITTEXT:
    case EM_SETPASSWORDCHAR:
        return 0;
    case EM_GETLIMITTEXT:
        return INT_MAX;
    case WM_SETFONT:
        return SetControlFont(hwnd, edit, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // Enter is claimed from the dialog only with ES_WANTRETURN, matching keyPressEvent; both
        // the key-down and the character message count.
        if (msg && (edit->Style() & ES_WANTRETURN) &&
            ((msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
             (msg->message == WM_CHAR && msg->wParam == L'\r')))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETFOCUS:
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    // As in the single-line edit, the menu comes from Qt through the right button.
    case WM_CONTEXTMENU:
        return 0;
    default:
        if (IsWidgetInput(message) || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
            PassCurrentEventToQt(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void RegisterRichEditClasses()
{
    static std::once_flag once;
    // The four names are registered only once, however often and from however many threads this is
    // called; all of them share the multi-line procedure and widget.
    std::call_once(once, [] {
        for (const wchar_t* name : {RICHEDIT_CLASSW, MSFTEDIT_CLASS, L"RichEdit20A", L"RICHEDIT"}) {
            WndClassInfo info;
            info.name = name;
            info.style = CS_DBLCLKS;
            info.proc = &MultiLineEditProc;
            info.cursor = LoadCursor(nullptr, IDC_IBEAM);
            info.makeWidget = &MakeMultiLineEdit;
            AddClass(info);
        }
    });
}
} // namespace vantor::win
