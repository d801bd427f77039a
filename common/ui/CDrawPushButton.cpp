/*
 * Draws the button through CDrawButton from its own rectangle, enabled state, focus and palette,
 * and sizes it from its caption. It also moves the dialog's default role with the focus: this
 * button takes it on gaining the focus and hands it back to the hidden No Action button on losing
 * it.
 */
#include "common/ui/CDrawPushButton.h"

#include <QFocusEvent>
#include <QPainter>

#include "common/ui/CDrawButton.h"

CDrawPushButton::CDrawPushButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // The default role follows our own rule, not Qt's auto-default one.
    setAutoDefault(false);
}

QSize CDrawPushButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize caption = metrics.size(0, text());
    // Adds 24 pixels across and 14 down around the caption, measured line by line for a caption
    // with line feeds; a 50×16 caption gives 74×30.
    return {caption.width() + 24, caption.height() + 14};
}

void CDrawPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    CDrawButton::Request request;
    request.rect = rect();
    request.disabled = !isEnabled();
    request.focus = hasFocus();
    CDrawButton().DrawItem(painter, request, text(), palette());
}

void CDrawPushButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    if (m_pNoAction)
        setDefault(true);
}

void CDrawPushButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    // Only if this button still holds the role; if another button has already taken it, that
    // button keeps it.
    if (m_pNoAction && isDefault())
        m_pNoAction->setDefault(true);
}

QPushButton *MakeNoActionButton(QWidget *dialog)
{
    auto *button = new QPushButton(QStringLiteral("No Action"), dialog);
    button->setObjectName(QStringLiteral("NoAction"));
    button->setAutoDefault(false);
    // No focus and hidden: it can hold the default role without being seen or reached with Tab.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(0, 0, 1, 1);
    button->hide();
    button->setDefault(true);
    return button;
}
