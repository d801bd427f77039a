// Scan for Ports and Devices, opened from COM Port Selection, on a link set up as slow: a port
// whose device says nothing is reported free, and the gauge on another port is found, at the
// longest byte time-outs the settings allow. Identifying the silent port takes several byte
// waits (the probes, the data box's register, the modem's), each as long as the link's.
#include <gtest/gtest.h>

#include <string>

#include "devices/ui/CScanForDevicesDialog.h"
#include "tests/app/program/ProgramFixture.h"

using namespace ProgramDriver;

namespace {

constexpr int kSilentPort = 5;

struct ProgramScan : ProgramRun, ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(ProgramScan, ASilentPortIsReportedFreeAtTheLinksByteTimeout)
{
    CSimGauge silent(1234);
    ASSERT_TRUE(silent.Ok());
    silent.SetMode(CPtyInstrument::Mode::Silent);
    silent.Start();
    byteTimeoutMs = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram({{kSilentPort, &silent}}));

    QString report;
    answers.On(
        QStringLiteral("CScanForDevicesDialog"),
        [&report](QWidget *w) {
            // The click comes back when the scan has ended; the window answers meanwhile.
            Click(Button(w, QStringLiteral("Start Scan")));
            report = static_cast<CScanForDevicesDialog *>(w)->ReportText();
            SaveScreenshot(w, QStringLiteral("program-scan-slow-link"));
            Click(Button(w, QStringLiteral("OK")));
        },
        true);
    answers.On(
        QStringLiteral("CComPortSelectDialog"),
        [](QWidget *w) {
            Click(Button(w, QStringLiteral("Scan for Ports and Devices")));
            Click(Button(w, QStringLiteral("OK")));
        },
        true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("COM Port Selection."))); // its menu text ends in four dots
    // The scan ends when its slowest port has been identified: a dozen byte times at most, and
    // whatever time the machine's load adds.
    ASSERT_TRUE(WaitFor([&] { return !report.isEmpty(); }, kRunLimitMs + 30 * byteTimeoutMs));

    const QString silentLine = QStringLiteral("COM%1 (%2):  Port exists and is available for use.")
                                   .arg(kSilentPort)
                                   .arg(QString::fromStdString(silent.DevicePath()));
    EXPECT_TRUE(report.contains(silentLine)) << report.toStdString();
    const QString gaugeLine =
        QStringLiteral("COM3 (%1):  Device KM410 - ").arg(QString::fromStdString(rig.gauge.DevicePath()));
    EXPECT_TRUE(report.contains(gaugeLine)) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Scan failed due to task process error."))) << report.toStdString();
    // The silent port was probed: it heard the probe for a gauge.
    EXPECT_FALSE(silent.Received().empty());
}

// The two longest byte time-outs a slow link may be given.
INSTANTIATE_TEST_SUITE_P(SlowLinks, ProgramScan, ::testing::Values(5000, 10000),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param) + "ms"; });
