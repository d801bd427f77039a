/*
 * Gives field dialogs their controls, help and keys. Each added control is reparented, filed by
 * its id unless the id is 0, and given the one-line rule. Esc, Enter and F1 are handled before
 * QDialog can act on them. On the first show the dialog can report field texts too long for their
 * fields.
 */
#include "common/ui/CFieldDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "common/ui/CEditFilters.h"
#include "common/ui/CFieldText.h"

void CFieldDialog::Adopt(int id, QWidget *widget)
{
    widget->setParent(this);
    if (id)
        m_Controls.insert(id, widget);
    CEditFilters::KeepOneLine(widget);
}

void CFieldDialog::SetHelpButton(QAbstractButton *button, std::function<zv::HelpTopic()> topic)
{
    m_HelpTopic = std::move(topic);
    connect(button, &QAbstractButton::clicked, this, [this] { ShowHelp(m_HelpTopic()); });
}

void CFieldDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Hiding and showing again reports nothing here; later texts are told only through
    // TellCutTexts.
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_bTellCutTexts)
        TellCutTexts();
}

void CFieldDialog::TellCutTexts()
{
    FieldText::TellNewCutTexts(
        this, this, m_ToldCutTexts,
        [](const QWidget *field) { return QString::number(reinterpret_cast<quintptr>(field)); },
        FieldText::CutPlace::Dialog);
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
        // F1 with a modifier, or with no topic set, goes on to QDialog like any other key.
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
