// The test screen through the whole program's view: Next and Goto show it, the view's
// timer steps it, the data table and the manual grid, another fan, Alt, the direction list,
// the environmental data edited after a test, and pictures at the usual screen sizes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "app/ui/CPageHost.h"
#include "app/ui/CTestRunHost.h"
#include "calc/CFanCoefficients.h"
#include "common/Globals.h"
#include "common/ui/CommandIds.h"
#include "resources/StringIds.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/CTestSettings.h"
#include "testinfo/ui/CEnvironmentalConditionsWindow.h"
#include "testinfo/ui/CEquipmentInfoWindow.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CManualDataEntryWindow.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/testrun/ui/TestScreenRigs.h"

TEST_F(ViewScreen, NextOnTestSettingsAndGotoShowTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    EXPECT_TRUE(view->TestGraph()->WindowExists());
    EXPECT_TRUE(Screen()->isVisible());
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    EXPECT_FALSE(view->TestGraph()->WindowExists());
    view->Pages().OnPageNavigate(PageCode::TestSettings, NavKind::Next);
    WaitFor([this] { return view->TestGraph()->WindowExists(); });
    EXPECT_TRUE(view->TestGraph()->WindowExists());
    CTestScreenWindow *screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    // Display Large Meters switches the graph for the meters and back.
    EXPECT_FALSE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    ASSERT_TRUE(view->Commands().Execute(Cmd::DisplayLargeMeters));
    EXPECT_TRUE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    ASSERT_TRUE(view->Commands().Execute(Cmd::DisplayLargeMeters));
    EXPECT_FALSE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    // The manual method has no live readings to show large.
    CTestSettings &settings = view->TestInfo().m_TestSettings;
    for (const char method : {'M', 'S', 'A'}) {
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char(method);
        EXPECT_EQ(view->Commands().IsEnabled(Cmd::DisplayLargeMeters), method != 'M') << method;
    }
}

// The view's timer monitors the gauges and steps a run only while the screen is open: the
// window lets it when it opens, Next takes it back, and a command of the screen holds it
// only while its dialog is up. The device viewer keeps the timer's device check away from
// the gauges it reads.
TEST_F(ViewScreenWithGauge, TheOpenScreenLetsTheTimerStepIt)
{
    EXPECT_FALSE(TestScreenActive(*view)); // New Test
    ASSERT_NO_FATAL_FAILURE(GoToScreenWithGauge());
    CTestScreenWindow *screen = Screen();
    EXPECT_TRUE(TestScreenActive(*view));

    int activeInside = -1, viewerOpenInside = -1;
    modals.answer = [&](QDialog &dialog) {
        if (QString(dialog.metaObject()->className()) == QStringLiteral("CDeviceDataDialog")) {
            activeInside = TestScreenActive(*view);
            viewerOpenInside = view->m_Timer.m_bDeviceViewerOpen;
        }
        return int(QDialog::Accepted);
    };
    Click(screen->Control(CTestScreenWindow::DataBoxInfo));
    // The viewer opens once the engine's thread has left the devices to the view.
    ASSERT_TRUE(WaitFor([&] { return activeInside != -1; }));
    WaitFor([this] { return view->m_Timer.m_bDeviceViewerOpen == 0; });
    EXPECT_EQ(activeInside, 0);
    EXPECT_EQ(viewerOpenInside, 1);
    EXPECT_EQ(view->m_Timer.m_bDeviceViewerOpen, 0);
    EXPECT_TRUE(TestScreenActive(*view));

    Click(screen->Control(CTestScreenWindow::Previous));
    WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    EXPECT_FALSE(view->TestGraph()->WindowExists());
    EXPECT_FALSE(TestScreenActive(*view));
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    EXPECT_TRUE(TestScreenActive(*view));
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    EXPECT_FALSE(TestScreenActive(*view));
}

