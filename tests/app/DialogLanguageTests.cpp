// The toolkit's own dialogs speak the program's language: the file dialog that the
// snapshot's "Save As" opens, and the print dialog's texts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include "tests/app/AppDialogEnv.h"

#include "app/VantorApp.h"
#include "platform/afx/FileDialog.h"

namespace
{
// The labels and buttons of the file dialog that a save of a snapshot opens, read while it
// shows; the dialog is then cancelled.
QStringList SaveDialogTexts()
{
    QStringList texts;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !texts.isEmpty())
            return;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text();
        dialog->reject();
    });
    look.start();
    CFileDialog dialog(FALSE, L"*.jpg", L"picture.jpg", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"JPG File (*.jpg)|*.jpg||", nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    return texts;
}

class DialogLanguageTest : public dlgtest::AppDialogTest
{
protected:
    void TearDown() override
    {
        AfxSetDialogLanguage(L"");
        AppDialogTest::TearDown();
    }
};
} // namespace

TEST_F(DialogLanguageTest, TheToolkitsDialogsFollowTheChosenLanguage)
{
    Load();
    struct Case
    {
        const wchar_t* index; // [LANGUAGE] LANG: 1 English, 2 Chinese
        QString lookIn;       // the file dialog's folder label
        QString print;        // the print dialog's title
    };
    // English after Chinese: the Chinese texts go when the language does.
    const Case cases[] = {
        {L"2", QString::fromUtf8("查找范围："), QString::fromUtf8("打印")},
        {L"1", QStringLiteral("Look in:"), QStringLiteral("Print")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.index).toStdString());
        WriteIni(m_tree.UserIni(), L"LANGUAGE", L"LANG", c.index);
        CVantorApp::SetDialogLanguage();
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print").toStdString(), c.print.toStdString());
        const QStringList texts = SaveDialogTexts();
        ASSERT_FALSE(texts.isEmpty()) << "the file dialog did not show";
        EXPECT_TRUE(texts.contains(c.lookIn)) << texts.join(QStringLiteral(" | ")).toStdString();
    }
}
