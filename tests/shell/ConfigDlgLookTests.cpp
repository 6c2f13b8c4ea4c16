// What a person sees of the options dialog: a button that does nothing looks disabled,
// and every check box stands inside the frame of its group.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QWidget>

#include "ShellDialogEnv.h"

#include "res/Resource.h"
#include "shell/ConfigDlg.h"

using namespace dlgtest;

namespace
{
RECT RectIn(HWND dialog, int id)
{
    RECT rc{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The darkest grey of the picture: the ink of a button's caption.
int DarkestGrey(const QImage& picture)
{
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

// The first row of the group box's top edge in the dialog's picture, found down a column
// near its right end, where neither its caption nor a control stands; -1 when none is.
int FrameTop(const QImage& dialog, const RECT& group)
{
    const int x = group.right - 12;
    const QRgb background = dialog.pixel(x, group.top);
    for (int y = group.top; y < group.top + 40 && y < dialog.height(); ++y) {
        if (std::abs(qGray(dialog.pixel(x, y)) - qGray(background)) > 24)
            return y;
    }
    return -1;
}

// How many pixels of two pictures of one size differ.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// The forget button's picture once `act` has run on the shown dialog.
QImage ForgetButtonAfter(const std::function<void(HWND dialog, HWND forget)>& act)
{
    QImage picture;
    CConfigDlg dlg;
    Script script({{false, [&](HWND d) {
                        const HWND forget = ::GetDlgItem(d, IDC_CONFIG_CLEAR_PASSWORD);
                        act(d, forget);
                        QApplication::processEvents();
                        picture = WidgetOf(forget)->grab().toImage().convertToFormat(QImage::Format_RGB32);
                        Key(d, Qt::Key_Escape);
                    }}});
    script.Run(dlg);
    return picture;
}

// The pointer onto the middle of a control, as the screen moves it: the window under it gets
// the enter event, and the control its hover.
void PointerOnto(HWND control)
{
    QWidget* w = WidgetOf(control);
    QCursor::setPos(w->mapToGlobal(w->rect().center()));
    QApplication::processEvents();
}

void RunShown(const std::function<void(HWND)>& look)
{
    CConfigDlg dlg;
    Script script({{false, [&](HWND d) {
                        look(d);
                        Key(d, Qt::Key_Escape);
                    }}});
    script.Run(dlg);
}
} // namespace

class OptionsLook : public DialogTest
{
};

// Without a remembered password the forget button is disabled, and its caption is drawn
// lighter than the enabled associations button's beside it.
TEST_F(OptionsLook, TheDisabledForgetButtonLooksDisabled)
{
    Load();
    ASSERT_FALSE(CSetting::GetInstance()->m_bHasPassword);
    RunShown([](HWND d) {
        const HWND forget = ::GetDlgItem(d, IDC_CONFIG_CLEAR_PASSWORD);
        const HWND associations = ::GetDlgItem(d, IDC_CONFIG_FILE_RELATION);
        ASSERT_FALSE(::IsWindowEnabled(forget));
        ASSERT_TRUE(::IsWindowEnabled(associations));
        const QImage disabled = WidgetOf(forget)->grab().toImage();
        const QImage enabled = WidgetOf(associations)->grab().toImage();
        disabled.save(QString(VANTOR_ARTIFACT_DIR) + "/options-forget-disabled.png");
        EXPECT_LT(DarkestGrey(enabled), 80) << "the enabled caption is dark";
        EXPECT_GT(DarkestGrey(disabled), DarkestGrey(enabled) + 60) << "the disabled caption is as dark";
    });
}

// A click on the forget button disables it while the pointer rests on it: it must then look
// exactly as it does in a dialog opened without a remembered password, not keep the enabled
// caption until the dialog is opened again.
TEST_F(OptionsLook, TheForgetButtonLooksDisabledRightAfterItsClick)
{
    CSetting* s = Load();
    ASSERT_FALSE(s->m_bHasPassword);
    const QImage fresh =
        ForgetButtonAfter([](HWND, HWND forget) { ASSERT_FALSE(::IsWindowEnabled(forget)); });
    fresh.save(QString(VANTOR_ARTIFACT_DIR) + "/options-forget-fresh.png");

    char field[STROVA_PASSWORD_SIZE] = "abc";
    s->AddPassword(field, TRUE);
    ASSERT_TRUE(s->m_bHasPassword);
    QImage before;
    const QImage clicked = ForgetButtonAfter([&](HWND d, HWND forget) {
        ASSERT_TRUE(::IsWindowEnabled(forget));
        PointerOnto(forget);
        ASSERT_TRUE(WidgetOf(forget)->underMouse()) << "the pointer did not reach the button";
        before = WidgetOf(forget)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Click(d, IDC_CONFIG_CLEAR_PASSWORD);
        ASSERT_FALSE(::IsWindowEnabled(forget));
    });
    QCursor::setPos(-100, -100);
    clicked.save(QString(VANTOR_ARTIFACT_DIR) + "/options-forget-clicked.png");
    before.save(QString(VANTOR_ARTIFACT_DIR) + "/options-forget-hovered.png");
    EXPECT_FALSE(s->m_bHasPassword);
    ASSERT_FALSE(fresh.isNull());
    ASSERT_EQ(clicked.size(), fresh.size());
    EXPECT_GT(DifferingPixels(before, fresh), 0) << "the enabled button looks disabled already";
    EXPECT_EQ(DifferingPixels(clicked, fresh), 0)
        << "after its click the forget button does not look as a disabled one";
}

// A dialog disabled as a whole (behind a modal box it opened) leaves its controls looking as
// they are: an enabled button, a label and a check box keep the ink of their captions.
TEST_F(OptionsLook, AWindowDisabledBehindABoxKeepsItsControlsLook)
{
    Load();
    RunShown([](HWND d) {
        for (int id : {IDC_CONFIG_FILE_RELATION, IDC_CONFIG_LANGUAGE_LABEL, IDC_CONFIG_WATERMARK}) {
            SCOPED_TRACE(id);
            const HWND control = ::GetDlgItem(d, id);
            ASSERT_TRUE(::IsWindowEnabled(control));
            const int enabled = DarkestGrey(WidgetOf(control)->grab().toImage());
            ::EnableWindow(d, FALSE);
            const int behindBox = DarkestGrey(WidgetOf(control)->grab().toImage());
            ::EnableWindow(d, TRUE);
            EXPECT_EQ(behindBox, enabled) << "the disabled window greyed the control";
        }
    });
}

// The frame of each group runs above the check boxes placed in it: its top edge passes
// through the middle of the caption, as the template's coordinates expect.
TEST_F(OptionsLook, EveryCheckBoxStandsInsideItsGroupFrame)
{
    Load();
    RunShown([](HWND d) {
        const QImage picture = WidgetOf(d)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        picture.save(QString(VANTOR_ARTIFACT_DIR) + "/options-groups.png");
        const int groups[] = {IDC_CONFIG_SYSTEM_GROUP, IDC_CONFIG_MAP_GROUP, IDC_CONFIG_VIDEO_GROUP};
        const int checks[] = {IDC_CONFIG_FIXGPS,    IDC_CONFIG_TRACKGPS, IDC_CONFIG_HIDEMAP,
                              IDC_CONFIG_WATERMARK, IDC_CONFIG_SHOWBAR,  IDC_CONFIG_HIDECURVE,
                              IDC_CONFIG_LOOP,      IDC_CONFIG_IOALARM,  IDC_CONFIG_ACC,
                              IDC_CONFIG_DRIVER,    IDC_CONFIG_LICENSE};
        int inside = 0;
        for (int group : groups) {
            const RECT g = RectIn(d, group);
            const int top = FrameTop(picture, g);
            ASSERT_GT(top, g.top) << "no frame found for group " << group;
            for (int check : checks) {
                const RECT c = RectIn(d, check);
                if (c.top < g.top || c.bottom > g.bottom || c.left < g.left || c.right > g.right)
                    continue;
                ++inside;
                EXPECT_LT(top, c.top)
                    << "the frame of group " << group << " runs at y " << top << " through check box "
                    << check << " (" << c.top << " to " << c.bottom << ")";
            }
        }
        EXPECT_EQ(inside, static_cast<int>(std::size(checks)));
    });
}
