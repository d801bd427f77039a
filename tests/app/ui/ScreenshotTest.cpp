// Pictures of the shared windows as a user sees them, for a look by eye (see
// tests/support/Screenshot.h for where they go), and what the user reads and clicks in them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "app/ui/CHelpDialog.h"
#include "app/ui/CWelcomePanel.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CMessageDialog.h"
#include "common/ui/CSizableMessageDialog.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"

namespace {

void Save(QWidget &widget, const QString &name)
{
    SaveScreenshot(&widget, name);
}

// The words of a text, whatever its line breaks: what the box drew against what it was given.
QStringList Words(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The controls of a box the user sees.
QList<QWidget *> ShownControls(QWidget &box)
{
    QList<QWidget *> shown;
    for (QWidget *w : box.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown.append(w);
    return shown;
}

// Every control the user sees inside the panel, none over another.
void ExpectControlsInside(QWidget &panel)
{
    const QList<QWidget *> shown = ShownControls(panel);
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(panel.rect().contains(shown[i]->geometry())) << shown[i]->metaObject()->className();
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->metaObject()->className() << " over " << shown[j]->metaObject()->className();
    }
}

} // namespace

// Each box as the user sees it: every word of its message drawn, at a readable size and
// above the buttons; the buttons of its set with their captions, Help and the turn-off box
// only where asked; every control inside the box and none over another; a lone button in
// the middle.
TEST(Screenshots, MessageBoxes)
{
    struct Case {
        const char *name;
        int id;
        zv::MessageButtonSet set;
        zv::MessageIconId icon;
        zv::HelpTopic help;
        bool turnOff;
        QStringList buttons; // the captions shown, Help and the turn-off box aside
    };
    const Case cases[] = {
        {"message-ok", 4641, zv::kButtonSetOk, zv::kIconCaution, zv::kNoHelpTopic, false, {"OK"}},
        {"message-yes-no", 4212, zv::kButtonSetYesNo, zv::kIconCaution, zv::kHelpSaveChanges, false, {"Yes", "No"}},
        {"message-ok-cancel", 4024, zv::kButtonSetOkCancel, zv::kIconStop, zv::kNoHelpTopic, false, {"OK", "Cancel"}},
        {"message-proceed-test", 0, zv::kButtonSetProceedCancelTest, zv::kIconStop, zv::kHelpCombineTests, false, {"Proceed with Test", "Cancel Test"}},
        {"message-end-test", 4041, zv::kButtonSetEndTest, zv::kIconStop, zv::kHelpNoBuildingPressure, true, {"End Test"}},
        {"message-self-closing", 22003, zv::kButtonSetNone, zv::kIconCaution, zv::kNoHelpTopic, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CMessageDialog box;
        const QString text =
            c.id ? CStringTable::Get(c.id) : QStringLiteral("Data from more than one test\r\nwill be combined on the graph.");
        box.SetText(text);
        box.SetButtonSet(c.set);
        box.SetIcon(c.icon);
        box.SetHelpTopic(c.help);
        box.SetShowTurnOff(c.turnOff);
        box.open();
        Save(box, c.name);

        const MessageText::TextLayout &painted = box.PaintedText();
        EXPECT_EQ(Words(painted.lines), Words(text));
        EXPECT_GE(painted.font.pixelSize(), MessageText::ReadablePixelSize());

        QStringList captions;
        for (CDrawPushButton *b : {box.FirstButton(), box.SecondButton()})
            if (b->isVisible())
                captions.append(b->text());
        EXPECT_EQ(captions, c.buttons);
        EXPECT_EQ(box.HelpButton()->isVisible(), c.help != zv::kNoHelpTopic);
        EXPECT_EQ(box.TurnOffBox()->isVisible(), c.turnOff);

        // The lines drawn from the top of the text's place, one line spacing each.
        const int textBottom =
            painted.rect.top() + QFontMetrics(painted.font).lineSpacing() * int(painted.lines.count(u'\n') + 1);
        EXPECT_GE(painted.rect.left(), 0);
        EXPECT_LE(painted.rect.right(), box.width());
        EXPECT_LE(textBottom, box.height()) << "the text runs out of the box";
        ExpectControlsInside(box);
        for (QWidget *control : ShownControls(box))
            EXPECT_LE(textBottom, control->geometry().top()) << control->metaObject()->className() << " over the text";
        if (c.buttons.size() == 1) {
            const int middle = box.FirstButton()->isVisible() ? box.FirstButton()->geometry().center().x()
                                                              : box.SecondButton()->geometry().center().x();
            EXPECT_NEAR(middle, box.rect().center().x(), 2) << "a lone button stands in the middle";
        }
        box.done(1);
    }
    CSizableMessageDialog sizable;
    sizable.SetText("Are you sure?");
    sizable.SetButtonSet(zv::kButtonSetYesNo);
    sizable.open();
    Save(sizable, "message-sizable");
    EXPECT_EQ(Words(sizable.PaintedText().lines), Words(QStringLiteral("Are you sure?")));
    sizable.done(1);
}

// The topic's text in the panel's text field, the panel within the size it was fitted to.
TEST(Screenshots, HelpPanel)
{
    CHelpDialog panel;
    panel.LoadTopic(CTestEnvironment::SourceDir() + "/resources/program/", zv::kHelpTestSettings);
    panel.SetFitSize(QSize(1000, 700));
    panel.open();
    Save(panel, "help-panel");
    EXPECT_FALSE(panel.Title().isEmpty());
    EXPECT_FALSE(panel.Edit()->toPlainText().trimmed().isEmpty());
    EXPECT_EQ(Words(panel.Edit()->toPlainText()), Words(panel.Text()));
    EXPECT_TRUE(panel.ExitButton()->isVisible());
    EXPECT_LE(panel.width(), 1000);
    EXPECT_LE(panel.height(), 700);
    ExpectControlsInside(panel);
    panel.done(1);
}

// Both panels within the screen's area they were fitted to, their controls inside them;
// the About panel offers its OK.
TEST(Screenshots, StartUpAndAboutPanels)
{
    const QRect screen(0, 0, 1280, 800);
    CWelcomePanel startup(nullptr);
    startup.open();
    startup.SizeWelcomePanel(screen);
    Save(startup, "startup-panel");
    EXPECT_TRUE(screen.contains(startup.geometry()));
    ExpectControlsInside(startup);
    startup.done(1);

    CWelcomePanel about(nullptr);
    about.SetAboutMode(true);
    about.open();
    about.SizeWelcomePanel(screen);
    Save(about, "about-panel");
    EXPECT_TRUE(screen.contains(about.geometry()));
    EXPECT_TRUE(about.OkButton()->isVisible());
    ExpectControlsInside(about);
    about.done(1);
}
