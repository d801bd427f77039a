// The one way report text is laid out (shrunk a little, else wrapped, never cut) and the
// table rows that grow to hold it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "reports/ui/CReportCanvas.h"
#include "reports/ui/CReportTable.h"
#include "reports/ui/ReportTextLayout.h"

namespace {

// The characters of the lines, tags and blanks left out: what a reader finds on the page.
QString Letters(const QStringList &lines)
{
    return lines.join(QString()).remove(QStringLiteral("\\bold")).remove(u' ');
}

TEST(ReportTextLayout, TextsShrinkALittleOrWrapAndNothingIsCut)
{
    const QFont font = ReportFonts::MakeFont(184, 400);
    const QString words = QStringLiteral("\\boldSystem 1 - Background ventilators with intermittent extractors");
    CMarkupTextDrawer drawer;
    const int wide = drawer.MeasureTextBlock(font, words).width();
    QString manyLines;
    for (int i = 0; i < 30; ++i)
        manyLines += QStringLiteral("line%1\\n").arg(i);
    const struct {
        const char *name;
        QString text;
        int width;
        bool smaller;
        int minLines;
    } cases[] = {
        {"fits", QStringLiteral("\\bold62.00"), 2000, false, 1},
        {"a little too wide: smaller", words, wide * 95 / 100, true, 1},
        {"too wide: wrapped", words, wide * 6 / 10, false, 2},
        {"far too wide: wrapped on many lines", words, wide / 6, false, 6},
        // A serial wider than its column breaks after its hyphen, not with an ellipsis.
        {"one word", QStringLiteral("\\boldKM410-1234567890"), wide / 8, false, 2},
        // An answer of many lines keeps all of them (not ten).
        {"thirty lines", manyLines, 2000, false, 30},
    };
    for (const auto &c : cases) {
        const LaidOutText laid = LayOutReportText(c.text, font, c.width, 0.9);
        EXPECT_EQ(laid.font.pixelSize() < font.pixelSize(), c.smaller) << c.name;
        EXPECT_GE(laid.LineCount(), c.minLines) << c.name;
        for (const QString &line : laid.lines) {
            EXPECT_LE(drawer.MeasureTextBlock(laid.font, line).width(), c.width) << c.name << " " << line.toStdString();
            EXPECT_FALSE(line.contains(QChar(0x2026))) << c.name;
            EXPECT_TRUE(line.startsWith(QStringLiteral("\\bold")) || !c.text.startsWith(QStringLiteral("\\bold")))
                << c.name << ": a wrapped line keeps its style";
        }
        EXPECT_EQ(Letters(laid.lines), Letters(SplitMarkupLines(c.text))) << c.name;
    }
}

// A word too wide for the line breaks after its last hyphen or slash that fits, else where it
// reaches the edge.
TEST(ReportTextLayout, LongWordsBreakAfterAHyphenOrSlash)
{
    const QFont font = ReportFonts::MakeFont(200, 400);
    const QFontMetrics metrics(font);
    const QString serial = QStringLiteral("UKAS-0742/M/2024-000123");
    const int width = metrics.horizontalAdvance(QStringLiteral("UKAS-0742/M/2"));
    const LaidOutText laid = LayOutReportText(serial, font, width);
    ASSERT_GE(laid.LineCount(), 2);
    EXPECT_EQ(laid.lines[0], QStringLiteral("UKAS-0742/M/"));
    EXPECT_EQ(laid.lines.join(QString()), serial);

    const QString word(40, u'W');
    const QStringList plain = WrapPlainText(font, word, metrics.horizontalAdvance(QStringLiteral("WWWWWWW")));
    EXPECT_EQ(plain.size(), 6);
    EXPECT_EQ(plain.join(QString()), word);
}

// Text of any length is laid out at once: a handful of measures a line, never one per
// character (a building type of 10,000 characters once held the window for minutes).
TEST(ReportTextLayout, TenThousandCharactersAreLaidOutAtOnce)
{
    const QFont font = ReportFonts::MakeFont(184, 700);
    QString words;
    while (words.size() < 10000)
        words += QStringLiteral("semi-detached bungalow ");
    const QString oneWord(10000, u'x');
    for (const QString &text : {words, oneWord, QStringLiteral("\\bold") + MarkupPlainText(oneWord)}) {
        QElapsedTimer timer;
        timer.start();
        const LaidOutText laid = LayOutReportText(text, font, 1100, 0.9);
        const QStringList plain = WrapPlainText(font, text, 1100);
        // A freeze-catcher (a layout costing a measure a character took minutes; a sanitised
        // build on a busy machine takes some seconds); the release build's time is the
        // benchmark's.
        EXPECT_LT(timer.elapsed(), 60000) << text.left(20).toStdString();
        EXPECT_GT(laid.LineCount(), 50);
        EXPECT_EQ(Letters(laid.lines), Letters({text}));
        EXPECT_EQ(Letters(plain), Letters({text}));
    }
}

// Every style tag of the markup table is measured by the line breaking in the font the drawer
// draws it in: no broken line is drawn wider than its room, and each carries the tag on.
TEST(ReportTextLayout, EveryStyleTagIsMeasuredAsItIsDrawn)
{
    const QFont font = ReportFonts::MakeFont(184, 400);
    CMarkupTextDrawer drawer;
    const QString words = QStringLiteral("Mechanical extract ventilation with heat recovery in every wet room");
    for (int tag = 0; tag < kMarkupTagCount; ++tag) {
        if (!kMarkupTags[tag].style)
            continue;
        // The colour tag with the letters of red.
        const QString style = MarkupTagName(tag) + QStringLiteral("red").left(kMarkupTags[tag].argumentLength);
        // Bold first, so that a weight tag changes something.
        const QString text = QStringLiteral("\\bold") + style + words;
        const int width = drawer.MeasureTextBlock(font, text).width() / 3;
        const LaidOutText laid = LayOutReportText(text, font, width);
        ASSERT_GE(laid.LineCount(), 3) << style.toStdString();
        for (const QString &line : laid.lines) {
            EXPECT_LE(drawer.MeasureTextBlock(laid.font, line).width(), width) << line.toStdString();
            EXPECT_TRUE(line.startsWith(QStringLiteral("\\bold") + style)) << line.toStdString();
        }
    }
}

// A cell's rows grow for every line of a long answer (more than ten), and a table too long
// for its page is drawn in parts that repeat its heading rows.
TEST(ReportTable, RowsGrowForEveryLineAndPartsRepeatTheHeading)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    CReportCanvas canvas(painter, 12000, 16000);
    const QFont font = ReportFonts::MakeFont(184, 400);
    canvas.SetFont(font);
    CReportTable table;
    table.m_rcTable = {1000, -1000, 4000, -1400};
    table.m_nRows = 3;
    table.m_nColumns = 2;
    table.m_CellFont = font;
    table.Allocate();
    QString answer;
    while (answer.size() < 290)
        answer += QStringLiteral("Semi-detached house with ");
    table.Cell(0, 0) = QStringLiteral("Heading");
    table.Cell(1, 1) = MarkupPlainText(answer);
    table.Cell(2, 1) = QStringLiteral("short");
    const int room = 1500 - 2 * (table.RowUnit(font) / 4);
    const LaidOutText laid = table.CellText(table.Cell(1, 1), room);
    ASSERT_GT(laid.LineCount(), 10);
    const std::vector<int> heights = table.RowHeights(font);
    EXPECT_GE(heights[1], laid.LineCount() * QFontMetrics(laid.font).height());
    EXPECT_EQ(heights[0], heights[2]);
    EXPECT_EQ(table.Height(font), heights[0] + heights[1] + heights[2]);

    // The last row on a part of its own: the heading row and that row.
    const int bottom = table.DrawPart(canvas, -5000, 1, 2, 3, true);
    EXPECT_EQ(bottom, -5000 - heights[0] - heights[2]);
}

} // namespace
