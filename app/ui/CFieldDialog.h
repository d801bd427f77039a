#pragma once
// A modal dialog of entry fields: Esc never closes it (a dialog may give Esc a job of its
// own), and Enter moves on to the next field instead of pressing a button.
#include <QDialog>

class CFieldDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    virtual void FocusNextInput() = 0;
    virtual void OnEscape() {}
    void keyPressEvent(QKeyEvent *event) override;
};
