#pragma once
// The look of every push button of the program's dialogs: a face in the active-caption
// colour with the caption in the caption-text colour, a two-pixel bevel, and a frame
// inside the face while the button has the focus. CDrawButton is the painter;
// CDrawPushButton is the button that uses it and carries the default-button rule.
#include <QPointer>
#include <QPushButton>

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

// An owner-drawn push button. When it gains the focus it becomes its dialog's default
// button (Enter presses it); when it loses the focus, the dialog's hidden "No Action"
// button takes the default role back, so that Enter in an edit field closes nothing.
class CDrawPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit CDrawPushButton(const QString &caption, QWidget *parent = nullptr);

    // The hidden button that holds the default role while no button has the focus;
    // none for dialogs without default-button switching.
    void SetNoActionButton(QPushButton *noAction) { m_pNoAction = noAction; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<QPushButton> m_pNoAction;
};

// The hidden default button of a dialog: never visible, it only holds the default role.
QPushButton *MakeNoActionButton(QWidget *dialog);