// Data Table with an empty equipment field: the message says the readings are about to be
// entered (not that a test starts), the equipment page comes up, and Cancel there leaves
// the grid closed.
TEST_F(ViewScreen, DataTableWithIncompleteEquipmentAsksForItBeforeTheDataAreEntered)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_nTestMethod = 0;
    pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    pages.m_TestingConditions.m_strComments = QStringLiteral("None");
    pages.m_TestingConditions.m_strDeviations = QStringLiteral("None");
    pages.m_EquipmentInfo.m_strFanSerial.clear();
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    QStringList shown;
    modals.answer = [&shown](QDialog &dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    messages.Clear();
    Click(Screen()->Control(CTestScreenWindow::DataTable));
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("All Equipment Information data fields must be filled.\n\n"
                                                       "Please complete the Equipment Information data entry\n"
                                                       "before entering the test data."));
    EXPECT_EQ(shown, QStringList{QStringLiteral("CEquipmentInfoWindow")});
}

// The idle screen at the view sizes of a 1366×768 and a 1920×1080 screen: nothing clipped.
TEST_F(ViewScreenWithGauge, PicturesAtTheUsualScreenSizes)
{
    const struct {
        QSize frame;
        const char *name;
    } sizes[] = {{{1366, 740}, "test-screen-idle-1366x768"}, {{1920, 1050}, "test-screen-idle-1920x1080"}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        frame->resize(size.frame);
        WaitFor([&] { return frame->size() == size.frame; });
        ASSERT_NO_FATAL_FAILURE(GoToScreenWithGauge());
        CTestScreenWindow *screen = Screen();
        EXPECT_LE(screen->width(), size.frame.width());
        EXPECT_LE(screen->height(), size.frame.height());
        ExpectNothingClipped(screen);
        EXPECT_FALSE(SaveScreenshot(screen, QString::fromLatin1(size.name)).isEmpty());
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
        WaitFor([this] { return !view->TestGraph()->WindowExists(); });
    }
}

// The manual method's Data Table opens the grid once the preparation and the equipment are
// complete.
TEST_F(ViewScreen, DataTableOpensTheManualGrid)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_nTestMethod = 0;
    pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    CompletePreparation(pages);
    int grids = 0;
    modals.answer = [&grids](QDialog &dialog) {
        if (qobject_cast<CManualDataEntryWindow *>(&dialog))
            ++grids;
        return int(QDialog::Rejected);
    };
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    CTestScreenWindow *screen = Screen();
    ASSERT_TRUE(screen->Control(CTestScreenWindow::DataTable)->isVisible());
    Click(screen->Control(CTestScreenWindow::DataTable));
    EXPECT_EQ(grids, 1);
    EXPECT_TRUE(view->TestGraph()->WindowExists());
}

// A station entered in the grid is checked against the standard when the grid closes, as a
// measured test is at its end, and the data are marked with the program's version.
TEST_F(ViewScreen, TheDataTableChecksTheEnteredStation)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_nTestMethod = 0;
    pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('M');
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    pages.m_DwellingInfo.m_dVolume[0] = 200;
    pages.m_DwellingInfo.m_dEnvelopeArea[0] = 180;
    pages.m_DwellingInfo.m_bEnvelopeAreaVerified = false;
    CompletePreparation(pages);
    modals.answer = [this](QDialog &dialog) {
        if (!qobject_cast<CManualDataEntryWindow *>(&dialog))
            return int(QDialog::Rejected);
        // (what the grid hands to the test data on OK, under the run's lock as the grid does:
        // the modal runner has let it go, and the engine's thread publishes meanwhile)
        const CRunDataLock::Guard held(view->TestGraph()->DataLock());
        CTestDataBuilder(*view->TestGraph())
            .Station(0, 0.1, {{20, 600, 20}, {35, 850, 35}, {50, 1050, 50}, {65, 1250, 65}}, 0.1);
        return int(QDialog::Accepted);
    };
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    CTestScreenWindow *screen = Screen();
    Click(screen->Control(CTestScreenWindow::DataTable));
    EXPECT_EQ(pages.m_Deviations.OwnDeviation(6, 0, 0), QStringLiteral("Envelope area not verified."));
}

