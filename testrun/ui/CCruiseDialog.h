#pragma once
// The conditions of a cruise: its target pressure and whether the zero flow is measured first.
#include <QString>

#include "testrun/ui/CTestPromptDialog.h"

class QLineEdit;
class QRadioButton;

class CCruiseDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Ok = 1, CancelCruise = 2, HelpButton = 1230 };
    explicit CCruiseDialog(QWidget *parent = nullptr);
    int m_nZeroFlow = -1; // 0 No, 1 Yes, -1 none chosen
    QString m_strCruisePressure;
    double m_dCruisePressure = 0.0;
    void TransferData(bool save);
    QLineEdit *PressureEdit() const { return m_pPressure; }
    QRadioButton *ZeroFlowRadio(bool yes) const { return yes ? m_pYes : m_pNo; }
    void accept() override;
    void Cancel() { done(QDialog::Rejected); }

private:
    QLineEdit *m_pPressure = nullptr;
    QRadioButton *m_pNo = nullptr;
    QRadioButton *m_pYes = nullptr;
};
