#pragma once
// The deviations from the test standard of every test: per direction (2) and test (32) a
// list of 40 fixed slots, one per kind of deviation. The test run, the calculations, the
// equipment checks and the building information record them through AddDeviation; the
// listing, the report and the test file read them. The page window is built elsewhere.
#include <array>
#include <functional>
#include <vector>

#include <QString>

#include "common/Globals.h"

class CFileTextIndex;

// Slots of the deviation kinds that this folder records itself.
namespace DeviationSlot {
constexpr int EnvelopeAreaNotVerified = 6;
constexpr int FanCalibration = 8;
constexpr int MicromanometerCalibration = 9;
constexpr int BarometerCalibration = 10;
constexpr int ThermometerCalibration = 11;
} // namespace DeviationSlot

class CDeviationsFromStandard {
public:
    CDeviationsFromStandard();

    // Sets the slot of (direction, test), creating its list; an empty text clears the slot.
    // False, and nothing stored, when direction, test or slot is outside the table.
    bool AddDeviation(int slot, const QString &text, int direction, int test);
    // Empties the table and creates the list of direction 0, test 0.
    void ClearDeviations();
    bool HasDeviationList(int direction, int test) const;
    // The test's own slot (no shared-slot lookup); empty when missing.
    QString OwnDeviation(int slot, int direction, int test) const;
    // The slot as listed for a test: shared slots come from direction 0, test 0.
    QString GetDeviation(int slot, int direction, int test) const;
    static bool IsSharedSlot(int slot);
    // Non-empty slots of the test's own list.
    int CountDeviations(int direction, int test) const;

    // completedTests: the completed-test count of each direction.
    QString ComposeDeviationText(const std::array<int, 2> &completedTests);
    // The file lines of one direction (own lists only, no title line).
    QString WriteDeviationsSection(int direction, const QString &prefix, int completedTests) const;
    void AppendDeviationsSection(QString &lines, int direction, const QString &prefix, int completedTests) const;
    // The report flag from a loaded file ("IncludeDeviationsInTestReport:").
    void ReadIncludeFlag(const CFileTextIndex &file);

    // Rebuilds the deviations of every completed test: the checks of one test are given by
    // the caller (test, zero-flow and calibration checks), so this class needs none of them.
    // The first check of a direction computes its results again, which is all that recompute
    // asks; resultsCurrent tells the later checks of the direction that they are current.
    using TestCheck = std::function<void(int direction, int test, bool resultsCurrent)>;
    void RecheckDeviations(bool recompute, const std::array<int, 2> &completedTests, const TestCheck &check);

    QString m_strDeviationText;   // the composed listing shown on the page
    bool m_bIncludeInReport = true;
    bool m_bWindowExists = false;
    bool m_bRecreatePending = false;
    int m_nFocusId = 0;

    static constexpr int kSlotCount = kMaxDeviations;

private:
    static bool InTable(int direction, int test);
    std::vector<QString> &EnsureDeviationList(int direction, int test);

    std::array<std::array<std::vector<QString>, kMaxTests>, kDirectionCount> m_table;
};
