/*
 * Drives CMessageDialog and CSizableMessageDialog through their button sets, keys, timer, help,
 * turn-off box and placement, and checks the text fitting done by MessageText. Each box is opened
 * without blocking and then closed by clicking a button, so no box stays open into the next case.
 * The helpers send keys straight to a widget and check that the text a box painted is readable,
 * inside the box, complete and above every visible button. The later tests expect a long text to
 * wrap and make the box taller rather than shrink below a readable size.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <QImage>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QScreen>
#include <QFontInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

#include "common/IHelpService.h"
#include "common/ui/CDrawButton.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CMessageDialog.h"
#include "common/ui/CSizableMessageDialog.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/Screenshot.h"

namespace {

// The event is sent straight to the widget, without going through focus; the text is empty unless
// a letter is given.
void SendKey(QWidget *target, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

// Expected captions and results for one button set; an empty caption means that button must be
// hidden and disabled.
struct SetCase {
    int set;
    QString first;  // empty: hidden
    QString second; // empty: hidden
    int firstResult;
    int secondResult;
    bool centred;
};

} // namespace

TEST(MessageDialog, EveryButtonSetHasItsCaptionsAndResults)
{
    // Set 42 has no entry of its own and is expected to show a single OK with result 1; set 6
    // shows no buttons and is the only one whose timer runs.
    const SetCase cases[] = {
        {0, "OK", "", 1, 0, true},
        {1, "OK", "Cancel", 1, 2, false},
        {2, "OK", "", 1, 0, false},
        {3, "OK", "", 1, 0, false},
        {4, "Yes", "No", 6, 7, false},
        {5, "Retry", "Cancel", 4, 2, false},
        {6, "", "", 1, 0, false},
        {7, "Proceed with Test", "Cancel Test", 6, 7, false},
        {8, "End Test", "", 1, 0, true},
        {9, "Reenter", "Proceed", 4, 2, false},
        {42, "OK", "", 1, 0, false},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.set);
        CMessageDialog box;
        box.SetText("Question");
        box.SetButtonSet(zv::MessageButtonSet(c.set));
        // OnInitDialog is called without showing the box, so visibility is checked with
        // isVisibleTo the box.
        box.OnInitDialog();
        EXPECT_EQ(box.FirstButton()->isVisibleTo(&box), !c.first.isEmpty());
        EXPECT_EQ(box.FirstButton()->isEnabled(), !c.first.isEmpty());
        EXPECT_EQ(box.SecondButton()->isVisibleTo(&box), !c.second.isEmpty());
        EXPECT_EQ(box.SecondButton()->isEnabled(), !c.second.isEmpty());
        if (!c.first.isEmpty()) {
            EXPECT_EQ(box.FirstButton()->text(), c.first);
            EXPECT_EQ(box.FirstResult(), c.firstResult);
        }
        if (!c.second.isEmpty()) {
            EXPECT_EQ(box.SecondButton()->text(), c.second);
            EXPECT_EQ(box.SecondResult(), c.secondResult);
        }
        if (c.centred) {
            // A centred first button sits at half the box width minus half its own width.
            EXPECT_EQ(box.FirstButton()->x(), box.width() / 2 - box.FirstButton()->width() / 2);
        }
        EXPECT_EQ(box.TimerRunning(), c.set == 6);

        // The service's idea of a set, used when nobody can be asked, agrees.
        const zv::ButtonSetResults service = zv::ResultsOfButtonSet(zv::MessageButtonSet(c.set));
        EXPECT_EQ(service.first, c.firstResult);
        EXPECT_EQ(service.second, c.secondResult);
    }
}

TEST(MessageDialog, ButtonsCloseWithTheirResults)
{
    for (zv::MessageButtonSet set : {zv::kButtonSetOkCancel, zv::kButtonSetYesNo, zv::kButtonSetRetryCancel,
                                      zv::kButtonSetProceedCancelTest, zv::kButtonSetReenterProceed}) {
        CMessageDialog first;
        first.SetButtonSet(set);
        // open() does not block, so the button can be clicked right after it.
        first.open();
        first.FirstButton()->click();
        EXPECT_EQ(first.result(), zv::ResultsOfButtonSet(set).first) << set;
        EXPECT_FALSE(first.isVisible());

        CMessageDialog second;
        second.SetButtonSet(set);
        second.open();
        second.SecondButton()->click();
        EXPECT_EQ(second.result(), zv::ResultsOfButtonSet(set).second) << set;
    }
}

TEST(MessageDialog, EscIsSwallowed)
{
    for (zv::MessageButtonSet set : {zv::kButtonSetOk, zv::kButtonSetOkCancel, zv::kButtonSetYesNo}) {
        CMessageDialog box;
        box.SetButtonSet(set);
        box.open();
        // Escape leaves every set open; the click afterwards closes the box.
        SendKey(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible()) << set;
        box.FirstButton()->click();
    }
}

TEST(MessageDialog, YesAndNoLettersAnswerTheYesNoSet)
{
    // The string table's first letters are expected to be lowercase y and n, as the asserts
    // require.
    const QString yes = CStringTable::FirstLetterOfString(Str::Yes, false);
    const QString no = CStringTable::FirstLetterOfString(Str::No, false);
    ASSERT_EQ(yes, "y");
    ASSERT_EQ(no, "n");
    struct Case {
        int set;
        int key;
        QString text;
        int result; // 0: still open
    };
    const Case cases[] = {
        {4, Qt::Key_Y, "y", 6}, {4, Qt::Key_N, "n", 7}, {4, Qt::Key_Y, "Y", 6}, {4, Qt::Key_X, "x", 0},
        {1, Qt::Key_Y, "y", 0}, {7, Qt::Key_N, "n", 0},
    };
    for (const Case &c : cases) {
        CMessageDialog box;
        box.SetButtonSet(zv::MessageButtonSet(c.set));
        box.open();
        SendKey(&box, c.key, c.text);
        EXPECT_EQ(box.isVisible(), c.result == 0) << c.set << c.text.toStdString();
        // A box still open is closed with its first button before the next case.
        if (c.result != 0)
            EXPECT_EQ(box.result(), c.result);
        else
            box.FirstButton()->click();
    }
}

TEST(MessageDialog, SelfClosingSetEndsWithOneOnItsTimer)
{
    CMessageDialog box;
    box.SetButtonSet(zv::kButtonSetNone);
    box.open();
    EXPECT_TRUE(box.TimerRunning());
    EXPECT_FALSE(box.FirstButton()->isVisible());
    EXPECT_FALSE(box.SecondButton()->isVisible());
    // OnTimer is called directly instead of waiting; it closes the box with 1 and stops the timer.
    box.OnTimer();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), 1);
    EXPECT_FALSE(box.TimerRunning());
}

TEST(MessageDialog, HelpShowsTheTopicAndLeavesTheBoxOpen)
{
    {
        CMessageDialog box;
        // With kNoHelpTopic, the Help button is hidden.
        box.SetHelpTopic(zv::kNoHelpTopic);
        box.open();
        EXPECT_FALSE(box.HelpButton()->isVisible());
        box.FirstButton()->click();
    }
    CMessageDialog box;
    std::vector<int> shown;
    // A handler receives the topic when Help is clicked; the test pins kHelpChangeClearsTestData
    // at 105.
    box.SetHelpHandler([&](zv::HelpTopic topic) { shown.push_back(topic); });
    box.SetHelpTopic(zv::kHelpChangeClearsTestData);
    box.SetButtonSet(zv::kButtonSetYesNo);
    box.open();
    ASSERT_TRUE(box.HelpButton()->isVisible());
    EXPECT_EQ(box.HelpButton()->text(), "Help");
    // Help does not close the box; the second button then answers 7.
    box.HelpButton()->click();
    EXPECT_EQ(shown, std::vector<int>{105});
    EXPECT_TRUE(box.isVisible());
    box.SecondButton()->click();
    EXPECT_EQ(box.result(), 7);

    // Without a handler Help goes to the help service the box was given.
    struct HelpRecorder : IHelpService {
        std::vector<int> topics;
        void ShowHelpTopic(zv::HelpTopic topic) override { topics.push_back(topic); }
    } help;
    CMessageDialog served;
    served.SetHelpService(&help);
    served.SetHelpTopic(zv::kHelpNoBuildingPressure);
    served.open();
    served.HelpButton()->click();
    EXPECT_EQ(help.topics, std::vector<int>{zv::kHelpNoBuildingPressure});
    served.FirstButton()->click();
}

TEST(MessageDialog, PdfWaitNoticeShowsNoButtons)
{
    CMessageDialog notice;
    notice.SetText(CStringTable::Get(Str::PdfBeingGenerated));
    notice.SetButtonSet(zv::kButtonSetOk);
    notice.SetHelpTopic(zv::kHelpTestSettings);
    // PDF output hides the first button and Help even though a button set and a topic were given;
    // CreateModeless shows the box without making it modal.
    notice.SetPdfOutput(true);
    notice.CreateModeless();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.isModal());
    EXPECT_FALSE(notice.FirstButton()->isVisible());
    EXPECT_FALSE(notice.HelpButton()->isVisible());
}

TEST(MessageDialog, TitleAndTurnOffBox)
{
    CMessageDialog box;
    box.SetShowTurnOff(true);
    box.SetButtonSet(zv::kButtonSetEndTest);
    box.open();
    EXPECT_EQ(box.windowTitle(), "ZELVORN Vovedor UK 4.0 Message");
    ASSERT_TRUE(box.TurnOffBox()->isVisible());
    EXPECT_EQ(box.TurnOffBox()->text(), "Turn off this warning");
    // Each click toggles the tick: ticked, unticked, ticked again, so three clicks leave it
    // ticked.
    box.TurnOffBox()->click();
    EXPECT_TRUE(box.TurnOffTicked());
    box.TurnOffBox()->click();
    box.TurnOffBox()->click();
    EXPECT_TRUE(box.TurnOffTicked());
    box.FirstButton()->click();
    EXPECT_EQ(box.result(), 1);

    // A default box shows no turn-off box.
    CMessageDialog plain;
    plain.open();
    EXPECT_FALSE(plain.TurnOffBox()->isVisible());
    plain.FirstButton()->click();
}

TEST(MessageDialog, SizableBoxOpensAtThePointWithItsOwnButtons)
{
    CSizableMessageDialog box;
    box.SetText("Are you sure?");
    box.SetButtonSet(zv::kButtonSetYesNo);
    box.SetScreenPosition(QPoint(321, 123));
    box.SetIcon(zv::kIconQuestion);
    box.open();
    // The screen position becomes the box's top-left.
    EXPECT_EQ(box.pos(), QPoint(321, 123));
    // The question mark stands at the icon's place, in colour on the grey face.
    const QImage picture = box.grab().toImage();
    int coloured = 0;
    for (int y = 15; y < 47; ++y)
        for (int x = 18; x < 50; ++x) {
            // The grabbed image may be scaled for a high-density screen, so logical points are
            // multiplied by its device pixel ratio.
            const QColor c = picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio());
            // A grey pixel has nearly equal channels, so a red or green channel more than 40 away
            // from blue marks colour.
            coloured += std::abs(c.red() - c.blue()) > 40 || std::abs(c.green() - c.blue()) > 40 ? 1 : 0;
        }
    EXPECT_GT(coloured, 50);
    box.FirstButton()->click();
    // A point near the screen's far corner: the box stays whole on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CSizableMessageDialog corner;
    corner.SetText("Are you sure?");
    corner.SetButtonSet(zv::kButtonSetYesNo);
    // Five pixels from the bottom-right corner, the box is expected to move so that its whole
    // frame stays inside the available area.
    corner.SetScreenPosition(screen.bottomRight() - QPoint(5, 5));
    corner.open();
    EXPECT_TRUE(screen.contains(corner.frameGeometry().topLeft()));
    EXPECT_TRUE(screen.contains(corner.frameGeometry().bottomRight()));
    corner.FirstButton()->click();
    // The first box is opened again after closing: Escape is swallowed and n answers No with 7.
    box.open();
    EXPECT_EQ(box.FirstButton()->text(), "Yes");
    EXPECT_EQ(box.SecondButton()->text(), "No");
    SendKey(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    SendKey(&box, Qt::Key_N, "n");
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), 7);
}

TEST(MessageDialog, TextFontFitsEveryLineAndNeverExceedsTheLargest)
{
    // The client size matches a default box's 441x275.
    const QSize client(441, 275);
    // A short text grows only to a sixteenth of the height.
    const MessageText::TextLayout small = MessageText::FitMessageText("OK?", client, 16, 1);
    // The third argument divides the height to give the largest font: 275 / 16 = 17 px.
    EXPECT_EQ(small.font.pixelSize(), client.height() / 16);
    // Three long lines shrink until the widest fits.
    const QString three = "WARNING!  Test information\r\nor data has changed since it was last saved to a file.\r\nThird";
    const MessageText::TextLayout fitted = MessageText::FitMessageText(three, client, 16, 1);
    EXPECT_LT(fitted.font.pixelSize(), client.height() / 16);
    EXPECT_EQ(fitted.lines, MessageText::NormaliseLineBreaks(three)) << "no line wraps above the smallest size";
    const QSize measured = QFontMetrics(fitted.font).size(0, MessageText::NormaliseLineBreaks(three));
    // Traced: the width limit is 441 - 2 * 27 = 387, and the height limit is 275 - 2 * 45 - 22 =
    // 163.
    EXPECT_LE(measured.width(), client.width() - 2 * (client.width() / 16));
    EXPECT_LE(measured.height(), client.height() - 2 * (client.height() / 6) - client.height() / 12);
    // Many short lines shrink by height.
    const QString tall = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    const MessageText::TextLayout byHeight = MessageText::FitMessageText(tall, client, 16, 1);
    EXPECT_LE(QFontMetrics(byHeight.font).size(0, tall).height(), client.height() - 2 * (client.height() / 6) - client.height() / 12);
    // Ten short lines fit by shrinking, so no extra height is asked for.
    EXPECT_EQ(byHeight.extraHeight, 0);
    // The sizable box allows a twelfth.
    EXPECT_EQ(MessageText::FitMessageText("OK?", QSize(300, 151), 12, 1).font.pixelSize(), 151 / 12);
}

namespace {
// The normal dialog font's pixels, and never fewer than 8 points make.
int ReadableFloor(const QWidget &box)
{
    // The readable floor is the larger of the application font and 8 points; at 96 dpi, 8 points
    // is ceil(10.67) = 11 px.
    return std::max(QFontInfo(QApplication::font()).pixelSize(), int(std::ceil(8.0 * box.logicalDpiY() / 72.0)));
}

// What the box painted: at a readable size, every line inside the box and above its buttons.
void ExpectReadable(CMessageBoxBase &box, const QList<QPushButton *> &buttons, const QString &name)
{
    // Saving the screenshot paints the box, which records the layout PaintedText returns.
    SaveScreenshot(&box, name); // paints the box, as the screen would
    const MessageText::TextLayout &painted = box.PaintedText();
    EXPECT_GE(painted.font.pixelSize(), ReadableFloor(box));
    const QFontMetrics metrics(painted.font);
    const QSize size = metrics.size(0, painted.lines);
    for (const QString &line : painted.lines.split(u'\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), box.width() - 2 * (box.width() / 16)) << line.toStdString();
    EXPECT_GE(painted.rect.top(), 0);
    for (const QPushButton *button : buttons) {
        if (button->isVisible()) {
            // The text's bottom must lie at or above the top of every visible button.
            EXPECT_LE(painted.rect.top() + size.height(), button->y()) << "the text runs into the buttons";
        }
    }
    // Every word of the text is drawn.
    QString drawn = painted.lines;
    // With all whitespace removed, wrapping no longer counts, so every character of the text must
    // still be drawn.
    EXPECT_EQ(drawn.remove(QRegularExpression("\\s")), MessageText::NormaliseLineBreaks(box.Text()).remove(QRegularExpression("\\s")));
}
} // namespace

// A message never shrinks below the readable size to fit its widest line: the line wraps
// instead (between words, or inside a folder name wider than the box), and a text with more
// lines than the box holds makes the box taller, its buttons below the text.
TEST(MessageDialog, ALongTextWrapsAtAReadableSizeAndTheBoxMakesRoom)
{
    // The path has no blank wider than any box, so it can only wrap inside the word.
    const QString folder = "/home/engineer/.local/share/Brimwold/ZELVORN Vovedor UK 4.0/a-folder-name-much-longer-than-"
                           "any-box-is-wide-with-no-blank-in-it/";
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"short", "OK?"},
        {"one long line",
         "They are kept and printed as typed, but no result is computed from them until they are corrected on the "
         "Building Information page."},
        {"a folder wider than the box", "Unable to store the settings in\r\n\r\n" + folder + "\r\n\r\nThe folder is read-only."},
        {"many long lines",
         "Unable to store the settings in\r\n\r\n" + folder +
             "\r\n\r\nThe folder is read-only.\r\n\r\nThe folders last chosen for tests and for PDF files, the lodgement "
             "user details, the micromanometer model and any defaults set in this session will not be kept for the next "
             "start.\r\n\r\nThe port settings, the window placement and the list of recent files will not be kept for the "
             "next start."},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CMessageDialog box;
        box.SetText(c.text);
        box.SetButtonSet(zv::kButtonSetYesNo);
        box.SetHelpTopic(zv::kHelpChangeClearsTestData);
        box.open();
        // The box keeps its 441 width and grows in height instead, while staying whole on the
        // screen.
        EXPECT_EQ(box.width(), 441) << "the box keeps its width";
        EXPECT_GE(box.height(), 275);
        EXPECT_TRUE(screen.contains(box.frameGeometry()));
        ExpectReadable(box, {box.FirstButton(), box.SecondButton(), box.HelpButton()},
                       QStringLiteral("message-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
        box.FirstButton()->click();

        CSizableMessageDialog sizable;
        sizable.SetText(c.text);
        sizable.SetButtonSet(zv::kButtonSetYesNo);
        sizable.SetScreenPosition(screen.topLeft() + QPoint(20, 20));
        sizable.open();
        // The sizable box is 300 wide whatever the text.
        EXPECT_EQ(sizable.width(), 300);
        ExpectReadable(sizable, {sizable.FirstButton(), sizable.SecondButton()},
                       QStringLiteral("sizable-message-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
        sizable.FirstButton()->click();
    }
    // A short text keeps the box's own size and its largest font.
    CMessageDialog plain;
    plain.SetText("OK?");
    plain.open();
    EXPECT_EQ(plain.size(), QSize(441, 275));
    plain.grab();
    // A short text gets the largest font, 275 / 16 = 17 px, or the readable floor if that is
    // larger.
    EXPECT_EQ(plain.PaintedText().font.pixelSize(), std::max(275 / 16, ReadableFloor(plain)));
    plain.FirstButton()->click();
}
