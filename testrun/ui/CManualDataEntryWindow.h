#pragma once
// The modal manual data entry grid of the current direction: twenty rows of building
// pressure, fan configuration, fan pressure and the computed flow. Each cell is checked
// as the focus leaves it (the cell keeps the focus and its text after a failed check);
// OK checks the whole direction and hands the grid to the test data. Esc and closing do
// nothing: the grid closes through OK only. The data live in CManualDataEntryUK.
#include <functional>

#include "common/ui/CFieldDialog.h"
#include "testrun/CManualDataEntryUK.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class CManualDataEntryWindow : public CFieldDialog {
    Q_OBJECT
public:
    enum Id {
        FanLabel = 1266, TestModeLabel = 1130, FanCaption = 1949, ModeCaption = 1950, FlowHeadingLeft = 2167,
        FlowHeadingRight = 2168, Help = 1086, ClearData = 1262, Ok = 1, ZeroFlow = 2034, NoAction = 1394, Cancel = 2,
        EnvironmentalConditions = 2033,
    };
    struct Links {
        // Shows the zero-flow entry page of the current direction modally.
        std::function<void()> editZeroFlow;
        // Shows the environmental conditions page for all eight values, manual method; true
        // when it was confirmed.
        std::function<bool()> editEnvironment;
    };

    CManualDataEntryWindow(CManualDataEntryUK &page, Links links, QWidget *parent = nullptr);

    // The control id of a cell (row 1..20, column of CManualDataEntryUK), 0 for none.
    static int CellId(int row, int column);
    QLineEdit *Edit(int row, int column) const;
    QComboBox *RingBox(int row) const;
    double Scale() const { return m_dScale; }
    // The controls to the page's rows of the current direction (save) or back.
    void TransferData(bool save);
    void FocusNextInput() override;
    // Whether a problem was told less than 150 ms ago: a second one then goes untold.
    bool QuietPeriodRunning() const { return m_bErrorTimerActive; }
    void OnClearData();
    void OnZeroFlow();
    void OnEditEnvironmentalConditions();
    void OnHelp();

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void OnEscape() override {}

private:
    void Layout();
    void OnCellFocusIn(int row, int column);
    void OnCellFocusOut(int row, int column);
    void OnFanConfigChanged(int row);
    // Shows the problem unless one was shown in the last 150 ms, and puts the focus on its cell.
    void ShowProblem(const CManualDataEntryUK::Problem &problem);
    void SetFocusQuietly(QWidget *widget);
    void RefreshRow(int row);
    QWidget *Cell(int row, int column) const { return Control(CellId(row, column)); }
    // Which cell a widget is: false for any other widget.
    bool FindCell(const QObject *widget, int *row, int *column) const;
    void ReturnFocus();

    CManualDataEntryUK &m_Page;
    Links m_Links;
    int m_nDirection;
    double m_dScale = 1.0;
    bool m_bErrorTimerActive = false;
    bool m_bSettingFocus = false;
    int m_nReturnFocusControl = 0;
};
