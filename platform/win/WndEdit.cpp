// The EDIT class on QLineEdit: read-only, password, digits only and a length
// limit, with EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS and EN_MAXTEXT to the parent.
// Its colours come from the parent's WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when
// read-only or disabled), asked before each paint.

#include <algorithm>
#include <climits>

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVariant>

#include "platform/win/GdiBridge.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// The limit of an edit that was never given one.
constexpr int kDefaultLimit = 30000;
// Names the property that holds the limit set by EM_LIMITTEXT; the widget's maxLength can exceed
// it, see ApplyLimit.
const char kLimitProperty[] = "vantor_limit";

int LimitOf(const QLineEdit* edit)
{
    const QVariant v = edit->property(kLimitProperty);
    // A widget without the property reads as having the default limit.
    return v.isValid() ? v.toInt() : kDefaultLimit;
}

// The limit stops typing only: text set by the program may be longer, so the
// widget's own limit grows to hold it and shrinks back as the text does.
void ApplyLimit(QLineEdit* edit, int textLength)
{
    // Example: with a limit of 10, program text of 25 characters gives a maxLength of 25; as the
    // user deletes down to 20, textChanged lowers it to 20, and it keeps following the text down
    // until it reaches 10.
    const int wanted = std::max(LimitOf(edit), textLength);
    if (edit->maxLength() != wanted)
        edit->setMaxLength(wanted);
}

void Notify(HWND hwnd, WORD code)
{
    WndEntry* e = Lookup(hwnd);
    // Only child windows notify, through WM_COMMAND to their parent, with the control id in the
    // low word and the code in the high word.
    if (!e || !(e->style & WS_CHILD))
        return;
    SendMessage(e->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->id), code),
                reinterpret_cast<LPARAM>(hwnd));
}

class EditWidget : public QLineEdit
{
public:
    EditWidget(HWND hwnd, QWidget* parent) : QLineEdit(parent), m_hwnd(hwnd) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        WndEntry* e = Lookup(m_hwnd);
        if (e) {
            // Read-only or disabled edits ask as static controls, so the parent can colour them
            // differently.
            const bool asStatic = isReadOnly() || !isEnabled();
            const ControlColors colors =
                AskControlColors(m_hwnd, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
            QPalette pal = palette();
            pal.setColor(QPalette::Text, colors.text);
            if (colors.haveBrush)
                pal.setBrush(QPalette::Base, colors.brush);
            // The palette is reassigned only when the parent's answer actually changed it.
            if (pal != palette())
                setPalette(pal);
        }
        QLineEdit::paintEvent(event);
    }

private:
    HWND m_hwnd;
};

