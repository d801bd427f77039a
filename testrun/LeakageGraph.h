#pragma once
// What the leakage graph shows, as plain data: the axis limits, the measured points with
// their marker shape and colour, the fitted curves, the target lines and the legend. It is
// built from the test data without changing it (LeakageGraphBuilder); one painter
// (testrun/ui) draws it on the test screen and on the printed report.
#include <vector>

#include <QString>

struct LeakageGraphPoint {
    double pressure = 0.0; // Pa above the station's zero-flow pressure
    double flow = 0.0;     // corrected flow
    int shape = 0;         // 0 square (pressurisation), 1 circle (depressurisation)
    int colourIndex = 0;   // the station
    int direction = 0;     // where the point is kept in the test data
    int index = -1;
};

struct LeakageGraphCurve {
    double n = 0.0;
    double c = 0.0;
    bool dashed = false;
};

// One tick of a logarithmic axis: its value and label.
struct LeakageGraphTick {
    double value = 0.0;
    QString label;
};

struct LeakageGraph {
    // Wanted limits; the axes snap them to one significant digit.
    double pressureMin = 4.0;
    double pressureMax = 70.0;
    double flowMin = 100.0;
    double flowMax = 6000.0;
    std::vector<LeakageGraphPoint> points;
    std::vector<LeakageGraphCurve> curves;
    std::vector<double> targetLines;  // blue, the current direction's targets
    double cruiseLine = 0.0;          // red, the cruise target; 0 for none
    bool legend = false;              // both directions shown
    bool legendHasDepressurisation = false;
    bool forReport = false;           // normal weight fonts, flow title placed for print
    QString flowUnitLabel;
};

// The limits of one direction as the test screen wants them.
struct LeakageGraphAxes {
    double pressureMin = 4.0;
    double pressureMax = 70.0;
    double flowMin = 100.0;
    double flowMax = 6000.0;
};
