// The fan slider of the program as it ships, on the first test screen after start: once the
// screen knows its gauge, the slider's right end is the gauge's full scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "app/ui/CMainFrame.h"
#include "testinfo/ui/CTestSettingsWindow.h"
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
