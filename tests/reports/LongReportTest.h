#pragma once
// A test file whose report is long: both directions, twenty tests of four targets each (as
// many readings as a direction holds), written by the program's own test file writer. Its
// test report has 43 pages.
#include <vector>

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

// Long answers: the business, client and building texts, the equipment identifiers and the
// testing conditions' texts each of about length characters of everyday words.
inline void FillLongAnswers(CTestInfoPages &p, int length)
{
    auto answer = [length](int k) {
        QString text;
        while (text.size() < length)
            text += QStringLiteral("%1semi-detached house with integral garage ").arg(k);
        return text.left(length);
    };
    const std::vector<QString *> fields = {
        &p.m_BusinessInfo.m_strBusinessName,       &p.m_BusinessInfo.m_strBusinessAddress,
        &p.m_ClientInfo.m_strTechnician,           &p.m_ClientInfo.m_strClientName,
        &p.m_ClientInfo.m_strClientAddress,        &p.m_ClientInfo.m_strBuildingAddress,
        &p.m_DwellingInfo.m_strBuildingType,       &p.m_DwellingInfo.m_strHeating,
        &p.m_EquipmentInfo.m_strMicromanometerIdentifier, &p.m_TestSettings.m_strTestStandardUK,
        &p.m_TestingConditions.m_strComments,      &p.m_TestingConditions.m_strDeviations};
    for (size_t k = 0; k < fields.size(); ++k)
        *fields[k] = answer(static_cast<int>(k));
}

// Writes the test file at path (a new test of the user folder, filled, its answers of
// answerLength characters when given); false when it could not be written.
inline bool WriteLongReportTest(const QString &path, const QString &userFolder, int answerLength = 0)
{
    if (g_VersionText.isEmpty())
        g_VersionText = QStringLiteral("4.0.60.2");
    CTestSession s;
    s.fans.ResetAllFanCalibrations();
    s.file.NewTest(userFolder);
    FillLongReport(s);
    if (answerLength > 0)
        FillLongAnswers(s.pages, answerLength);
    // The conditions as typed on the environmental page, which the file keeps for each test.
    using E = CEnvironmentalConditions;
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
