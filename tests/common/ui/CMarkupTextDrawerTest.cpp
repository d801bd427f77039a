// Drawing of report markup on an image: sizes and bounds of tag sequences, and the
// visible effects of subscript, superscript, underline, weight and colour.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "common/ReportMarkup.h"
#include "common/ui/CMarkupTextDrawer.h"

namespace {

// Pixel size of every test font; offsets below are fractions of it, taken with integer division,
// so kPx / 7 and kPx / 8 are both 2.
constexpr int kPx = 20;

QFont BaseFont()
{
    // Expected widths always come from QFontMetrics of this same font, so they hold whichever face
    // the system actually supplies for the family.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kPx);
    return font;
}

// One drawing on a white image; keeps the painter open for measuring.
struct Canvas {
    // The canvas is large enough for every drawing in these tests; RGB32 has no alpha, so ink is
    // judged by colour alone.
    QImage image{600, 320, QImage::Format_RGB32};
    QPainter painter;
    Canvas()
    {
        image.fill(Qt::white);
        // The painter is begun here and ended in Done, so the image is returned only after all
        // painting on it has finished.
        painter.begin(&image);
    }
    // Metrics are taken for the image device, so they use the same resolution the painter draws
    // with.
    QFontMetrics Metrics(const QFont &font) { return QFontMetrics(font, &image); }
    QImage Done()
    {
        painter.end();
        return image;
    }
};

// Bounding box of the non-white pixels inside area.
QRect Ink(const QImage &image, const QRect &area, bool (*isInk)(QRgb) = nullptr)
{
    // right stays -1 when no pixel counts as ink, which marks an empty result.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    // The area is clamped to the image, so callers may pass areas that reach past its edges.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QRgb p = image.pixel(x, y);
            // By default, ink is any pixel with gray below 160 on the white ground, so faint
            // antialiased edges are not counted.
            const bool ink = isInk ? isInk(p) : qGray(p) < 160;
            if (!ink)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // Returns a null rect when nothing is inked, which the tests check with isNull.
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool IsRed(QRgb p)
{
    // Strong red with little green or blue; black text and antialiased grey edges fail this test.
    return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90;
}

} // namespace

TEST(CMarkupTextDrawerTest, PlainTextKeepsTheCallersFontAndReportsItsExtent)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QFontMetrics fm = c.Metrics(BaseFont());
    // Alignment 0 is left: the result starts at the rect's top-left and is one advance wide and
    // one line high.
    const QRect got = drawer.DrawTextBlock(&c.painter, QRect(10, 20, 500, 40), BaseFont(), QStringLiteral("Average"), 0);
    EXPECT_EQ(got, QRect(10, 20, fm.horizontalAdvance(QStringLiteral("Average")), fm.height()));
    const QImage image = c.Done();
    const QRect ink = Ink(image, image.rect());
    EXPECT_GE(ink.left(), 10);
    // Two pixels are allowed for glyphs that overhang their advance.
    EXPECT_LT(ink.right(), 10 + got.width() + 2);
}

TEST(CMarkupTextDrawerTest, WidthsOfTagSequences)
{
    Canvas c;
    const QFont base = BaseFont();
    QFont bold = base;
    bold.setWeight(QFont::Bold);
    const QFontMetrics fm = c.Metrics(base);
    const int a = fm.horizontalAdvance(u'a');
    const int b = fm.horizontalAdvance(u'b');

    // Tags add no width of their own: \sp03 inserts the width of three blanks and \sp00 none,
    // \norm resets the weight and is no line break, and colour tags change nothing in size.
    struct Case {
        const char *text;
        int width;
        int height;
    } cases[] = {
        {"\\boldAverage", c.Metrics(bold).horizontalAdvance(QStringLiteral("Average")), fm.height()},
        {"a\\sp03b", a + fm.horizontalAdvance(QStringLiteral("   ")) + b, fm.height()},
        {"a\\sp00b", a + b, fm.height()},
        {"a\\normb", a + b, fm.height()}, // one line: "\norm" is no line break
        {"a\\colredb\\colblka", a + b + a, fm.height()},
    };
    for (const Case &k : cases) {
        // A fresh drawer for each case keeps state such as indent or colour from carrying over,
        // since a drawer keeps some state between blocks.
        CMarkupTextDrawer drawer;
        const QRect got = drawer.DrawTextBlock(&c.painter, QRect(0, 0, 500, 40), base, QString::fromLatin1(k.text), 0);
        EXPECT_EQ(got.width(), k.width) << k.text;
        EXPECT_EQ(got.height(), k.height) << k.text;
    }
}

