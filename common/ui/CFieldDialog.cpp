#include "common/ui/CFieldDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "common/ui/CFieldText.h"
#include "platform/CMessageService.h"

void CFieldDialog::SetHelpButton(QAbstractButton *button, std::function<zv::HelpTopic()> topic)
{
    m_HelpTopic = std::move(topic);
    connect(button, &QAbstractButton::clicked, this, [this] { ShowHelp(m_HelpTopic()); });
}

void CFieldDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_bTellCutTexts)
        TellCutTexts();
}

void CFieldDialog::TellCutTexts()
{
    QList<FieldText::CutText> cut = FieldText::CutTexts(this);
    cut.removeIf([this](const FieldText::CutText &c) {
        const QString key = QString::number(reinterpret_cast<quintptr>(c.field)) + u'/' + c.text;
        if (m_ToldCutTexts.contains(key))
            return true;
        m_ToldCutTexts.insert(key);
        return false;
    });
    if (cut.isEmpty())
        return;
    // Told over the dialog once its own event loop runs: a field may be shown anew from
    // inside a list's change, which a message box must not interrupt.
    QMetaObject::invokeMethod(
        this,
        [message = FieldText::CutTextsMessage(cut, FieldText::CutPlace::Dialog)] {
            zv::CMessageService::Show(message, zv::kIconCaution, zv::kButtonSetOk);
        },
        Qt::QueuedConnection);
}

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
    case Qt::Key_F1:
        if (m_HelpTopic && event->modifiers() == Qt::NoModifier) {
            ShowHelp(m_HelpTopic());
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