// Another fan chosen on the equipment page: the ring list starts again at Open with the new
// fan's rings, and the live flows use the new fan's open coefficients.
TEST_F(ViewScreen, AnotherFanPutsTheRingBackToOpen)
{
    view->TestInfo().m_EquipmentInfo.m_chFanCode = QLatin1Char('3');
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    CTestScreenWindow *screen = Screen();
    QWidget *slider = screen->Control(CTestScreenWindow::Slider);
    slider->setFocus();
    Key(slider, Qt::Key_E, QStringLiteral("e")); // ring E of the Model T
    // The view's next tick takes the ring; the window shows it at its refresh.
    ASSERT_TRUE(WaitFor([this] { return Screen()->Shown().ring[0] == 5; }));
    modals.answer = [](QDialog &dialog) {
        auto *window = qobject_cast<CEquipmentInfoWindow *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        static_cast<QComboBox *>(window->Control(CEquipmentInfoWindow::FanModel))->setCurrentIndex(3); // Sorvane A
        static_cast<QPushButton *>(window->Control(CEquipmentInfoWindow::Ok))->click();
        return window->result();
    };
    ASSERT_TRUE(view->Commands().Execute(Cmd::EquipmentInfo));
    ASSERT_EQ(view->TestInfo().m_EquipmentInfo.m_chFanCode, QLatin1Char('A'));
    EXPECT_TRUE(WaitFor([this] { return Screen()->Shown().ring[0] == 0; }));
    auto *rings = static_cast<QComboBox *>(screen->Control(CTestScreenWindow::RingCombo));
    EXPECT_EQ(rings->count(), 4) << "Open and rings A to C of the Sorvane A";
    EXPECT_EQ(rings->currentIndex(), 0);
    const CFanCoefficients &fans = view->Session().fans;
    const int sorvaneA = CFanCoefficients::FanIndexOfCode(QLatin1Char('A'));
    EXPECT_EQ(fans.m_dSelectedC, fans.m_dC[sorvaneA][0]);
    EXPECT_EQ(fans.m_dSelectedN, fans.m_dN[sorvaneA][0]);
}

// Alt hands the keyboard to the view (the menus' keys reach no control of the screen) and
// letting it go gives the focus back to the control that had it.
TEST_F(ViewScreenWithGauge, AltHandsTheKeyboardToTheViewAndBack)
{
    ASSERT_NO_FATAL_FAILURE(GoToScreenWithGauge());
    CTestScreenWindow *screen = Screen();
    QApplication::setActiveWindow(frame.get());
    QWidget *slider = screen->Control(CTestScreenWindow::Slider);
    slider->setFocus(Qt::OtherFocusReason);
    WaitFor([slider] { return QApplication::focusWidget() == slider; });
    ASSERT_EQ(QApplication::focusWidget(), slider);
    const double command = view->TestGraph()->Snapshot().fanCommand;
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(slider, &alt);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(screen->isAncestorOf(focus));
    EXPECT_EQ(screen->FocusControlId(), CTestScreenWindow::Slider);
    Key(focus, Qt::Key_Right); // a menu key, not a fan key
    EXPECT_EQ(view->TestGraph()->Snapshot().fanCommand, command);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(focus, &up);
    EXPECT_EQ(QApplication::focusWidget(), slider);
}

// Picks an entry of a drop-down list as a user does: a click opens it, keys choose the entry.
void PickFromList(QComboBox *list, int index)
{
    Click(list);
    QAbstractItemView *items = list->view();
    ASSERT_TRUE(WaitFor([items] { return items->isVisible(); }));
    // The arrow keys move through the open list and Enter takes the entry.
    for (int row = list->currentIndex(); row != index; row += row < index ? 1 : -1)
        Key(items, row < index ? Qt::Key_Down : Qt::Key_Up);
    Key(items, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([items] { return !items->isVisible(); }));
}

// The environmental conditions window run as a modal dialog, shown and active for keys;
// null for any other dialog.
CEnvironmentalConditionsWindow *ActiveEnvironmentPage(QDialog &dialog)
{
    auto *page = qobject_cast<CEnvironmentalConditionsWindow *>(&dialog);
    if (!page)
        return nullptr;
    page->show();
    QApplication::setActiveWindow(page);
    WaitFor([page] { return page->isActiveWindow(); });
    return page;
}

