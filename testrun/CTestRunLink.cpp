/*
 * Implements the test run link by forwarding each request from the test file and the information
 * pages to the test graph, the results, the fan calibration store or the manual entry grid. Every
 * member except ValidateTestData holds the run data lock while it works, so the engine's thread
 * never sees a half-applied change. Direction and station arguments are range-checked here, and
 * bad ones are silently ignored. Manual-data requests do nothing, or return an empty text, while
 * no manual entry grid is linked.
 */
#include "testrun/CTestRunLink.h"

#include <algorithm>

#include "calc/CFanCoefficients.h"
#include "calc/CTestResults.h"
#include "common/CFileTextIndex.h"
#include "testinfo/CTestFile.h"
#include "testrun/CManualDataEntryUK.h"
#include "testrun/CTestGraph1.h"

namespace {
// Only 0 and 1 name a direction; any other value makes the caller return before indexing the
// per-direction arrays.
bool IsDirection(int direction)
{
    return direction == 0 || direction == 1;
}
// A station indexes a test within a direction, from 0 up to kMaxTests - 1.
bool IsStation(int station)
{
    return station >= 0 && station < kMaxTests;
}
} // namespace

// The lock belongs to the graph, so this link, the graph and the engine all serialize on the one
// lock.
CRunDataLock &CTestRunLink::RunLock() const
{
    return m_Graph.DataLock();
}

int CTestRunLink::CompletedTests(int direction) const
{
    const CRunDataLock::Guard held(RunLock());
    // An invalid direction reads as zero completed tests rather than an error.
    return IsDirection(direction) ? m_Graph.m_nCompletedTests[direction] : 0;
}

void CTestRunLink::SetCompletedTests(int direction, int count)
{
    const CRunDataLock::Guard held(RunLock());
    if (IsDirection(direction))
        m_Graph.m_nCompletedTests[direction] = std::clamp(count, 0, kMaxTests);
}

void CTestRunLink::ResetTest()
{
    const CRunDataLock::Guard held(RunLock());
    m_Graph.ResetTest();
}

void CTestRunLink::SetDefaultGraphRanges()
{
    const CRunDataLock::Guard held(RunLock());
    m_Graph.ResetRunState();
}

void CTestRunLink::SetStationEnvironment(int direction, int station, const std::array<double, 8> &values)
{
    const CRunDataLock::Guard held(RunLock());
    m_Graph.SetStationEnvironment(direction, station, values);
}

void CTestRunLink::SetStationZeroFlow(int direction, int station, double prePlus, double preMinus, double postPlus,
                                      double postMinus)
{
    const CRunDataLock::Guard held(RunLock());
    // If either index is out of range, none of the four zero-flow values is written, so the pre
    // and post pairs always stay together.
    if (!IsDirection(direction) || !IsStation(station))
        return;
    m_Graph.m_dZeroFlowPlusPre[direction][station] = prePlus;
    m_Graph.m_dZeroFlowMinusPre[direction][station] = preMinus;
    m_Graph.m_dZeroFlowPlusPost[direction][station] = postPlus;
    m_Graph.m_dZeroFlowMinusPost[direction][station] = postMinus;
}

void CTestRunLink::CopyTestIndex(int to, int from, bool copyRing)
{
    const CRunDataLock::Guard held(RunLock());
    // Both directions must be valid; a copy from or to any other index does nothing.
    if (!IsDirection(to) || !IsDirection(from))
        return;
    m_Graph.CopyDirectionView(to, from, copyRing);
}

void CTestRunLink::SelectFan(int fanIndex)
{
    const CRunDataLock::Guard held(RunLock());
    // The custom-calibration checks and the calibration dialog follow the test's own fan;
    // an unknown fan code stands for no fan model at all.
    m_Fans.m_nFanIndex = fanIndex >= 0 && fanIndex < kFanCount ? fanIndex : -1;
}

void CTestRunLink::RefreshFanRange(int testIndex)
{
    const CRunDataLock::Guard held(RunLock());
    if (!IsDirection(testIndex))
        return;
    // SelectFan stores -1 for an unknown fan, which this check catches.
    const int fan = m_Fans.m_nFanIndex;
    if (fan < 0 || fan >= kFanCount)
        return; // no fan model: the graph keeps its range rather than one of nothing
    const QChar fanCode = CFanCoefficients::FanCodeOfIndex(fan);
    const int ring = m_Graph.Ring(testIndex);
    // Both start at zero, so if the range lookup leaves them untouched, the test below fails and
    // the current axis stays.
    double minimum = 0.0;
    double maximum = 0.0;
    m_Fans.GetFanFlowRange(fanCode, ring, &minimum, &maximum);
    // An empty or inverted range, such as 0 to 0, leaves the flow axis as it is.
    if (maximum > minimum)
        m_Graph.SetFlowAxis(testIndex, minimum, maximum);
    // The coefficients follow the fan and ring even when the range was not applied to the axis.
    m_Fans.SelectFanCoefficients(fanCode, ring);
}