TEST(CMarkupTextDrawerTest, EmptyTextDrawsNothing)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QRect got = drawer.DrawTextBlock(&c.painter, QRect(30, 40, 200, 60), BaseFont(), QString(), 1);
    // Rect (30,40,200,60) has bottom 99, and QRect(0,0,0,100) also has bottom 99, so only the
    // bottom comes from the rect.
    EXPECT_EQ(got, QRect(0, 0, 0, 100)); // left, top, right 0; bottom that of rect
    const QImage image = c.Done();
    EXPECT_TRUE(Ink(image, image.rect()).isNull());
}

TEST(CMarkupTextDrawerTest, NewLineInsideABlockStepsDownByPointNinetyTwoLines)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QFontMetrics fm = c.Metrics(BaseFont());
    const int h = fm.height();
    const QRect got = drawer.DrawTextBlock(&c.painter, QRect(10, 10, 500, 40), BaseFont(),
                                           QString::fromUtf16(u"Internal Temperature\\n(\u00B0C)"), 0);
    EXPECT_EQ(got.top(), 10);
    // The tag \n steps down by 0.92 of a line, cut to an int; for example, h = 23 gives 21 + 23 =
    // 44.
    EXPECT_EQ(got.height(), static_cast<int>(0.92 * h) + h);
    // The block is as wide as its widest line, here the first.
    EXPECT_EQ(got.width(), fm.horizontalAdvance(QStringLiteral("Internal Temperature")));
    const QImage image = c.Done();
    // The area starts just below the first line's height, so only the second line's ink is caught.
    const QRect second = Ink(image, QRect(0, 10 + h + 1, 600, h));
    EXPECT_FALSE(second.isNull());
    EXPECT_LT(second.right(), 10 + fm.horizontalAdvance(QString::fromUtf16(u"(\u00B0C)")) + 2);
}

// A typed text's own line ends (an address typed on a page, or read from a file written on
// Windows) each start one line, whichever kind they are: no line end is drawn as a glyph or
// counted twice.
TEST(CMarkupTextDrawerTest, EveryKindOfTypedLineEndStartsOneLine)
{
    const QString lines[] = {QStringLiteral("Flat 2"), QStringLiteral("Mill Lane"), QStringLiteral("Leeds")};
    QImage drawn[2];
    int k = 0;
    for (const QString &joined : {lines[0] + u'\n' + lines[1] + u'\n' + lines[2],
                                  lines[0] + QStringLiteral("\r\n") + lines[1] + u'\r' + lines[2]}) {
        Canvas c;
        CMarkupTextDrawer drawer;
        const QFontMetrics fm = c.Metrics(BaseFont());
        const QRect got = drawer.DrawTextBlock(&c.painter, QRect(10, 10, 500, 200), BaseFont(), joined, 0);
        // Typed line ends step a whole line height each, unlike the 0.92 step of the \n tag, so
        // three lines give exactly 3 * h.
        EXPECT_EQ(got.height(), 3 * fm.height()) << k;
        EXPECT_EQ(got.width(), fm.horizontalAdvance(lines[1])) << k;
        drawn[k++] = c.Done();
    }
    // The two images are compared pixel for pixel, so CR LF and a lone CR must draw exactly what
    // LF draws.
    EXPECT_TRUE(drawn[0] == drawn[1]) << "CR LF and CR drawn otherwise than LF";
}

TEST(CMarkupTextDrawerTest, IndentHoldsForLaterLinesAndLaterBlocks)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const int blank = c.Metrics(BaseFont()).horizontalAdvance(u' ');
    const int h = c.Metrics(BaseFont()).height();
    drawer.DrawTextBlock(&c.painter, QRect(10, 10, 500, 100), BaseFont(), QStringLiteral("\\indent04A\\nB"), 0);
    // m_nIndent is read directly: \indent04 leaves the drawer with an indent of 4 blanks.
    EXPECT_EQ(drawer.m_nIndent, 4);
    // The next block of the same drawer: its second line is indented, its first is not.
    const QRect got = drawer.DrawTextBlock(&c.painter, QRect(10, 200, 500, 100), BaseFont(), QStringLiteral("C\\nD"), 0);
    // The first line of the next block is not indented, so its left edge stays at the rect's left.
    EXPECT_EQ(got.left(), 10);
    const QImage image = c.Done();
    // Only the second lines reach below one line height.
    const QRect b = Ink(image, QRect(0, 10 + h + 2, 600, h));
    const QRect d = Ink(image, QRect(0, 200 + h + 2, 600, h));
    // The indented line's ink starts between four and five blank widths in, since glyphs have some
    // side bearing.
    EXPECT_GE(b.left(), 10 + 4 * blank);
    EXPECT_LT(b.left(), 10 + 5 * blank);
    EXPECT_GE(d.left(), 10 + 4 * blank);
    EXPECT_LT(d.left(), 10 + 5 * blank);
}

