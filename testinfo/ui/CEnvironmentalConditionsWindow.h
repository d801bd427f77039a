#pragma once
// The modal environmental conditions dialog: pre- and post-test temperatures, barometric
// pressure and wind speed of one test, checked against their ranges on OK. Opened before
// and after a test, from the manual data entry (all eight values) and for any completed
// test with the "Test Number" list.
#include "common/ui/CFieldDialog.h"
#include "testinfo/CEnvironmentalConditions.h"

class ITestRunLink;
class QComboBox;
class QLineEdit;

class CEnvironmentalConditionsWindow : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        PretestIndoor = 2189, PretestOutdoor = 2190, PosttestIndoor = 2191, PosttestOutdoor = 2192,
        PretestBarometric = 2193, PosttestBarometric = 2194, PretestWind = 2197, PosttestWind = 2198,
        MessageLine = 2241, TestNumberLabel = 2346, TestNumber = 2345, WindLabel = 2528, Ok = 1, Cancel = 2,
        Help = 1165,
    };
    // The edit of each field of the record, by CEnvironmentalConditions::Field.
    static int EditId(int field);

    // testRun: the completed tests for the "Test Number" list; manualMethod: the test
    // settings' method is manual (Cancel then clears the entries).
    // direction: the current test, where the manual method and the test list start.
    CEnvironmentalConditionsWindow(CEnvironmentalConditions &page, const ITestRunLink *testRun,
                                   bool manualMethod, int direction, QWidget *parent = nullptr);

    // Field texts to the page's fields (save) or the selected test's texts to the edits.
    void TransferData(bool save);
    void OnTestNumberChange(int index);
    // Cancel in the automatic methods, Clear Entries in the manual one.
    void OnCancelOrClear();
    void FocusNextInput() override;
    void OnEscape() override;

public slots:
    void accept() override;

private:
    QLineEdit *Edit(int field) const;
    void FillTestList();

    CEnvironmentalConditions &m_Page;
    const ITestRunLink *m_pTestRun;
    bool m_bManual;
};
