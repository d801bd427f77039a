/*
 * Shows the graph points near a click so one can be picked and, if wanted, deleted. Callers add
 * candidates with AddCandidate, set m_ptPosition and m_ShowHelp, then call Prepare once to build
 * all the controls. Select fills the pressure, flow and ring labels from one candidate and checks
 * its radio. accept records the delete box, and the caller then reads m_nSelected and m_bDelete.
 */
#include "testrun/ui/CDataPointSelected.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/CStringTable.h"
#include "resources/StringIds.h"

CDataPointSelected::CDataPointSelected(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(CStringTable::Get(Str::DataPointSelected));
}

void CDataPointSelected::AddCandidate(const QString &caption, const QString &pressure, const QString &flow,
                                      const QString &ring, const QString &flowUnit)
{
    // At most four candidates are kept; later ones are dropped, but the first non-empty flow unit
    // is still taken, even from a dropped call.
    if (m_Candidates.size() < 4)
        m_Candidates.push_back({caption, pressure, flow, ring});
    if (m_strFlowUnit.isEmpty())
        m_strFlowUnit = flowUnit;
}

void CDataPointSelected::Prepare()
{
    auto *layout = new QVBoxLayout(this);
    // A single candidate needs no choice, so it gets a plain label and m_Radios stays empty;
    // Select then only fills the labels.
    if (m_Candidates.size() == 1) {
        layout->addWidget(new QLabel(m_Candidates[0].caption, this));
    } else {
        auto *group = new QButtonGroup(this);
        for (size_t k = 0; k < m_Candidates.size(); ++k) {
            auto *radio = new QRadioButton(m_Candidates[k].caption, this);
            // Each radio's button id is its candidate index, so idClicked hands Select the index
            // directly.
            group->addButton(radio, static_cast<int>(k));
            layout->addWidget(radio);
            m_Radios.push_back(radio);
        }
        if (!m_Radios.empty())
            m_Radios[0]->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, [this](int k) { Select(k); });
    }
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(CStringTable::Get(Str::BuildingPressurePa), this), 0, 0);
    grid->addWidget(m_pPressure = new QLabel(this), 0, 1);
    grid->addWidget(
        new QLabel(CStringTable::Get(Str::FanFlow) + QStringLiteral(" (") + m_strFlowUnit + QLatin1Char(')'), this), 1,
        0);
    grid->addWidget(m_pFlow = new QLabel(this), 1, 1);
    grid->addWidget(new QLabel(CStringTable::Get(Str::Ring), this), 2, 0);
    grid->addWidget(m_pRing = new QLabel(this), 2, 1);
    layout->addLayout(grid);
    m_pDelete = new QCheckBox(CStringTable::Get(Str::DeleteDataPoint), this);
    layout->addWidget(m_pDelete);
    auto *ok = new QPushButton(CStringTable::Get(Str::Ok), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_pHelpButton = new QPushButton(CStringTable::Get(Str::Help), this);
    m_pHelpButton->setAutoDefault(false);
    connect(m_pHelpButton, &QPushButton::clicked, this, [this] {
        if (m_ShowHelp)
            m_ShowHelp(kHelpTopic);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(m_pHelpButton);
    layout->addLayout(buttons);
    resize(450, 280);
    move(m_ptPosition);
    // Fills the labels before the dialog is first shown; with no candidates Select returns at once
    // and the labels stay blank.
    Select(0);
}

void CDataPointSelected::Select(int k)
{
    // Out-of-range indexes are ignored, leaving m_nSelected and the labels unchanged.
    if (k < 0 || k >= static_cast<int>(m_Candidates.size()))
        return;
    m_nSelected = k;
    if (k < static_cast<int>(m_Radios.size()))
        m_Radios[k]->setChecked(true);
    m_pPressure->setText(m_Candidates[k].pressure);
    m_pFlow->setText(m_Candidates[k].flow);
    m_pRing->setText(m_Candidates[k].ring);
}

QRadioButton *CDataPointSelected::CandidateRadio(int k) const
{
    return k >= 0 && k < static_cast<int>(m_Radios.size()) ? m_Radios[k] : nullptr;
}

QString CDataPointSelected::ShownPressure() const
{
    return m_pPressure ? m_pPressure->text() : QString();
}

void CDataPointSelected::accept()
{
    m_bDelete = m_pDelete && m_pDelete->isChecked();
    QDialog::accept();
}
