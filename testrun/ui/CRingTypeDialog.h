#pragma once
// The ring fitted to the fan, asked at the start of a test or cruise.
#include "testrun/ui/CTestPromptDialog.h"

class QButtonGroup;
class QRadioButton;

class CRingTypeDialog : public CTestPromptDialog {
    Q_OBJECT
public:
    enum Id { Proceed = 1, Terminate = 1190, HelpButton = 1086 };
    enum Result { kTerminate = 6 };
    CRingTypeDialog(QChar fanCode, int ring, bool cruise, QWidget *parent = nullptr);
    int m_nRing = 0;
    // The radio of a ring (0 None, 1..5), null when the fan has no such ring.
    QRadioButton *Radio(int ring) const;

private:
    QButtonGroup *m_pGroup = nullptr;
    QRadioButton *m_pRadios[6] = {};
};
