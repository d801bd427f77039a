// How long the window of the program as it ships may fail to answer while it waits for a
// gauge, against a simulated gauge on a pseudo-terminal: events are posted to the main
// window every 10 ms and the longest time between two deliveries is reported, in ms, for
// the test screen's opening, from the click on Next that opens it (the screen built, the
// gauge found, settled and zeroed), opening_gap_ms; a gauge
// going silent and answering again, silent_and_back_gap_ms; a whole automatic test with
// a gauge whose auto-zero takes a second, automatic_test_gap_ms; the same with a gauge that
// takes two seconds to zero and, once the fan is adjusted, four seconds of readings of 0.8 s
// each, slow_gauge_test_gap_ms; and a semi-automatic test, whose start waits three seconds for
// the operator's hand to leave the knob, semi_automatic_test_gap_ms. Each is one pass (a
// program started, driven by clicks and stopped); a busy machine shows as a larger gap. The
// tests hold the program to what makes these small (the window's thread never waits on a gauge
// or in a pumped wait during a run); the figures themselves are the machine's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QString>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1App.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

namespace {

constexpr int kPostEveryMs = 10;
const QString kIdle = QStringLiteral("Idle - Monitoring");

// The program started on the gauge, a new automatic test walked to its test screen.
struct ScreenSession : CProgramSession {
    bool Open(benchmark::State &state)
    {
        if (!StartProgram() || !NewTestToScreen(CTestSettingsWindow::Auto)) {
            state.SkipWithError("the test screen did not open");
            return false;
        }
        return true;
    }
    // The gauge zeroed and read again, the screen monitoring.
    bool ZeroedAndRead(int zeroedBefore)
    {
        if (!WaitFor([&] { return rig.gauge.AutoZeroCount() > zeroedBefore; }))
            return false;
        const int read = rig.gauge.ReadingCount();
        return WaitFor([&] { return rig.gauge.ReadingCount() > read + 10 && Status() == kIdle; });
    }
    // Reports what went wrong; true when nothing did.
    bool Report(benchmark::State &state, bool done)
    {
        QStringList problems = Failures() + answers.Unexpected();
        if (!done)
            problems << QStringLiteral("did not finish; status: ") + Status();
        if (problems.isEmpty())
            return true;
        state.SkipWithError(problems.join(QStringLiteral("; ")).toStdString().c_str());
        return false;
    }
};

void BM_ScreenOpening(benchmark::State &state)
{
    for (auto _ : state) {
        ScreenSession s;
        const int zeroed = s.rig.gauge.AutoZeroCount();
        if (!s.StartProgram()) {
            state.SkipWithError("the program did not start");
            return;
        }
        // From the click that opens the screen (the meter starts again at each Next on
        // the way, the last one opens it): the screen is built and shown, the gauge is
        // found, settles, is zeroed and read.
        CGapMeter meter(s.frame, kPostEveryMs);
        if (!s.NewTestToScreen(CTestSettingsWindow::Auto, [&] { meter.StartNow(); })) {
            s.Report(state, false);
            return;
        }
        const bool done = s.ZeroedAndRead(zeroed);
        meter.Finish();
        if (s.Report(state, done))
            state.counters["opening_gap_ms"] = static_cast<double>(meter.LongestGapMs());
    }
}
BENCHMARK(BM_ScreenOpening)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest gap while work runs on an open, zeroed screen, as the named counter.
void MeasureOnOpenScreen(benchmark::State &state, const char *counter, const std::function<void(ScreenSession &)> &prepare,
                         const std::function<bool(ScreenSession &)> &work)
{
    for (auto _ : state) {
        ScreenSession s;
        prepare(s);
        if (!s.Open(state) || !s.ZeroedAndRead(0))
            return;
        CGapMeter meter(s.frame, kPostEveryMs);
        const bool done = work(s);
        meter.Finish();
        if (s.Report(state, done))
            state.counters[counter] = static_cast<double>(meter.LongestGapMs());
    }
}

void BM_GaugeSilentAndBack(benchmark::State &state)
{
    MeasureOnOpenScreen(state, "silent_and_back_gap_ms", [](ScreenSession &) {}, [](ScreenSession &s) {
        s.rig.gauge.SetMode(CPtyInstrument::Mode::Silent);
        const bool lost = WaitFor([&] { return s.Status().contains(QStringLiteral("IS NOT CONNECTED")); });
        const int zeroed = s.rig.gauge.AutoZeroCount();
        s.rig.gauge.SetMode(CPtyInstrument::Mode::Normal);
        return lost && s.ZeroedAndRead(zeroed);
    });
}
BENCHMARK(BM_GaugeSilentAndBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutomaticTest(benchmark::State &state)
{
    MeasureOnOpenScreen(
        state, "automatic_test_gap_ms",
        [](ScreenSession &s) { s.rig.gauge.SetAutoZero(1000, 4); }, // a second to zero, every time
        [](ScreenSession &s) { return s.StartTest(true) && s.RunsToItsEnd(1); });
}
BENCHMARK(BM_AutomaticTest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlowGaugeTest(benchmark::State &state)
{
    MeasureOnOpenScreen(
        state, "slow_gauge_test_gap_ms", [](ScreenSession &s) { s.rig.gauge.SetAutoZero(2000, 4); },
        [](ScreenSession &s) {
            if (!s.StartTest(true))
                return false;
            QElapsedTimer slow;
            const bool ended = WaitFor(
                [&] {
                    if (!slow.isValid() && s.Status().startsWith(QStringLiteral("Adjusting Fan"))) {
                        s.rig.gauge.SetReadingPace(100);
                        slow.start();
                    } else if (slow.isValid() && slow.elapsed() > 4000) {
                        s.rig.gauge.SetReadingPace(0);
                    }
                    return s.CompletedTests() == 1 && s.Status() == kIdle;
                },
                240000);
            s.rig.gauge.SetReadingPace(0);
            return ended;
        });
}
BENCHMARK(BM_SlowGaugeTest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A semi-automatic test to its end: the operator sets the knob for each target the screen
// asks for and presses Sample once the building shows it.
bool SemiAutomaticTest(ScreenSession &s)
{
    if (!s.StartTest(true))
        return false;
    const QString adjusting = QStringLiteral("Adjusting Fan for ");
    double target = 0.0;
    return WaitFor(
        [&] {
            const QString status = s.Status();
            if (status.startsWith(adjusting)) {
                const double asked = status.mid(adjusting.size()).section(QLatin1Char(' '), 0, 0).toDouble();
                if (asked != target) {
                    target = asked;
                    s.rig.SetKnobFor(target);
                }
                CTestScreenWindow *screen = s.Screen();
                const double shown =
                    static_cast<QLabel *>(screen->Control(CTestScreenWindow::BuildingPressure))->text().toDouble();
                QWidget *sample = screen->Control(CTestScreenWindow::Sample);
                if (std::fabs(std::fabs(shown) - target) < 1.0 && sample->isEnabled())
                    ProgramDriver::Click(sample);
            }
            return s.CompletedTests() == 1 && s.Status() == kIdle;
        },
        240000);
}

void BM_SemiAutomaticTest(benchmark::State &state)
{
    for (auto _ : state) {
        ScreenSession s;
        if (!s.StartProgram() || !s.NewTestToScreen(CTestSettingsWindow::SemiAuto) || !s.ZeroedAndRead(0)) {
            s.Report(state, false);
            return;
        }
        CGapMeter meter(s.frame, kPostEveryMs);
        const bool done = SemiAutomaticTest(s);
        meter.Finish();
        if (s.Report(state, done))
            state.counters["semi_automatic_test_gap_ms"] = static_cast<double>(meter.LongestGapMs());
    }
}
BENCHMARK(BM_SemiAutomaticTest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The program's settings and data folders are a private temporary set, never the user's.
    CTestEnvironment::SetUp();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    COstrun1App app(argc, argv);
    CProgramDriver::s_pApp = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
