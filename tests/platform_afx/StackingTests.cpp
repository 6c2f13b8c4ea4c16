// The order in which the windows a window owns are brought back above it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/win/WinModal.h"
#include "platform/win/WndTable.h"

using namespace vantor::test;

namespace
{
// Notes the windows in the order they are raised: the last one ends on top.
class CRaiseLog : public QObject
{
public:
    std::vector<std::string> order;
    void Watch(CRecordWnd& wnd)
    {
        QWidget* w = vantor::win::Lookup(wnd.m_hWnd)->widget;
        w->setObjectName(QString::fromStdString(wnd.name));
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            order.push_back(watched->objectName().toStdString());
        return false;
    }
};
} // namespace

// Raising a main window's windows again keeps the order they were last shown or raised in,
// whatever order Qt keeps its widgets in: the newest box stays on top, and a box goes up
// with the dialog that owns it.
TEST(Stacking, OwnedWindowsGoUpInTheOrderTheyLastCameForward)
{
    CRecordWnd main;
    main.name = "main";
    ASSERT_TRUE(main.CreatePopup(CRect(0, 0, 800, 600), nullptr, WS_POPUP | WS_VISIBLE));
    std::vector<std::unique_ptr<CRecordWnd>> dialogs;
    for (int i = 0; i < 6; ++i) {
        auto dialog = std::make_unique<CRecordWnd>();
        dialog->name = "dialog" + std::to_string(i);
        ASSERT_TRUE(dialog->CreatePopup(CRect(20 * i, 20 * i, 200 + 20 * i, 200 + 20 * i), &main));
        dialog->ShowWindow(SW_SHOW);
        dialogs.push_back(std::move(dialog));
    }
    // Dialog 2 comes forward again, and then opens a box of its own.
    ::BringWindowToTop(dialogs[2]->m_hWnd);
    CRecordWnd box;
    box.name = "box";
    ASSERT_TRUE(box.CreatePopup(CRect(60, 60, 160, 120), dialogs[2].get()));
    box.ShowWindow(SW_SHOW);

    CRaiseLog log;
    for (auto& dialog : dialogs)
        log.Watch(*dialog);
    log.Watch(box);
    vantor::win::RaiseOwnedWindows(main.m_hWnd);
    const std::vector<std::string> expected{"dialog0", "dialog1", "dialog3", "dialog4",
                                            "dialog5", "dialog2", "box"};
    EXPECT_EQ(log.order, expected);

    box.DestroyWindow();
    for (auto& dialog : dialogs)
        dialog->DestroyWindow();
    main.DestroyWindow();
}

// A show that activates a main window's dialog brings it forward and makes it the newest to
// have come forward, whether it was hidden (X keeps a hidden window's place in the stack, so
// without a window manager it would show under a main window raised meanwhile) or shown
// already. A show that does not activate leaves the stacking as it is.
TEST(Stacking, AnActivatingShowBringsTheWindowForward)
{
    struct Case
    {
        const char* name;
        int cmd;
        bool shownBefore;
        bool forward;
    };
    const Case cases[] = {
        {"show, hidden", SW_SHOW, false, true},
        {"show, shown", SW_SHOW, true, true},
        {"show normal, hidden", SW_SHOWNORMAL, false, true},
        {"restore, shown", SW_RESTORE, true, true},
        {"show default, hidden", SW_SHOWDEFAULT, false, true},
        {"maximize, hidden", SW_MAXIMIZE, false, true},
        {"no activate, hidden", SW_SHOWNA, false, false},
        {"no activate, shown", SW_SHOWNA, true, false},
        {"show no activate, hidden", SW_SHOWNOACTIVATE, false, false},
        {"show no activate, shown", SW_SHOWNOACTIVATE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordWnd main;
        main.name = "main";
        ASSERT_TRUE(main.CreatePopup(CRect(0, 0, 800, 600), nullptr, WS_POPUP | WS_VISIBLE));
        CRecordWnd dialog;
        dialog.name = "dialog";
        ASSERT_TRUE(dialog.CreatePopup(CRect(20, 20, 220, 220), &main));
        CRecordWnd other;
        other.name = "other";
        ASSERT_TRUE(other.CreatePopup(CRect(40, 40, 240, 240), &main));
        // The dialog shows first and the other one after it; the dialog is hidden again
        // unless the case shows it again while it is shown.
        dialog.ShowWindow(SW_SHOW);
        other.ShowWindow(SW_SHOW);
        if (!c.shownBefore)
            dialog.ShowWindow(SW_HIDE);
        ::BringWindowToTop(main.m_hWnd);

        CRaiseLog log;
        log.Watch(dialog);
        dialog.ShowWindow(c.cmd);
        const bool raised = !log.order.empty();
        EXPECT_EQ(raised, c.forward) << "the show raised the dialog: " << raised;

        // Brought up again, the owned windows go in the order they came forward.
        log.order.clear();
        log.Watch(other);
        vantor::win::RaiseOwnedWindows(main.m_hWnd);
        ASSERT_EQ(log.order.size(), 2u);
        EXPECT_EQ(log.order.back(), c.forward ? "dialog" : "other");

        other.DestroyWindow();
        dialog.DestroyWindow();
        main.DestroyWindow();
    }
}
