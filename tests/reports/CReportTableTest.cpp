// The one helper that fits a cell's text to its room: shrink to a floor, then wrap, then
// shorten with an ellipsis.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "common/ui/CMarkupTextDrawer.h"
#include "reports/CReportCanvas.h"
#include "reports/ui/CReportTable.h"
#include "common/ReportMarkup.h"

namespace {

TEST(ReportTable, CellTextShrinksThenWrapsThenShortens)
{
    const QFont font = ReportFonts::MakeFont(184, 400);
    const int h = QFontMetrics(font).height();
    const int u = static_cast<int>(1.24 * h);
    const QString words = QStringLiteral("\\boldSystem 1 - Background ventilators with intermittent extractors");
    CMarkupTextDrawer drawer;
    const int wide = drawer.MeasureTextBlock(font, words).width();
    const struct {
        const char *name;
        QString text;
        int width, height;
        bool smaller, wrapped, shortened;
    } cases[] = {
        {"fits", QStringLiteral("\\bold62.00"), 2000, u, false, false, false},
        {"a little too wide: smaller", words, wide * 9 / 10, u, true, false, false},
        {"room for two lines: wrapped", words, wide * 6 / 10, 3 * h, true, true, false},
        {"one short line: shortened", words, wide / 3, u, true, false, true},
        // Digits in a row of 0.82 units, less the eighths above and below, take a smaller font.
        {"short row", QStringLiteral("\\bold1234"), 2000, static_cast<int>(0.82 * u) - u / 4, true, false, false},
        // A name from a damaged file can be one word of any length: cut where it meets the box.
        {"one endless word: wrapped and shortened", QString(20000, u'W'), wide / 3, 3 * h, true, true, true},
    };
    for (const auto &c : cases) {
        const CReportTable::FittedText fitted = CReportTable::FitText(c.text, font, c.width, c.height);
        EXPECT_EQ(fitted.font.pixelSize() < font.pixelSize(), c.smaller) << c.name;
        EXPECT_GE(fitted.font.pixelSize(), static_cast<int>(font.pixelSize() * 0.7)) << c.name;
        EXPECT_EQ(SplitMarkupLines(fitted.text).size() > 1, c.wrapped) << c.name;
        EXPECT_EQ(fitted.shortened, c.shortened) << c.name;
        EXPECT_EQ(fitted.text.endsWith(QChar(0x2026)), c.shortened) << c.name;
        for (const QString &line : SplitMarkupLines(fitted.text))
            EXPECT_LE(drawer.MeasureTextBlock(fitted.font, line).width(), c.width) << c.name;
        if (!c.shortened) // nothing lost: the same words in the same order
            EXPECT_EQ(QString(fitted.text).remove(QStringLiteral("\\bold")).remove(QStringLiteral("\\n")).remove(u' '),
                      QString(c.text).remove(QStringLiteral("\\bold")).remove(u' '))
                << c.name;
    }
}

} // namespace
