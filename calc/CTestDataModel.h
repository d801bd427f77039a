#pragma once
// The measured data of both test directions (test 0 pressurisation, test 1
// depressurisation): up to 128 points and 32 stations each, the station tables, the
// leakage curve fits and the acceptance checks against the test standard. The test
// screen (CTestGraph1) is built on this class and adds the run state, the file sections
// and the test engine.
#include <memory>

#include <QChar>
#include <QMap>
#include <QString>

#include "calc/CTestPageValues.h"
#include "calc/CZelMathFunctions.h"
#include "calc/ITestPages.h"
#include "common/Globals.h"
#include "common/Zones.h"

class CFanCoefficients;
class CTestResults;

constexpr int kBaselineAverages = 30;      // one-second zero-flow averages per phase
constexpr int kMaxDeletedPoints = 12;      // deleted-point records per direction
constexpr double kNoBaselineValue = 10000.0;
constexpr int kZeroFlowRing = -1;
constexpr int kUnknownRing = -2;           // a reading whose ring its line does not tell

// A point as the test file gave it. One the file lacked, or held in a form that could not
// be read, has no values (NaN) and is left out of every calculation; its line is written
// back as it was read (none for a missing one), until new readings take its place.
enum class PointState : quint8 { Read, Unreadable, Missing };

// What a leakage curve fit found.
enum FitStatus {
    kFitOk = 0,              // fitted, or n assumed for one point or equal targets
    kFitNoPoints = 1,
    kFitNonPositiveFlow = 2,
    kFitWrongSign = 3,
    kFitOutsideLimits = 4,   // n outside 0.3..1.2, or r below 0.5
    kFitPointsTooClose = 5,  // two points at most 5 Pa apart: n assumed
    kFitNotComputable = 6,   // a pressure difference of 0 or unknown air density: no finite C
};

// The measured data of both test directions, [t] test direction, [i] point, [s] station:
// plain values, so that a reader that must not see them change can hold a copy of them
// (CTestDataModel::CopyData).
struct TestDataRecords {
    int m_nLastDeletedPoint[kDirectionCount] = {-1, -1};
    QString m_strDeletedPoint[kDirectionCount][kMaxDeletedPoints];
    double m_dTestN[kDirectionCount] = {};
    double m_dTestC[kDirectionCount] = {};
    double m_dTestR[kDirectionCount] = {};
    bool m_bNAssumed[kDirectionCount] = {};
    bool m_bTwoPointN[kDirectionCount] = {};
    double m_dTargetPressure[kDirectionCount][kMaxTargetPressures + 1] = {};
    int m_nStationNumber[kDirectionCount][kMaxPoints] = {};
    double m_dBuildingPressure[kDirectionCount][kMaxPoints] = {};
    double m_dFlow[kDirectionCount][kMaxPoints] = {};
    double m_dFanPressure[kDirectionCount][kMaxPoints] = {};
    int m_nRingCode[kDirectionCount][kMaxPoints] = {};
    ZoneArray<double[kMaxPoints]> m_dZonePressure[kDirectionCount] = {};
    int m_nPointCount[kDirectionCount] = {};
    double m_dFlowFactor[kDirectionCount][kMaxTests] = {};
    double m_dBuildingPressureSD[kDirectionCount][kMaxPoints] = {};
    int m_nCompletedTests[kDirectionCount] = {};
    ZoneArray<double[kMaxPoints]> m_dZonePressureSD[kDirectionCount] = {};
    double m_dFlowSD[kDirectionCount][kMaxPoints] = {};
    double m_dPointTarget[kDirectionCount][kMaxPoints] = {};
    double m_dZeroFlowPlusPre[kDirectionCount][kMaxTests] = {};
    double m_dZeroFlowMinusPre[kDirectionCount][kMaxTests] = {};
    double m_dZeroFlowPlusPost[kDirectionCount][kMaxTests] = {};
    double m_dZeroFlowMinusPost[kDirectionCount][kMaxTests] = {};
    double m_dIndoorDensity[kDirectionCount][kMaxTests] = {};
    double m_dOutdoorDensity[kDirectionCount][kMaxTests] = {};
    double m_dStationN[kDirectionCount][kMaxTests] = {};
    double m_dStationC[kDirectionCount][kMaxTests] = {};
    double m_dStationR[kDirectionCount][kMaxTests] = {};
    double m_dZeroFlowAvgPre[kDirectionCount][kMaxTests] = {};
    double m_dZeroFlowAvgPost[kDirectionCount][kMaxTests] = {};
    double m_dIndoorTempPre[kDirectionCount][kMaxTests] = {};
    double m_dIndoorTempPost[kDirectionCount][kMaxTests] = {};
    double m_dOutdoorTempPre[kDirectionCount][kMaxTests] = {};
    double m_dOutdoorTempPost[kDirectionCount][kMaxTests] = {};
    double m_dBaroPressurePre[kDirectionCount][kMaxTests] = {};
    double m_dBaroPressurePost[kDirectionCount][kMaxTests] = {};
    double m_dWindSpeedPre[kDirectionCount][kMaxTests] = {};
    double m_dWindSpeedPost[kDirectionCount][kMaxTests] = {};
    int m_nStationStart[kDirectionCount][kMaxTests] = {};
    int m_nStationLength[kDirectionCount][kMaxTests] = {};
    double m_dBaselinePre[kDirectionCount][kMaxTests][kBaselineAverages] = {};
    double m_dBaselinePost[kDirectionCount][kMaxTests][kBaselineAverages] = {};
    // Points the file lacked or could not give, and the value of such a line as read.
    PointState m_PointState[kDirectionCount][kMaxPoints] = {};
    QString m_strUnreadPoint[kDirectionCount][kMaxPoints];
    // Station lines (one-second averages, p(+)/p(-)) holding text where a number belongs:
    // the value as read by the key without its direction prefix, written back unchanged.
    QMap<QString, QString> m_UnreadStationLines[kDirectionCount];