// Types text over the pretest outdoor temperature of the page and presses OK, with Yes to
// the question that follows; the page's result.
int RetypeOutdoorAndOk(CEnvironmentalConditionsWindow *page, CScriptedMessages &messages, const QString &text)
{
    auto *outdoor = static_cast<QLineEdit *>(page->Control(CEnvironmentalConditionsWindow::PretestOutdoor));
    Click(outdoor);
    outdoor->selectAll();
    for (const QChar c : text)
        Key(outdoor, c.unicode(), QString(c)); // the key codes of digits and '-' are their characters
    messages.Answer(zv::kIdYes);
    Click(page->Control(CEnvironmentalConditionsWindow::Ok));
    return page->result();
}

// The direction list of the idle screen makes the other direction the current test with the
// reminder about the reference tap, and keeps the tests of the first.
TEST_F(ViewScreen, TheDirectionListSwitchesToTheOtherDirectionAndKeepsTheFirst)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    CTestGraph1 &g = *view->TestGraph();
    {
        // The view's engine thread runs already: the test data change under the run's lock.
        const CRunDataLock::Guard held(g.DataLock());
        g.m_nCompletedTests[0] = 1; // a pressurization test measured before
    }
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    CTestScreenWindow *screen = Screen();
    auto *list = qobject_cast<QComboBox *>(screen->Control(CTestScreenWindow::DirectionList));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_FALSE(screen->Control(CTestScreenWindow::Direction)->isVisible());
    EXPECT_EQ(list->currentText(), QStringLiteral("Pressurization"));

    PickFromList(list, 1);
    EXPECT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked().back().stringId, Str::ReminderDepressurize);
    EXPECT_EQ(pages.m_TestSettings.CurrentDirection(), 1);
    EXPECT_TRUE(WaitFor([this] { return Screen()->Shown().direction == 1; }));
    EXPECT_EQ(pages.m_TestSettings.m_chTestMode[1], QLatin1Char('D'));
    EXPECT_EQ(pages.m_TestSettings.m_nTestIndex, 1);
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Depressurization"));

    // The settings page shows the new direction and leaves it as it is.
    ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
    WaitFor([this] { return Screen() == nullptr; });
    view->Pages().OnPageNavigate(PageCode::TestSettings, NavKind::Next);
    WaitFor([this] { return Screen() != nullptr; });
    EXPECT_EQ(pages.m_TestSettings.CurrentDirection(), 1);
    EXPECT_EQ(pages.m_TestSettings.m_chTestMode[1], QLatin1Char('D'));
    screen = Screen();
    ASSERT_NE(screen, nullptr);
    list = qobject_cast<QComboBox *>(screen->Control(CTestScreenWindow::DirectionList));

    // The same direction again asks nothing; back to pressurization with its reminder.
    PickFromList(list, 1);
    EXPECT_EQ(messages.Asked().size(), 1u);
    PickFromList(list, 0);
    ASSERT_EQ(messages.Asked().size(), 2u);
    EXPECT_EQ(messages.Asked().back().stringId, Str::ReminderPressurize);
    EXPECT_EQ(pages.m_TestSettings.CurrentDirection(), 0);
    EXPECT_EQ(g.m_nCompletedTests[0], 1);
}

namespace {
// A second gauge on COM2: its channels carry the zones while the screen monitors.
struct ViewScreenWithZoneGauge : ViewScreenWithGauge {
    CSimGauge zoneGauge{5678};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(com1.Plug());
        ASSERT_TRUE(zoneGauge.Ok());
        zoneGauge.SetBatteryByte(212);
        zoneGauge.Start();
        ASSERT_EQ(com1.ports.Add(zoneGauge), 2);
        QSettings settings;
        StorePortChoice(settings, {1, 2, 0, 0});
        ViewScreen::SetUp();
    }
};
} // namespace

