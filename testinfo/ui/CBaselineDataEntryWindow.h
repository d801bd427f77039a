#pragma once
// The modal zero-flow pressure entry of a manual test, for the current direction: either
// the individual readings (the statistics computed as they are typed) or the three
// statistics typed from a gauge that computes them itself. Cancel puts back the record the
// dialog opened with; OK checks the typed statistics.
#include "common/ui/CFieldDialog.h"
#include "testinfo/CBaselineDataEntry.h"

class ITestRunLink;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CBaselineDataEntryWindow : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        SourceGroup = 2089, SourceReadings = 2091, SourceGauge = 2090, PreTitle = 2036, PostTitle = 2046,
        PreReadings = 2035, PostReadings = 2045, PreAverage = 2039, PrePlus = 2037, PreMinus = 2038,
        PostAverage = 2049, PostPlus = 2047, PostMinus = 2048, Help = 2040, ClearData = 2041, Ok = 1, Cancel = 2,
    };

    // direction: the test the window opens on (0 pressurisation, 1 depressurisation).
    CBaselineDataEntryWindow(CBaselineDataEntry &page, const ITestRunLink *testRun, int direction,
                             QWidget *parent = nullptr);

    QLineEdit *StatEdit(int id) const;
    QPlainTextEdit *Readings(bool pretest) const;
    // The controls to a record (save) or the direction's record to the controls.
    void TransferData(bool save);
    void OnDataSourceChange(int source);
    void OnClearData();
    void FocusNextInput() override;

public slots:
    void accept() override;
    void reject() override;

private:
    void OnReadingsChanged(bool pretest);
    void UpdateEnabling();
    void ShowRecord();
    ManualZeroFlowRecord ControlsToRecord() const;

    CBaselineDataEntry &m_Page;
    int m_nDirection;
    ManualZeroFlowRecord m_OnOpen;
    bool m_bLoading = false;
};
