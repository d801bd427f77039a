/*
 * Builds a four-row grid of unsigned numeric edits, seeded from the test settings' texts, with OK,
 * Cancel and Help below. The edits keep a fixed order: fan adjust, target tolerance, high pressure
 * limit, fan start percent. Edit's ids and accept both rely on that order. The settings change
 * only in accept, which writes each edit back as both its text and its parsed number, so Cancel
 * leaves them as they were.
 */
#include "testrun/ui/CAdjustSettingsDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/CNumberText.h"
#include "common/ui/CEditFilters.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CTestSettings.h"

CAdjustSettingsDialog::CAdjustSettingsDialog(CTestSettings &settings, QWidget *parent)
    : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(CStringTable::Get(Str::AdjustSettings));
    auto *grid = new QGridLayout(this);
    // Captions and texts are parallel arrays: index k labels and seeds m_pEdits[k], so reordering
    // one means reordering the other, the switch in Edit and the writes in accept.
    const int captions[4] = {Str::FanAdjustRate, Str::TargetTolerancePa, Str::BuildingHighPressureLimitPa,
                             Str::FanStartPercent};
    const QString texts[4] = {settings.m_strFanAdjust, settings.m_strTargetTolerance, settings.m_strHighPressureLimit,
                              settings.m_strFanStartPercent};
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(CStringTable::Get(captions[k]), this), k, 0);
        m_pEdits[k] = new QLineEdit(texts[k], this);
        CEditFilters::NumericOptions options;
        options.noSign = true;
        CEditFilters::BindNumericFilter(m_pEdits[k], options);
        grid->addWidget(m_pEdits[k], k, 1);
    }
    auto *ok = new QPushButton(CStringTable::Get(Str::Ok), this);
    auto *cancel = new QPushButton(CStringTable::Get(Str::Cancel), this);
    // Neither button is auto-default, so focusing one does not make it the default button that
    // Enter presses.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    m_pHelpButton = new QPushButton(CStringTable::Get(Str::Help), this);
    m_pHelpButton->setAutoDefault(false);
    connect(m_pHelpButton, &QPushButton::clicked, this, [this] {
        // Help does nothing until the caller sets m_ShowHelp.
        if (m_ShowHelp)
            m_ShowHelp(kHelpTopic);
    });
    grid->addWidget(m_pHelpButton, 4, 2);
}

QLineEdit *CAdjustSettingsDialog::Edit(int id) const
{
    // Any id other than the four gives nullptr, so callers must check the result.
    switch (id) {
    case FanAdjust:
        return m_pEdits[0];
    case TargetTolerance:
        return m_pEdits[1];
    case HighPressureLimit:
        return m_pEdits[2];
    case FanStart:
        return m_pEdits[3];
    default:
        return nullptr;
    }
}

void CAdjustSettingsDialog::accept()
{
    // Each value is kept twice, the text as typed and the number as ParseDouble returns it for
    // that text.
    m_Settings.m_strFanAdjust = m_pEdits[0]->text();
    m_Settings.m_dFanAdjust = CNumberText::ParseDouble(m_pEdits[0]->text());
    m_Settings.m_strTargetTolerance = m_pEdits[1]->text();
    m_Settings.m_dTargetTolerance = CNumberText::ParseDouble(m_pEdits[1]->text());
    m_Settings.m_strHighPressureLimit = m_pEdits[2]->text();
    m_Settings.m_dHighPressureLimit = CNumberText::ParseDouble(m_pEdits[2]->text());
    m_Settings.m_strFanStartPercent = m_pEdits[3]->text();
    m_Settings.m_dFanStartPercent = CNumberText::ParseDouble(m_pEdits[3]->text());
    // The base accept closes the dialog only after all four settings are written.
    QDialog::accept();
}