QWidget* MakeEdit(HWND hwnd, DWORD style, QWidget* parent)
{
    WndEntry* e = Lookup(hwnd);
    auto* edit = new EditWidget(hwnd, parent);
    // Gives the edit a frame for WS_BORDER or WS_EX_CLIENTEDGE; when e is null, only the style
    // counts.
    edit->setFrame((style & WS_BORDER) != 0 || (e && (e->exStyle & WS_EX_CLIENTEDGE)));
    edit->setProperty(kLimitProperty, kDefaultLimit);
    if (e) {
        // The limit is raised before setText, because setText would cut any text longer than
        // maxLength.
        ApplyLimit(edit, static_cast<int>(e->text.size()));
        edit->setText(QString::fromStdWString(e->text));
    }
    edit->setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    // The validator lets only ASCII digits through; an empty text is still allowed.
    if (style & ES_NUMBER)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (style & ES_CENTER)
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFocusPolicy(Qt::StrongFocus);
    // Connected after the initial setText, so creating the edit sends no EN_CHANGE; later
    // program-set text with a new value does pass here and sends one.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd, edit](const QString& text) {
        // ApplyLimit runs first, so maxLength follows the text down as it shrinks.
        ApplyLimit(edit, static_cast<int>(text.size()));
        if (WndEntry* entry = Lookup(hwnd)) {
            entry->text = text.toStdWString();
            Notify(hwnd, EN_CHANGE);
        }
    });
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [hwnd, edit] {
        // A rejection by the ES_NUMBER validator while there is still room sends nothing; only an
        // edit that is full reports EN_MAXTEXT.
        if (edit->text().size() >= LimitOf(edit))
            Notify(hwnd, EN_MAXTEXT);
    });
    return edit;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return 0;
    auto* edit = static_cast<QLineEdit*>(e->widget);
    switch (message) {
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        // A null text clears the edit.
        e->text = text ? text : L"";
        const QString value = QString::fromStdWString(e->text);
        ApplyLimit(edit, static_cast<int>(value.size()));
        // The text is set only when it differs, so identical text raises no EN_CHANGE.
        if (edit->text() != value)
            edit->setText(value);
        edit->setModified(false);
        return TRUE;
    }
    case EM_LIMITTEXT:
        // Zero, or a value too large for an int, means no practical limit and is stored as
        // INT_MAX.
        edit->setProperty(kLimitProperty,
                          wParam == 0 || wParam > INT_MAX ? INT_MAX : static_cast<int>(wParam));
        ApplyLimit(edit, static_cast<int>(edit->text().size()));
        return 0;
    case EM_GETLIMITTEXT:
        return LimitOf(edit);
    case EM_SETREADONLY:
        edit->setReadOnly(wParam != 0);
        // The style bit is kept in step with the widget, so later reads of the style see the
        // change.
        e->style = wParam ? (e->style | ES_READONLY) : (e->style & ~ES_READONLY);
        // The repaint asks the parent for colours again, now as a static control or as an edit.
        edit->update();
        return TRUE;
    case EM_SETPASSWORDCHAR:
        // Only whether wParam is zero matters; the character itself is not used.
        edit->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        return 0;
    case EM_SETSEL: {
        const int length = static_cast<int>(edit->text().size());
        int start = static_cast<int>(static_cast<LONG>(wParam));
        int end = static_cast<int>(static_cast<LONG>(lParam));
        // A negative start removes the selection and leaves the caret where it is.
        if (start < 0) {
            edit->deselect();
            return 0;
        }
        // Example on "hello" (length 5): EM_SETSEL(4, 1) swaps the ends to 1 and 4 and selects 3
        // characters; an end of -1 or 9 becomes 5.
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        if (end < start)
            std::swap(start, end);
        edit->setSelection(start, end - start);
        return 0;
    }
    case EM_GETSEL: {
        // Without a selection, both ends report the caret position.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // Each half holds 16 bits, so positions above 65535 are cut in the return value; the DWORD
        // outputs keep them whole.
        return MAKELONG(start, end);
    }
    case EM_REPLACESEL:
        edit->insert(QString::fromWCharArray(reinterpret_cast<const wchar_t*>(lParam)));
        return 0;
    case EM_GETMODIFY:
        return edit->isModified();
    case EM_SETMODIFY:
        edit->setModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        // A single-line edit always reports one line.
        return 1;
    case WM_SETFONT:
        return SetControlFont(hwnd, edit, wParam, lParam);
    case WM_GETDLGCODE:
        // Without DLGC_WANTTAB or DLGC_WANTMESSAGE, the edit does not claim Tab or Enter from the
        // dialog.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_CONTEXTMENU:
        // The menu comes from Qt through the right-button input passed on below; returning 0 keeps
        // DefWindowProc out of it.
        return 0;
    default:
        // The edit's own menu and selection also take the right button.
        if (IsWidgetInput(message) || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
            PassCurrentEventToQt(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

namespace vantor::win
{
WndClassInfo EditClass()
{
    // CS_DBLCLKS makes a second quick click arrive as WM_LBUTTONDBLCLK rather than as another
    // button-down.
    return {.name = L"EDIT",
            .style = CS_DBLCLKS | CS_PARENTDC,
            .proc = &EditProc,
            .cursor = LoadCursor(nullptr, IDC_IBEAM),
            .makeWidget = &MakeEdit};
}
} // namespace vantor::win
