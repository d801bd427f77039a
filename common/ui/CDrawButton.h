#pragma once
// The look of every push button of the program's dialogs: a face in the active-caption
// colour with the caption in the caption-text colour, a two-pixel bevel, and a frame
// inside the face while the button has the focus. CDrawButton is the painter;
// CDrawPushButton (common/ui/CDrawPushButton.h) is the button that uses it.
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

class CDrawButton {
public:
    virtual ~CDrawButton() = default;

    struct Request {
        QRect rect;        // the whole button
        bool disabled = false;
        bool focus = false;
    };
    // Paints the button completely. A caption with a line feed is drawn on several
    // lines from the top of the face; any other is centred both ways.
    void DrawItem(QPainter &painter, const Request &request, const QString &caption, const QPalette &palette) const;
};