TEST(CMarkupTextDrawerTest, Alignments)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QFontMetrics fm = c.Metrics(BaseFont());
    const int w = fm.horizontalAdvance(QStringLiteral("Hello"));
    // Alignment uses left plus width, 100 + 301 = 401, as the right edge, and 100 + 301 / 2 = 250
    // as the centre.
    const QRect rect(100, 0, 301, 40); // right edge 401, centre 250
    const QRect centred = drawer.DrawTextBlock(&c.painter, rect, BaseFont(), QStringLiteral("Hello"), 1);
    EXPECT_EQ(centred.left(), 250 - w / 2);
    EXPECT_EQ(centred.width(), w);
    const QRect right = drawer.DrawTextBlock(&c.painter, rect, BaseFont(), QStringLiteral("Hello"), 2);
    EXPECT_EQ(right.left(), 401 - w);
    EXPECT_EQ(right.left() + right.width(), 401);
    // Only the last line decides the start of every line of the block.
    const QRect two = drawer.DrawTextBlock(&c.painter, rect, BaseFont(), QStringLiteral("Hello wide world\\nHi"), 2);
    EXPECT_EQ(two.left(), 401 - fm.horizontalAdvance(QStringLiteral("Hi")));
}

TEST(CMarkupTextDrawerTest, SubscriptSitsLowerAndSuperscriptHigherInASmallerFont)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QFontMetrics fm = c.Metrics(BaseFont());
    // The areas below start after the X, so only the "2" is measured.
    const int x = fm.horizontalAdvance(u'X');
    drawer.DrawTextBlock(&c.painter, QRect(10, 30, 200, 40), BaseFont(), QStringLiteral("X\\sub2"), 0);
    drawer.DrawTextBlock(&c.painter, QRect(210, 30, 200, 40), BaseFont(), QStringLiteral("X\\super2"), 0);
    drawer.DrawTextBlock(&c.painter, QRect(410, 30, 180, 40), BaseFont(), QStringLiteral("X2"), 0);
    // \sub opens a subscript run and \reg returns to regular text; the trailing \reg changes
    // nothing about the bounds.
    const QRect sub = drawer.DrawTextBlock(&c.painter, QRect(10, 130, 500, 40), BaseFont(), QStringLiteral("C \\subenv \\reg"), 0);
    const QImage image = c.Done();

    const QRect subInk = Ink(image, QRect(10 + x, 0, 190 - x, 120));
    const QRect superInk = Ink(image, QRect(210 + x, 0, 190 - x, 120));
    const QRect plainInk = Ink(image, QRect(410 + x, 0, 180 - x, 120));
    ASSERT_FALSE(subInk.isNull());
    ASSERT_FALSE(superInk.isNull());
    // The subscript bottom must lie more than kPx / 8 = 2 pixels below the plain digit's.
    EXPECT_GT(subInk.bottom(), plainInk.bottom() + kPx / 8);
    EXPECT_LT(superInk.top(), plainInk.top());
    EXPECT_LT(subInk.height(), plainInk.height());
    EXPECT_LT(superInk.height(), plainInk.height());
    // Subscripts also move right by a seventh of the font height.
    EXPECT_GE(subInk.left() - 10, plainInk.left() - 410 + kPx / 7 - 1);

    // The bounds reach down to the subscript's line; the closing "\reg" adds nothing.
    QFont small = BaseFont();
    // Subscripts use 0.9 of the base size: int(20 * 0.9) = 18 px.
    small.setPixelSize(static_cast<int>(kPx * 0.9));
    const QFontMetrics sm(small, &image);
    // Width is "C " at 20 px, plus the 2 px shift, plus "env " at 18 px.
    EXPECT_EQ(sub.width(), fm.horizontalAdvance(QStringLiteral("C ")) + kPx / 7 + sm.horizontalAdvance(QStringLiteral("env ")));
    EXPECT_EQ(sub.top(), 130);
}

