#pragma once
// A modal dialog of entry fields: Esc never closes it (a dialog may give Esc a job of its
// own), Enter moves on to the next field instead of pressing a button, and F1 shows the
// dialog's help as its Help button does.
#include <functional>

#include <QDialog>
#include <QMap>
#include <QRect>
#include <QSet>

#include "common/IHelpService.h"

class QAbstractButton;

class CFieldDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // A control by its id (the ids of the dialog's layout), or null.
    QWidget *Control(int id) const { return m_Controls.value(id); }
    // Where the dialog's Help button goes (set by whoever opens it).
    void SetHelpService(IHelpService *help) { m_pHelp = help; }

protected:
    // Places a control in the dialog and files it under its id (0: not filed). A field takes
    // the one-line rule here (CEditFilters::KeepOneLine), as every field of every dialog does.
    template <class W> W *AddControl(int id, W *widget, const QRect &rect)
    {
        Adopt(id, widget);
        widget->setGeometry(rect);
        return widget;
    }
    // The same for a control that a layout of the dialog places.
    template <class W>
    W *AddControl(int id, W *widget)
    {
        Adopt(id, widget);
        return widget;
    }

    virtual void FocusNextInput() = 0;
    // Esc never closes a field dialog: doing nothing is right unless a dialog gives Esc a job.
    virtual void OnEscape() {}
    void keyPressEvent(QKeyEvent *event) override;
    void ShowHelp(zv::HelpTopic topic) const
    {
        if (m_pHelp)
            m_pHelp->ShowHelpTopic(topic);
    }
    // The dialog's Help button: a click and F1 show the topic that topic() gives then.
    void SetHelpButton(QAbstractButton *button, std::function<zv::HelpTopic()> topic);
    // As it first shows, the dialog tells the texts its fields were given (FieldText::Show)
    // and cannot hold whole, as the pages tell theirs.
    void TellCutTextsWhenShown() { m_bTellCutTexts = true; }
    // Tells such texts given since (a field shown anew while the dialog is open), each once.
    void TellCutTexts();
    void showEvent(QShowEvent *event) override;

    QMap<int, QWidget *> m_Controls;

private:
    void Adopt(int id, QWidget *widget);

    IHelpService *m_pHelp = nullptr;
    std::function<zv::HelpTopic()> m_HelpTopic;
    bool m_bTellCutTexts = false;
    bool m_bShown = false;
    // The texts told, by field and text.
    QSet<QString> m_ToldCutTexts;
};
