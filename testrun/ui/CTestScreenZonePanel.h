#pragma once
// The zonal pressure panel above the test screen's graph: the heading, and beside each zone's
// value box its name and, in green under it, the gauge and channel that measure it, each
// kept clear of the other boxes. It paints what the snapshot gives and keeps where it drew.
#include <array>

#include <QRect>

#include "testrun/TestRunSnapshot.h"

class QPainter;
class QWidget;

class CTestScreenZonePanel {
public:
    // values: the value boxes of zones A to F; zonesInUse: the zones from A on that are
    // active (the panel stops at the first one that is not); channelsShown: every device the
    // test needs is connected, so the channel texts are drawn.
    void Paint(QPainter &painter, const std::array<const QWidget *, 6> &values, int zonesInUse,
               const TestRunSnapshot &run, bool channelsShown, int graphTop);
    // Where the name and the channel text of zone z (3..8) were last drawn; empty when not.
    QRect NameRect(int z) const { return z >= 3 && z <= 8 ? m_rcName[z - 3] : QRect(); }
    QRect ChannelTextRect(int z) const { return z >= 3 && z <= 8 ? m_rcChannelText[z - 3] : QRect(); }

private:
    QRect m_rcName[6];
    QRect m_rcChannelText[6];
};
