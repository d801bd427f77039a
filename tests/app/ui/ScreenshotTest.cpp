// Pictures of the shared windows as a user sees them, for a look by eye (see
// tests/support/Screenshot.h for where they go); each must show something painted.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "app/ui/CHelpDialog.h"
#include "app/ui/CWelcomePanel.h"
#include "common/ui/CDrawButton.h"
#include "common/ui/CMessageDialog.h"
#include "resources/CStringTable.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"

namespace {

void Save(QWidget &widget, const QString &name)
{
    SaveScreenshot(&widget, name);
}

} // namespace

TEST(Screenshots, MessageBoxes)
{
    struct Case {
        const char *name;
        int id;
        int set;
        int icon;
        int help;
        bool turnOff;
    };
    const Case cases[] = {
        {"message-ok", 4641, 0, 175, 255, false},
        {"message-yes-no", 4212, 4, 175, 119, false},
        {"message-ok-cancel", 4024, 1, 176, 255, false},
        {"message-proceed-test", 0, 7, 176, 129, false},
        {"message-end-test", 4041, 8, 176, 131, true},
        {"message-self-closing", 22003, 6, 175, 255, false},
    };
    for (const Case &c : cases) {
        CMessageDialog box;
        box.SetText(c.id ? CStringTable::Get(c.id) : "Data from more than one test\r\nwill be combined on the graph.");
        box.SetButtonSet(c.set);
        box.SetIcon(c.icon);
        box.SetHelpTopic(c.help);
        box.SetShowTurnOff(c.turnOff);
        box.open();
        Save(box, c.name);
        box.done(1);
    }
    CSizableMessageDialog sizable;
    sizable.SetText("Are you sure?");
    sizable.SetButtonSet(4);
    sizable.open();
    Save(sizable, "message-sizable");
    sizable.done(1);
}

TEST(Screenshots, HelpPanel)
{
    CHelpDialog panel;
    panel.LoadTopic(CTestEnvironment::SourceDir() + "/resources/program/", 5);
    panel.SetFitSize(QSize(1000, 700));
    panel.open();
    Save(panel, "help-panel");
    panel.done(1);
}

TEST(Screenshots, StartUpAndAboutPanels)
{
    CWelcomePanel startup(nullptr);
    startup.open();
    startup.SizeWelcomePanel(QRect(0, 0, 1280, 800));
    Save(startup, "startup-panel");
    startup.done(1);

    CWelcomePanel about(nullptr);
    about.SetAboutMode(true);
    about.open();
    about.SizeWelcomePanel(QRect(0, 0, 1280, 800));
    Save(about, "about-panel");
    about.done(1);
}
