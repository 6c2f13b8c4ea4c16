// What a person sees of the options dialog: a button that does nothing looks disabled.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "ShellDialogEnv.h"

#include "res/Resource.h"
#include "shell/ConfigDlg.h"

using namespace dlgtest;

namespace
{
// The darkest grey of the picture: the ink of a button's caption.
int DarkestGrey(const QImage& picture)
{
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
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
