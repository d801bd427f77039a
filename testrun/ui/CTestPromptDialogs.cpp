/*
 * Builds the small modal prompts shown while a test or cruise runs. The pause, ring change, ring
 * fitted and cruise prompts share a base that swallows Esc and Enter and makes reject do nothing,
 * so each closes only through a button whose action calls done or accept. The caller reads their
 * done codes and public fields afterwards. The settings panel and the data point dialog are plain
 * QDialogs, and their Help goes through an m_ShowHelp callback the caller sets.
 */
#include "testrun/ui/CTestPromptDialogs.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/CNumberText.h"
#include "common/IHelpService.h"
#include "common/ui/CEditFilters.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testinfo/CTestSettings.h"
#include "testrun/CTestGraph1.h"

namespace {
QString S(int id)
{
    return CStringTable::Get(id);
}

} // namespace

// --- common ---------------------------------------------------------------------------------

CTestPromptDialog::CTestPromptDialog(QWidget *parent) : QDialog(parent)
{
    // Modal: while the prompt is shown, input to the application's other windows is blocked.
    setModal(true);
}

QPushButton *CTestPromptDialog::AddButton(int id, const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, this);
    // Neither auto-default nor default, so Enter presses no button. The action is moved into the
    // slot, and the id is kept for Button.
    b->setAutoDefault(false);
    b->setDefault(false);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    m_Buttons.emplace_back(id, b);
    return b;
}

QPushButton *CTestPromptDialog::Button(int id) const
{
    // The first button added with the id wins; null when none has it.
    for (const auto &[key, button] : m_Buttons)
        if (key == id)
            return button;
    return nullptr;
}

void CTestPromptDialog::ShowHelp(zv::HelpTopic topic) const
{
    if (m_pHelp)
        m_pHelp->ShowHelpTopic(topic);
}

void CTestPromptDialog::keyPressEvent(QKeyEvent *event)
{
    // Neither Esc nor Enter closes the prompt: the operator answers with a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- pause ----------------------------------------------------------------------------------

CTestPauseDialog::CTestPauseDialog(bool test, const QString &message, zv::HelpTopic helpTopic, QWidget *parent)
    : CTestPromptDialog(parent), m_bTest(test), m_strMessage(message), m_nHelpTopic(helpTopic)
{
    setWindowTitle(S(Str::TestPause));
    auto *layout = new QVBoxLayout(this);
    auto *help = AddButton(HelpButton, S(Str::Help), [this] { ShowHelp(m_nHelpTopic); });
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(help);
    layout->addLayout(top);
    // The stretch leaves an empty band between Help and the settings button, and paintEvent writes
    // the message into it.
    layout->addStretch(1); // the message is painted in this band
    // Calls m_AdjustSettings only when the caller set one; the prompt stays open either way.
    layout->addWidget(AddButton(AdjustSettings, S(Str::AdjustAutoTestSettings), [this] {
        if (m_AdjustSettings)
            m_AdjustSettings();
    }));
    auto *row = new QHBoxLayout;
    row->addWidget(AddButton(Proceed, S(test ? Str::ProceedWithTest : Str::ProceedWithCruise), [this] { done(kProceed); }));
    row->addWidget(AddButton(Stop, S(test ? Str::StopTest : Str::StopCruise), [this] { done(kStop); }));
    layout->addLayout(row);
    resize(420, 260);
}

QRect CTestPauseDialog::MessageBand() const
{
    const QPushButton *help = Button(HelpButton);
    const QPushButton *adjust = Button(AdjustSettings);
    // Without a button, the band runs to the dialog edge; its height is at least 1 pixel.
    const int top = help ? help->geometry().bottom() + 1 : 0;
    const int bottom = adjust ? adjust->geometry().top() : height();
    return QRect(0, top, width(), std::max(1, bottom - top));
}

int CTestPauseDialog::MessageFontHeight() const
{
    const QRect band = MessageBand();
    const int h = band.height();
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The trial size is a twentieth of the band height, scaled by the spare room. Example: a 420
    // by 140 band gives 7 px; text of 210 by 10 gives min(2, 14) = 2, so 14 px, under the cap of
    // 20.
    font.setPixelSize(std::max(1, h / 20));
    const QRect text = QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop,
                                                       m_strMessage);
    // An empty message measures zero and gets the cap of a seventh of the band height.
    if (text.width() <= 0 || text.height() <= 0)
        return std::max(1, h / 7);
    const double scale = std::min(double(band.width()) / text.width(), double(h) / text.height());
    return std::clamp(static_cast<int>(font.pixelSize() * scale), 1, std::max(1, h / 7));
}

void CTestPauseDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The font is sized on each paint, so a resized dialog refits the message.
    font.setPixelSize(MessageFontHeight());
    painter.setFont(font);
    painter.drawText(MessageBand(), Qt::AlignCenter, m_strMessage);
}

// --- settings panel -------------------------------------------------------------------------

CAdjustSettingsDialog::CAdjustSettingsDialog(CTestSettings &settings, QWidget *parent)
    : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(S(Str::AdjustSettings));
    auto *grid = new QGridLayout(this);
    // Captions and texts are paired by index; that index also orders m_pEdits, Edit and accept.
    const int captions[4] = {Str::FanAdjustRate, Str::TargetTolerancePa, Str::BuildingHighPressureLimitPa,
                             Str::FanStartPercent};
    const QString texts[4] = {settings.m_strFanAdjust, settings.m_strTargetTolerance, settings.m_strHighPressureLimit,
                              settings.m_strFanStartPercent};
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(S(captions[k]), this), k, 0);
        m_pEdits[k] = new QLineEdit(texts[k], this);
        CEditFilters::NumericOptions options;
        options.noSign = true;
        CEditFilters::BindNumericFilter(m_pEdits[k], options);
        grid->addWidget(m_pEdits[k], k, 1);
    }
    auto *ok = new QPushButton(S(Str::Ok), this);
    auto *cancel = new QPushButton(S(Str::Cancel), this);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    m_pHelpButton = new QPushButton(S(Str::Help), this);
    m_pHelpButton->setAutoDefault(false);
    // Help does nothing unless the caller set m_ShowHelp.
    connect(m_pHelpButton, &QPushButton::clicked, this, [this] {
        if (m_ShowHelp)
            m_ShowHelp(kHelpTopic);
    });
    grid->addWidget(m_pHelpButton, 4, 2);
}

QLineEdit *CAdjustSettingsDialog::Edit(int id) const
{
    // Maps the control ids to the m_pEdits order of the constructor; any other id gives null.
    switch (id) {
    case FanAdjust: return m_pEdits[0];
    case TargetTolerance: return m_pEdits[1];
    case HighPressureLimit: return m_pEdits[2];
    case FanStart: return m_pEdits[3];
    default: return nullptr;
    }
}

void CAdjustSettingsDialog::accept()
{
    // The settings are written only here: each gets its text and the value parsed from it. Cancel
    // leaves them as they were.
    m_Settings.m_strFanAdjust = m_pEdits[0]->text();
    m_Settings.m_dFanAdjust = CNumberText::ParseDouble(m_pEdits[0]->text());
    m_Settings.m_strTargetTolerance = m_pEdits[1]->text();
    m_Settings.m_dTargetTolerance = CNumberText::ParseDouble(m_pEdits[1]->text());
    m_Settings.m_strHighPressureLimit = m_pEdits[2]->text();
    m_Settings.m_dHighPressureLimit = CNumberText::ParseDouble(m_pEdits[2]->text());
    m_Settings.m_strFanStartPercent = m_pEdits[3]->text();
    m_Settings.m_dFanStartPercent = CNumberText::ParseDouble(m_pEdits[3]->text());
    QDialog::accept();
}

// --- ring change ----------------------------------------------------------------------------

CChangeRingDialog::CChangeRingDialog(const QString &continueCaption, const QString &endCaption, zv::HelpTopic helpTopic,
                                     QWidget *parent)
    : CTestPromptDialog(parent)
{
    setWindowTitle(S(Str::ChangeFanRingDialog));
    auto *layout = new QVBoxLayout(this);
    // Continue closes with 1 and End with 0. Because reject does nothing, Esc and the close box
    // leave the prompt open.
    layout->addWidget(AddButton(Continue, continueCaption, [this] { done(1); }));
    auto *orLabel = new QLabel(S(Str::Or), this);
    orLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(orLabel);
    layout->addWidget(AddButton(End, endCaption, [this] { done(0); }));
    layout->addWidget(AddButton(HelpButton, S(Str::Help), [this, helpTopic] { ShowHelp(helpTopic); }), 0,
                      Qt::AlignRight);
    // Only the two choices are made tall; Help keeps its size.
    for (int id : {Continue, End})
        Button(id)->setMinimumHeight(48);
}