    // Run state the fit refreshes: 1 for a depressurisation test.
    int m_nDirectionFlag[kDirectionCount] = {};
};

class CTestDataModel : public TestDataRecords {
public:
    CTestDataModel();
    virtual ~CTestDataModel() = default;
    CTestDataModel(const CTestDataModel &) = delete;
    CTestDataModel &operator=(const CTestDataModel &) = delete;

    // --- presence and station tables ------------------------------------------------------
    int GetTestsPresent() const;
    bool OtherDirectionHasTests(int currentDirection) const;
    void FindStations();
    void NumberStations(int t);
    static QString GetRingLabel(int ring, QChar fanCode);
    bool IsDepressurization(int t) const;
    // The point holds a reading (not one the file lacked or could not give).
    bool IsReading(int t, int i) const { return m_PointState[t][i] == PointState::Read; }
    // Point i of direction t as the file could not give it: no values; text is the value of
    // its line as read (empty for a missing line).
    void MarkUnread(int t, int i, PointState state, const QString &text);
    // Every point and station line of direction t as new readings give them again.
    void ForgetUnreadLines(int t);
    // Room for one more point in direction t; otherwise the user is told and false returned.
    bool CanAddPoint(int t) const;
    // Room for one more station in direction t; otherwise the user is told and false returned.
    bool CanStartStation(int t) const;

    // --- leakage curve fit ----------------------------------------------------------------
    void ComputeStationFlowFactors(int t);
    // The flow factor of station s of direction t from its conditions as they are now (what
    // ComputeStationFlowFactors stores).
    double StationFlowFactor(int t, int s) const;
    int FitLeakageCurve(const double *buildingPressure, const double *flow, const int *ringCode, int count,
                        double *n, double *c, int t);
    int FitStationCurve(const double *buildingPressure, const double *flow, const int *ringCode, int first,
                        int count, double *n, double *c, int t, int s);
    void FitAllStations();
    // The zero-flow value a reading k is measured against: the mean of the zero-flow
    // readings nearest before and after it among first..end-1, the one there is when only
    // one, 0 without any. values: building or zone pressures of the readings.
    static double ZeroFlowBaseline(const int *ringCode, const double *values, int first, int end, int k);
    // The zero-flow value of a station: the mean of its opening and closing readings, the
    // one known when the file could not give the other (NaN when neither is known).
    static double StationZeroFlow(double opening, double closing);

    // --- acceptance checks ------------------------------------------------------------------
    void CheckTargetPlan(const double *targets, int count);
    // resultsCurrent: the results of direction t have just been computed and the data has
    // not changed since, so they are used as they are.
    void CheckTestAgainstStandard(bool show, int t, int s, bool resultsCurrent = false);
    void CheckZeroFlowPressure(bool show, double plusPre, double minusPre, double plusPost, double minusPost, int t,
                               int s);
    // True when both preparation texts of the testing conditions page are filled; otherwise
    // the user is told which one is missing, its control id goes to emptyField and false is
    // returned (the caller shows that page with the focus on the field).
    bool CheckPreparationFields(const QString &buildingPreparation, const QString &testDeviations,
                                int *emptyField) const;
    static double FindPressureGap(const double *pressures, int count, double *smallest, double *largest);
    // The separator between warnings joined in one box.
    static QString WarningSeparator();

    // The one-decimal form of a flow format for test t: a duct-fan test whose readings were
    // all measured on ring 4. Empty when the test does not qualify.
    QString GetValueFormat(const QString &format, int t) const;

    // --- links ----------------------------------------------------------------------------
    CZelMathFunctions *m_pMath = nullptr;
    ITestPages *m_pPages = nullptr;
    CFanCoefficients *m_pFanCalibration = nullptr;
    CTestResults *m_pResults = nullptr;

    // A model holding a copy of this one's data as they are now, with the same links (its
    // results none): the data of a test that a report draws while the run goes on.
    std::unique_ptr<CTestDataModel> CopyData() const;

protected:
    // Stand-ins used until the view links the shared objects.
    CZelMathFunctions m_OwnMath;
    CTestPageValues m_OwnPages;

private:
    int FitPoints(const double *buildingPressure, const double *flow, const int *ringCode, int first, int count,
                  bool wholeTest, double *n, double *c, int t, int slot);
};
