// Stop pressed in the middle of a zero-flow measurement of the program as it ships: the
// measurement asks its own question at once, and nothing of the run goes before the answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMetaObject>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestPromptDialogs.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

struct ProgramStop : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
        graph = frame->View()->TestGraph();
        ASSERT_NE(graph, nullptr);
    }

    // Clicks the button of the screen once, as soon as the measurement handles the window's
    // messages itself between two readings (no gauge waited on, no box open) and `when`
    // holds: the moment at which a press used to be taken for a plain stop. A message posted
    // again on every pass of the event loop looks once per pass, so the first pass of that
    // kind takes the click, whichever loop runs it.
    void PressBetweenReadings(int button, std::function<bool()> when)
    {
        QMetaObject::invokeMethod(&m_Probe, [this, button, when] { Probe(button, when); }, Qt::QueuedConnection);
    }

    // The question with this text gets this answer; what the run held when it came is kept.
    void AnswerOnce(const QString &question, const QString &button)
    {
        answers.On(
            question,
            [this, button](QWidget *w) {
                askedInZeroFlow = graph->m_bZeroFlowPhase != 0;
                pointsAtQuestion = graph->m_nPointCount[1];
                Click(Button(w, button));
            },
            true);
    }

    CTestGraph1 *graph = nullptr;
    bool pressed = false;
    bool askedInZeroFlow = false;
    int pointsAtPress = -1;
    int pointsAtQuestion = -1;

private:
    void Probe(int button, const std::function<bool()> &when)
    {
        if (pressed || !frame)
            return;
        if (!graph->m_bZeroFlowPhase || graph->WaitingForDevices() || QApplication::activeModalWidget() || !when()) {
            PressBetweenReadings(button, when);
            return;
        }
        pressed = true;
        pointsAtPress = graph->m_nPointCount[1];
        Click(Screen()->Control(button));
    }
    QObject m_Probe;
};

// An automatic depressurisation test ended after its first points, its data kept; during
// the closing zero flow Stop is pressed and the measurement asks "This will end testing"
// at once. No: the station closes with every point. Yes: the run's points go, as the end
// of a test does.
void StopDuringTheClosingZeroFlow(ProgramStop &t, const QString &answer)
{
    const CTestGraph1 &g = *t.graph;
    ASSERT_TRUE(t.StartTest(true)) << t.Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return g.m_nPointCount[1] >= 3 && !g.m_bOnTarget; }, 120000))
        << t.Status().toStdString();
    // A station of two points falls short of the standard: the engineer reads why.
    t.answers.OnClick(QStringLiteral("WARNING! Less than seven data points"), QStringLiteral("OK"));
    t.answers.OnClick(QStringLiteral("WARNING! The maximum building pressure"), QStringLiteral("OK"));
    // The end asked for and the data kept; then, in the ending zero flow (which runs inside
    // the run's step, so everything is set up before), the question of the measurement itself.
    t.answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    t.answers.OnClick(QStringLiteral("retain"), QStringLiteral("Yes"), true);
    t.AnswerOnce(QStringLiteral("This will end testing."), answer);
    t.PressBetweenReadings(CTestScreenWindow::StartStop, [&] { return g.m_bRunning != 0; });
    Click(t.Screen()->Control(CTestScreenWindow::StartStop));
    ASSERT_TRUE(WaitFor([&] { return t.pointsAtQuestion >= 0; }, 90000)) << t.Status().toStdString();
    EXPECT_TRUE(t.answers.Answered().contains(QStringLiteral("retain")));
    EXPECT_TRUE(t.askedInZeroFlow) << "asked after the measurement, not during it";
    EXPECT_EQ(t.pointsAtQuestion, t.pointsAtPress) << "points removed before the answer";
    ASSERT_TRUE(WaitFor([&] { return !g.m_bRunning && t.Status() == QStringLiteral("Idle - Monitoring"); }, 90000))
        << t.Status().toStdString();
}

} // namespace

TEST_F(ProgramStop, NoDuringTheClosingZeroFlowClosesTheStationWithItsPoints)
{
    StopDuringTheClosingZeroFlow(*this, QStringLiteral("No"));
    // The opening result and the closing one.
    EXPECT_EQ(answers.Answered().count(QStringLiteral("Zero Flow Pressure (Pa):")), 2);
    EXPECT_EQ(CompletedTests(), 1);
    // The run's points and the closing zero-flow reading.
    EXPECT_EQ(graph->m_nPointCount[1], pointsAtPress + 1);
    EXPECT_EQ(graph->m_nCompletedTests[1], 1);
}

TEST_F(ProgramStop, YesDuringTheClosingZeroFlowEndsTheRun)
{
    StopDuringTheClosingZeroFlow(*this, QStringLiteral("Yes"));
    EXPECT_EQ(answers.Answered().count(QStringLiteral("Zero Flow Pressure (Pa):")), 1); // the opening one only
    EXPECT_EQ(CompletedTests(), 0);
    EXPECT_EQ(graph->m_nPointCount[1], 0);
}

// A cruise that measures the zero flow first: Stop Cruise pressed during that measurement
// asks "This will end cruising"; Yes ends it there, before the fan is uncovered.
TEST_F(ProgramStop, StopCruiseDuringItsZeroFlowEndsTheCruise)
{
    ASSERT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 30000))
        << Status().toStdString();
    answers.On(
        QStringLiteral("CCruiseDialog"),
        [](QWidget *w) {
            auto *dialog = static_cast<CCruiseDialog *>(w);
            Click(dialog->ZeroFlowRadio(1));
            Type(dialog->PressureEdit(), QStringLiteral("30"));
            Click(dialog->Button(CCruiseDialog::Ok));
        },
        true);
    AnswerOnce(QStringLiteral("This will end cruising."), QStringLiteral("Yes"));
    PressBetweenReadings(CTestScreenWindow::Cruise, [this] { return graph->m_nCruiseMode == 2; });
    Click(Screen()->Control(CTestScreenWindow::Cruise));
    ASSERT_TRUE(WaitFor([&] { return pointsAtQuestion >= 0; }, 60000)) << Status().toStdString();
    EXPECT_TRUE(askedInZeroFlow);
    ASSERT_TRUE(WaitFor([&] { return !graph->m_bStarting && Status() == QStringLiteral("Idle - Monitoring"); }, 60000))
        << Status().toStdString();
    EXPECT_FALSE(answers.Answered().contains(QStringLiteral("Remove fan inlet cover")));
    EXPECT_FALSE(graph->m_bRunning);
    EXPECT_EQ(graph->m_nCruiseMode, 0);
    EXPECT_EQ(static_cast<QAbstractButton *>(Screen()->Control(CTestScreenWindow::Cruise))->text(),
              QStringLiteral("Cruise"));
}
