// The test screen's keys on the program as it ships, wherever the keyboard sits inside the
// screen: after a click on the graph, on a label or on a disabled button (none of which takes
// the keyboard itself), Esc pauses the run where Pause is enabled and asks to end it in the zero
// flow, and F shows the fan's value, as they do from the fan's slider.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CChangeRingDialog.h"
#include "testrun/ui/CRingTypeDialog.h"
#include "testrun/ui/CTestPauseDialog.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;
using Win = CTestScreenWindow;

namespace {

enum class Phase { Idle, OpeningZeroFlow, Adjusting, Cruise };

struct KeyCase {
    const char *name;
    Phase phase;
    int key;
    int disabledButton; // a button the phase shows disabled
    // The box the key brings up; none for F, which shows the fan's value.
    const char *box;
    // A zero flow lasts only its thirty readings: Yes to its question ends the run, and each
    // click is tried on a run of its own.
    bool runPerClick;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

const KeyCase kKeyCases[] = {
    {"Idle", Phase::Idle, Qt::Key_F, Win::Next, nullptr, false},
    {"OpeningZeroFlow", Phase::OpeningZeroFlow, Qt::Key_Escape, Win::Pause, "This will end testing.", true},
    {"Adjusting", Phase::Adjusting, Qt::Key_Escape, Win::Clear, "CTestPauseDialog", false},
    {"Cruise", Phase::Cruise, Qt::Key_Escape, Win::Sample, "CTestPauseDialog", false},
};

// Where a click lands: none of these takes the keyboard.
enum class Target { Graph, Label, DisabledButton };
constexpr Target kTargets[] = {Target::Graph, Target::Label, Target::DisabledButton};
constexpr const char *kTargetNames[] = {"the graph", "the status line", "a disabled button"};

struct ProgramScreenKeys : ProgramFixture, ::testing::WithParamInterface<KeyCase> {
    static constexpr int kRounds = 3;             // one for each target
    static constexpr double kHeldPressure = 20.0; // Pa, below the first target

    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        // A short test, which the checks say is one.
        customTargets = {40, 50};
        answers.OnClick(QStringLiteral("WARNING! Less than seven data points"), QStringLiteral("OK"));
        answers.OnClick(QStringLiteral("WARNING! The maximum building pressure"), QStringLiteral("OK"));
        ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
        graph = frame->View()->TestGraph();
        ASSERT_NE(graph, nullptr);
        ASSERT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 30000))
            << Status().toStdString();
        AnswerTheBoxes();
    }

    TestRunSnapshot Run() const { return graph->Snapshot(); }
    bool Enabled(int id) const { return Screen() && Screen()->Control(id)->isEnabled(); }
    bool FanValueShown() const { return Screen() && Screen()->Control(Win::FanValue)->isVisible(); }

    // The pause box goes on twice and stops the run the third time; the run ends where it is
    // asked to.
    void AnswerTheBoxes()
    {
        answers.On(QStringLiteral("CTestPauseDialog"), [this](QWidget *w) {
            ++pauses;
            auto *pause = static_cast<CTestPauseDialog *>(w);
            Click(pause->Button(pauses < kRounds ? CTestPauseDialog::Proceed : CTestPauseDialog::Stop));
        });
        for (const char *question : {"This will end testing.", "This will end cruising."})
            answers.OnClick(QString::fromLatin1(question), QStringLiteral("Yes"));
    }

    // The run brought to the phase, with the screen showing it.
    bool Reach(Phase phase)
    {
        switch (phase) {
        case Phase::Idle:
            return true;
        case Phase::OpeningZeroFlow:
            // A key given before the measurement began is not its: the gauge holds the
            // measurement's first reading until the key has been given, so that the measurement
            // has begun and looks at the key before it ends, however slow the machine.
            HoldAfterCover(QString::fromLatin1(kCoverAtStart), Held::ZeroFlowReading);
            if (!StartTest(true))
                return false;
            return WaitFor([&] { return Run().phase == RunPhase::ZeroFlow && rig.gauge.Holding(); }, 120000);
        case Phase::Adjusting:
            // The operator's hand holds the building below the first target from the ring box
            // on, whatever ring the run asks for, so that the run adjusts (and offers Pause) for
            // as long as the test takes.
            answers.Remove(QStringLiteral("CRingTypeDialog"));
            answers.On(QStringLiteral("CRingTypeDialog"), [this](QWidget *w) {
                auto *dialog = static_cast<CRingTypeDialog *>(w);
                Click(dialog->Radio(kStartRing));
                rig.SetRing(kStartRing);
                rig.SetKnobFor(kHeldPressure);
                Click(dialog->Button(CRingTypeDialog::Proceed));
            });
            answers.Remove(QStringLiteral("CChangeRingDialog"));
            answers.On(QStringLiteral("CChangeRingDialog"), [this](QWidget *w) {
                QAbstractButton *proceed = static_cast<CChangeRingDialog *>(w)->Button(CChangeRingDialog::Continue);
                const int at = proceed->text().indexOf(QStringLiteral("Ring "));
                if (at >= 0)
                    rig.SetRing(proceed->text().at(at + 5).unicode() - 'A' + 1);
                rig.SetKnobFor(kHeldPressure);
                Click(proceed);
            });
            return StartTest(true) && WaitFor([&] { return Ready(phase); }, 180000);
        case Phase::Cruise:
            rig.SetDepressurise(true);
            AnswerCruiseDialog(false, QStringLiteral("30"));
            return PressWhenOffered([this] { return Screen() ? Screen()->Control(Win::Cruise) : nullptr; }) &&
                   WaitFor([&] { return Ready(phase); }, 120000);
        }
        return false;
    }

    // The screen offers the key: the phase shown, no box open, Pause enabled where Esc pauses.
    bool Ready(Phase phase) const
    {
        if (!Screen() || QApplication::activeModalWidget())
            return false;
        const TestRunSnapshot run = Run();
        switch (phase) {
        case Phase::Idle:
            return Status() == QStringLiteral("Idle - Monitoring");
        case Phase::OpeningZeroFlow:
            return run.phase == RunPhase::ZeroFlow;
        case Phase::Adjusting:
            return run.phase == RunPhase::Adjusting && Enabled(Win::Pause);
        case Phase::Cruise:
            return run.phase == RunPhase::Cruising && Enabled(Win::Pause);
        }
        return false;
    }

    // The program's window in front, as the engineer works in it: the keyboard's keys go to
    // whatever holds its keyboard.
    bool InFront()
    {
        if (!frame->isActiveWindow())
            frame->activateWindow();
        return WaitFor([&] { return frame->isActiveWindow(); }, 10000);
    }
    void PressKey(int key)
    {
        QWidget *holder = QApplication::focusWidget();
        QTest::keyClick(holder ? holder : frame, static_cast<Qt::Key>(key));
    }

    void ClickOn(Target target, int disabledButton)
    {
        CTestScreenWindow *screen = Screen();
        switch (target) {
        case Target::Graph:
            QTest::mouseClick(screen, Qt::LeftButton, Qt::NoModifier, screen->GraphRect().center());
            break;
        case Target::Label:
            Click(screen->Control(Win::Status));
            break;
        case Target::DisabledButton:
            Click(screen->Control(disabledButton));
            break;
        }
    }

    // What the key was given to and what the screen showed.
    std::string Seen() const
    {
        const QWidget *focus = QApplication::focusWidget();
        return "status \"" + Status().toStdString() + "\", the keyboard with " +
               (focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                      : std::string("nothing")) +
               ", answered: " + answers.Answered().join(QStringLiteral(", ")).toStdString();
    }

    CTestGraph1 *graph = nullptr;
    int pauses = 0;
};

} // namespace

