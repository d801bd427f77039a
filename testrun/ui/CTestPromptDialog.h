#pragma once
// The base of the small modal prompts of a test or cruise (pause, ring change, ring fitted
// at a start, cruise conditions): they close only through their buttons (Esc is swallowed)
// and Enter presses none of their buttons.
#include <functional>
#include <vector>

#include <QDialog>
#include <QString>

#include "platform/HelpTopics.h"

class QPushButton;
class IHelpService;

class CTestPromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTestPromptDialog(QWidget *parent);
    void SetHelpService(IHelpService *help) { m_pHelp = help; }
    QPushButton *Button(int id) const;

public slots:
    void reject() override {}

protected:
    QPushButton *AddButton(int id, const QString &text, std::function<void()> action);
    void ShowHelp(zv::HelpTopic topic) const;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<std::pair<int, QPushButton *>> m_Buttons;
    IHelpService *m_pHelp = nullptr;
};
