/*
 * Paints CDrawButton faces into an off-screen image with a fixed palette and checks the pixels:
 * bevel edges, the face fill when enabled and disabled, the caption colour, the focus frame and
 * where a two-line caption starts. Render fills the image with magenta before drawing, so any
 * pixel the button leaves unpainted can be found. RowsWithColour and HasColour then scan that
 * image for one exact colour. The last test builds a dialog of CDrawPushButtons that share one
 * hidden no-action button, and follows the default role as focus moves by tab.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "common/ui/CDrawButton.h"
#include "common/ui/CDrawPushButton.h"

namespace {

// Each role gets its own colour, so a pixel's colour shows which role painted it. The first test
// expects Highlight and HighlightedText for the enabled face and caption, and Button and the
// disabled WindowText when disabled.
QPalette TestPalette()
{
    QPalette p;
    p.setColor(QPalette::Active, QPalette::Light, QColor(250, 250, 250));
    p.setColor(QPalette::Active, QPalette::Shadow, QColor(20, 20, 20));
    p.setColor(QPalette::Active, QPalette::Button, QColor(200, 200, 200));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 80, 160));
    p.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 0));
    return p;
}

QImage Render(const QString &caption, bool disabled, bool focus, QSize size = QSize(120, 60))
{
    // Magenta is not in the test palette, so a magenta pixel left after drawing marks a spot the
    // button did not cover.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // The request covers the whole image, so at the default 120x60 the bevel lands on the image's
    // own edges, from (0,0) to (119,59).
    CDrawButton::Request request;
    request.rect = QRect(QPoint(0, 0), size);
    request.disabled = disabled;
    request.focus = focus;
    // A temporary drawer is used for each render, and the palette is built afresh on each call.
    CDrawButton().DrawItem(painter, request, caption, TestPalette());
    return image;
}

// Rows of the face that hold any pixel of the colour.
std::pair<int, int> RowsWithColour(const QImage &image, QColor colour, int left, int right)
{
    // -1 means the colour was never found; callers assert that first is at least 0 before using
    // the pair.
    int first = -1;
    int last = -1;
    // Four rows at the top and bottom are skipped so the button's edges are not counted, and only
    // columns from left up to right are searched.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = left; x < right; ++x)
            if (image.pixelColor(x, y) == colour) {
                if (first < 0)
                    first = y;
                // last is updated on every matching row, so it ends as the lowest row that holds
                // the colour.
                last = y;
                // One match is enough for a row, so the scan moves on to the next row.
                break;
            }
    return {first, last};
}

bool HasColour(const QImage &image, QColor colour)
{
    // Scans the whole image and returns at the first exact match, so a false result means the
    // colour appears nowhere.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST(DrawButton, BevelFaceAndCaptionColours)
{
    const QPalette p = TestPalette();
    const QImage enabled = Render("OK", false, false);
    // The light bevel is checked at the top-left corner and halfway down the left edge.
    EXPECT_EQ(enabled.pixelColor(0, 0), p.color(QPalette::Active, QPalette::Light));        // light bevel, top left
    EXPECT_EQ(enabled.pixelColor(0, 30), p.color(QPalette::Active, QPalette::Light));
    EXPECT_EQ(enabled.pixelColor(119, 59), p.color(QPalette::Active, QPalette::Shadow));    // dark bevel, bottom right
    EXPECT_EQ(enabled.pixelColor(60, 58), p.color(QPalette::Active, QPalette::Shadow));
    // The points (60,58) and (118,30) lie one pixel in from the bottom and right edges, so the
    // dark bevel is expected to be at least two pixels deep there.
    EXPECT_EQ(enabled.pixelColor(118, 30), p.color(QPalette::Active, QPalette::Shadow));
    // (5,5) lies inside the bevel, so it shows the face fill.
    EXPECT_EQ(enabled.pixelColor(5, 5), p.color(QPalette::Active, QPalette::Highlight));    // face
    EXPECT_TRUE(HasColour(enabled, p.color(QPalette::Active, QPalette::HighlightedText)));
    EXPECT_FALSE(HasColour(enabled, Qt::magenta)); // the whole button is painted

    const QImage disabled = Render("OK", true, false);
    // When disabled, the face takes Button and the caption takes the disabled WindowText; no
    // HighlightedText may appear anywhere.
    EXPECT_EQ(disabled.pixelColor(5, 5), p.color(QPalette::Active, QPalette::Button));
    EXPECT_TRUE(HasColour(disabled, p.color(QPalette::Disabled, QPalette::WindowText)));
    EXPECT_FALSE(HasColour(disabled, p.color(QPalette::Active, QPalette::HighlightedText)));
}

TEST(DrawButton, FocusFrameInsideTheFace)
{
    const QColor text = TestPalette().color(QPalette::Active, QPalette::HighlightedText);
    // With an empty caption, only a focus frame can produce the text colour, so the plain render
    // must hold none of it.
    const QImage plain = Render("", false, false);
    const QImage focused = Render("", false, true);
    EXPECT_FALSE(HasColour(plain, text));
    // A frame of the text colour one pixel inside the face, all the way round.
    EXPECT_EQ(focused.pixelColor(60, 3), text);
    // 56 is 59 - 3 and 116 is 119 - 3, so the frame sits three pixels in from each edge of the
    // 120x60 button.
    EXPECT_EQ(focused.pixelColor(60, 56), text);
    EXPECT_EQ(focused.pixelColor(3, 30), text);
    EXPECT_EQ(focused.pixelColor(116, 30), text);
    // The centre keeps the face colour, so the frame is an outline and not a fill.
    EXPECT_EQ(focused.pixelColor(60, 30), TestPalette().color(QPalette::Active, QPalette::Highlight));
}

TEST(DrawButton, LineFeedCaptionStartsAtTheTopOfTheFace)
{
    const QColor text = TestPalette().color(QPalette::Active, QPalette::HighlightedText);
    // The button is taller than the default 60 so that two caption lines fit in it.
    const QSize size(120, 90);
    const auto single = RowsWithColour(Render("Next", false, false, size), text, 4, 116);
    const auto multi = RowsWithColour(Render("Next\nPage", false, false, size), text, 4, 116);
    ASSERT_GE(single.first, 0);
    ASSERT_GE(multi.first, 0);
    // One line is centred vertically; two lines run from the top, the second below.
    EXPECT_NEAR((single.first + single.second) / 2.0, size.height() / 2.0, 4.0);
    // Two lines start near the top: their first caption row must come before row 10.
    EXPECT_LT(multi.first, 10);
    // The two-line span must exceed the one-line span by more than 5 px, which shows the second
    // line is drawn below the first.
    EXPECT_GT(multi.second - multi.first, single.second - single.first + 5);
}

// Tabbing from button to button moves the default role; tabbing on to an edit field
// gives it back to the hidden button, so Enter there closes nothing.
TEST(DrawButton, DefaultRoleFollowsTheFocus)
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    // The hidden button starts as the default, so Enter in a field that is not a button reaches
    // it.
    QPushButton *noAction = MakeNoActionButton(&dialog);
    auto *first = new CDrawPushButton("First", &dialog);
    auto *second = new CDrawPushButton("Second", &dialog);
    // Both drawn buttons are given the same no-action button to hand the default role back to.
    for (auto *b : {first, second})
        b->SetNoActionButton(noAction);
    int firstClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    dialog.show();
    // The window must be active for setFocus to give focus, as the hasFocus assert below requires.
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(noAction->isDefault());
    EXPECT_FALSE(noAction->isVisible());

    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->isDefault());
    EXPECT_FALSE(noAction->isDefault());

    second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(second->isDefault());
    EXPECT_FALSE(first->isDefault());

    edit->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(noAction->isDefault());
    EXPECT_FALSE(second->isDefault());

    // Enter in the edit goes to the hidden default button, so the dialog is expected to stay open.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_TRUE(dialog.isVisible());

    first->setFocus(Qt::TabFocusReason);
    QKeyEvent enterOnButton(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter on a focused drawn button clicks it exactly once.
    QCoreApplication::sendEvent(first, &enterOnButton);
    EXPECT_EQ(firstClicks, 1);
}