// The direction chosen again and again while the screen monitors a zone: idle monitoring
// reads the zones of the test settings that the choice copies from the other direction, so
// the choice changes them under the run's lock (ThreadSanitizer sees no race), and the engine
// measures each direction chosen.
TEST_F(ViewScreenWithZoneGauge, TheDirectionChosenWhileTheScreenMonitorsAZoneChangesTheSettingsUnderTheRunsLock)
{
    CTestSettings &settings = view->TestInfo().m_TestSettings;
    {
        const CRunDataLock::Guard held(view->TestGraph()->DataLock());
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_bZonalPressures = true;
        settings.m_bZoneActive[0][kFirstZone] = settings.m_bZoneActive[1][kFirstZone] = true;
    }
    ASSERT_NO_FATAL_FAILURE(GoToScreenWithGauge());
    // The zone is monitored: its live value comes from the second gauge.
    ASSERT_TRUE(WaitFor([this] { return view->TestGraph()->Snapshot().live.zone[kFirstZone].has_value(); }));
    auto *list = qobject_cast<QComboBox *>(Screen()->Control(CTestScreenWindow::DirectionList));
    ASSERT_NE(list, nullptr);
    messages.Clear();
    for (int k = 1; k <= 6; ++k) {
        const int t = k % 2;
        // Monitoring goes on between the choices.
        const int read = zoneGauge.ReadingCount();
        ASSERT_TRUE(WaitFor([&] { return zoneGauge.ReadingCount() > read + 2; })) << "the zone's gauge was not read";
        PickFromList(list, t);
        EXPECT_EQ(settings.CurrentDirection(), t);
        EXPECT_TRUE(WaitFor([&] { return view->TestGraph()->Snapshot().direction == t; })) << k;
    }
    int reminders = 0;
    for (const zv::MessageRequest &asked : messages.Asked())
        reminders += asked.stringId == Str::ReminderPressurize || asked.stringId == Str::ReminderDepressurize;
    EXPECT_EQ(reminders, 6);
}

// Edit Env. Data lists every completed test of both directions; a change made to the second
// pressurization test and kept reaches that test alone.
TEST_F(ViewScreen, EditEnvDataListsTheCompletedTestsAndChangesTheOneChosen)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    CTestGraph1 &g = *view->TestGraph();
    {
        const CRunDataLock::Guard held(g.DataLock());
        g.m_nCompletedTests[0] = 2;
        g.m_nCompletedTests[1] = 1;
    }
    using Env = CEnvironmentalConditions;
    for (int d = 0; d < 2; ++d)
        for (int test = 0; test < 2; ++test)
            for (int f = 0; f < Env::kFieldCount; ++f)
                pages.m_Environment.Text(f, d, test) = f == Env::PretestBarometricPressure || f == Env::PosttestBarometricPressure
                                                           ? QStringLiteral("1000")
                                                           : QString::number(10 + test);
    QStringList entries;
    QString cancelCaption;
    modals.answer = [&](QDialog &dialog) {
        CEnvironmentalConditionsWindow *page = ActiveEnvironmentPage(dialog);
        if (!page)
            return int(QDialog::Rejected);
        auto *list = static_cast<QComboBox *>(page->Control(CEnvironmentalConditionsWindow::TestNumber));
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        cancelCaption = static_cast<QPushButton *>(page->Control(CEnvironmentalConditionsWindow::Cancel))->text();
        if (list->count() < 2)
            return int(QDialog::Rejected);
        PickFromList(list, 1);
        auto *outdoor = static_cast<QLineEdit *>(page->Control(CEnvironmentalConditionsWindow::PretestOutdoor));
        EXPECT_EQ(outdoor->text(), QStringLiteral("11"));
        return RetypeOutdoorAndOk(page, messages, QStringLiteral("7"));
    };
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    CTestScreenWindow *screen = Screen();
    ASSERT_TRUE(screen->Control(CTestScreenWindow::EditEnvData)->isEnabled());
    Click(screen->Control(CTestScreenWindow::EditEnvData));
    ASSERT_TRUE(WaitFor([&entries] { return !entries.isEmpty(); })); // the view's next tick
    EXPECT_EQ(entries.size(), 3);
    EXPECT_EQ(cancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 0, 1), QStringLiteral("7"));
    EXPECT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 0, 0), QStringLiteral("10"));
    EXPECT_EQ(pages.m_Environment.Text(Env::PretestOutdoorTemperature, 1, 0), QStringLiteral("10"));
    // The engine's thread keeps the conditions typed once the dialog has closed.
    EXPECT_TRUE(WaitFor([&g] {
        const CRunDataLock::Guard held(g.DataLock());
        return g.m_dOutdoorTempPre[0][1] == 7.0;
    }));
    EXPECT_FALSE(g.Snapshot().Busy());
}