void CTestRunLink::FollowTestMethod(QChar method, bool testDataCleared)
{
    const CRunDataLock::Guard held(RunLock());
    // Only 'M' counts as manual; 'A', 'S' and any other letter take the non-manual path.
    const bool manual = method == QLatin1Char('M');
    // The cleared test keeps no record of the instruments of the file it came from, even
    // while a gauge is connected.
    if (manual && testDataCleared)
        m_Graph.StoreDeviceConfiguration(nullptr, 0);
    // Manual tests always turn large meters off, and the other methods restore the user's stored
    // choice.
    m_bLargeMeters = manual ? 0 : m_bLargeMetersChosen;
    // The fan is the engine's to stop (its thread owns the devices); the screen's commands
    // read 0 at once, and the semi-automatic method leaves the fan to the operator.
    m_Graph.FollowTestMethod(method);
    m_Graph.Send({OperatorEvent::kFanStop});
}

QString CTestRunLink::WriteTestDataSection(int direction, const QString &prefix)
{
    const CRunDataLock::Guard held(RunLock());
    return m_Graph.WriteTestDataSection(direction, prefix);
}

void CTestRunLink::AppendTestDataSection(QString &out, int direction, const QString &prefix)
{
    const CRunDataLock::Guard held(RunLock());
    m_Graph.AppendTestDataSection(out, direction, prefix);
}

QString CTestRunLink::WriteResultsSection(int direction, const QString &prefix)
{
    const CRunDataLock::Guard held(RunLock());
    return m_Results.WriteResultsSection(direction, prefix);
}

QString CTestRunLink::WriteGaugeSection()
{
    const CRunDataLock::Guard held(RunLock());
    return m_Graph.WriteGaugeSection();
}

QString CTestRunLink::BuildFanCalibrationText()
{
    const CRunDataLock::Guard held(RunLock());
    return m_Fans.BuildFanCalibrationText();
}

// This takes no lock and calls the graph's class-level check with the file alone; the file-version
// argument is not used.
bool CTestRunLink::ValidateTestData(const CFileTextIndex &file, int, QString *problem)
{
    return CTestGraph1::ValidateTestData(file, problem);
}

bool CTestRunLink::ReadTestDataSection(const CFileTextIndex &file, int direction, const QString &prefix,
                                       int fileVersion, QString *problem)
{
    const CRunDataLock::Guard held(RunLock());
    return m_Graph.ReadTestDataSection(file, direction, prefix, fileVersion, problem);
}

QStringList CTestRunLink::LoadFanCalibrations(const CFileTextIndex &file)
{
    const CRunDataLock::Guard held(RunLock());
    // The store is cleared first, so a fan calibration that is absent from this file cannot
    // survive from an earlier one.
    m_Fans.ResetAllFanCalibrations();
    return m_Fans.LoadFanCalibrations([&file](const QString &key) { return file.GetValue(key); });
}

void CTestRunLink::ResetAllFanCalibrations()
{
    const CRunDataLock::Guard held(RunLock());
    m_Fans.ResetAllFanCalibrations();
}

void CTestRunLink::ReadReferencePressure(const CFileTextIndex &file)
{
    const CRunDataLock::Guard held(RunLock());
    m_Results.ReadReferencePressure(file);
}

void CTestRunLink::RecalculateResults(int direction)
{
    const CRunDataLock::Guard held(RunLock());
    // The results are recomputed before the texts are rebuilt, so the texts describe the new
    // results.
    m_Results.ComputeTestResults(direction);
    m_Results.BuildResultTexts();
}

void CTestRunLink::CheckTestDeviations(int direction, int test, bool resultsCurrent)
{
    const CRunDataLock::Guard held(RunLock());
    if (!IsDirection(direction) || !IsStation(test))
        return;
    // The standard check computes the results of the direction itself unless the recheck
    // has them current already.
    m_Graph.CheckTestAgainstStandard(false, direction, test, resultsCurrent);
    // These are the four values that SetStationZeroFlow stored for this direction and test.
    m_Graph.CheckZeroFlowPressure(false, m_Graph.m_dZeroFlowPlusPre[direction][test],
                                  m_Graph.m_dZeroFlowMinusPre[direction][test],
                                  m_Graph.m_dZeroFlowPlusPost[direction][test],
                                  m_Graph.m_dZeroFlowMinusPost[direction][test], direction, test);
}

QString CTestRunLink::BuildManualDataText(int direction)
{
    const CRunDataLock::Guard held(RunLock());
    // With no grid linked, the section is empty rather than an error.
    return m_pManualEntry ? m_pManualEntry->BuildManualDataText(direction) : QString();
}

void CTestRunLink::LoadManualData(const CFileTextIndex &file)
{
    const CRunDataLock::Guard held(RunLock());
    if (m_pManualEntry)
        m_pManualEntry->LoadManualData(file, CTestFile::GetFileVersionNumber(file));
}

void CTestRunLink::ClearManualData(int direction)
{
    const CRunDataLock::Guard held(RunLock());
    if (m_pManualEntry)
        m_pManualEntry->ClearManualData(direction);
}
