// Help as a user reaches it in the main window: F1, Shift+F1 and a click, F6, and the Help
// buttons and F1 of the dialogs the view opens, each ending in the help panel with the
// topic of the shipped help file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QWhatsThis>

#include "app/ui/CCommandTable.h"
#include "app/ui/CHelpDialog.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "calc/ui/CFanCalibrationWindow.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/support/CScriptedMessages.h"

namespace {

struct HelpFixture : ::testing::Test {
    CScriptedMessages messages;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    // The titles of the help panels shown, in order.
    std::vector<QString> panels;
    // What to do with a dialog other than the help panel before it is "closed".
    std::function<void(QDialog &)> onDialog;

    void SetUp() override
    {
        view = ShowMainFrame(frame, QSize(1000, 700), modals.Services());
        ASSERT_TRUE(view);
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        modals.answer = [this](QDialog &dialog) {
            if (auto *panel = qobject_cast<CHelpDialog *>(&dialog)) {
                panels.push_back(panel->Title());
                EXPECT_GT(panel->Text().trimmed().size(), 40) << panel->Title().toStdString();
            } else if (onDialog) {
                onDialog(dialog);
            }
            return int(QDialog::Accepted);
        };
        messages.AnswerAllWith(zv::kIdOk);
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
    }
    void TearDown() override
    {
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    // Presses an accelerator of the main window.
    void Press(const char *keys)
    {
        for (QShortcut *shortcut : frame->findChildren<QShortcut *>())
            if (shortcut->key() == QKeySequence(QString::fromLatin1(keys))) {
                emit shortcut->activated();
                return;
            }
        ADD_FAILURE() << "no accelerator " << keys;
    }
    CPageWindow *ClientPage() const { return view->Pages().Window(PageCode::ClientInfo); }
};

TEST_F(HelpFixture, F1ShowsTheOpenPagesTopicWithTheTitleAsTheFileHasIt)
{
    ASSERT_NE(ClientPage(), nullptr);
    Press("F1");
    EXPECT_EQ(panels, std::vector<QString>{QStringLiteral(" Client information")});

    // Without a page there is nothing to explain.
    ASSERT_TRUE(view->Commands().Execute(Cmd::ClosePages));
    Press("F1");
    EXPECT_EQ(panels.size(), 1u);
}

TEST_F(HelpFixture, ShiftF1ThenAClickOnAPageShowsItsTopic)
{
    Press("Shift+F1");
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // The click lands on a field, which passes it up to its page.
    auto *field = qobject_cast<QLineEdit *>(ClientPage()->Control(CClientInfoWindow::CustomerReferences));
    ASSERT_NE(field, nullptr);
    QHelpEvent click(QEvent::WhatsThis, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &click);
    EXPECT_TRUE(click.isAccepted());
    QApplication::processEvents();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode()) << "the mode ends before the panel opens";
    EXPECT_EQ(panels, std::vector<QString>{QStringLiteral(" Client information")});
}

TEST_F(HelpFixture, F6GivesTheFocusBackToTheOpenPage)
{
    CPageWindow *page = ClientPage();
    ASSERT_NE(page, nullptr);
    view->setFocus();
    ASSERT_FALSE(page->isAncestorOf(QApplication::focusWidget()));
    Press("F6");
    EXPECT_TRUE(QApplication::focusWidget() == page || page->isAncestorOf(QApplication::focusWidget()));
    view->setFocus();
    Press("Shift+F6");
    EXPECT_TRUE(QApplication::focusWidget() == page || page->isAncestorOf(QApplication::focusWidget()));
}

// The fan calibration dialog opened from the equipment dialog is given the view's help.
TEST_F(HelpFixture, FanCalibrationHelpShowsItsTopic)
{
    onDialog = [](QDialog &dialog) {
        if (auto *equipment = qobject_cast<CEquipmentInfoWindow *>(&dialog))
            qobject_cast<QPushButton *>(equipment->Control(CEquipmentInfoWindow::CustomCalibration))->click();
        else if (auto *fan = qobject_cast<CFanCalibrationWindow *>(&dialog))
            qobject_cast<QPushButton *>(fan->Control(FanCalibCtl::Help))->click();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::EquipmentInfo));
    EXPECT_EQ(panels, std::vector<QString>{QStringLiteral(" Fan calibration")});
}

// F1 in a dialog the view opens shows the dialog's topic, as its Help button does.
TEST_F(HelpFixture, F1InADialogShowsItsTopic)
{
    onDialog = [](QDialog &dialog) {
        // The dialog in front takes the keys, not the main window's accelerators.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &f1);
        if (auto *equipment = qobject_cast<CEquipmentInfoWindow *>(&dialog))
            qobject_cast<QPushButton *>(equipment->Control(CEquipmentInfoWindow::CustomCalibration))->click();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::EquipmentInfo));
    const std::vector<QString> expected = {QStringLiteral(" Equipment information"), QStringLiteral(" Fan calibration")};
    EXPECT_EQ(panels, expected);
}

} // namespace
