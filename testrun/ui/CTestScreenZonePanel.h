#pragma once
// The zonal pressure panel above the test screen's graph: the heading, and beside each zone's
// value box its name and, in green under it, the gauge and channel that measure it, each
// kept clear of the other boxes. It paints what the snapshot gives and keeps where it drew.
#include <array>

#include <QRect>

#include "common/Zones.h"
#include "testrun/TestRunSnapshot.h"

class QPainter;
class QWidget;

class CTestScreenZonePanel {
public:
    // values: the value boxes of zones A to F; zonesInUse: the zones from A on that are
    // active (the panel stops at the first one that is not); channelsShown: every device the
    // test needs is connected, so the channel texts are drawn.
    void Paint(QPainter &painter, const std::array<const QWidget *, kZoneCount> &values, int zonesInUse,
               const TestRunSnapshot &run, bool channelsShown, int graphTop);
    // Where the name and the channel text of zone z (3..8) were last drawn; empty when not.
    QRect NameRect(int z) const { return IsZone(z) ? m_rcName[z] : QRect(); }
    QRect ChannelTextRect(int z) const { return IsZone(z) ? m_rcChannelText[z] : QRect(); }

private:
    ZoneArray<QRect> m_rcName;
    ZoneArray<QRect> m_rcChannelText;
};
