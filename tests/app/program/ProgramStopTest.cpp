// Stop pressed in the middle of a zero-flow measurement of the program as it ships: the
// measurement asks its own question at once, and nothing of the run goes before the answer.
#include <gtest/gtest.h>

#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMetaObject>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CRingTypeDialog.h"
#include "testrun/ui/CTestPauseDialog.h"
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

    // Clicks the button of the screen once, as soon as the screen shows the zero flow measured
    // with the button enabled (no box open), `when` holds and the gauge holds the measurement's
    // first reading (HoldAfterCover); then lets the gauge answer. The press is given before the
    // measurement looks at the commands again, however slow the machine. A message posted
    // again on every pass of the event loop looks once per pass, so the first pass of that
    // kind takes the click, whichever loop runs it.
    void PressInTheHeldZeroFlow(int button, std::function<bool()> when)
    {
        QMetaObject::invokeMethod(&m_Probe, [this, button, when] { Probe(button, when); }, Qt::QueuedConnection);
    }

    // The question with this text gets this answer; what the run held when it came is kept.
    void AnswerOnce(const QString &question, const QString &button)
    {
        answers.On(
            question,
            [this, button](QWidget *w) {
                askedInZeroFlow = Run().phase == RunPhase::ZeroFlow;
                pointsAtQuestion = Run().pointCount[1];
                Click(Button(w, button));
            },
            true);
    }

    // The run as the engine publishes it.
    TestRunSnapshot Run() const { return graph->Snapshot(); }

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
        // The button is pressed as the window shows it: enabled, as the run's refresh left it.
        QWidget *control = Screen() ? Screen()->Control(button) : nullptr;
        if (Run().phase != RunPhase::ZeroFlow || QApplication::activeModalWidget() || !when() || !control ||
            !control->isEnabled() || !rig.gauge.Holding()) {
            PressInTheHeldZeroFlow(button, when);
            return;
        }
        pressed = true;
        pointsAtPress = Run().pointCount[1];
        Click(control);
        rig.gauge.Release();
    }
    QObject m_Probe;
};

// An automatic depressurisation test ended after its first points, its data kept; during
// the closing zero flow Stop is pressed and the measurement asks "This will end testing"
// at once. No: the station closes with every point. Yes: the run's points go, as the end
// of a test does.
void StopDuringTheClosingZeroFlow(ProgramStop &t, const QString &answer)
{
    ASSERT_TRUE(t.StartTest(true)) << t.Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return t.Run().pointCount[1] >= 3 && t.Run().phase == RunPhase::Adjusting; }, 120000))
        << t.Status().toStdString();
    // A station of two points falls short of the standard: the engineer reads why.
    t.answers.OnClick(QStringLiteral("WARNING! Less than seven data points"), QStringLiteral("OK"));
    t.answers.OnClick(QStringLiteral("WARNING! The maximum building pressure"), QStringLiteral("OK"));
    // The end asked for and the data kept; then, in the ending zero flow (which runs inside
    // the run's step, so everything is set up before), held at its first reading, the question
    // of the measurement itself.
    t.answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    t.answers.OnClick(QStringLiteral("retain"), QStringLiteral("Yes"), true);
    t.AnswerOnce(QStringLiteral("This will end testing."), answer);
    t.HoldAfterCover(QString::fromLatin1(ProgramStop::kCoverAtEnd), ProgramStop::Held::ZeroFlowReading);
    t.PressInTheHeldZeroFlow(CTestScreenWindow::StartStop, [&] { return t.Run().Running(); });
    Click(t.Screen()->Control(CTestScreenWindow::StartStop));
    ASSERT_TRUE(WaitFor([&] { return t.pointsAtQuestion >= 0; }, 90000)) << t.Status().toStdString();
    EXPECT_TRUE(t.answers.Answered().contains(QStringLiteral("retain")));
    EXPECT_TRUE(t.askedInZeroFlow) << "asked after the measurement, not during it";
    EXPECT_EQ(t.pointsAtQuestion, t.pointsAtPress) << "points removed before the answer";
    ASSERT_TRUE(WaitFor([&] { return t.Run().phase == RunPhase::Idle && t.Status() == QStringLiteral("Idle - Monitoring"); }, 90000))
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
    EXPECT_EQ(Run().pointCount[1], pointsAtPress + 1);
    EXPECT_EQ(Run().completedTests[1], 1);
}

