// A page of many parts is laid out once and each part painted from the record: what a printed
// page shows must be what laying the page out up to that part and drawing it there shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "reports/ui/CPageFlow.h"

namespace {

constexpr int kWidth = 11900;
constexpr int kHeight = 16840;

// Blocks of text that carry on over several parts, the text colour and the font changed on the
// way (each part starts with the font in use and the page's own colour), a rectangle and a
// line on each block.
void LayOut(CPageFlow &flow)
{
    for (int k = 0; k < 40; ++k) {
        if (k == 13)
            flow.Canvas().SetFont(ReportFonts::MakeFont(260, 700));
        if (k == 22)
            flow.Canvas().SetTextColour(Qt::red);
        flow.Block([k](CReportCanvas &c, int y) {
            c.Rectangle({720 + 40 * k, y, 6000, y - 900}, false);
            c.DrawLine(20, 720, y - 450, 10800, y - 450);
            const int h = c.DrawText({800, y, 10000, y - 900}, TextFlag::Left, QStringLiteral("Block %1\nof the page").arg(k));
            return y - std::max(h, 900) - 100;
        });
    }
}

// A part painted on a page of its own; the font and colour the canvas is left with.
struct Painted {
    QImage image;
    QFont font;
    QColor colour;
};

Painted Page(const std::function<void(CReportCanvas &)> &draw)
{
    Painted painted{QImage(kWidth / 20, kHeight / 20, QImage::Format_RGB32), {}, {}};
    painted.image.fill(Qt::white);
    QPainter painter(&painted.image);
    painter.scale(0.05, 0.05);
    CReportCanvas canvas(painter, kWidth, kHeight);
    canvas.SetFont(ReportFonts::MakeFont(200, 400));
    draw(canvas);
    painted.font = canvas.Font();
    painted.colour = canvas.TextColour();
    return painted;
}

TEST(PageFlow, EveryPartPaintedFromTheRecordIsThePartDrawnWhereItIsLaidOut)
{
    RecordedParts record;
    int parts = 0;
    Page([&](CReportCanvas &canvas) {
        CPageFlow flow(&canvas, -1, -720, -1500, -15000, &record);
        flow.Run([&] { LayOut(flow); });
        parts = flow.Parts();
    });
    ASSERT_GE(parts, 3);
    ASSERT_EQ(static_cast<int>(record.size()), parts);
    for (int part = 0; part < parts; ++part) {
        SCOPED_TRACE(part);
        const Painted drawn = Page([&](CReportCanvas &canvas) {
            CPageFlow flow(&canvas, part, -720, -1500, -15000);
            flow.Run([&] { LayOut(flow); });
        });
        const Painted replayed = Page([&](CReportCanvas &canvas) { DrawRecordedPart(canvas, record[static_cast<size_t>(part)]); });
        EXPECT_TRUE(drawn.image == replayed.image);
        EXPECT_EQ(drawn.font, replayed.font);
        EXPECT_EQ(drawn.colour, replayed.colour);
    }
}

} // namespace
