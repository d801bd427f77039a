#include "common/ui/CFieldDialog.h"

#include <QKeyEvent>

void CFieldDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        OnEscape();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FocusNextInput();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