// --- ring fitted at a start -----------------------------------------------------------------

CRingTypeDialog::CRingTypeDialog(QChar fanCode, int ring, bool cruise, QWidget *parent)
    : CTestPromptDialog(parent), m_nRing(ring)
{
    setWindowTitle(S(Str::DesignateInstalledFlowRing));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(S(Str::WhichFlowRingInstalled), this));
    auto *box = new QGroupBox(S(Str::RingGroup), this);
    auto *radios = new QVBoxLayout(box);
    m_pGroup = new QButtonGroup(this);
    const int largest = CTestGraph1::LargestRing(fanCode);
    for (int k = 0; k <= 5; ++k) {
        if (k > largest)
            continue; // a ring the fan is not made with is not offered
        const QString name = k == 0 ? S(Str::NoRing) : CTestDataModel::GetRingLabel(k, fanCode);
        m_pRadios[k] = new QRadioButton(name, box);
        m_pGroup->addButton(m_pRadios[k], k);
        radios->addWidget(m_pRadios[k]);
    }
    // A ring of 4 on a fan whose largest is 3 checks radio 3 and sets m_nRing to 3; a negative
    // ring falls to 0.
    const int shown = std::clamp(ring, 0, largest);
    m_pRadios[shown]->setChecked(true);
    m_nRing = shown;
    // idClicked fires on clicks, not on setChecked, so the preset above was stored by hand.
    connect(m_pGroup, &QButtonGroup::idClicked, this, [this](int id) { m_nRing = id; });
    layout->addWidget(box);
    const QString what = S(cruise ? Str::Cruise : Str::Test);
    auto *row = new QHBoxLayout;
    // Proceed closes with 1 and Terminate with kTerminate (6); m_nRing holds the ring last
    // checked.
    row->addWidget(AddButton(Proceed, S(Str::ProceedWith) + QLatin1Char(' ') + what, [this] { done(1); }));
    row->addWidget(AddButton(Terminate, S(Str::Terminate) + QLatin1Char(' ') + what, [this] { done(kTerminate); }));
    row->addWidget(AddButton(HelpButton, S(Str::Help), [this] { ShowHelp(zv::kHelpRingType); }));
    layout->addLayout(row);
}

QRadioButton *CRingTypeDialog::Radio(int ring) const
{
    return ring >= 0 && ring <= 5 ? m_pRadios[ring] : nullptr;
}

// --- cruise conditions ----------------------------------------------------------------------

CCruiseDialog::CCruiseDialog(QWidget *parent) : CTestPromptDialog(parent)
{
    setWindowTitle(S(Str::CruiseTestConditions));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(S(Str::ZeroFlowPressure), this);
    // Both radios have the group box as parent, so checking one unchecks the other.
    auto *radios = new QHBoxLayout(box);
    m_pNo = new QRadioButton(S(Str::No), box);
    m_pYes = new QRadioButton(S(Str::Yes), box);
    radios->addWidget(m_pNo);
    radios->addWidget(m_pYes);
    layout->addWidget(box);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(S(Str::CruisePressurePa), this));
    m_pPressure = new QLineEdit(this);
    CEditFilters::NumericOptions options;
    // Unlike the settings panel, a sign is allowed, since accept takes pressures from -100 to 100.
    options.noSign = false;
    CEditFilters::BindNumericFilter(m_pPressure, options);
    row->addWidget(m_pPressure);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(Ok, S(Str::Ok), [this] { accept(); }));
    // Cancel calls done(Rejected) directly because reject is overridden to do nothing.
    buttons->addWidget(AddButton(CancelCruise, S(Str::CancelCruise), [this] { Cancel(); }));
    buttons->addWidget(AddButton(HelpButton, S(Str::Help), [this] { ShowHelp(zv::kHelpCruisePressure); }));
    layout->addLayout(buttons);
}

void CCruiseDialog::TransferData(bool save)
{
    if (save) {
        // Yes gives 1, No gives 0, and neither checked gives -1.
        m_nZeroFlow = m_pYes->isChecked() ? 1 : m_pNo->isChecked() ? 0 : -1;
        m_strCruisePressure = m_pPressure->text();
        return;
    }
    m_pYes->setChecked(m_nZeroFlow == 1);
    m_pNo->setChecked(m_nZeroFlow == 0);
    m_pPressure->setText(m_strCruisePressure);
}

void CCruiseDialog::accept()
{
    // The text is saved before the check, so m_strCruisePressure holds what was typed even when
    // the check fails.
    TransferData(true);
    const double pressure = CNumberText::ParseDouble(m_strCruisePressure);
    // A huge number typed reads as infinity: it is out of range like any other.
    if (!std::isfinite(pressure) || pressure < -100.0 || pressure > 100.0) {
        zv::CMessageService::Show(S(Str::CruisePressureRange), zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic,
                                  Str::CruisePressureRange);
        // The dialog stays open with the focus back on the pressure, and m_dCruisePressure keeps
        // its earlier value.
        m_pPressure->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_dCruisePressure = pressure;
    QDialog::accept();
}

// --- data point picked on the graph ---------------------------------------------------------

CDataPointSelected::CDataPointSelected(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(S(Str::DataPointSelected));
}

void CDataPointSelected::AddCandidate(const QString &caption, const QString &pressure, const QString &flow,
                                      const QString &ring, const QString &flowUnit)
{
    // At most four candidates are kept, and later ones are dropped. The flow unit comes from the
    // first call that passes a non-empty one.
    if (m_Candidates.size() < 4)
        m_Candidates.push_back({caption, pressure, flow, ring});
    if (m_strFlowUnit.isEmpty())
        m_strFlowUnit = flowUnit;
}

void CDataPointSelected::Prepare()
{
    // Prepare reads the candidates and m_ptPosition, so both must be set before it runs.
    auto *layout = new QVBoxLayout(this);
    // A single candidate is shown as a label with no radio. Otherwise each candidate gets a radio
    // whose group id is its index, and the first starts checked. With no candidates no radios are
    // made.
    if (m_Candidates.size() == 1) {
        layout->addWidget(new QLabel(m_Candidates[0].caption, this));
    } else {
        auto *group = new QButtonGroup(this);
        for (size_t k = 0; k < m_Candidates.size(); ++k) {
            auto *radio = new QRadioButton(m_Candidates[k].caption, this);
            group->addButton(radio, static_cast<int>(k));
            layout->addWidget(radio);
            m_Radios.push_back(radio);
        }
        if (!m_Radios.empty())
            m_Radios[0]->setChecked(true);
        // A click on radio k fills the three value labels from candidate k.
        connect(group, &QButtonGroup::idClicked, this, [this](int k) { Select(k); });
    }
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(S(Str::BuildingPressurePa), this), 0, 0);
    grid->addWidget(m_pPressure = new QLabel(this), 0, 1);
    grid->addWidget(new QLabel(S(Str::FanFlow) + QStringLiteral(" (") + m_strFlowUnit + QLatin1Char(')'), this), 1, 0);
    grid->addWidget(m_pFlow = new QLabel(this), 1, 1);
    grid->addWidget(new QLabel(S(Str::Ring), this), 2, 0);
    grid->addWidget(m_pRing = new QLabel(this), 2, 1);
    layout->addLayout(grid);
    m_pDelete = new QCheckBox(S(Str::DeleteDataPoint), this);
    layout->addWidget(m_pDelete);
    auto *ok = new QPushButton(S(Str::Ok), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_pHelpButton = new QPushButton(S(Str::Help), this);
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
    // Fills the labels from the first candidate; with no candidates, Select returns and the labels
    // stay empty.
    Select(0);
}

void CDataPointSelected::Select(int k)
{
    if (k < 0 || k >= static_cast<int>(m_Candidates.size()))
        return;
    m_nSelected = k;
    // With a single candidate there are no radios, so only the labels change.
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
    // Empty until Prepare has made the label.
    return m_pPressure ? m_pPressure->text() : QString();
}

void CDataPointSelected::accept()
{
    // Only OK reads the Delete box. As a plain QDialog, Esc rejects and leaves m_bDelete
    // unchanged.
    m_bDelete = m_pDelete && m_pDelete->isChecked();
    QDialog::accept();
}