TEST_F(ProgramStop, YesDuringTheClosingZeroFlowEndsTheRun)
{
    StopDuringTheClosingZeroFlow(*this, QStringLiteral("Yes"));
    EXPECT_EQ(answers.Answered().count(QStringLiteral("Zero Flow Pressure (Pa):")), 1); // the opening one only
    EXPECT_EQ(CompletedTests(), 0);
    EXPECT_EQ(Run().pointCount[1], 0);
}

// A cruise that measures the zero flow first: Stop Cruise pressed during that measurement
// asks "This will end cruising"; Yes ends it there, before the fan is uncovered.
TEST_F(ProgramStop, StopCruiseDuringItsZeroFlowEndsTheCruise)
{
    ASSERT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 30000))
        << Status().toStdString();
    AnswerCruiseDialog(true, QStringLiteral("30"));
    AnswerOnce(QStringLiteral("This will end cruising."), QStringLiteral("Yes"));
    // A cruise's zero flow takes the few single readings of a point: with a gauge that answers
    // at once it is over before the screen has shown it. The gauge holds its first reading
    // until the button has been pressed, as the user presses it: once the screen itself shows
    // the zero flow measured.
    HoldAfterCover(QString::fromLatin1(kCoverAtStart), Held::ZeroFlowReading);
    PressInTheHeldZeroFlow(CTestScreenWindow::Cruise, [this] {
        return Run().cruiseMode == 2 && Status() == QStringLiteral("Measuring Zero Flow Pressure");
    });
    ASSERT_TRUE(PressWhenOffered([this] { return Screen() ? Screen()->Control(CTestScreenWindow::Cruise) : nullptr; }))
        << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return pointsAtQuestion >= 0; }, 60000)) << Status().toStdString();
    EXPECT_TRUE(askedInZeroFlow);
    ASSERT_TRUE(WaitFor([&] { return Run().phase == RunPhase::Idle && Status() == QStringLiteral("Idle - Monitoring"); }, 60000))
        << Status().toStdString();
    EXPECT_FALSE(answers.Answered().contains(QStringLiteral("Remove fan inlet cover")));
    EXPECT_EQ(Run().phase, RunPhase::Idle);
    EXPECT_EQ(Run().cruiseMode, 0);
    EXPECT_EQ(static_cast<QAbstractButton *>(Screen()->Control(CTestScreenWindow::Cruise))->text(),
              QStringLiteral("Cruise"));
}

// --- Stop Test pressed as a user presses it, told only by what the window shows ----------------

namespace {

struct ProgramStopPress : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        customTargets = {40, 50}; // a short test, which the checks say is one
        answers.OnClick(QStringLiteral("WARNING! Less than seven data points"), QStringLiteral("OK"));
        answers.OnClick(QStringLiteral("WARNING! The maximum building pressure"), QStringLiteral("OK"));
        ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    }

    QString Caption(int id) const
    {
        return static_cast<QAbstractButton *>(Screen()->Control(id))->text();
    }
    bool Idle() const
    {
        return Screen() && Status() == QStringLiteral("Idle - Monitoring") &&
               Caption(CTestScreenWindow::StartStop) == QStringLiteral("Start Test");
    }

    // Clicks Stop Test once (twice, for a double click) as soon as `when` holds and no box is
    // open, then lets the gauge answer what it holds (HoldAfterCover). The second click follows
    // the first at once, so both are given before the question the first raises can be
    // answered, however late a timer fires on a busy machine.
    void PressWhen(std::function<bool()> when, int clicks = 1)
    {
        m_Probe.setInterval(5);
        QObject::connect(&m_Probe, &QTimer::timeout, [this, when, clicks] {
            if (pressed || !Screen() || QApplication::activeModalWidget() || !when())
                return;
            pressed = true;
            m_Probe.stop();
            rig.gauge.ResetLargestFanSpeed();
            for (int k = 0; k < clicks; ++k)
                Click(Screen()->Control(CTestScreenWindow::StartStop));
            rig.gauge.Release();
        });
        m_Probe.start();
    }

    // The screen shows a zero flow measured whose first reading the gauge holds
    // (HoldAfterCover): the measurement looks for a press once the gauge has answered.
    bool InTheHeldZeroFlow() const
    {
        return Status() == QStringLiteral("Measuring Zero Flow Pressure") && rig.gauge.Holding();
    }

    // "This will end testing" gets these answers in turn (the last one for any further ask);
    // the fan speeds the gauge receives are counted from each answer on.
    void AnswerEndTesting(QStringList buttons)
    {
        answers.On(QStringLiteral("This will end testing."), [this, buttons](QWidget *w) {
            const QString button = buttons.at(std::min<int>(endAsked, buttons.size() - 1));
            ++endAsked;
            rig.gauge.ResetLargestFanSpeed();
            Click(Button(w, button));
        });
    }

    bool pressed = false;
    int endAsked = 0;

