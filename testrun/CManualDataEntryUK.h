#pragma once
// The manual data entry grid of a manual test: what the tester typed for each direction
// (22 rows: the pre-test zero-flow pressure, twenty readings, the post-test zero-flow
// pressure), the checks of one cell and of the whole grid, the flow of a row from the fan
// store, the grid's lines in the test file and the hand-over to the test data. The object
// lives as long as the view; the dialog in testrun/ui shows and edits the current direction.
#include <QChar>
#include <QString>

#include "common/Globals.h"
#include "platform/HelpTopics.h"

class CFanCoefficients;
class CFileTextIndex;
class CTestGraph1;
class CTestInfoPages;

class CManualDataEntryUK {
public:
    static constexpr int kRows = 22;
    static constexpr int kFirstReading = 1;
    static constexpr int kLastReading = 20;
    static constexpr int kPostTestRow = 21;
    static constexpr int kNoRing = -1;

    enum Column { BuildingPressureColumn, FanConfigColumn, FanPressureColumn, FlowColumn };

    // What a check found: the message to show (empty text: nothing wrong) and where the
    // focus goes after it.
    struct Problem {
        int stringId = 0;
        QString text;
        zv::HelpTopic helpTopic = zv::kNoHelpTopic;
        int row = 0;
        int column = BuildingPressureColumn;
        bool focusZeroFlowButton = false;
        bool Failed() const { return !text.isEmpty(); }
    };

    // Outcome of the check of one cell: Skipped (empty text, or no window change to check),
    // Passed (the column's follow-up runs) or Failed (the problem tells why).
    enum class CellResult { Skipped, Passed, Failed };

    CManualDataEntryUK();

    // --- the grid as a whole ------------------------------------------------------------------
    // Empties one direction (and, once linked, its zero-flow entries and environmental data).
    void ClearManualData(int t);
    // What the Data Table command hands over before the grid opens: fan and test mode of the
    // current direction, and the readings behind each direction's test data.
    void PrepareForOpening();
    // The zero-flow averages of the current direction from the zero-flow page.
    void TakeZeroFlowTexts();
    // The current direction of the test's settings (pressurisation while none are linked).
    int CurrentDirection() const;
    // Before the environmental page opens for all eight values of the current direction.
    void PrepareEnvironmentEntry();
    // After it was confirmed: its eight values into the test data at station 0 of the
    // current direction (barometric pressures in Pa).
    void TakeEnvironmentValues();
    // A point of a manual test was deleted: the rows behind it move up one. pointCount is
    // the direction's count before the deletion.
    void DeleteRow(int t, int point, int pointCount);

    // --- one cell -------------------------------------------------------------------------------
    CellResult ValidateCell(int t, int row, int column, Problem *problem);
    // 'P' wants a building pressure of 0 or more, 'D' one of 0 or less.
    Problem CheckBuildingPressureSign(int t, int row) const;
    // The row's flow from its fan pressure and ring; true when a flow was computed. A row
    // without a ring loses its fan pressure and the problem asks for the ring.
    bool ComputeRowFlow(int t, int row, Problem *problem);
    // 0 complete, -1 empty, else the first missing item: 1 building pressure, 2 fan
    // configuration, 3 fan pressure.
    int GetRowState(int t, int row) const;
    // The upper limit of a cell (Pa) for the row's ring and the fan.
    double UpperLimit(int t, int row, int column) const;
    // The text of a ring configuration in the fan's list ("Open", "Ring A", "Ring 4").
    static QString RingText(int ring, QChar fanCode);
    static int LastRingOfFan(QChar fanCode);
    // The building-pressure warning above the fan's limit; true when it was shown.
    static bool CheckAdjustedPressureLimit(double adjustedPressure, QChar fanCode);

    // --- OK -------------------------------------------------------------------------------------
    // The check of direction t before the grid is accepted: every complete row up to the
    // first empty one counts, the rows after it are dropped. 0 accepted, -1 refused.
    int ValidateManualData(int t, Problem *problem);
    // The accepted grid into the test data of both directions.
    void ImportIntoTestData();

    // --- test file ------------------------------------------------------------------------------
    QString BuildManualDataText(int t) const;
    // Reads the rows of a loaded file; the older key set (version up to 3.7.9) has only the
    // current direction, without prefix.
    void LoadManualData(const CFileTextIndex &file, int fileVersion);
    static QString MakeManualDataKey(int t, int row, bool newKeys);

    // --- the grid's data, [direction][row] ----------------------------------------------------
    QString m_strBuildingPressure[kDirectionCount][kRows];
    QString m_strFanConfig[kDirectionCount][kRows];
    QString m_strFanPressure[kDirectionCount][kRows];
    QString m_strFlow[kDirectionCount][kRows];
    int m_nFanConfig[kDirectionCount][kRows];
    int m_nManualGauge[kDirectionCount] = {1, 1};
    QString m_strPostZeroFlow;
    QString m_strPreZeroFlow;
    QString m_strFanLabel;
    QString m_strTestModeLabel;
    QChar m_chFanCode = QLatin1Char('4');
    QChar m_chTestMode = QLatin1Char('P');
    int m_nRowCount[kDirectionCount] = {0, 0};
    double m_dZeroFlowPre[kDirectionCount] = {0, 0};
    double m_dZeroFlowPost[kDirectionCount] = {0, 0};

    // --- links (set once by whoever builds the test) ------------------------------------------
    CFanCoefficients *m_pFanCalibration = nullptr;
    CTestGraph1 *m_pTestGraph = nullptr;
    CTestInfoPages *m_pPages = nullptr;

private:
    static bool IsRow(int t, int row) { return t >= 0 && t < kDirectionCount && row >= 0 && row < kRows; }
    void ClearRow(int t, int row);
    // The rows of direction t that the import may take: all of 1..m_nRowCount filled.
    bool RowsReadyForImport(int t) const;
    void ImportDirection(int t);
};
