#pragma once
// A test file whose report is long: both directions, twenty tests of four targets each (as
// many readings as a direction holds), written by the program's own test file writer. Its
// test report has 43 pages.
#include <QString>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
#include "tests/reports/ReportFixture.h"

namespace ReportFixture {

constexpr int kLongReportTests = 20;
constexpr int kLongReportTargets = 4;

inline void FillLongReport(CTestSession &s)
{
    FillInformation(s.pages);
    for (int k = 0; k < kLongReportTests; ++k) {
        AddStation(s.graph, 0, kLongReportTargets);
        AddStation(s.graph, 1, kLongReportTargets, 125.0, 0.62);
    }
}

// Writes the test file at path (a new test of the user folder, filled); false when it could
// not be written.
inline bool WriteLongReportTest(const QString &path, const QString &userFolder)
{
    if (g_VersionText.isEmpty())
        g_VersionText = QStringLiteral("4.0.60.2");
    CTestSession s;
    s.fans.ResetAllFanCalibrations();
    s.file.NewTest(userFolder);
    FillLongReport(s);
    // The conditions as typed on the environmental page, which the file keeps for each test.
    using E = CEnvironmentalConditionsDialog;
    const std::pair<int, const char *> typed[] = {
        {E::PretestIndoorTemperature, "20.5"}, {E::PosttestIndoorTemperature, "21"},
        {E::PretestOutdoorTemperature, "11"},  {E::PosttestOutdoorTemperature, "11.5"},
        {E::PretestBarometricPressure, "1013"}, {E::PosttestBarometricPressure, "1012.5"},
        {E::PretestWindSpeed, "2.1"},          {E::PosttestWindSpeed, "2.4"}};
    for (int d = 0; d < kDirectionCount; ++d)
        for (int t = 0; t < kLongReportTests; ++t)
            for (const auto &[field, text] : typed)
                s.pages.m_Environment.Text(field, d, t) = QString::fromLatin1(text);
    return s.file.SaveFile(path, 1);
}

} // namespace ReportFixture
