/*
 * Runs the equipment information dialog, which edits a CEquipmentInfo page in place. Text edits
 * reach the record only when OK runs TransferData(true). Model lists and expiry pickers write the
 * record as soon as they change, and a change to the fan or micromanometer model, or to the custom
 * fan calibration, first asks the user and resets the test through the test run when the current
 * direction has completed tests. Cancel puts back the fan index and code and the fields of
 * kRestoredFields from a snapshot taken on opening. m_bLoading keeps the change handlers quiet
 * while the code itself sets lists and dates.
 */
#include "testinfo/ui/CEquipmentInfoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/CNumberText.h"
#include "common/Globals.h"
#include "common/ui/CFieldText.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CDeviationsFromStandard.h"
#include "testinfo/IFanCalibrationService.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpEquipmentInfo;
constexpr zv::HelpTopic kChangeHelpTopic = zv::kHelpChangeClearsTestData;
constexpr zv::MessageButtonSet kButtonsOkCancel = zv::kButtonSetOkCancel;

// One expiry picker row. name is passed to CheckCalibrationExpiry, and slot is its DeviationSlot.
// stored is the record's stored date form and display is the form made from it by
// DateTextToDisplay.
struct ExpiryRow {
    int pickerId;
    const char *name;
    int slot;
    QString CEquipmentInfo::*stored;
    QString CEquipmentInfo::*display;
};
// Row order is fixed: entry r owns the picker in grid row r and is the row number passed to
// OnExpiryChanged. The anemometer has no expiry row.
const ExpiryRow kExpiryRows[] = {
    {CEquipmentInfoWindow::FanExpiry, "Fan", DeviationSlot::FanCalibration, &CEquipmentInfo::m_strFanExpiryUniv,
     &CEquipmentInfo::m_strFanExpiry},
    {CEquipmentInfoWindow::MicroExpiry, "Micromanometer", DeviationSlot::MicromanometerCalibration,
     &CEquipmentInfo::m_strMicromanometerExpiryUniv, &CEquipmentInfo::m_strMicromanometerExpiry},
    {CEquipmentInfoWindow::BaroExpiry, "Barometer", DeviationSlot::BarometerCalibration,
     &CEquipmentInfo::m_strBarometerExpiryUniv, &CEquipmentInfo::m_strBarometerExpiry},
    {CEquipmentInfoWindow::ThermoExpiry, "Thermometer", DeviationSlot::ThermometerCalibration,
     &CEquipmentInfo::m_strThermometerExpiryUniv, &CEquipmentInfo::m_strThermometerExpiry},
};

// Binds an edit id to the record member it shows. TransferData walks kEditFields in both
// directions.
struct EditField {
    int id;
    QString CEquipmentInfo::*field;
};
const EditField kEditFields[] = {
    {CEquipmentInfoWindow::FanSerial, &CEquipmentInfo::m_strFanSerial},
    {CEquipmentInfoWindow::FanCalibrationId, &CEquipmentInfo::m_strFanCalibrationIdentifier},
    {CEquipmentInfoWindow::MicroManufacturer, &CEquipmentInfo::m_strMicromanometerManufacturer},
    {CEquipmentInfoWindow::MicroIdentifier, &CEquipmentInfo::m_strMicromanometerIdentifier},
    {CEquipmentInfoWindow::MicroCalibrationId, &CEquipmentInfo::m_strMicromanometerCalibrationIdentifier},
    {CEquipmentInfoWindow::BaroManufacturer, &CEquipmentInfo::m_strBarometerManufacturer},
    {CEquipmentInfoWindow::BaroModel, &CEquipmentInfo::m_strBarometerModel},
    {CEquipmentInfoWindow::BaroIdentifier, &CEquipmentInfo::m_strBarometerIdentifier},
    {CEquipmentInfoWindow::BaroCalibrationId, &CEquipmentInfo::m_strBarometerCalibrationIdentifier},
    {CEquipmentInfoWindow::ThermoManufacturer, &CEquipmentInfo::m_strThermometerManufacturer},
    {CEquipmentInfoWindow::ThermoModel, &CEquipmentInfo::m_strThermometerModel},
    {CEquipmentInfoWindow::ThermoIdentifier, &CEquipmentInfo::m_strThermometerIdentifier},
    {CEquipmentInfoWindow::ThermoCalibrationId, &CEquipmentInfo::m_strThermometerCalibrationIdentifier},
    {CEquipmentInfoWindow::AnemoManufacturer, &CEquipmentInfo::m_strAnemometerManufacturer},
    {CEquipmentInfoWindow::AnemoModel, &CEquipmentInfo::m_strAnemometerModel},
    {CEquipmentInfoWindow::AnemoIdentifier, &CEquipmentInfo::m_strAnemometerIdentifier},
};

// The texts Cancel puts back: the shown fan serial and identifier, the dates and the
// instruments (the other fans' serial fields are not the dialog's to restore).
QString CEquipmentInfo::*const kRestoredFields[] = {
    &CEquipmentInfo::m_strFanSerial, &CEquipmentInfo::m_strFanCalibrationIdentifier,
    &CEquipmentInfo::m_strFanExpiry, &CEquipmentInfo::m_strFanExpiryUniv,
    &CEquipmentInfo::m_strMicromanometerExpiry, &CEquipmentInfo::m_strMicromanometerExpiryUniv,
    &CEquipmentInfo::m_strBarometerExpiry, &CEquipmentInfo::m_strBarometerExpiryUniv,
    &CEquipmentInfo::m_strThermometerExpiry, &CEquipmentInfo::m_strThermometerExpiryUniv,
    &CEquipmentInfo::m_strMicromanometerManufacturer, &CEquipmentInfo::m_strMicromanometerModel,
    &CEquipmentInfo::m_strMicromanometerIdentifier,
    &CEquipmentInfo::m_strMicromanometerCalibrationIdentifier,
    &CEquipmentInfo::m_strBarometerManufacturer, &CEquipmentInfo::m_strBarometerModel,
    &CEquipmentInfo::m_strBarometerIdentifier, &CEquipmentInfo::m_strBarometerCalibrationIdentifier,
    &CEquipmentInfo::m_strThermometerManufacturer, &CEquipmentInfo::m_strThermometerModel,
    &CEquipmentInfo::m_strThermometerIdentifier,
    &CEquipmentInfo::m_strThermometerCalibrationIdentifier,
    &CEquipmentInfo::m_strAnemometerManufacturer, &CEquipmentInfo::m_strAnemometerModel,
    &CEquipmentInfo::m_strAnemometerIdentifier,
    &CEquipmentInfo::m_strAnemometerCalibrationIdentifier,
};

// Index 0 and 1 of the micromanometer list. Any stored model other than the first is shown as the
// second.
const QString kMicroModels[] = {QStringLiteral("KM-410"), QStringLiteral("KM-6200")};
} // namespace