TEST(CMarkupTextDrawerTest, SubscriptMovesRightOnTheScreenAndLeftOnAReportPage)
{
    Canvas c;
    CMarkupTextDrawer screen;
    CMarkupTextDrawer page;
    // The target is set directly on the member, before any drawing.
    page.m_Target = CMarkupTextDrawer::Target::ReportPage;
    const QRect onScreen = screen.DrawTextBlock(&c.painter, QRect(10, 30, 200, 40), BaseFont(), QStringLiteral("X\\sub2"), 0);
    const QRect onPage = page.DrawTextBlock(&c.painter, QRect(10, 130, 200, 40), BaseFont(), QStringLiteral("X\\sub2"), 0);
    const QRect plain = screen.DrawTextBlock(&c.painter, QRect(10, 230, 200, 40), BaseFont(), QStringLiteral("X2"), 0);
    const QImage image = c.Done();
    const QRect screenInk = Ink(image, QRect(0, 25, 600, 90));
    const QRect pageInk = Ink(image, QRect(0, 125, 600, 90));
    const QRect plainInk = Ink(image, QRect(0, 225, 600, 90));
    // Sideways: by a seventh of the font height, right on the screen, left on paper.
    EXPECT_EQ(onScreen.width() - onPage.width(), 2 * (kPx / 7));
    EXPECT_NEAR(screenInk.right() - pageInk.right(), 2 * (kPx / 7), 1);
    // Down by a quarter of the font height on both.
    EXPECT_EQ(onScreen.bottom() - 30, onPage.bottom() - 130);
    EXPECT_GT(pageInk.bottom() - 130, plainInk.bottom() - 230 + kPx / 8);
    EXPECT_EQ(screenInk.bottom() - 30, pageInk.bottom() - 130);
    EXPECT_EQ(plain.top(), 230);
}

// Without a choice the device decides: a PDF page is paper.
TEST(CMarkupTextDrawerTest, APdfPageIsPaperUnlessTheCallerSaysOtherwise)
{
    // The PDF is written to an in-memory buffer, so nothing is stored on disk.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    QPainter painter(&writer);
    const QString text = QStringLiteral("X\\sub2");
    for (auto target : {CMarkupTextDrawer::Target::Automatic, CMarkupTextDrawer::Target::ReportPage,
                        CMarkupTextDrawer::Target::Screen}) {
        CMarkupTextDrawer drawer;
        drawer.m_Target = target;
        const QRect got = drawer.DrawTextBlock(&painter, QRect(100, 100, 4000, 400), BaseFont(), text, 0);
        CMarkupTextDrawer plain;
        const QRect base = plain.DrawTextBlock(&painter, QRect(100, 100, 4000, 400), BaseFont(), QStringLiteral("X2"), 0);
        const bool paper = target != CMarkupTextDrawer::Target::Screen;
        // Automatic and ReportPage both move the subscript left on the PDF, so "X\sub2" comes out
        // narrower than "X2"; Screen does not.
        EXPECT_EQ(got.width() < base.width(), paper) << int(target);
    }
}

TEST(CMarkupTextDrawerTest, UnderlineDrawsALineUnderTheRunOnly)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QFontMetrics fm = c.Metrics(BaseFont());
    drawer.DrawTextBlock(&c.painter, QRect(10, 10, 500, 40), BaseFont(), QStringLiteral("\\ulaaaa\\xulaaaa"), 0);
    const QImage image = c.Done();
    // One row below the baseline: "a" has no descender, so any ink from there down is the
    // underline.
    const int under = 10 + fm.ascent() + 1;
    const int w = fm.horizontalAdvance(QStringLiteral("aaaa"));
    // Below the baseline, letters "a" leave no ink: only the underline does.
    const QRect first = Ink(image, QRect(10, under, w, fm.descent()));
    const QRect second = Ink(image, QRect(10 + w, under, w, fm.descent()));
    ASSERT_FALSE(first.isNull());
    // The underline must cover at least nine tenths of the first run's width.
    EXPECT_GE(first.width(), w * 9 / 10);
    // After \xul the second run has no ink below the baseline, so the underline has ended.
    EXPECT_TRUE(second.isNull());
}

