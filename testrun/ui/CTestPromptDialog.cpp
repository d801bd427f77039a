/*
 * Base of the modal test prompts. Subclasses add buttons with AddButton, each with an id that
 * Button looks up and an action to run. A prompt closes only when one of those actions calls done.
 */
#include "testrun/ui/CTestPromptDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "common/IHelpService.h"

CTestPromptDialog::CTestPromptDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
}

QPushButton *CTestPromptDialog::AddButton(int id, const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, this);
    // With no default button, QDialog has nothing to press on Enter.
    b->setAutoDefault(false);
    b->setDefault(false);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    m_Buttons.emplace_back(id, b);
    return b;
}

QPushButton *CTestPromptDialog::Button(int id) const
{
    // A linear search: the first button added with the id, or null.
    for (const auto &[key, button] : m_Buttons)
        if (key == id)
            return button;
    return nullptr;
}

void CTestPromptDialog::ShowHelp(zv::HelpTopic topic) const
{
    if (m_pHelp)
        m_pHelp->ShowHelpTopic(topic);
}

void CTestPromptDialog::keyPressEvent(QKeyEvent *event)
{
    // Neither Esc nor Enter closes the prompt: the operator answers with a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
