#pragma once
// Controls drawn over each other: the rectangles of every two visible controls of a
// window compared in the window's coordinates, as the eye would find a caption run into
// its neighbour or a painted graph cover a label. A control is a widget that shows
// something of its own (a label with text, a button, an edit, a list, a slider, a group's
// caption), not an inner part of another control; a window adds the areas it paints itself.
// And labels whose text is cut: measured with the label's own font as it draws it.
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTextEdit>

namespace LayoutChecks {

inline bool IsControl(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QProgressBar *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QGroupBox *>(w);
}

inline std::string NameOf(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(w))
        text = group->title();
    return (QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + QStringLiteral(" \"")
            + text.left(40) + QLatin1Char('"'))
        .toStdString();
}

// Where a control draws, in the window's coordinates: a group box only its caption.
inline QRect DrawnRect(const QWidget *window, const QWidget *w)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        r.setHeight(group->title().isEmpty() ? 0 : group->fontMetrics().height());
    return r;
}

// Every pair of controls (and painted areas) that overlap, named; empty when none do.
inline std::vector<std::string> Overlaps(QWidget *window, const std::vector<std::pair<std::string, QRect>> &painted = {})
{
    std::vector<std::pair<std::string, QRect>> drawn = painted;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !IsControl(w) || w->isWindow())
            continue;
        bool inner = false; // part of another control
        for (QWidget *up = w->parentWidget(); up && up != window && !inner; up = up->parentWidget())
            inner = IsControl(up) && !qobject_cast<QGroupBox *>(up);
        const QRect r = DrawnRect(window, w);
        if (!inner && !r.isEmpty())
            drawn.emplace_back(NameOf(w), r);
    }
    std::vector<std::string> found;
    for (size_t a = 0; a < drawn.size(); ++a)
        for (size_t b = a + 1; b < drawn.size(); ++b)
            if (drawn[a].second.intersects(drawn[b].second))
                found.push_back(drawn[a].first + " / " + drawn[b].first);
    return found;
}

// Every visible label of the window whose text its box or a widget around it cuts, named with
// the room its text needs; empty when every text is whole. The room is the label's own measure
// of its text in its font (Qt's size hints, with its margins and indent): a label that wraps
// needs the height of its text wrapped at its width and the width of its longest word, one
// that does not needs its text's width and height.
inline std::vector<std::string> CutLabels(QWidget *window)
{
    std::vector<std::string> found;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isWindow() || !label->isVisibleTo(window) || label->text().trimmed().isEmpty())
            continue;
        const QSize needs = label->wordWrap()
                                ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                : label->sizeHint();
        const auto told = [&](const std::string &cut) {
            found.push_back(NameOf(label) + " at " + std::to_string(label->fontInfo().pixelSize()) + " px needs " +
                            std::to_string(needs.width()) + "x" + std::to_string(needs.height()) + ", " + cut);
        };
        if (needs.width() > label->width() || needs.height() > label->height()) {
            told("its box has " + std::to_string(label->width()) + "x" + std::to_string(label->height()));
            continue;
        }
        // The text where the label aligns it, inside every widget up to the window's own.
        QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(), needs, label->rect());
        for (QWidget *w = label; !w->isWindow(); w = w->parentWidget()) {
            text.translate(w->pos());
            if (!w->parentWidget()->rect().contains(text)) {
                told("cut by " + NameOf(w->parentWidget()));
                break;
            }
        }
    }
    return found;
}

} // namespace LayoutChecks