private:
    QTimer m_Probe;
};

// A gauge's resting fan speed (what the simulated fan takes for standing).
constexpr int kFanAtRest = 40;

} // namespace

// Stop Test during the auto-zero that opens a test asks whether to end it, and Yes ends the
// start there: no zero flow measured, the fan never run.
TEST_F(ProgramStopPress, StopDuringTheStartsAutoZeroAsksAndYesLeavesTheFanAtRest)
{
    // The gauge reports the zeroing once Stop Test has been pressed.
    HoldAfterCover(QString::fromLatin1(kCoverAtStart), Held::AutoZeroReport);
    AnswerEndTesting({QStringLiteral("Yes")});
    PressWhen([this] {
        return Status() == QStringLiteral("Auto Zeroing Pressure Sensors") &&
               Caption(CTestScreenWindow::StartStop) == QStringLiteral("Stop Test") && rig.gauge.Holding();
    });
    ASSERT_TRUE(StartTest(true));
    ASSERT_TRUE(WaitFor([&] {
        return endAsked > 0 || answers.Answered().contains(QStringLiteral("Zero Flow Pressure (Pa):"));
    }, 120000)) << Status().toStdString();
    EXPECT_EQ(endAsked, 1);
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 60000)) << Status().toStdString();
    EXPECT_FALSE(answers.Answered().contains(QStringLiteral("Zero Flow Pressure (Pa):")));
    EXPECT_LE(rig.gauge.LargestFanSpeed(), kFanAtRest);
}

// Stop Test pressed as the start sends the fan its start speed: the test asks whether to end,
// as it does for any Stop Test; it is no pause.
TEST_F(ProgramStopPress, StopWhileTheStartRunsTheFanAsksToEndTheTest)
{
    answers.Remove(QStringLiteral("CRingTypeDialog"));
    answers.On(QStringLiteral("CRingTypeDialog"), [this](QWidget *w) {
        auto *dialog = static_cast<CRingTypeDialog *>(w);
        Click(dialog->Radio(kStartRing));
        rig.SetRing(kStartRing);
        Click(dialog->Button(CRingTypeDialog::Proceed));
        // The next thing the start does is to send the fan its start speed.
        QTimer::singleShot(0, frame, [this] {
            if (Screen())
                Click(Screen()->Control(CTestScreenWindow::StartStop));
        });
    });
    answers.OnClick(QStringLiteral("CTestPauseDialog"), QStringLiteral("Stop Test"));
    AnswerEndTesting({QStringLiteral("Yes")});
    ASSERT_TRUE(StartTest(true));
    ASSERT_TRUE(WaitFor([&] { return endAsked > 0; }, 120000)) << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 60000)) << Status().toStdString();
    EXPECT_EQ(endAsked, 1);
    EXPECT_FALSE(answers.Answered().contains(QStringLiteral("CTestPauseDialog")));
    EXPECT_EQ(CompletedTests(), 0);
}

// A double click on Stop Test in the zero flow that opens a test asks once; No goes on with
// the test, the second click spent on that question.
TEST_F(ProgramStopPress, DoubleClickInTheOpeningZeroFlowAsksOnceAndNoGoesOn)
{
    AnswerEndTesting({QStringLiteral("No"), QStringLiteral("Yes")});
    // While the gauge holds the measurement's first reading: both clicks are given before the
    // measurement looks.
    HoldAfterCover(QString::fromLatin1(kCoverAtStart), Held::ZeroFlowReading);
    PressWhen([this] { return InTheHeldZeroFlow(); }, 2);
    ASSERT_TRUE(StartTest(true));
    ASSERT_TRUE(WaitFor([&] { return endAsked >= 2 || Status().startsWith(QStringLiteral("Adjusting Fan")); }, 180000))
        << Status().toStdString();
    EXPECT_EQ(endAsked, 1) << "the second click was asked about again";
    EXPECT_TRUE(answers.Answered().contains(QStringLiteral("Zero Flow Pressure (Pa):")));
    // The run goes on until it is stopped for good.
    if (endAsked == 1) {
        Click(Screen()->Control(CTestScreenWindow::StartStop));
        ASSERT_TRUE(WaitFor([&] { return endAsked == 2; }, 60000)) << Status().toStdString();
    }
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 60000)) << Status().toStdString();
}