TEST_P(ProgramScreenKeys, AClickThatTakesNoKeyboardLeavesTheKeysWithTheScreen)
{
    const KeyCase &c = GetParam();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(kTargetNames[round]);
        if (round == 0 || c.runPerClick) {
            ASSERT_TRUE(Reach(c.phase)) << Seen();
        }
        ASSERT_TRUE(WaitFor([&] { return Ready(c.phase); }, 60000)) << Seen();
        ASSERT_FALSE(Enabled(c.disabledButton));
        const bool fanValueShown = FanValueShown();
        const int boxes = c.box ? static_cast<int>(answers.Answered().count(QString::fromLatin1(c.box))) : 0;
        ASSERT_TRUE(InFront());
        ClickOn(kTargets[round], c.disabledButton);
        PressKey(c.key);
        rig.gauge.Release(); // a zero flow held for the key goes on
        if (c.box)
            EXPECT_TRUE(WaitFor([&] { return answers.Answered().count(QString::fromLatin1(c.box)) > boxes; }, 30000))
                << c.box << " never came; " << Seen();
        else
            EXPECT_TRUE(WaitFor([&] { return FanValueShown() != fanValueShown; }, 30000))
                << "the fan's value stayed " << (fanValueShown ? "shown" : "hidden") << "; " << Seen();
    }
    // The last answer ended the run.
    EXPECT_TRUE(WaitFor(
        [&] { return Run().phase == RunPhase::Idle && Status() == QStringLiteral("Idle - Monitoring"); }, 60000))
        << Seen();
    EXPECT_EQ(CompletedTests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, ProgramScreenKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });
