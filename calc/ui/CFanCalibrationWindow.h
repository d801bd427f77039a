#pragma once
// The fan calibration dialog: the custom C and n of the ring configurations of one fan
// (the store's m_nFanIndex), custom values shown in red, Set to Defaults and the date of
// the custom calibration. It edits the store directly: every change is in the store the
// moment it is typed, so the opener may keep copies and restore them.
#include <array>

#include "calc/CFanCoefficients.h"
#include "common/ui/CFieldDialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Control ids of the dialog.
namespace FanCalibCtl {
constexpr int Title = 1343;
constexpr int CoefficientHead = 2146;
constexpr int ExponentHead = 2147;
constexpr int OpenLabel = 2149;
constexpr int RowLabel1 = 1344; // rows 1..5: 1344..1348
constexpr int CEditRow0 = 1051;
constexpr int CEditRow1 = 1312; // rows 1..5: 1312..1316
constexpr int NEditRow0 = 1317; // rows 0..5: 1317..1322
constexpr int CustomNote = 2148;
constexpr int DateLabel = 2351;
constexpr int DatePicker = 2350;
constexpr int SetToDefaults = 1340;
constexpr int Help = 1086;
constexpr int Ok = 1;
constexpr int NextEdit = 1391;
} // namespace FanCalibCtl

constexpr zv::HelpTopic kFanCalibrationHelpTopic = zv::kHelpFanCalibration;

class CFanCalibrationWindow : public CFieldDialog {
    Q_OBJECT
public:
    explicit CFanCalibrationWindow(CFanCoefficients &store, QWidget *parent = nullptr);
    ~CFanCalibrationWindow() override;

    // The control of a dialog id; nullptr for an id the dialog does not have.
    QWidget *Control(int id) const;
    QLineEdit *CoefficientEdit(int row, bool exponent) const;
    QDateEdit *DatePicker() const { return m_pDatePicker; }
    // True while the picker shows an empty field (no custom calibration date).
    bool IsDateBlank() const { return m_bDateBlank; }

    void FillCoefficientGrid();
    void LoadGridTexts();
    void StoreGridTexts();
    // A typed change of one coefficient edit: filter it, then take it into the store.
    void OnCoefficientEdited(int row, bool exponent);
    void OnSetToDefaults();
    void OnNextCoefficientEdit();

    // Texts of the 12 edits: [0..5] C of rows 0..5, [6..11] n of rows 0..5.
    std::array<QString, 12> m_strCoefficientEdit;
    // [0] the title, [1..5] the labels of rows 1..5.
    std::array<QString, 6> m_strRowLabel;

public slots:
    void accept() override;

protected:
    // Enter on a coefficient steps to the next one (a focused button is pressed instead).
    void FocusNextInput() override { OnNextCoefficientEdit(); }
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The fan index used for the store's tables: an index outside them shows Sorvane B
    // (as any unknown fan) and never reaches past the tables.
    int Fan() const;
    void InitDatePicker();
    void OnCalibrationDateChange();
    void OnCalibrationDateKillFocus();
    void ShowDialogItem(int id, bool show);
    void SetItemTextFromString(int id, int stringId);
    void UpdateEditColour(int row, bool exponent);
    void TransferToControls();

    CFanCoefficients &m_Store;
    QLabel *m_pTitle = nullptr;
    std::array<QLabel *, 6> m_pRowLabels{};
    std::array<QLineEdit *, 12> m_pEdits{};
    QDateEdit *m_pDatePicker = nullptr;
    bool m_bDateBlank = true;
    bool m_bLoading = false;
};
