// The COMBOBOX class on QComboBox. Each item keeps its value as item data;
// CBN_SELCHANGE goes to the parent only when the user changes the selection,
// never for CB_SETCURSEL. The window text follows the selected item.

#include <optional>

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// Sends WM_COMMAND to the parent with the control id in the low word and the code in the high
// word, so the id is cut to 16 bits; a combo without WS_CHILD, or a handle no longer in the table,
// notifies nobody.
void Notify(HWND hwnd, int code)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !(e->style & WS_CHILD))
        return;
    SendMessage(e->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->id), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(hwnd));
}

// Keeps its handle so that Qt's signals and popup calls can be turned into notifications to the
// parent; the quiet flag silences CBN_SELCHANGE and the dropped flag pairs each CBN_DROPDOWN with
// one CBN_CLOSEUP.
class ComboWidget : public QComboBox
{
public:
    ComboWidget(HWND hwnd, QWidget* parent) : QComboBox(parent), m_hwnd(hwnd) {}

    // Program changes of the list or the selection tell the parent nothing.
    template <typename F> auto Quietly(F&& change)
    {
        // The earlier value is restored rather than cleared, so a quiet change made inside another
        // one leaves the outer change still quiet.
        const bool was = m_quiet;
        m_quiet = true;
        auto result = change();
        m_quiet = was;
        // The window text is taken from the current item after every program change, whether or
        // not that change raised a Qt signal.
        SyncText();
        return result;
    }

    bool IsQuiet() const { return m_quiet; }

    void SyncText()
    {
        if (WndEntry* e = Lookup(m_hwnd))
            e->text = currentText().toStdWString();
    }

    void showPopup() override
    {
        // Sent before Qt opens the list, so a parent that fills the items on CBN_DROPDOWN has them
        // in place when the list appears.
        Notify(m_hwnd, CBN_DROPDOWN);
        m_dropped = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // hidePopup can run without an open list (CB_SHOWDROPDOWN with FALSE, for one); only a
        // list opened through showPopup reports CBN_CLOSEUP, and only once.
        if (m_dropped) {
            m_dropped = false;
            Notify(m_hwnd, CBN_CLOSEUP);
        }
    }
    bool IsDropped() const { return m_dropped; }

private:
    HWND m_hwnd;
    bool m_quiet = false;
    bool m_dropped = false;
};

QWidget* MakeCombo(HWND hwnd, DWORD style, QWidget* parent)
{
    auto* combo = new ComboWidget(hwnd, parent);
    // The low two style bits choose the kind: CBS_DROPDOWN and CBS_SIMPLE get an edit field, any
    // other kind shows only its items.
    const DWORD kind = style & 0x3;
    combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // Return in the edit field does not add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setCurrentIndex(-1);
    // Every index change updates the window text, but only a change made outside Quietly, that is
    // by the user, tells the parent.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [hwnd, combo](int) {
        combo->SyncText();
        if (!combo->IsQuiet())
            Notify(hwnd, CBN_SELCHANGE);
    });
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo, [hwnd, combo](const QString&) {
            combo->SyncText();
            Notify(hwnd, CBN_EDITCHANGE);
        });
    return combo;
}

bool ValidIndex(const QComboBox* combo, WPARAM index)
{
    // The index is cast to int first, so a WPARAM of (WPARAM)-1 becomes -1 and is refused.
    return static_cast<int>(index) >= 0 && static_cast<int>(index) < combo->count();
}

// Searches the items after start, wrapping round, for one whose text equals
// (exact) or begins with the text, without regard to case.
int Find(const QComboBox* combo, WPARAM start, LPARAM lParam, bool exact)
{
    const auto* text = reinterpret_cast<const wchar_t*>(lParam);
    const int count = combo->count();
    if (!text || count == 0)
        return CB_ERR;
    const QString wanted = QString::fromWCharArray(text);
    int from = static_cast<int>(start);
    // Any start outside the list searches from the first item. With 3 items and start 1 the order
    // is 2, 0, 1; with start -1 it is 0, 1, 2.
    if (from < -1 || from >= count)
        from = -1;
    for (int step = 1; step <= count; ++step) {
        const int i = (from + step) % count;
        const QString item = combo->itemText(i);
        if (exact ? item.compare(wanted, Qt::CaseInsensitive) == 0
                  : item.startsWith(wanted, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}

// Where a sorted combo puts a new text: after every item that sorts before or equal to it.
int SortedPosition(const QComboBox* combo, const QString& text)
{
    int i = 0;
    // Because equal texts are passed over, a new item goes after its equals. For example, with
    // items "apple" and "Cherry", adding "banana" gives 1 and adding "APPLE" also gives 1.
    while (i < combo->count() && combo->itemText(i).compare(text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// The list: adding, removing, finding and selecting items and their values.
std::optional<LRESULT> ComboListMessage(HWND hwnd, WndEntry* e, ComboWidget* combo, UINT message,
                                        WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        // A null text is stored as an empty item.
        const QString value = QString::fromWCharArray(text ? text : L"");
        int at = combo->count();
        if (message == CB_ADDSTRING) {
            if (e->style & CBS_SORT)
                at = SortedPosition(combo, value);
        } else if (static_cast<int>(wParam) != -1) {
            if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) > combo->count())
                return CB_ERR;
            at = static_cast<int>(wParam);
        }
        return combo->Quietly([&] {
            // Qt selects the first item put into an empty list; the control selects nothing.
            const int selected = combo->currentIndex();
            // Every new item starts with 0 as its value.
            combo->insertItem(at, value, QVariant(qlonglong(0)));
            if (selected < 0)
                combo->setCurrentIndex(-1);
            return at;
        });
    }
    case CB_DELETESTRING:
        if (!ValidIndex(combo, wParam))
            return CB_ERR;
        return combo->Quietly([&] {
            // Removing the selected item leaves nothing selected, not its neighbour.
            const bool wasSelected = combo->currentIndex() == static_cast<int>(wParam);
            combo->removeItem(static_cast<int>(wParam));
            if (wasSelected)
                combo->setCurrentIndex(-1);
            // The answer is the number of items left.
            return combo->count();
        });
    case CB_RESETCONTENT:
        combo->Quietly([&] {
            combo->clear();
            return 0;
        });
        // Clearing moves the index to -1 quietly, so the parent hears nothing and the window text
        // becomes empty.
        return CB_OKAY;
    case CB_GETCOUNT:
        return combo->count();
    case CB_GETCURSEL:
        return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL: {
        // An index outside the list clears the selection and reports CB_ERR.
        const bool valid = ValidIndex(combo, wParam);
        combo->Quietly([&] {
            combo->setCurrentIndex(valid ? static_cast<int>(wParam) : -1);
            return 0;
        });
        return valid ? static_cast<LRESULT>(wParam) : CB_ERR;
    }
    case CB_GETLBTEXTLEN:
        if (!ValidIndex(combo, wParam))
            return CB_ERR;
        // The length excludes the terminating null, the same count that CB_GETLBTEXT copies and
        // returns.
        return static_cast<LRESULT>(combo->itemText(static_cast<int>(wParam)).toStdWString().size());
    case CB_GETLBTEXT: {
        if (!ValidIndex(combo, wParam) || !lParam)
            return CB_ERR;
        const std::wstring text = combo->itemText(static_cast<int>(wParam)).toStdWString();
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        // The caller's buffer receives the characters and then a terminating null; the return
        // value counts the characters only.
        text.copy(out, text.size());
        out[text.size()] = L'\0';
        return static_cast<LRESULT>(text.size());
    }
    case CB_SETITEMDATA:
        if (!ValidIndex(combo, wParam))
            return CB_ERR;
        // The value is stored as a qlonglong, so the whole LPARAM survives the round trip to
        // CB_GETITEMDATA.
        combo->setItemData(static_cast<int>(wParam), QVariant(qlonglong(lParam)));
        return TRUE;
    case CB_GETITEMDATA:
        if (!ValidIndex(combo, wParam))
            return CB_ERR;
        return static_cast<LRESULT>(combo->itemData(static_cast<int>(wParam)).toLongLong());
    case CB_FINDSTRING:
        return Find(combo, wParam, lParam, false);
    case CB_FINDSTRINGEXACT:
        return Find(combo, wParam, lParam, true);
    case CB_SELECTSTRING: {
        // The search matches by prefix from after wParam. When nothing matches, the selection is
        // left as it was and CB_ERR is returned.
        const int found = Find(combo, wParam, lParam, false);
        if (found != CB_ERR)
            combo->Quietly([&] {
                combo->setCurrentIndex(found);
                return 0;
            });
        return found;
    }
    default:
        return std::nullopt;
    }
}

// The drop-down and the edit field.
std::optional<LRESULT> ComboFieldMessage(HWND hwnd, WndEntry* e, ComboWidget* combo, UINT message,
                                         WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_SHOWDROPDOWN:
        // These calls go through the overrides, so a drop-down opened or closed by the program
        // also sends CBN_DROPDOWN and CBN_CLOSEUP.
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return combo->IsDropped() ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (QLineEdit* edit = combo->lineEdit())
            edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return combo->lineEdit() ? TRUE : CB_ERR;
    case WM_SETTEXT: {
        // A drop-down list shows only its items: a text that is none of them is refused.
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        const QString value = QString::fromWCharArray(text ? text : L"");
        if (QLineEdit* edit = combo->lineEdit()) {
            edit->setText(value);
            // The text is stored here because setText raises no textEdited, and the
            // currentIndexChanged path does not run.
            e->text = value.toStdWString();
            return TRUE;
        }
        // MatchFixedString compares whole texts without regard to case.
        const int found = combo->findText(value, Qt::MatchFixedString);
        if (found < 0)
            return CB_ERR;
        combo->Quietly([&] {
            combo->setCurrentIndex(found);
            return 0;
        });
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

// Font, dialog keys and focus.
std::optional<LRESULT> ComboWindowMessage(HWND hwnd, WndEntry* e, ComboWidget* combo, UINT message,
                                          WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        return SetControlFont(hwnd, combo, wParam, lParam);
    case WM_GETDLGCODE:
        // The control keeps arrow keys and characters, so the dialog does not use them to move
        // between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, CBN_KILLFOCUS);
        return 0;
    default:
        return std::nullopt;
    }
}

// The three handlers are tried in turn, and the first to return a value answers the message; input
// that none of them answers goes to Qt, and anything else goes to DefWindowProc.
LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return 0;
    // The cast holds because this procedure is paired with MakeCombo in ComboBoxClass, so the
    // widget is always a ComboWidget.
    auto* combo = static_cast<ComboWidget*>(e->widget);
    for (auto handler : {&ComboListMessage, &ComboFieldMessage, &ComboWindowMessage})
        if (const std::optional<LRESULT> result = handler(hwnd, e, combo, message, wParam, lParam))
            return *result;
    if (IsWidgetInput(message)) {
        PassCurrentEventToQt(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
} // namespace

namespace vantor::win
{
WndClassInfo ComboBoxClass()
{
    // The class pairs the procedure with the widget factory that CreateWindowEx calls for a
    // built-in class.
    return {
        .name = WC_COMBOBOX, .style = CS_DBLCLKS | CS_PARENTDC, .proc = &ComboProc, .makeWidget = &MakeCombo};
}
} // namespace vantor::win