// A test runs to its last target; during its closing zero flow a double click on Stop Test
// asks once; Yes ends the run there, and the fan stays at rest.
TEST_F(ProgramStopPress, DoubleClickInTheClosingZeroFlowAsksOnceAndYesLeavesTheFanAtRest)
{
    AnswerEndTesting({QStringLiteral("Yes"), QStringLiteral("No")});
    // The closing zero flow, held at its first reading (set up before the start: the end of a
    // test runs inside the run's step).
    HoldAfterCover(QString::fromLatin1(kCoverAtEnd), Held::ZeroFlowReading);
    PressWhen([this] { return InTheHeldZeroFlow(); }, 2);
    ASSERT_TRUE(StartTest(true));
    ASSERT_TRUE(WaitFor([&] { return endAsked >= 2 || (endAsked == 1 && Idle()); }, 300000))
        << Status().toStdString() << ", asked " << endAsked << ", pressed " << pressed;
    EXPECT_EQ(endAsked, 1) << "the second click was asked about again";
    EXPECT_LE(rig.gauge.LargestFanSpeed(), kFanAtRest) << "the fan ran after the run was ended";
    EXPECT_EQ(CompletedTests(), 0);
}

// --- Esc in the semi-automatic start's wait -------------------------------------------------

namespace {

struct ProgramSemiAutomaticStart : ProgramFixture {
    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        ASSERT_NE(NewTestToScreen(CTestSettingsWindow::SemiAuto), nullptr);
        graph = frame->View()->TestGraph();
        ASSERT_NE(graph, nullptr);
    }
    CTestGraph1 *graph = nullptr;
};

} // namespace

// After the ring box the semi-automatic start waits three seconds for the operator's hand to
// leave the knob. Esc pressed on the screen as the box closes, before the start has even taken
// the box's answer (so, however busy the machine, before its first step), asks to end the
// test, and Yes ends it with nothing measured.
TEST_F(ProgramSemiAutomaticStart, EscInTheWaitAfterTheRingBoxAsksToEndTheTest)
{
    std::optional<RunPhase> phaseAtEsc;
    int endAsked = 0;
    answers.Remove(QStringLiteral("CRingTypeDialog"));
    answers.On(QStringLiteral("CRingTypeDialog"), [this, &phaseAtEsc](QWidget *w) {
        auto *dialog = static_cast<CRingTypeDialog *>(w);
        Click(dialog->Radio(kStartRing));
        rig.SetRing(kStartRing);
        QObject::connect(dialog, &QDialog::finished, frame, [this, &phaseAtEsc] {
            if (!Screen() || phaseAtEsc)
                return;
            phaseAtEsc = graph->Snapshot().phase;
            QWidget *start = Screen()->Control(CTestScreenWindow::StartStop);
            start->setFocus(Qt::OtherFocusReason);
            Key(start, Qt::Key_Escape);
        });
        Click(dialog->Button(CRingTypeDialog::Proceed));
    });
    answers.On(QStringLiteral("This will end testing."), [&endAsked](QWidget *w) {
        ++endAsked;
        Click(Button(w, QStringLiteral("Yes")));
    });
    ASSERT_TRUE(StartTest(true));
    ASSERT_TRUE(WaitFor([&] { return endAsked > 0; }, 60000)) << Status().toStdString();
    ASSERT_TRUE(
        WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring") && !graph->Snapshot().Busy(); }, 60000))
        << Status().toStdString();
    ASSERT_TRUE(phaseAtEsc.has_value()) << "Esc was never pressed";
    EXPECT_EQ(*phaseAtEsc, RunPhase::Starting);
    EXPECT_EQ(endAsked, 1);
    EXPECT_FALSE(answers.Answered().contains(QStringLiteral("CTestPauseDialog")));
    EXPECT_EQ(CompletedTests(), 0);
    const TestRunSnapshot run = graph->Snapshot();
    EXPECT_EQ(run.pointCount[0] + run.pointCount[1], 0);
}
