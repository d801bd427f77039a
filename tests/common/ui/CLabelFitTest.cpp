// Labels placed at template rectangles and scaled with the page font, as pages and dialogs
// place theirs, at every scale from the smallest window's to a large screen's: each text is
// whole in its box once drawn, in the largest size that holds it, up to the font it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "common/ui/CLabelFit.h"
#include "common/ui/CPagePlacement.h"
#include "tests/support/LayoutChecks.h"

namespace {

QFont PageFont(int pixels)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

// The label drawn as the window would draw it; the size of its font then.
int DrawnPixels(QLabel &label)
{
    label.grab();
    return label.fontInfo().pixelSize();
}

// Whether the label's text, measured by the label itself, is cut in this font.
bool CutIn(QWidget &page, QLabel &label, const QFont &font)
{
    const QFont drawn = label.font();
    label.setFont(font);
    const bool cut = !LayoutChecks::CutLabels(&page).empty();
    label.setFont(drawn);
    return cut;
}

} // namespace

TEST(LabelFit, EveryTextIsWholeInItsScaledBoxInTheLargestSizeThatHoldsIt)
{
    CLabelFit::Install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    const struct {
        const char *text;
        QRect rect;
        Qt::Alignment align;
        bool wrap;
        int fontPixels; // at scale 1
        int smallestPixels;
        bool shrinks; // at some scale
    } cases[] = {
        // The building page's caption that wraps to three lines in a box for two.
        {"Non-Standard Adjacency to Unheated Space",
         {290, 214, 120, 30},
         Qt::AlignLeft | Qt::AlignVCenter,
         true,
         11,
         1,
         true},
        // A manual data table's heading: two lines, centred, its font kept at 10 pixels at least.
        {"Building\nPressure (Pa)", {48, 46, 86, 40}, Qt::AlignCenter, false, 13, 10, true},
        // A caption that fits at every scale keeps the page font.
        {"No. Significant Penetrations", {12, 169, 150, 20}, Qt::AlignLeft | Qt::AlignVCenter, false, 11, 1, false},
    };
    for (const auto &c : cases) {
        QWidget page;
        auto *label = new QLabel(QString::fromUtf8(c.text), &page);
        label->setAlignment(c.align);
        label->setWordWrap(c.wrap);
        page.show();
        int shrunk = 0;
        for (int percent = 70; percent <= 400; percent += 2) {
            const double scale = percent / 100.0;
            SCOPED_TRACE(std::string(c.text) + " at scale " + std::to_string(scale));
            page.resize(int(600 * scale), int(400 * scale));
            label->setGeometry(CPagePlacement::ScaleRect(c.rect, {}, scale));
            const int given = std::max(c.smallestPixels, int(c.fontPixels * scale));
            label->setFont(PageFont(given));
            const int drawn = DrawnPixels(*label);
            EXPECT_EQ(LayoutChecks::CutLabels(&page), std::vector<std::string>());
            EXPECT_LE(drawn, given);
            if (drawn < given) {
                ++shrunk;
                EXPECT_TRUE(CutIn(page, *label, PageFont(drawn + 1)))
                    << drawn << " px is not the largest that holds it";
            }
        }
        EXPECT_EQ(shrunk > 0, c.shrinks) << c.text;
    }
}

// A label is fitted from the font its owner gave it last: a shorter text is drawn in it again,
// and a new font given is the one fitted from.
TEST(LabelFit, ALabelIsFittedFromTheFontItWasGivenLast)
{
    CLabelFit::Install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    QWidget page;
    page.resize(1200, 800);
    auto *label = new QLabel(QStringLiteral("Non-Standard Adjacency to Unheated Space"), &page);
    label->setWordWrap(true);
    label->setGeometry(290, 214, 120, 30);
    label->setFont(PageFont(11));
    page.show();
    EXPECT_LT(DrawnPixels(*label), 11);

    label->setText(QStringLiteral("Area Under Test"));
    EXPECT_EQ(DrawnPixels(*label), 11);

    label->setText(QStringLiteral("Non-Standard Adjacency to Unheated Space"));
    label->setGeometry(580, 428, 240, 60);
    label->setFont(PageFont(22));
    const int drawn = DrawnPixels(*label);
    EXPECT_GT(drawn, 11);
    EXPECT_LT(drawn, 22);
    EXPECT_EQ(LayoutChecks::CutLabels(&page), std::vector<std::string>());
}
