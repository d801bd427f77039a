// The test screen's commands of the idle screen that change the test data or the screen's
// curves: Clear, the environmental data, a ring picked from the list, the fitted curves and a
// point deleted. The engine's pass takes them between runs (TakeScreenCommands), as the
// table of COperatorCommands lets it; a run's step takes its own.
#include <algorithm>

#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestScreenState.h"

void CTestGraph1::TakeScreenCommand(const OperatorEvent &e)
{
    switch (e.kind) {
    case OperatorEvent::kClear:
        ClearFromScreen();
        break;
    case OperatorEvent::kEditEnvironment:
        EnterEnvironmentalData(true, 0, m_nCurrentDirection == 1 ? 1 : 0, 0);
        ++m_nScreenRevision;
        break;
    case OperatorEvent::kRingPicked:
        PickRingWhileIdle(e.value);
        break;
    case OperatorEvent::kShowFitCurves:
        ShowFitCurves(e);
        break;
    case OperatorEvent::kDeletePoint:
        DeletePointFromScreen(e.detail, e.value);
        break;
    default:
        break;
    }
}

void CTestGraph1::ShowFitCurves(const OperatorEvent &e)
{
    // The F key draws the curves of a direction tested; the graph asks only once it has one.
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    if (e.value == OperatorEvent::kByKey && m_nCompletedTests[t] == 0)
        return;
    m_bShowFitCurves = true;
}

void CTestGraph1::ClearFromScreen()
{
    if (Ask(0,
            QStringLiteral("This will clear all of the Current Test Data.\r\n\r\nDo you wish to clear the Current "
                           "Test Data?"),
            zv::kIconCaution, zv::kButtonSetYesNo, zv::kHelpChangeClearsTestData) != zv::kIdYes)
        return;
    ResetRunState();
    m_Live.samples.reset();
    // The flow axis and the coefficients of the fan and its ring.
    UpdateFanCalibration(m_nCurrentDirection == 1 ? 1 : 0);
    m_bShowFitCurves = false;
    ++m_nScreenRevision;
}

void CTestGraph1::PickRingWhileIdle(int ring)
{
    const int t = m_nCurrentDirection == 1 ? 1 : 0;
    if (ring == m_nRing[t])
        return; // the fan's rings only: the table refused any other
    m_nRing[t] = ring;
    UpdateFanCalibration(t);
    m_bCrossHairHidden = true;
}

void CTestGraph1::DeletePointFromScreen(int t, int i)
{
    // The table refused a point the direction does not hold; this stays the guard of the arrays.
    if (t < 0 || t >= kDirectionCount || i < 0 || i >= std::min(m_nPointCount[t], kMaxPoints))
        return;
    RecordDeletedPoint(t, i); // beyond twelve records it goes without one
    DeleteDataPoint(t, i);
    if (m_pPrompts)
        m_pPrompts->RecheckDeviations();
    ++m_nScreenRevision;
}
