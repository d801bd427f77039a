/*
 * Asks for a cruise's conditions: a No/Yes choice for measuring the zero flow first, and a signed
 * pressure edit, with OK, Cancel Cruise and Help. TransferData moves values between the controls
 * and the public members in either direction. accept saves them and keeps the dialog open unless
 * the pressure lies within -100 to 100 Pa; only then does it set m_dCruisePressure and close.
 */
#include "testrun/ui/CCruiseDialog.h"

#include <cmath>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/CNumberText.h"
#include "common/ui/CEditFilters.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

CCruiseDialog::CCruiseDialog(QWidget *parent) : CTestPromptDialog(parent)
{
    setWindowTitle(CStringTable::Get(Str::CruiseTestConditions));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(CStringTable::Get(Str::ZeroFlowPressure), this);
    auto *radios = new QHBoxLayout(box);
    m_pNo = new QRadioButton(CStringTable::Get(Str::No), box);
    m_pYes = new QRadioButton(CStringTable::Get(Str::Yes), box);
    radios->addWidget(m_pNo);
    radios->addWidget(m_pYes);
    layout->addWidget(box);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(CStringTable::Get(Str::CruisePressurePa), this));
    m_pPressure = new QLineEdit(this);
    CEditFilters::NumericOptions options;
    // Signs are allowed here, since a cruise target may be as low as -100.
    options.noSign = false;
    CEditFilters::BindNumericFilter(m_pPressure, options);
    row->addWidget(m_pPressure);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(Ok, CStringTable::Get(Str::Ok), [this] { accept(); }));
    buttons->addWidget(AddButton(CancelCruise, CStringTable::Get(Str::CancelCruise), [this] { Cancel(); }));
    buttons->addWidget(
        AddButton(HelpButton, CStringTable::Get(Str::Help), [this] { ShowHelp(zv::kHelpCruisePressure); }));
    layout->addLayout(buttons);
}

void CCruiseDialog::TransferData(bool save)
{
    if (save) {
        // With neither radio checked this saves -1; accept checks only the pressure, not this
        // choice.
        m_nZeroFlow = m_pYes->isChecked() ? 1 : m_pNo->isChecked() ? 0 : -1;
        m_strCruisePressure = m_pPressure->text();
        return;
    }
    // Loading -1 unchecks both radios.
    m_pYes->setChecked(m_nZeroFlow == 1);
    m_pNo->setChecked(m_nZeroFlow == 0);
    m_pPressure->setText(m_strCruisePressure);
}

void CCruiseDialog::accept()
{
    TransferData(true);
    const double pressure = CNumberText::ParseDouble(m_strCruisePressure);
    // A huge number typed reads as infinity: it is out of range like any other.
    if (!std::isfinite(pressure) || pressure < -100.0 || pressure > 100.0) {
        // On a bad pressure the message is shown, focus returns to the edit and the dialog stays
        // open; m_dCruisePressure keeps its earlier value.
        zv::CMessageService::Show(CStringTable::Get(Str::CruisePressureRange), zv::kIconCaution, zv::kButtonSetOk,
                                  zv::kNoHelpTopic, Str::CruisePressureRange);
        m_pPressure->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_dCruisePressure = pressure;
    QDialog::accept();
}
