#pragma once
// Labels whose text is whole in their box. Pages and dialogs place their labels at rectangles
// laid out for one font, then scale the boxes and the font apart (each truncated to a pixel,
// a font never below its floor), and a text does not grow in step with its font: a caption
// that wraps to two lines in its box at one size needs three, or a few pixels more than the
// box is wide, at another. Each label placed by its rectangle is drawn in the largest size,
// up to the font it was given, in which its text fits its box as the label lays it out
// (wrapped at the box's width where it wraps); a label whose text fits keeps its font.
// Labels placed by a layout get a box their text asks for, and are left as they are.
#include <QFont>
#include <QObject>
#include <QRect>
#include <QSize>

class QApplication;
class QLabel;

class CLabelFit : public QObject {
    Q_OBJECT
public:
    // From now on every label of the application is fitted as it is drawn, whatever its text,
    // box or font became since (a page rescaled, a caption set, a reading shown).
    static void Install(QApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    // Where the label lays out its text in this font: its contents less its margin and indent.
    static QRect TextArea(const QLabel &label, const QFont &font);
    // The room the label's text takes in this font, laid out in area as the label draws it.
    static QSize TextSize(const QLabel &label, const QFont &font, const QRect &area);
    static bool Fits(const QLabel &label, const QFont &font);
    // The largest font, up to given, in which the label's text fits its box; no smaller
    // than two thirds of given (a text that fits in none is a layout to mend, not to shrink
    // out of sight).
    static QFont FittingFont(const QLabel &label, const QFont &given);
    // Gives the label the font its text fits in, from the font it was last given.
    void Fit(QLabel &label);

    bool m_bFitting = false; // the font change a fit makes is not one given
};
