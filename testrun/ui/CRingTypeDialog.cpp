/*
 * Asks which flow ring is fitted before a test or cruise starts, offering one radio for no ring
 * and one per ring up to the largest the fan code allows. The radios share a button group whose
 * ids are the ring numbers, so a click writes the ring straight into m_nRing. The caller reads
 * m_nRing after the dialog closes with 1 for Proceed or kTerminate for Terminate.
 */
#include "testrun/ui/CRingTypeDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calc/CTestDataModel.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestScreenState.h"

CRingTypeDialog::CRingTypeDialog(QChar fanCode, int ring, bool cruise, QWidget *parent)
    : CTestPromptDialog(parent), m_nRing(ring)
{
    setWindowTitle(CStringTable::Get(Str::DesignateInstalledFlowRing));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(CStringTable::Get(Str::WhichFlowRingInstalled), this));
    auto *box = new QGroupBox(CStringTable::Get(Str::RingGroup), this);
    auto *radios = new QVBoxLayout(box);
    m_pGroup = new QButtonGroup(this);
    const int largest = TestScreenState::LargestRing(fanCode);
    for (int k = 0; k <= 5; ++k) {
        if (k > largest)
            continue; // a ring the fan is not made with is not offered
        const QString name = k == 0 ? CStringTable::Get(Str::NoRing) : CTestDataModel::GetRingLabel(k, fanCode);
        m_pRadios[k] = new QRadioButton(name, box);
        m_pGroup->addButton(m_pRadios[k], k);
        radios->addWidget(m_pRadios[k]);
    }
    // Clamping keeps the preselection among the radios that were made: a ring of 4 on a fan whose
    // largest is 3 checks radio 3 and sets m_nRing to 3.
    const int shown = std::clamp(ring, 0, largest);
    m_pRadios[shown]->setChecked(true);
    m_nRing = shown;
    // idClicked fires on clicks, not on setChecked, so the preset above is written into m_nRing by
    // hand.
    connect(m_pGroup, &QButtonGroup::idClicked, this, [this](int id) { m_nRing = id; });
    layout->addWidget(box);
    const QString what = CStringTable::Get(cruise ? Str::Cruise : Str::Test);
    auto *row = new QHBoxLayout;
    row->addWidget(
        AddButton(Proceed, CStringTable::Get(Str::ProceedWith) + QLatin1Char(' ') + what, [this] { done(1); }));
    row->addWidget(AddButton(Terminate, CStringTable::Get(Str::Terminate) + QLatin1Char(' ') + what,
                             [this] { done(kTerminate); }));
    row->addWidget(AddButton(HelpButton, CStringTable::Get(Str::Help), [this] { ShowHelp(zv::kHelpRingType); }));
    layout->addLayout(row);
}

QRadioButton *CRingTypeDialog::Radio(int ring) const
{
    return ring >= 0 && ring <= 5 ? m_pRadios[ring] : nullptr;
}
