#pragma once
// The modal custom target pressures dialog: twenty whole-number entries in Pa, left with OK
// only. The numbers follow the texts whenever the dialog closes.
#include "common/ui/CFieldDialog.h"

class CCustomPressures;
class QLineEdit;

class CCustomPressuresWindow : public CFieldDialog {
    Q_OBJECT
public:
    enum Id { Group = 2137, Help = 1228, Clear = 1188, Ok = 1 };
    // The edit id of entry n (0 to 19): #1 1051, #2..#10 1150..1158, #11 1052, #12..#20 1159..1167.
    static int EditId(int entry);

    explicit CCustomPressuresWindow(CCustomPressures &page, QWidget *parent = nullptr);
    ~CCustomPressuresWindow() override;

    QLineEdit *Edit(int entry) const;
    void TransferData(bool save);
    void OnClear();
    void FocusNextInput() override;

public slots:
    void accept() override;
    void reject() override {} // no Cancel and no close box: OK is the only way out

private:
    CCustomPressures &m_Page;
};
