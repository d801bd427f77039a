/*
 * Tests the help panel: it loads one topic from a help file in a given folder and shows that
 * topic's text read-only, with the topic heading as its title. When the file or the topic is
 * missing, it shows a fixed message instead. It scales to fit a given area while keeping its
 * template's proportions, and Enter or the Exit Help button closes it as accepted. Each test
 * writes its own help file with HelpFolder, loads a topic, opens the panel and closes it through
 * the button.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "app/ui/CHelpDialog.h"
#include "common/CFileText.h"
#include "common/ui/CDrawButton.h"
#include "common/ui/CDrawPushButton.h"
#include "tests/support/CTestEnvironment.h"

namespace {

// Writes the bytes as ZVUKhelp.txt in a new test folder and returns that folder with a trailing
// slash, the form LoadTopic takes; a failed write is not reported.
QString HelpFolder(const QByteArray &bytes)
{
    const QString folder = CTestEnvironment::NewFolder("help") + "/";
    QFile file(folder + "ZVUKhelp.txt");
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return folder;
}

} // namespace

TEST(HelpPanel, ShowsTheTopicWithItsTitle)
{
    // UTF-16LE with CRLF line ends; the panel shows the lines after the matching "@@" heading up
    // to the next heading, with CRLF read as newlines.
    const QString folder = HelpFolder(CFileText::EncodeUtf16Le("@@200 Client information\r\nFirst line.\r\nSecond line.\r\n@@201 Building\r\nx\r\n"));
    CHelpDialog panel;
    panel.LoadTopic(folder, zv::kHelpClientInfo);
    panel.open();
    EXPECT_EQ(panel.windowTitle(), " Client information"); // as the help file has it
    EXPECT_EQ(panel.Edit()->toPlainText(), "First line.\nSecond line.\n");
    EXPECT_EQ(panel.ExitButton()->text(), "Exit Help");
    panel.ExitButton()->click();
    EXPECT_FALSE(panel.isVisible());
}

TEST(HelpPanel, MissingFileOrTopicSaysHelpIsNotAvailable)
{
    const QString missing = CTestEnvironment::NewFolder("nohelp") + "/";
    const QString folder = HelpFolder(CFileText::EncodeUtf16Le("@@5 Test settings\r\ntext\r\n"));
    // The first case has no help file at all, the second a file whose only topic is not the one
    // asked for; both fall back to the same text and the title "Help".
    for (const auto &[where, topic] : {std::pair{missing, zv::kHelpTestSettings}, std::pair{folder, zv::kHelpAutomaticTest}}) {
        CHelpDialog panel;
        panel.LoadTopic(where, topic);
        panel.open();
        EXPECT_EQ(panel.Edit()->toPlainText(), "Help is not available for this dialog.");
        EXPECT_EQ(panel.windowTitle(), "Help");
        panel.ExitButton()->click();
    }
}

TEST(HelpPanel, TypingChangesNothingAndEscDoesNotClose)
{
    // Plain 8-bit bytes rather than UTF-16, which the panel reads as well.
    const QString folder = HelpFolder(QByteArray("@@4 Conditions\r\nKeep this.\r\n"));
    CHelpDialog panel;
    panel.LoadTopic(folder, zv::kHelpTestingConditions);
    panel.open();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(panel.Edit(), &typed);
    panel.Edit()->insertPlainText("changed"); // even a programmatic change is undone
    EXPECT_EQ(panel.Edit()->toPlainText(), "Keep this.\n");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &esc);
    EXPECT_TRUE(panel.isVisible());
    panel.ExitButton()->click();
}

TEST(HelpPanel, ScalesToFitTheViewKeepingItsProportions)
{
    struct Case {
        QSize area;
        double scale;
    };
    const QSize panel = CHelpDialog::kTemplateSize; // 546 x 310
    // The scale is the smaller of the two ratios: 1092/546 = 2 against 2000/310 ≈ 6.45 gives 2;
    // 5000/546 ≈ 9.16 against 620/310 = 2 gives 2; 273/546 and 155/310 are both 0.5.
    const Case cases[] = {
        {QSize(1092, 2000), 2.0},     // the view is relatively taller: width decides
        {QSize(5000, 620), 2.0},      // relatively wider: height decides
        {QSize(273, 155), 0.5},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(CHelpDialog::FitScale(panel, c.area), c.scale, 1e-9) << c.area.width();

    CHelpDialog dialog;
    dialog.SetFitSize(QSize(1092, 2000));
    dialog.SetText("x");
    dialog.open();
    // At scale 2 the panel takes 1092 x 620, not the whole area, and its children must lie within
    // it.
    EXPECT_EQ(dialog.size(), QSize(1092, 620));
    EXPECT_LE(dialog.Edit()->geometry().right(), dialog.width());
    EXPECT_LE(dialog.ExitButton()->geometry().bottom(), dialog.height());
    dialog.ExitButton()->click();
}

// "Exit Help" is the panel's OK: Enter closes it, from the text as from the button.
TEST(HelpPanel, EnterClosesThePanel)
{
    const QString folder = HelpFolder(QByteArray("@@4 Conditions\r\nRead this.\r\n"));
    for (const bool onButton : {false, true}) {
        SCOPED_TRACE(onButton);
        CHelpDialog panel;
        panel.LoadTopic(folder, zv::kHelpTestingConditions);
        panel.open();
        QWidget *focus = onButton ? static_cast<QWidget *>(panel.ExitButton()) : panel.Edit();
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            // Reopened before each key, since the previous key closed it.
            panel.open();
            QKeyEvent enter(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, "\r");
            QCoreApplication::sendEvent(focus, &enter);
            EXPECT_FALSE(panel.isVisible()) << key;
            EXPECT_EQ(panel.result(), QDialog::Accepted);
        }
    }
}
