// The fan slider of the program as it ships, on the first test screen after start: once the
// screen knows its gauge, the slider's right end is the gauge's full scale; while the zero flow
// is measured the slider rests and no fan command leaves the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/WaitFor.h"

namespace {

constexpr int kGaugeFullScale = 16127;

struct FanSliderRun : ProgramFixture {
    void SetUp() override { ASSERT_TRUE(rig.gauge.Ok()); }
};

void Mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The slider's handle taken with the mouse and dragged past the slider's right end.
void DragToTheRightEnd(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    Mouse(slider, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    for (int x = handle.x(); x < slider->width() + 40; x += 20)
        Mouse(slider, QEvent::MouseMove, QPoint(x, handle.y()), Qt::NoButton, Qt::LeftButton);
    Mouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() + 40, handle.y()), Qt::LeftButton, Qt::NoButton);
}

} // namespace

// A fresh start with the gauge on its port, a new automatic test to its screen: the slider
// dragged to its right end sends the gauge's full scale, not a data box's 4095.
TEST_F(FanSliderRun, TheSlidersRightEndSendsTheGaugesFullScaleOnTheFirstScreenAfterStart)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 60000)) << Status().toStdString();
    // The fan at full drives the building past its limit: the engineer reads the warning.
    rig.SetDepressurise(true);
    answers.OnClick(QStringLiteral("building pressure exceeded"), QStringLiteral("OK"));
    answers.OnClick(QStringLiteral("Wrong sign"), QStringLiteral("OK"));
    auto *slider = qobject_cast<QSlider *>(Screen()->Control(CTestScreenWindow::Slider));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(WaitFor([&] { return slider->isEnabled() && slider->isVisible(); }, 30000));
    const int before = rig.gauge.FanCommands();
    DragToTheRightEnd(slider);
    EXPECT_TRUE(WaitFor([&] { return rig.gauge.FanCommands() > before && rig.gauge.LargestFanSpeed() >= kGaugeFullScale; },
                        30000))
        << "largest fan speed sent " << rig.gauge.LargestFanSpeed() << ", slider maximum " << slider->maximum();
    EXPECT_EQ(rig.gauge.LargestFanSpeed(), kGaugeFullScale);
    EXPECT_EQ(slider->maximum(), kGaugeFullScale);
}

// The opening zero flow of an automatic test: the fan is covered and stopped. The slider shows
// disabled and a drag of it moves nothing; the fan keys pressed on the screen are refused; the
// gauge hears no fan command from the moment "Measuring Zero Flow Pressure" shows until the
// measurement's result is shown. The gauge holds the measurement's first reading until the
// slider and the keys have been tried, so that the measurement judges them, however slow the
// machine.
TEST_F(FanSliderRun, NoFanCommandReachesTheGaugeWhileTheOpeningZeroFlowIsMeasured)
{
    using Win = CTestScreenWindow;
    ASSERT_TRUE(StartProgram());
    ASSERT_NE(NewTestToScreen(CTestSettingsWindow::Auto), nullptr);
    CTestGraph1 *graph = frame->View()->TestGraph();
    auto *slider = qobject_cast<QSlider *>(Screen()->Control(Win::Slider));
    ASSERT_NE(slider, nullptr);
    // What the gauge has heard when the result of the measurement shows.
    const QString result = QStringLiteral("Zero Flow Pressure (Pa):");
    int commandsAtResult = -1;
    int largestAtResult = 0;
    answers.Remove(result);
    answers.On(result, [&](QWidget *w) {
        if (commandsAtResult < 0) {
            commandsAtResult = rig.gauge.FanCommands();
            largestAtResult = rig.gauge.LargestFanSpeed();
        }
        ProgramDriver::Click(ProgramDriver::Button(w, QStringLiteral("OK")));
    });
    HoldAfterCover(QString::fromLatin1(kCoverAtStart), Held::ZeroFlowReading);
    ASSERT_TRUE(StartTest(false));
    const QString measuring = QStringLiteral("Measuring Zero Flow Pressure");
    ASSERT_TRUE(WaitFor([&] { return Status() == measuring && rig.gauge.Holding(); }, 120000))
        << Status().toStdString();
    const int commands = rig.gauge.FanCommands();
    rig.gauge.ResetLargestFanSpeed();
    EXPECT_FALSE(slider->isEnabled()) << "the slider is offered in the zero flow";
    DragToTheRightEnd(slider);
    QWidget *start = Screen()->Control(Win::StartStop);
    for (int key : {Qt::Key_Up, Qt::Key_Right, Qt::Key_PageUp})
        ProgramDriver::Key(start, key);
    rig.gauge.Release();
    const auto refusedKeys = [graph] {
        const CRunDataLock::Guard held(graph->DataLock());
        return graph->CommandCounts().Refused(OperatorEvent::kFanKeyDown, CommandRefusal::kZeroFlow);
    };
    EXPECT_TRUE(WaitFor([&] { return refusedKeys() == 3; }, 30000))
        << "fan keys refused for the zero flow: " << refusedKeys() << "; on the screen: " << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return commandsAtResult >= 0; }, 120000))
        << "no zero-flow result; on the screen: " << Status().toStdString();
    EXPECT_EQ(commandsAtResult, commands) << "the largest fan speed heard meanwhile: " << largestAtResult;
    EXPECT_EQ(largestAtResult, -1);
    // The run goes on to its fan once the measurement is over, and is ended as the engineer ends it.
    EXPECT_TRUE(WaitFor([&] { return rig.gauge.FanCommands() > commands; }, 60000)) << Status().toStdString();
    ASSERT_TRUE(WaitFor([&] { return graph->Snapshot().phase == RunPhase::Adjusting; }, 60000))
        << Status().toStdString();
    answers.OnClick(QStringLiteral("This will end testing."), QStringLiteral("Yes"), true);
    answers.OnClick(QStringLiteral("retain"), QStringLiteral("No"), true);
    ProgramDriver::Click(Screen()->Control(Win::StartStop));
    EXPECT_TRUE(WaitFor([&] { return Status() == QStringLiteral("Idle - Monitoring"); }, 60000))
        << Status().toStdString();
}
