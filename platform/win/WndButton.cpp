// The BUTTON class: push buttons, check boxes, radio buttons and group boxes
// on Qt's button widgets. Owner-drawn buttons keep the push button's input and
// paint through WM_DRAWITEM to the parent.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/win/GdiBridge.h"
#include "platform/win/MsgQueue.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
DWORD TypeOf(DWORD style)
{
    return style & BS_TYPEMASK;
}

bool IsCheck(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsAuto(DWORD type)
{
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

void Notify(HWND hwnd, WORD code)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !(e->style & WS_CHILD))
        return;
    SendMessage(e->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->id), code),
                reinterpret_cast<LPARAM>(hwnd));
}

UINT GetCheck(QWidget* w)
{
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->checkState() == Qt::Checked            ? BST_CHECKED
               : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                             : BST_UNCHECKED;
    if (auto* radio = qobject_cast<QRadioButton*>(w))
        return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void SetCheck(QWidget* w, UINT state)
{
    const QSignalBlocker block(w);
    if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setCheckState(state == BST_CHECKED                                ? Qt::Checked
                             : state == BST_INDETERMINATE && check->isTristate() ? Qt::PartiallyChecked
                                                                                 : Qt::Unchecked);
    else if (auto* radio = qobject_cast<QRadioButton*>(w))
        radio->setChecked(state == BST_CHECKED);
}

// An automatic radio button clears the others of its group.
void ClearGroup(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd;
         h = GetNextDlgGroupItem(parent, h, FALSE)) {
        WndEntry* o = Lookup(h);
        if (o && o->cls && o->cls->name == L"BUTTON" && TypeOf(o->style) == BS_AUTORADIOBUTTON)
            SetCheck(o->widget, BST_UNCHECKED);
    }
}

void OnClicked(HWND hwnd, UINT before)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return;
    const DWORD type = TypeOf(e->style);
    if (IsRadio(type)) {
        // A click checks a radio button; it never unchecks it.
        SetCheck(e->widget, type == BS_AUTORADIOBUTTON ? BST_CHECKED : before);
        if (type == BS_AUTORADIOBUTTON)
            ClearGroup(hwnd);
    } else if (IsCheck(type) && !IsAuto(type))
        SetCheck(e->widget, before);
    Notify(hwnd, BN_CLICKED);
}

// A group box as the desktop draws one: the frame's top edge runs through the middle of
// the caption's line and breaks where the caption stands, so the controls that a template
// places a little below the group's top stand inside the frame.
class GroupFrame : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int kCaptionLeft = 6;
        constexpr int kCaptionPad = 2;
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QString text = title();
        QRect caption;
        if (!text.isEmpty())
            caption =
                QRect(kCaptionLeft, 0, metrics.horizontalAdvance(text) + 2 * kCaptionPad, metrics.height());
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, metrics.height() / 2, -1, -1));
        painter.setClipping(false);
        if (!text.isEmpty())
            style()->drawItemText(&painter, caption.adjusted(kCaptionPad, 0, -kCaptionPad, 0),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                                  !testAttribute(Qt::WA_ForceDisabled), text, QPalette::WindowText);
    }
};

QWidget* MakeButton(HWND hwnd, DWORD style, QWidget* parent)
{
    WndEntry* e = Lookup(hwnd);
    const QString text = QString::fromStdWString(e ? e->text : std::wstring());
    const DWORD type = TypeOf(style);
    QAbstractButton* button = nullptr;
    if (type == BS_GROUPBOX) {
        auto* group = new GroupFrame(text, parent);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    if (IsCheck(type)) {
        auto* check = new QCheckBox(text, parent);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = check;
    } else if (IsRadio(type)) {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false);
        button = radio;
    } else {
        auto* push = new QPushButton(text, parent);
        push->setAutoDefault(false);
        button = push;
    }
    button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    auto before = std::make_shared<UINT>(BST_UNCHECKED);
    QObject::connect(button, &QAbstractButton::pressed, button,
                     [button, before] { *before = GetCheck(button); });
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd, before] { OnClicked(hwnd, *before); });
    return button;
}

// The palette the control would have without colours of its own: its parent's, over the
// defaults of its widget class.
QPalette InheritedPalette(const QWidget* w)
{
    const QPalette defaults = QApplication::palette(w);
    const QWidget* parent = w->isWindow() ? nullptr : w->parentWidget();
    return parent ? parent->palette().resolve(defaults) : defaults;
}

// Check boxes, radio buttons and group boxes take their colours from the
// parent's WM_CTLCOLORSTATIC, push buttons from WM_CTLCOLORBTN.
void BeforePaint(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return;
    const DWORD type = TypeOf(e->style);
    const bool labelLike = IsCheck(type) || IsRadio(type) || type == BS_GROUPBOX;
    const ControlColors colors = AskControlColors(hwnd, labelLike ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN);
    QPalette pal = e->widget->palette();
    // A disabled control keeps the greyed text of its kind, whatever colour its parent asks;
    // one that is disabled only with its window (behind a modal box) keeps its colours. The
    // disabled group holds the parent's colour from the paints while the control was enabled,
    // so a control disabled itself takes back the greyed text it would have had from the start.
    const bool ownDisabled = e->widget->testAttribute(Qt::WA_ForceDisabled);
    const QPalette natural = InheritedPalette(e->widget);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool greyed = group == QPalette::Disabled && ownDisabled;
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(group, role, greyed ? natural.color(group, role) : colors.text);
    }
    const bool fill = labelLike && colors.haveBrush && colors.brush.style() != Qt::NoBrush;
    // A button fills with its background role (Button, not Window).
    if (fill)
        pal.setBrush(e->widget->backgroundRole(), colors.brush);
    if (pal != e->widget->palette())
        e->widget->setPalette(pal);
    if (e->widget->autoFillBackground() != fill)
        e->widget->setAutoFillBackground(fill);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return 0;
    QWidget* w = e->widget;
    auto* button = qobject_cast<QAbstractButton*>(w);
    const DWORD type = TypeOf(e->style);
    switch (message) {
    case BM_GETCHECK:
        return GetCheck(w);
    case BM_SETCHECK:
        SetCheck(w, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        return GetCheck(w) | (button && button->isDown() ? BST_PUSHED : 0) | (w->hasFocus() ? BST_FOCUS : 0);
    case BM_SETSTATE:
        if (button)
            button->setDown(wParam != 0);
        return 0;
    case BM_CLICK:
        if (button && w->isEnabled()) {
            const UINT before = GetCheck(w);
            const QSignalBlocker block(button);
            if (IsCheck(type) && IsAuto(type))
                button->toggle();
            OnClicked(hwnd, before);
        }
        return 0;
    case BM_SETSTYLE:
        e->style = (e->style & 0xFFFF0000u) | static_cast<DWORD>(LOWORD(wParam));
        if (lParam)
            w->update();
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        const QString text = QString::fromStdWString(e->text);
        if (button)
            button->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(text);
        return r;
    }
    case WM_SETFONT:
        return SetControlFont(hwnd, w, wParam, lParam);
    case WM_GETDLGCODE:
        if (IsRadio(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (IsCheck(type) || type == BS_GROUPBOX)
            return type == BS_GROUPBOX ? DLGC_STATIC : DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_NCHITTEST:
        return type == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // A button that loses the mouse (a dialog or menu opened over it) is no longer
        // pushed and does not click when the button is let go later; it draws anew.
        if (button && button->isDown())
            button->setDown(false);
        w->update();
        return 0;
    default:
        // The wheel goes on to the parent, as a button does not scroll.
        if (IsWidgetInput(message) && message != WM_MOUSEWHEEL) {
            PassCurrentEventToQt(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

namespace vantor::win
{
WndClassInfo ButtonClass()
{
    return {.name = L"BUTTON",
            .style = CS_DBLCLKS | CS_PARENTDC,
            .proc = &ButtonProc,
            .makeWidget = &MakeButton,
            .beforePaint = &BeforePaint};
}
} // namespace vantor::win
