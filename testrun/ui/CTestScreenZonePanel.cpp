#include "testrun/ui/CTestScreenZonePanel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestScreenState.h"

void CTestScreenZonePanel::Paint(QPainter &painter, const std::array<const QWidget *, kZoneCount> &values, int zonesInUse,
                                 const TestRunSnapshot &run, bool channelsShown, int graphTop)
{
    const QWidget *first = values[0];
    const int h1 = first ? first->height() : 16;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, first ? 7 * h1 / 8 : 12));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect heading = first ? first->geometry().translated(0, -(6 * h1) / 5) : QRect();
    painter.drawText(QRect(heading.left(), heading.top(), 400, h1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     CStringTable::Get(Str::ZonalPressuresPa));
    m_rcName = {};
    m_rcChannelText = {}; // the channel texts are erased unless drawn below
    const int margin = first ? std::max(2, h1 / 4) : 2;
    for (int z = kFirstZone; z < kFirstZone + std::min(zonesInUse, kZoneCount); ++z) {
        const int position = z - kFirstZone; // the value boxes run from zone A
        const QWidget *value = values[position];
        if (!value)
            continue;
        const QRect r = value->geometry();
        // The name and the channel end half a box height left of the value; they may use the
        // room back to the box on their left (or the panel's edge), and no more.
        const int k = position % 3;
        const QWidget *left = k > 0 ? values[position - 1] : nullptr;
        const int from = left ? left->geometry().right() + 1 + margin : margin;
        const int to = r.left() - r.height() / 2;
        const int room = std::max(1, to - from);
        const QRect name(from, r.top() - r.height() / 8, room, r.height());
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString nameText = painter.fontMetrics().elidedText(run.zoneName[z], Qt::ElideRight, room);
        m_rcName[z] = painter.boundingRect(name, Qt::AlignRight | Qt::AlignTop, nameText);
        painter.drawText(name, Qt::AlignRight | Qt::AlignTop, nameText);
        if (!channelsShown)
            continue;
        // The gauge and channel that measure the zone, in green under its name and above the
        // next row; a long device name takes a smaller type before it is shortened.
        const int top = name.top() + QFontMetrics(font).height();
        const QWidget *below = position + 3 < kZoneCount ? values[position + 3] : nullptr;
        const int bottom = below && below->isVisible() ? below->geometry().top() - below->height() / 8
                                                       : std::max(top + 1, graphTop);
        const QString channel = TestScreenTexts::ZoneChannelText(run, z);
        const int full = std::max(1, static_cast<int>(0.6 * h1));
        QFont small = font;
        for (int size = full; size >= 1; --size) {
            small.setPixelSize(size);
            const QFontMetrics metrics(small);
            if (size <= full / 2 || (metrics.height() <= bottom - top && metrics.horizontalAdvance(channel) <= room))
                break;
        }
        painter.setFont(small);
        painter.setPen(QColor(0, 128, 0));
        const QString channelText = painter.fontMetrics().elidedText(channel, Qt::ElideMiddle, room);
        const QRect under(from, top, room, painter.fontMetrics().height());
        m_rcChannelText[z] = painter.boundingRect(under, Qt::AlignRight | Qt::AlignTop, channelText);
        painter.drawText(under, Qt::AlignRight | Qt::AlignTop, channelText);
    }
    painter.restore();
}
