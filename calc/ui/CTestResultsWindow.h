#pragma once
// The window of the results page: the results of the test as three captioned frames
// (airflow and air permeability, leakage area, leakage curve), one test as lines of
// text or both tests as columns with their average. It draws the display texts of the
// page object (CTestResults), which outlives the window.
#include <vector>

#include "common/ui/CPageWindow.h"

class CTestResults;
class QPainter;

// Control ids of the page.
namespace ResultsCtl {
constexpr int Previous = 1116;
constexpr int Next = 1628;
constexpr int Help = 1179;
constexpr int PreviousLabel = 1867;
constexpr int NextLabel = 1673;
constexpr int NoAction = 1809;
} // namespace ResultsCtl

constexpr zv::HelpTopic kResultsHelpTopic = zv::kHelpResults;

class CTestResultsWindow : public CPageWindow {
    Q_OBJECT
public:
    // Computes the results of the tests present and builds their texts, as the page
    // does each time it opens.
    // currentDirection: the test whose results are computed when no test is complete.
    CTestResultsWindow(CTestResults &page, int currentDirection, QWidget *parent = nullptr);
    ~CTestResultsWindow() override;

    void TransferData(bool save) override {}
    void Relabel() override;

    // One text as it was drawn: its markup and the rectangle it was given.
    struct DrawnText {
        QRect rect;
        QString markup;
    };
    // Draws the summary over a client area of the given size; returns what it drew.
    std::vector<DrawnText> DrawUkResultsSummary(QPainter &painter, QSize client) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CTestResults &m_Page;
};