// The conditions of Pressurization Test 2 changed while depressurisation is the current
// direction: the pressurisation results follow at once, so that the saved results are
// those of the saved data.
TEST_F(ViewScreen, EditEnvDataRecomputesTheDirectionWhoseDataChanged)
{
    CTestInfoPages &pages = view->TestInfo();
    pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
    pages.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
    pages.m_TestSettings.SetCurrentDirection(1);
    CTestGraph1 &g = *view->TestGraph();
    using Env = CEnvironmentalConditions;
    double before = 0.0;
    {
        // The view's engine thread runs already: the test data and results change under the
        // run's lock.
        const CRunDataLock::Guard held(g.DataLock());
        for (const int t : {0, 0, 1}) {
            const double sign = t == 0 ? 1.0 : -1.0;
            std::vector<PointRow> points;
            for (const double p : {25.0, 35.0, 45.0, 55.0})
                points.push_back({sign * p, 80 * std::pow(p, 0.62), p});
            CTestDataBuilder(g).Station(t, 0.0, points, 0.0);
        }
        for (const auto &[d, test] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}})
            for (int f = 0; f < Env::kFieldCount; ++f)
                pages.m_Environment.Text(f, d, test) =
                    f == Env::PretestBarometricPressure || f == Env::PosttestBarometricPressure
                        ? QStringLiteral("1013.25")
                        : QStringLiteral("20");
        view->Session().results.ComputeTestResults(0);
        view->Session().results.ComputeTestResults(1);
        before = view->Session().results.Value(0, RQ_FlowAtReference);
    }
    modals.answer = [&](QDialog &dialog) {
        CEnvironmentalConditionsWindow *page = ActiveEnvironmentPage(dialog);
        if (!page)
            return int(QDialog::Rejected);
        auto *list = static_cast<QComboBox *>(page->Control(CEnvironmentalConditionsWindow::TestNumber));
        PickFromList(list, 1); // Pressurization Test 2
        return RetypeOutdoorAndOk(page, messages, QStringLiteral("-20"));
    };
    ASSERT_NO_FATAL_FAILURE(GoToScreen());
    Click(Screen()->Control(CTestScreenWindow::EditEnvData));
    ASSERT_TRUE(WaitFor([&] { return pages.m_Environment.Text(Env::PretestOutdoorTemperature, 0, 1) == QStringLiteral("-20"); }));
    // The engine's thread has the results worked out again once the dialog has closed.
    EXPECT_TRUE(WaitFor([&] { return view->Session().results.Value(0, RQ_FlowAtReference) != before; }));

    // Saved and opened again: the results written are the results of the data written.
    const QString path = CTestEnvironment::NewFolder(QStringLiteral("envedit")) + QStringLiteral("/edited.bld");
    ASSERT_TRUE(view->TestFile().SaveFile(path, 1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = CTestFile::DecodeFileBytes(file.readAll());
    CTestSession reopened;
    ASSERT_EQ(reopened.file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    const QString key = QStringLiteral("\nP_Q_at_Selected_Pressure:");
    const qsizetype at = saved.indexOf(key);
    ASSERT_GE(at, 0);
    const double written = saved.mid(at + key.size(), saved.indexOf(QLatin1Char('\n'), at + 1) - at - key.size()).toDouble();
    EXPECT_NEAR(written, reopened.results.Value(0, RQ_FlowAtReference), 1e-5);
}
