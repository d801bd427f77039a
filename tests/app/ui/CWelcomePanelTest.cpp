/*
 * Drives the welcome panel directly, without an event loop. Mouse and key events are delivered
 * with QCoreApplication::sendEvent, and the timer is advanced by calling OnTimer by hand, so each
 * test controls exactly how many ticks pass. The tests cover sizing against a given screen
 * rectangle, the start-up mode that closes itself after a tick limit that clicks can change, the
 * about mode that only its OK button closes, and the version string.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

#include "app/ui/CWelcomePanel.h"
#include "common/ui/CDrawButton.h"
#include "common/ui/CDrawPushButton.h"

namespace {

// Sends only a press, with no release, at (50, 50) in the widget's coordinates; the tests below
// expect the panel to react to the press alone.
void Click(QWidget *w, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Each call to OnTimer counts as one tick, so tick counts in the tests do not depend on the
// timer's interval.
void Ticks(CWelcomePanel &panel, int count)
{
    for (int i = 0; i < count; ++i)
        panel.OnTimer();
}

} // namespace

TEST(WelcomePanel, FitsEightTenthsOfTheScreenKeepingItsProportions)
{
    CWelcomePanel panel(nullptr);
    // Eight tenths of 1920×1080 is 1536×864, and the panel sits at the 10% offset (192, 108). At
    // 579:380 the height binds, giving a width of about 864·579/380 ≈ 1316.
    panel.SizeWelcomePanel(QRect(0, 0, 1920, 1080));
    EXPECT_EQ(panel.pos(), QPoint(192, 108));
    EXPECT_LE(panel.width(), 1536);
    EXPECT_LE(panel.height(), 864);
    EXPECT_TRUE(panel.width() == 1536 || panel.height() == 864);
    EXPECT_NEAR(double(panel.width()) / panel.height(), 579.0 / 380.0, 0.01);
    // A tall screen: the width decides.
    panel.SizeWelcomePanel(QRect(0, 0, 1000, 2000));
    // On 1000×2000 the width bound of 800 binds, giving a height of about 800·380/579 ≈ 525, well
    // under 1600.
    EXPECT_EQ(panel.width(), 800);
    EXPECT_LE(panel.height(), 1600);
}

TEST(WelcomePanel, StartUpPanelClosesOnTheFifthTick)
{
    CWelcomePanel panel(nullptr);
    // open() returns at once, unlike exec(), so the test keeps control while the panel is shown.
    panel.open();
    EXPECT_TRUE(panel.TimerRunning());
    EXPECT_FALSE(panel.OkButton()->isVisible());
    Ticks(panel, 4);
    EXPECT_TRUE(panel.isVisible());
    // The fifth call reaches the default limit, so the panel accepts and stops its timer.
    Ticks(panel, 1);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    EXPECT_FALSE(panel.TimerRunning());
}

TEST(WelcomePanel, ClicksShortenOrLengthenTheStartUpPanel)
{
    CWelcomePanel left(nullptr);
    left.open();
    // A left click drops the limit to 0, so the very next tick closes the panel.
    Click(&left, Qt::LeftButton);
    EXPECT_EQ(left.TickLimit(), 0);
    Ticks(left, 1);
    EXPECT_FALSE(left.isVisible());

    CWelcomePanel right(nullptr);
    right.open();
    // A right click raises the limit to 120: 119 ticks leave the panel open and the 120th closes
    // it.
    Click(&right, Qt::RightButton);
    EXPECT_EQ(right.TickLimit(), 120);
    Ticks(right, 119);
    EXPECT_TRUE(right.isVisible());
    Ticks(right, 1);
    EXPECT_FALSE(right.isVisible());
}

TEST(WelcomePanel, AboutPanelClosesOnlyWithOk)
{
    CWelcomePanel panel(nullptr);
    panel.SetAboutMode(true);
    panel.open();
    ASSERT_TRUE(panel.OkButton()->isVisible());
    EXPECT_EQ(panel.OkButton()->text(), "OK");
    // Neither a click, nor 200 ticks, nor Escape (a QDialog's usual reject key) closes the about
    // panel.
    Click(&panel, Qt::LeftButton);
    Ticks(panel, 200);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &esc);
    EXPECT_TRUE(panel.isVisible());
    panel.OkButton()->click();
    EXPECT_FALSE(panel.isVisible());
}

TEST(WelcomePanel, EnterPressesTheFocusedOkOfTheAboutPanelOnly)
{
    auto pressEnter = [](QWidget *target) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
    };
    CWelcomePanel about(nullptr);
    about.SetAboutMode(true);
    about.open();
    about.activateWindow();
    // Making the panel the active window is what gives the OK button focus, and Enter is sent to
    // that button.
    QApplication::setActiveWindow(&about);
    ASSERT_TRUE(about.OkButton()->hasFocus());
    pressEnter(about.OkButton());
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);

    // The start-up panel has no button to press: it stays until its timer closes it.
    CWelcomePanel startUp(nullptr);
    startUp.open();
    startUp.activateWindow();
    QApplication::setActiveWindow(&startUp);
    // Enter goes to whatever widget has focus, or to the panel if none does; with no OK shown, the
    // panel stays open.
    pressEnter(QApplication::focusWidget() ? QApplication::focusWidget() : &startUp);
    EXPECT_TRUE(startUp.isVisible());
}

TEST(WelcomePanel, VersionHasFourParts)
{
    CWelcomePanel panel(nullptr);
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(panel.VersionText()).hasMatch())
        << panel.VersionText().toStdString();
    // VersionText must agree with the static GetVersionString as well as with the fixed four-part
    // string below.
    EXPECT_EQ(panel.VersionText(), CWelcomePanel::GetVersionString());
    // The program's version, as the start-up and about panels and every saved file give it.
    EXPECT_EQ(panel.VersionText(), QStringLiteral("4.0.60.2"));
}