TEST(CMarkupTextDrawerTest, RedAppliesToTheRestOfTheBlockOnly)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    drawer.DrawTextBlock(&c.painter, QRect(10, 10, 500, 40), BaseFont(), QStringLiteral("No \\colredYes"), 0);
    drawer.DrawTextBlock(&c.painter, QRect(10, 60, 500, 40), BaseFont(), QStringLiteral("\\colbluBlue"), 0);
    drawer.DrawTextBlock(&c.painter, QRect(10, 110, 500, 40), BaseFont(), QStringLiteral("Next"), 0);
    const QImage image = c.Done();
    const int no = QFontMetrics(BaseFont(), &image).horizontalAdvance(QStringLiteral("No "));
    // Text before \colred stays unred, text after it is red, and no later block is red, the blue
    // one included.
    EXPECT_TRUE(Ink(image, QRect(0, 0, 10 + no, 50), IsRed).isNull());
    EXPECT_FALSE(Ink(image, QRect(10 + no, 0, 300, 50), IsRed).isNull());
    EXPECT_TRUE(Ink(image, QRect(0, 55, 600, 200), IsRed).isNull());
}

TEST(CMarkupTextDrawerTest, BoldInksMoreThanNormal)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    drawer.DrawTextBlock(&c.painter, QRect(10, 10, 300, 40), BaseFont(), QStringLiteral("\\boldIIII"), 0);
    drawer.DrawTextBlock(&c.painter, QRect(10, 60, 300, 40), BaseFont(), QStringLiteral("\\bold\\normIIII"), 0);
    const QImage image = c.Done();
    // Counts dark pixels (gray below 128) in a 300x40 band starting at top.
    auto count = [&](int top) {
        int n = 0;
        for (int y = top; y < top + 40; ++y)
            for (int x = 0; x < 300; ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    // Bold must ink at least a quarter more than the block where \norm follows \bold and restores
    // the normal weight.
    EXPECT_GT(count(10), count(60) * 5 / 4);
}

// Every piece is drawn, one under the other: an answer of many lines keeps all of them.
TEST(CMarkupTextDrawerTest, LinesArePlacedBlockUnderBlockEveryOne)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const int h = c.Metrics(BaseFont()).height();
    QStringList pieces;
    for (int i = 0; i < 12; ++i)
        pieces << QStringLiteral("W");
    // The rect is only 20 high, yet all twelve pieces are drawn down the image; the last one's ink
    // ends between 11 and 12 line heights.
    drawer.DrawTextLines(&c.painter, QRect(10, 0, 100, 20), BaseFont(), pieces.join(QStringLiteral("\\n")), 0);
    const QImage image = c.Done();
    const QRect ink = Ink(image, image.rect());
    EXPECT_LT(ink.bottom(), 12 * h);
    EXPECT_GT(ink.bottom(), 11 * h);
}

TEST(CMarkupTextDrawerTest, UserTextIsDrawnAsTyped)
{
    Canvas c;
    CMarkupTextDrawer drawer;
    const QFontMetrics fm = c.Metrics(BaseFont());
    // The typed text holds sequences that look like tags; MarkupPlainText is expected to make them
    // draw as literal characters.
    const QString typed = QStringLiteral("C:\\new\\bold\\sp99\\colred x");
    const QRect got = drawer.DrawTextBlock(&c.painter, QRect(10, 10, 580, 40), BaseFont(),
                                           QStringLiteral("Name: ") + MarkupPlainText(typed), 0);
    // One line high and as wide as the plain string, so "\new" breaks no line and "\sp99" adds no
    // space.
    EXPECT_EQ(got.height(), fm.height());
    EXPECT_EQ(got.width(), fm.horizontalAdvance(QStringLiteral("Name: ") + typed));
    drawer.DrawTextLines(&c.painter, QRect(10, 60, 580, 40), BaseFont(), MarkupPlainText(typed), 0);
    const QImage image = c.Done();
    // Nothing is inked below the first line and nothing is red, so neither "\new" nor "\colred"
    // acted as a tag.
    EXPECT_TRUE(Ink(image, QRect(0, 60 + fm.height() + 2, 600, 200)).isNull());
    EXPECT_TRUE(Ink(image, image.rect(), IsRed).isNull());
}