CEquipmentInfoWindow::CEquipmentInfoWindow(CEquipmentInfo &page, Links links, QWidget *parent)
    : CFieldDialog(parent), m_Page(page), m_Links(std::move(links))
{
    using namespace PageUi;
    setWindowTitle(QStringLiteral("Equipment Information"));
    setFixedSize(772, 268);

    // Grid cell x is cx + 130 * column and y is 66 + 30 * row, with cx = 10 + 112 + 6 = 128. For
    // example, cell(4, 3) is QRect(648, 156, 124, 24), whose right edge 772 is the dialog's width.
    const int headW = 112, colW = 124, colStep = 130, x0 = 10, cx = x0 + headW + 6, rowY = 66, rowStep = 30;
    auto cell = [&](int column, int row) { return QRect(cx + column * colStep, rowY + row * rowStep, colW, 24); };

    // Header labels are parented and placed by hand and get no control id.
    auto *corner = MakeLabel(QStringLiteral("Equipment"), Qt::AlignLeft | Qt::AlignBottom);
    corner->setParent(this);
    corner->setGeometry(x0, 8, headW, 52);
    const char *heads[] = {"Manufacturer", "Model", "Indentifier", "UKAS Calibration\nIdentifier",
                           "UKAS Calibration\nExpiry\n(dd/mm/yyyy)"};
    for (int c = 0; c < 5; ++c) {
        auto *head = MakeLabel(QString::fromUtf8(heads[c]), Qt::AlignHCenter | Qt::AlignBottom);
        head->setParent(this);
        head->setGeometry(cx + c * colStep, 4, colW, 56);
    }
    const char *rows[] = {"Fan", "Micromanometer", "Barometer", "Thermometer", "Anemometer"};
    for (int r = 0; r < 5; ++r) {
        auto *head = MakeLabel(QString::fromUtf8(rows[r]));
        head->setParent(this);
        head->setGeometry(x0, rowY + r * rowStep, headW, 24);
    }

    // Fan row: the manufacturer is fixed, the model a list of the five fans.
    auto *fanMaker = MakeLabel(QStringLiteral("Brimwold"), Qt::AlignCenter);
    fanMaker->setParent(this);
    fanMaker->setGeometry(cell(0, 0));
    // The list index is the same number as m_nFanIndex.
    auto *fanModel = AddControl(FanModel, MakeDropList(CEquipmentInfo::FanModelTexts()), cell(1, 0));
    AddControl(FanSerial, MakeEdit(), cell(2, 0));
    AddControl(FanCalibrationId, MakeEdit(), cell(3, 0));

    auto *microMaker = AddControl(MicroManufacturer, MakeEdit(), cell(0, 1));
    microMaker->setReadOnly(true);
    auto *microModel = AddControl(MicroModel, MakeDropList({kMicroModels[0], kMicroModels[1]}), cell(1, 1));
    AddControl(MicroIdentifier, MakeEdit(), cell(2, 1));
    AddControl(MicroCalibrationId, MakeEdit(), cell(3, 1));

    // A 0 marks a cell without an edit and is skipped. The anemometer's calibration identifier
    // cell holds the "For Indication Only" label instead.
    const int other[3][4] = {{BaroManufacturer, BaroModel, BaroIdentifier, BaroCalibrationId},
                             {ThermoManufacturer, ThermoModel, ThermoIdentifier, ThermoCalibrationId},
                             {AnemoManufacturer, AnemoModel, AnemoIdentifier, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (other[r][c])
                AddControl(other[r][c], MakeEdit(), cell(c, r + 2));
    auto *indication = MakeLabel(QStringLiteral("For Indication Only"), Qt::AlignCenter);
    indication->setParent(this);
    indication->setGeometry(cell(3, 4));

    for (int r = 0; r < 4; ++r) {
        auto *picker = AddControl(kExpiryRows[r].pickerId, MakeDatePicker(), cell(4, r));
        picker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        picker->setCalendarPopup(false);
        // r is captured so the handler knows its kExpiryRows row, which relies on the table's row
        // order matching the picker rows.
        connect(picker, &QDateEdit::dateChanged, this, [this, r] { OnExpiryChanged(r); });
    }

    // The button row sits at y = 66 + 5 * 30 + 12 = 228.
    const int by = rowY + 5 * rowStep + 12;
    auto *custom = AddControl(CustomCalibration, MakeButton(QStringLiteral("Enter Custom Fan Calibration")),
                       QRect(x0, by, 220, 28));
    auto *help = AddControl(Help, MakeButton(QStringLiteral("Help")), QRect(cx + 2 * colStep, by, 80, 28));
    auto *clear = AddControl(ClearData, MakeButton(QStringLiteral("Clear Data")), QRect(cx + 2 * colStep + 90, by, 90, 28));
    // width() is already the fixed 772, so Cancel sits at x 582 and OK at x 677.
    auto *cancel = AddControl(Cancel, MakeButton(QStringLiteral("Cancel")), QRect(width() - 190, by, 85, 28));
    auto *ok = AddControl(Ok, MakeButton(QStringLiteral("OK")), QRect(width() - 95, by, 85, 28));
    // No button is the default while none has the focus: Enter steps through the fields.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true), button->setDefault(false);

    // The inputs that Enter may move to, in order. The model lists and the buttons are left out,
    // so FocusNextInput skips them.
    m_InputIds = {FanSerial,         FanCalibrationId, FanExpiry,        MicroManufacturer, MicroIdentifier,
                  MicroCalibrationId, MicroExpiry,     BaroManufacturer, BaroModel,         BaroIdentifier,
                  BaroCalibrationId, BaroExpiry,       ThermoManufacturer, ThermoModel,     ThermoIdentifier,
                  ThermoCalibrationId, ThermoExpiry,   AnemoManufacturer, AnemoModel,       AnemoIdentifier};
    // Tab order: row by row, left to right.
    const int order[] = {FanModel,   FanSerial,  FanCalibrationId, FanExpiry,  MicroManufacturer, MicroModel,
                         MicroIdentifier, MicroCalibrationId, MicroExpiry, BaroManufacturer, BaroModel,
                         BaroIdentifier, BaroCalibrationId, BaroExpiry, ThermoManufacturer, ThermoModel,
                         ThermoIdentifier, ThermoCalibrationId, ThermoExpiry, AnemoManufacturer, AnemoModel,
                         AnemoIdentifier, CustomCalibration, Help, ClearData, Cancel, Ok};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(Control(order[i - 1]), Control(order[i]));

    // currentIndexChanged also fires on programmatic changes, which is why both handlers check
    // m_bLoading.
    connect(fanModel, &QComboBox::currentIndexChanged, this, &CEquipmentInfoWindow::OnFanModelChange);
    connect(microModel, &QComboBox::currentIndexChanged, this, &CEquipmentInfoWindow::OnMicromanometerModelChange);
    connect(custom, &QPushButton::clicked, this, &CEquipmentInfoWindow::OnCustomFanCalibration);
    connect(clear, &QPushButton::clicked, this, &CEquipmentInfoWindow::OnClearData);
    connect(cancel, &QPushButton::clicked, this, &CEquipmentInfoWindow::reject);
    connect(ok, &QPushButton::clicked, this, &CEquipmentInfoWindow::accept);
    SetHelpButton(help, [] { return kHelpTopic; });

    // Opening: the fan index follows the code; snapshots for Cancel.
    m_Page.m_nFanIndex = CEquipmentInfo::FanIndexFromCode(m_Page.m_chFanCode);
    // Kept apart from the snapshot because reject restores the fan from this index.
    m_Page.m_nFanIndexOnOpen = m_Page.m_nFanIndex;
    m_Page.m_bFanCalibrationChanged = false;
    // Taken after the fan index is set, so Cancel restores the record as it was opened.
    m_Snapshot = m_Page;
    TransferData(false);
    TellCutTextsWhenShown();
    if (QWidget *first = Control(FanSerial))
        first->setFocus(Qt::OtherFocusReason);
}

int CEquipmentInfoWindow::CompletedInCurrentDirection() const
{
    // Without a test run the count is 0. This keeps the ResetTest calls below reachable only when
    // testRun is set.
    return m_Links.testRun ? m_Links.testRun->CompletedTests(m_Links.direction) : 0;
}

void CEquipmentInfoWindow::TransferData(bool save)
{
    for (const EditField &row : kEditFields) {
        auto *edit = static_cast<QLineEdit *>(Control(row.id));
        if (save)
            m_Page.*row.field = FieldText::Taken(edit);
        else
            FieldText::Show(edit, m_Page.*row.field);
    }
    // A save stops here. The fan and micromanometer lists and the dates are never read back.
    if (save)
        return; // models and dates are stored the moment they change
    // Setting the lists fires their change signals, which the handlers ignore while m_bLoading is
    // true.
    m_bLoading = true;
    static_cast<QComboBox *>(Control(FanModel))->setCurrentIndex(m_Page.m_nFanIndex); // -1 shows no model
    SelectMicromanometerModel();
    m_bLoading = false;
    ShowDates();
}

void CEquipmentInfoWindow::ShowDates()
{
    m_bLoading = true;
    for (const ExpiryRow &row : kExpiryRows) {
        PageUi::SetDatePicker(static_cast<QDateEdit *>(Control(row.pickerId)), m_Page.*row.stored);
        // A damaged stored date shows blank; the record keeps it as read.
    }
    m_bLoading = false;
}

void CEquipmentInfoWindow::SelectMicromanometerModel()
{
    // Saves and restores the flag, so a call from within TransferData leaves it set for the
    // caller.
    const bool was = m_bLoading;
    m_bLoading = true;
    static_cast<QComboBox *>(Control(MicroModel))
        ->setCurrentIndex(m_Page.m_strMicromanometerModel == kMicroModels[0] ? 0 : 1);
    m_bLoading = was;
}

void CEquipmentInfoWindow::OnFanModelChange(int index)
{
    // Ignores loading and re-selection of the current fan.
    if (m_bLoading || index == m_Page.m_nFanIndex)
        return;
    const int previous = m_Page.m_nFanIndex;
    // The index changes before the question, so a No must put the previous one back.
    m_Page.m_nFanIndex = index;
    if (CompletedInCurrentDirection() > 0) {
        const QString what = PageUi::Text(Str::FanType);
        // The warning text carries a %s that is filled with the fan-type text.
        const QString text = PageUi::Text(Str::WarnChangeClearsTestData).replace(QStringLiteral("%s"), what);
        if (PageUi::Ask(Str::WarnChangeClearsTestData, zv::kIconStop, PageUi::kButtonsYesNo, kChangeHelpTopic, text)
            != zv::kIdYes) {
            m_Page.m_nFanIndex = previous;
            TransferData(false); // the list and what was typed go back to the record
            return;
        }
        m_Links.testRun->ResetTest();
    }
    // The code, and the serial belonging to the chosen fan, follow the new index. Only the serial
    // edit is refreshed, not the other fields.
    m_Page.m_chFanCode = CEquipmentInfo::FanCodeFromIndex(index);
    m_Page.m_strFanSerial = m_Page.GetSelectedFanSerial();
    FieldText::Show(static_cast<QLineEdit *>(Control(FanSerial)), m_Page.m_strFanSerial);
    // Before the dialog is shown, the constructor's TellCutTextsWhenShown covers this.
    if (isVisible())
        TellCutTexts();
    if (m_Links.fanCalibration)
        m_Links.fanCalibration->SetCalibrationFan(index);
}

void CEquipmentInfoWindow::OnMicromanometerModelChange(int index)
{
    // A -1 index comes from an emptied list and is ignored.
    if (m_bLoading || index < 0)
        return;
    if (CompletedInCurrentDirection() > 0) {
        const QString text =
            QStringLiteral("WARNING! If you change Micromanometer Model\r\nall current test data will be cleared\r\n\r\n"
                           "Do you wish to change Micromanometer Model\r\nand clear test data?");
        if (PageUi::Ask(0, zv::kIconStop, PageUi::kButtonsYesNo, kChangeHelpTopic, text) != zv::kIdYes) {
            // On No the list goes back to the stored model, under the loading flag, so this
            // handler is not run again.
            SelectMicromanometerModel();
            return;
        }
        m_Links.testRun->ResetTest();
    }
    // The record changes only after consent, or when no tests are completed.
    m_Page.m_strMicromanometerModel = kMicroModels[index == 0 ? 0 : 1];
}

void CEquipmentInfoWindow::OnCustomFanCalibration()
{
    IFanCalibrationService *fanCalibration = m_Links.fanCalibration;
    if (!fanCalibration)
        return;
    // The service is pointed at the current fan first, so the custom calibration edits that fan.
    fanCalibration->SetCalibrationFan(m_Page.m_nFanIndex);
    const int changed = fanCalibration->EditCustomCalibration() ? 1 : 0;
    m_Page.m_bFanCalibrationChanged = changed;
    // An unchanged calibration, or no completed tests in the direction, needs no question.
    if (!changed || CompletedInCurrentDirection() <= 0)
        return;
    if (PageUi::Ask(Str::WarnFanCalibrationChanged, zv::kIconStop, kButtonsOkCancel, kChangeHelpTopic) == zv::kIdOk) {
        m_Links.testRun->ResetTest();
        return;
    }
    // Cancel undoes the calibration and clears the flag, so the tests are kept.
    fanCalibration->RevertCustomCalibration();
    m_Page.m_bFanCalibrationChanged = false;
}

void CEquipmentInfoWindow::OnExpiryChanged(int row)
{
    if (m_bLoading)
        return;
    const ExpiryRow &expiry = kExpiryRows[row];
    // Read before the picker's date overwrites the stored text.
    const bool wasEmpty = (m_Page.*expiry.stored).isEmpty();
    m_Page.*expiry.stored = PageUi::StoredDate(static_cast<QDateEdit *>(Control(expiry.pickerId)));
    m_Page.*expiry.display = CNumberText::DateTextToDisplay(m_Page.*expiry.stored);
    // Stepping into a blank picker only fills in a date to start from; the check follows
    // once the user sets one.
    if (wasEmpty)
        return;
    // The expiry is checked at the reference date made from the test date and today. The test
    // index passed is the last completed one, 0-based: 3 completed tests give 2, and none gives
    // -1.
    const QDate asOf = CEquipmentInfo::CalibrationReferenceDate(m_Links.testDate, QDate::currentDate());
    m_Page.CheckCalibrationExpiry(false, QString::fromUtf8(expiry.name), m_Page.*expiry.stored, expiry.slot,
                                  m_Links.direction, CompletedInCurrentDirection() - 1, asOf);
    // When set, this lets the deviations listing recompose with the new date.
    if (m_Links.refreshDeviations)
        m_Links.refreshDeviations();
}

void CEquipmentInfoWindow::OnClearData()
{
    // Clears without asking and without resetting tests. The fan index is then rebuilt from
    // whatever code the cleared record holds.
    m_Page.ClearEquipmentInfo();
    m_Page.m_nFanIndex = CEquipmentInfo::FanIndexFromCode(m_Page.m_chFanCode);
    if (m_Links.fanCalibration)
        m_Links.fanCalibration->SetCalibrationFan(m_Page.m_nFanIndex);
    TransferData(false); // the fan list follows the record at once
}

void CEquipmentInfoWindow::accept()
{
    // Only the text edits need saving here, since lists and dates were stored as they changed.
    TransferData(true);
    QDialog::accept();
}

void CEquipmentInfoWindow::reject()
{
    // The fan index comes from m_nFanIndexOnOpen, and the code is rebuilt from it. The calibration
    // service is pointed back at that fan.
    m_Page.m_nFanIndex = m_Page.m_nFanIndexOnOpen;
    if (m_Links.fanCalibration)
        m_Links.fanCalibration->SetCalibrationFan(m_Page.m_nFanIndex);
    m_Page.m_chFanCode = CEquipmentInfo::FanCodeFromIndex(m_Page.m_nFanIndex);
    for (QString CEquipmentInfo::*field : kRestoredFields)
        m_Page.*field = m_Snapshot.*field;
    QDialog::reject();
}

void CEquipmentInfoWindow::FocusNextInput()
{
    // With no focus inside the dialog, the search starts from the dialog itself.
    QWidget *start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    // Maps a widget, or a child of an input such as a date editor's inner line edit, to the
    // enabled and visible m_InputIds control that contains it. Any other widget maps to null.
    auto inputOf = [this](QWidget *w) -> QWidget * {
        for (int id : m_InputIds) {
            QWidget *input = Control(id);
            if (input && (input == w || input->isAncestorOf(w)) && input->isEnabled() && input->isVisible())
                return input;
        }
        return nullptr;
    };
    QWidget *current = inputOf(start);
    QWidget *w = start;
    // Walks the focus chain to the first input other than the current one. The walk ends after one
    // full turn back to start, or after 500 steps.
    for (int guard = 0; guard < 500; ++guard) {
        w = w->nextInFocusChain();
        QWidget *input = inputOf(w);
        if (input && input != current) {
            input->setFocus(Qt::TabFocusReason);
            return;
        }
        if (w == start)
            return;
    }
}

