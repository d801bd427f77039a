/*
 * Builds the test settings page and keeps its controls in step with a CTestSettings record. Text
 * fields and combos reach the record only through TransferData(true), which navigation runs before
 * turning indices into letters and parsing the numbers. Radio buttons write the record at once
 * through their handlers. These may ask before clearing completed test data, then redisplay with
 * TransferData(false) and Relabel. The three editingFinished handlers share m_bChecking, so a
 * message box raised while leaving one field does not start another check.
 */
#include "testinfo/ui/CTestSettingsWindow.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include "common/CNumberText.h"
#include "common/Globals.h"
#include "common/ui/CFieldText.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CBaselineDataEntry.h"
#include "testinfo/CTestSettings.h"
#include "testinfo/ITestRunLink.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
constexpr zv::HelpTopic kHelpTopic = zv::kHelpTestSettings;
constexpr zv::HelpTopic kChangeHelpTopic = zv::kHelpChangeClearsTestData;
constexpr zv::HelpTopic kHighLimitHelpTopic = zv::kHelpHighPressureLimit;

// These lists feed editable combos, so the user may still type a value that is not listed.
const QStringList kStandards = {QStringLiteral("TS1"), QStringLiteral("TSL1"), QStringLiteral("TSL2"), QStringLiteral("EN13829")};
const QStringList kRegulations = {
    QStringLiteral("ADL1A-2006"), QStringLiteral("ADL1A-2010"), QStringLiteral("ADL1A-2013"), QStringLiteral("ADL2A-2006"),
    QStringLiteral("ADL2A-2010"), QStringLiteral("ADL2A-2013"), QStringLiteral("Section 6"), QStringLiteral("ADL1A-2014"),
    QStringLiteral("TBF1-2007"), QStringLiteral("TBF1-2012"), QStringLiteral("TBF2-2007"), QStringLiteral("TBF2-2012")};
const QStringList kMethodTypes = {QStringLiteral("A"), QStringLiteral("B")};
// These two feed drop lists, where only the listed entries can be chosen.
const QStringList kLodgementTypes = {QStringLiteral("Pre Lodgement"), QStringLiteral("Final"), QStringLiteral("N/A")};
const QStringList kRetests = {QStringLiteral("Yes"), QStringLiteral("No")};

QString ChangeQuestion(int whatId)
{
    const QString what = PageUi::Text(whatId);
    // The named setting's text replaces every "%s" in the warning text.
    return PageUi::Text(Str::WarnChangeClearsTestData).replace(QStringLiteral("%s"), what);
}
} // namespace

CTestSettingsWindow::CTestSettingsWindow(CTestSettings &settings, Links links, QWidget *parent)
    : CPageWindow(PageCode::TestSettings, QSize(590, 380), parent), m_Settings(settings), m_Links(std::move(links))
{
    using namespace PageUi;
    // Add returns the control with its own type, and the id registered here is how Control finds
    // it later.
    auto *title = Add(Title, MakeLabel(QString(), Qt::AlignCenter), QRect(10, 4, 570, 20));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // Left: mode, method, pressure set.
    Add(ModeGroup, new QGroupBox, QRect(10, 28, 170, 66));
    auto *press = Add(Pressurize, new QRadioButton, QRect(22, 48, 150, 20));
    auto *depress = Add(Depressurize, new QRadioButton, QRect(22, 68, 150, 20));
    Add(MethodGroup, new QGroupBox, QRect(10, 100, 170, 86));
    auto *manual = Add(Manual, new QRadioButton, QRect(22, 120, 150, 20));
    auto *automatic = Add(Auto, new QRadioButton, QRect(22, 140, 150, 20));
    auto *semi = Add(SemiAuto, new QRadioButton, QRect(22, 160, 150, 20));
    Add(PressureGroup, new QGroupBox, QRect(10, 192, 170, 104));
    auto *defaultSet = Add(DefaultSet, new QRadioButton, QRect(22, 212, 150, 20));
    auto *customSet = Add(CustomSet, new QRadioButton, QRect(22, 232, 150, 20));
    auto *editCustom = Add(EditCustom, MakeButton(QString()), QRect(22, 258, 146, 28));
    // Each group is a radio group of its own.
    // The record decides which button of a group is on; the handlers show it again.
    for (QRadioButton *radio : {press, depress, manual, automatic, semi, defaultSet, customSet})
        radio->setAutoExclusive(false);

    // Middle: the automatic test parameters.
    Add(ParametersGroup, new QGroupBox, QRect(190, 28, 200, 206));
    const int lx = 200, lw = 120, ex = 324, ew = 56;
    const struct {
        int labelId, editId, y;
        bool digitsOnly;
    } params[] = {{SamplesLabel, Samples, 48, true},
                  {FanAdjustLabel, FanAdjust, 76, false},
                  {ToleranceLabel, Tolerance, 104, false},
                  {HighLimitLabel, HighLimit, 132, false},
                  {FanStartLabel, FanStart, 160, false}};
    // Each parameter gets a wrapped label and a numeric edit that refuses a minus sign; only
    // Samples also refuses a decimal point.
    for (const auto &p : params) {
        auto *label = Add(p.labelId, MakeLabel(QString()), QRect(lx, p.y - 4, lw, 28));
        label->setWordWrap(true);
        auto *edit = Add(p.editId, MakeEdit(), QRect(ex, p.y, ew, 20));
        AttachNumericFilter(edit, true, p.digitsOnly);
    }
    auto *restore = Add(RestoreFactory, MakeButton(QString()), QRect(200, 194, 180, 28));
    Add(SetAsDefaults, new QCheckBox(QStringLiteral("Set as Defaults for New Tests")), QRect(190, 248, 200, 20));

    // Right: the lodgement texts.
    const int rx = 400, rw = 180;
    Add(StandardLabel, MakeLabel(QStringLiteral("Test Standard")), QRect(rx, 28, rw, 16));
    Add(Standard, MakeEditableCombo(kStandards), QRect(rx, 44, rw, 22));
    Add(RegulationLabel, MakeLabel(QStringLiteral("Regulation Complied With")), QRect(rx, 72, rw, 16));
    Add(Regulation, MakeEditableCombo(kRegulations), QRect(rx, 88, rw, 22));
    Add(MethodTypeLabel, MakeLabel(QStringLiteral("Type of Test Method")), QRect(rx, 116, rw, 16));
    Add(MethodType, MakeEditableCombo(kMethodTypes), QRect(rx, 132, rw, 22));
    Add(LodgementLabel, MakeLabel(QStringLiteral("Lodgement Type")), QRect(rx, 160, rw, 16));
    Add(Lodgement, MakeDropList(kLodgementTypes), QRect(rx, 176, rw, 22));
    Add(RetestLabel, MakeLabel(QStringLiteral("Retest")), QRect(rx, 204, rw, 16));
    Add(Retest, MakeDropList(kRetests), QRect(rx, 220, rw, 22));

    auto *help = Add(Help, MakeButton(QString()), QRect(12, 324, 80, 26));
    auto *previous = Add(Previous, MakeButton(QString()), QRect(398, 324, 80, 26));
    auto *next = Add(Next, MakeButton(QString()), QRect(498, 324, 80, 26));
    Add(PreviousLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(368, 352, 120, 16));
    Add(NextLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(488, 352, 90, 16));

    // The index given to each handler is the value the record keeps in m_nTestIndex, m_nTestMethod
    // or m_nPressureSet.
    connect(press, &QRadioButton::clicked, this, [this] { OnTestMode(0); });
    connect(depress, &QRadioButton::clicked, this, [this] { OnTestMode(1); });
    connect(manual, &QRadioButton::clicked, this, [this] { OnTestMethod(0); });
    connect(automatic, &QRadioButton::clicked, this, [this] { OnTestMethod(1); });
    connect(semi, &QRadioButton::clicked, this, [this] { OnTestMethod(2); });
    connect(defaultSet, &QRadioButton::clicked, this, [this] { OnPressureSet(0); });
    connect(customSet, &QRadioButton::clicked, this, [this] { OnPressureSet(1); });
    connect(editCustom, &QPushButton::clicked, this, [this] {
        if (m_Links.editCustomPressures)
            m_Links.editCustomPressures();
    });
    connect(restore, &QPushButton::clicked, this, &CTestSettingsWindow::OnRestoreFactorySettings);
    // The casts hold because these ids were made with MakeEdit in the parameter loop above.
    connect(static_cast<QLineEdit *>(Control(HighLimit)), &QLineEdit::editingFinished, this, &CTestSettingsWindow::OnHighLimitLeft);
    connect(static_cast<QLineEdit *>(Control(FanStart)), &QLineEdit::editingFinished, this, &CTestSettingsWindow::OnFanStartLeft);
    connect(static_cast<QLineEdit *>(Control(Samples)), &QLineEdit::editingFinished, this, &CTestSettingsWindow::OnSamplesLeft);
    SetHelpButton(help, [] { return kHelpTopic; });
    connect(previous, &QPushButton::clicked, this, [this] { OnNextOrPrevious(NavKind::Previous); });
    connect(next, &QPushButton::clicked, this, [this] { OnNextOrPrevious(NavKind::Next); });

    SetInputIds({Depressurize, Auto, SemiAuto, CustomSet, DefaultSet, Manual, Samples, FanAdjust, Tolerance, Pressurize,
                 HighLimit, FanStart, MethodType, Regulation, Standard, Lodgement, Retest});
}

void CTestSettingsWindow::Closing()
{
    // Defaults are saved only if the box was ticked at the last TransferData(true), and the flag
    // is then cleared so they are not saved again.
    if (m_Settings.m_bSetAsDefaults) {
        m_Settings.SaveDefaultSettings(m_Links.userFolder);
        m_Settings.m_bSetAsDefaults = false;
    }
    m_Settings.m_bWindowCreated = false;
}

int CTestSettingsWindow::CompletedTests(int direction) const
{
    // With no test graph the count is 0, so mode changes go through without asking.
    return m_Settings.m_pTestGraph ? m_Settings.m_pTestGraph->CompletedTests(direction) : 0;
}

void CTestSettingsWindow::TransferData(bool save)
{
    auto edit = [this](int id) { return static_cast<QLineEdit *>(Control(id)); };
    auto combo = [this](int id) { return static_cast<QComboBox *>(Control(id)); };
    auto check = static_cast<QCheckBox *>(Control(SetAsDefaults));
    // Member pointers let one table serve both directions of the transfer, so a new text setting
    // needs only one row here.
    const struct {
        int id;
        QString CTestSettings::*text;
    } edits[] = {{Samples, &CTestSettings::m_strDataSamples},
                 {FanAdjust, &CTestSettings::m_strFanAdjust},
                 {Tolerance, &CTestSettings::m_strTargetTolerance},
                 {HighLimit, &CTestSettings::m_strHighPressureLimit},
                 {FanStart, &CTestSettings::m_strFanStartPercent}},
      combos[] = {{Standard, &CTestSettings::m_strTestStandardUK},
                  {Regulation, &CTestSettings::m_strRegulationUK},
                  {MethodType, &CTestSettings::m_strTestMethodType},
                  {Lodgement, &CTestSettings::m_strLodgementType},
                  {Retest, &CTestSettings::m_strRetest}};
    if (save) {
        for (const auto &e : edits)
            m_Settings.*e.text = FieldText::Taken(edit(e.id));
        for (const auto &c : combos)
            m_Settings.*c.text = FieldText::Taken(combo(c.id));
        m_Settings.m_bSetAsDefaults = check->isChecked();
        // The radio buttons write the record as they are clicked.
        return;
    }
    for (const auto &e : edits)
        FieldText::Show(edit(e.id), m_Settings.*e.text);
    for (const auto &c : combos)
        PageUi::SetComboText(combo(c.id), m_Settings.*c.text);
    check->setChecked(m_Settings.m_bSetAsDefaults);
    ShowRadioChoices();
}

void CTestSettingsWindow::ShowRadioChoices()
{
    auto radio = [this](int id) { return static_cast<QRadioButton *>(Control(id)); };
    // Each button follows its index, so an index outside a group's values leaves every button in
    // that group off.
    radio(Pressurize)->setChecked(m_Settings.m_nTestIndex == 0);
    radio(Depressurize)->setChecked(m_Settings.m_nTestIndex == 1);
    radio(Manual)->setChecked(m_Settings.m_nTestMethod == 0);
    radio(Auto)->setChecked(m_Settings.m_nTestMethod == 1);
    radio(SemiAuto)->setChecked(m_Settings.m_nTestMethod == 2);
    radio(DefaultSet)->setChecked(m_Settings.m_nPressureSet == 0);
    radio(CustomSet)->setChecked(m_Settings.m_nPressureSet == 1);
}

void CTestSettingsWindow::Relabel()
{
    using PageUi::Text;
    SetCaption(Title, Text(Str::TestSettings));
    SetCaption(Pressurize, Text(Str::Pressurize));
    SetCaption(Depressurize, Text(Str::Depressurize));
    SetCaption(ModeGroup, Text(Str::TestModeGroup));
    SetCaption(Manual, Text(Str::Manual));
    SetCaption(Auto, Text(Str::Auto));
    SetCaption(SemiAuto, Text(Str::SemiAuto));
    SetCaption(MethodGroup, Text(Str::MethodGroup));
    SetCaption(DefaultSet, Text(Str::Default));
    SetCaption(CustomSet, Text(Str::Custom));
    SetCaption(PressureGroup, Text(Str::TestPressuresGroup));
    SetCaption(EditCustom, Text(Str::EditCustomPressures));
    SetCaption(SamplesLabel, Text(Str::SamplesPerStation));
    SetCaption(FanAdjustLabel, Text(Str::FanAdjustRate));
    SetCaption(ToleranceLabel, Text(Str::TargetTolerancePa));
    SetCaption(HighLimitLabel, Text(Str::BuildingHighPressureLimitPa));
    SetCaption(FanStartLabel, Text(Str::FanStartPercent));
    SetCaption(RestoreFactory, Text(Str::RestoreFactorySettings));
    SetCaption(ParametersGroup, Text(Str::AutoTestParametersGroup));
    SetCaption(Next, Text(Str::Next));
    SetCaption(Previous, Text(Str::Previous));
    SetCaption(NextLabel, Text(Str::ToTestGraph));
    SetCaption(PreviousLabel, Text(Str::ToObservations));
    SetCaption(Help, Text(Str::Help));

    // The pressure set and the automatic parameters mean nothing to a manual test.
    const int direction = m_Settings.CurrentDirection();
    // The state is judged on the current direction's method letter; any letter other than 'M'
    // enables the automatic controls.
    const bool enable = m_Settings.m_chTestMethod[direction] != QLatin1Char('M');
    for (int id : {PressureGroup, DefaultSet, CustomSet, ParametersGroup, Samples, FanAdjust, Tolerance, HighLimit, FanStart,
                   SamplesLabel, FanAdjustLabel, ToleranceLabel, HighLimitLabel, FanStartLabel, RestoreFactory})
        Control(id)->setEnabled(enable);
    // Edit Custom additionally needs the pressure set letter to be something other than 'K'.
    Control(EditCustom)->setEnabled(enable && m_Settings.m_chPressureSet != QLatin1Char('K'));
}

void CTestSettingsWindow::Initialise()
{
    m_Settings.m_bWindowCreated = true;
    // Next gets the focus only when the record names no control to focus.
    if (!m_Settings.m_nFocusControlId)
        FocusControl(Next);
}

void CTestSettingsWindow::OnTestMode(int index)
{
    // The click has already ticked the button: while the question below is open, the
    // group shows the mode in force, not two.
    ShowRadioChoices();
    if (index != m_Settings.m_nTestIndex) {
        // Only the current direction's completed tests are counted; with none, the mode changes
        // without a question.
        if (CompletedTests(m_Settings.CurrentDirection()) == 0) {
            m_Settings.m_nTestIndex = index;
            m_Settings.SetCurrentDirection(index);
        } else if (PageUi::Ask(Str::WarnChangeClearsTestData, zv::kIconCaution, PageUi::kButtonsYesNo, kChangeHelpTopic,
                               ChangeQuestion(Str::TestMode)) == zv::kIdYes) {
            if (m_Settings.m_pTestGraph)
                m_Settings.m_pTestGraph->ResetTest();
            m_Settings.m_nTestIndex = index;
            m_Settings.SetCurrentDirection(index);
        }
    }
    // After a No answer the record is unchanged, and this redisplay leaves the old mode shown.
    TransferData(false);
    FocusControl(Next);
    // The letter is written for whichever direction CurrentDirection reports now, which is the new
    // one after a switch.
    m_Settings.m_chTestMode[m_Settings.CurrentDirection()] =
        CTestSettings::ModeLetterFromIndex(m_Settings.m_nTestIndex);
    Relabel();
}

void CTestSettingsWindow::OnTestMethod(int index)
{
    ShowRadioChoices(); // one method shown while the question is open, as for the mode
    // Clicking the method already in force only redisplays it.
    if (index == m_Settings.m_nTestMethod) {
        TransferData(false);
        return;
    }
    const int old = m_Settings.m_nTestMethod;
    m_Settings.m_nTestMethod = index;
    // Unlike a mode change, completed tests in both directions count here.
    const bool hasTests = CompletedTests(0) > 0 || CompletedTests(1) > 0;
    bool cleared = false;
    // Automatic and semi-automatic swap freely; to or from manual clears the test data.
    if (hasTests && (old == 0 || index == 0)) {
        if (PageUi::Ask(Str::WarnChangeClearsTestData, zv::kIconCaution, PageUi::kButtonsYesNo, kChangeHelpTopic,
                        ChangeQuestion(Str::TestMethod)) != zv::kIdYes) {
            // On No the earlier method is restored before the redisplay, so the record and the
            // buttons agree again.
            m_Settings.m_nTestMethod = old;
            TransferData(false);
            FocusControl(Next);
            return;
        }
        if (m_Settings.m_pTestGraph)
            m_Settings.m_pTestGraph->ResetTest();
        cleared = true;
        if (m_Links.baseline) {
            m_Links.baseline->ClearBaselineData(0);
            m_Links.baseline->ClearBaselineData(1);
        }
        FocusControl(Next);
    }
    const QChar letter = CTestSettings::MethodLetterFromIndex(index);
    // Both directions always take the same method letter.
    m_Settings.m_chTestMethod[0] = letter;
    m_Settings.m_chTestMethod[1] = letter;
    if (m_Settings.m_pTestGraph)
        m_Settings.m_pTestGraph->FollowTestMethod(letter, cleared);
    if (index == 0)
        m_Settings.m_bZonalPressures = false;
    TransferData(false);
    Relabel();
}

void CTestSettingsWindow::OnPressureSet(int index)
{
    m_Settings.m_nPressureSet = index;
    // The letter is kept alongside the index, and Relabel then updates whether Edit Custom is
    // enabled.
    m_Settings.m_chPressureSet = CTestSettings::PressureSetLetterFromIndex(index);
    TransferData(false);
    Relabel();
}

void CTestSettingsWindow::OnRestoreFactorySettings()
{
    // Only the edits change here; the record takes the values at the next TransferData(true), and
    // setText does not fire editingFinished, so no range check runs.
    static_cast<QLineEdit *>(Control(Tolerance))->setText(CTestSettings::kFactoryTolerance);
    static_cast<QLineEdit *>(Control(Samples))->setText(CTestSettings::kFactorySamples);
    static_cast<QLineEdit *>(Control(HighLimit))->setText(CTestSettings::kFactoryHighLimit);
    static_cast<QLineEdit *>(Control(FanAdjust))->setText(CTestSettings::kFactoryFanAdjust);
    static_cast<QLineEdit *>(Control(FanStart))->setText(CTestSettings::kFactoryFanStart);
}

void CTestSettingsWindow::OnHighLimitLeft()
{
    // A message box takes the focus and fires editingFinished again; the flag makes that second
    // call return at once.
    if (m_bChecking)
        return;
    auto *edit = static_cast<QLineEdit *>(Control(HighLimit));
    const double value = CNumberText::ParseDouble(edit->text());
    // A value equal to the stored one skips every check and message.
    if (value == m_Settings.m_dHighPressureLimit)
        return;
    m_bChecking = true;
    // For example, 160 is refused and the saved text is put back, while 95 is accepted with a
    // warning and both the number and the text are stored.
    if (value < 0 || value > 150) {
        PageUi::Ask(Str::HighPressureLimitRange, zv::kIconCaution, PageUi::kButtonsOkOnly, zv::kNoHelpTopic);
        edit->setText(m_Settings.m_strHighPressureLimit);
        FocusControl(HighLimit);
    } else {
        if (value > 90)
            PageUi::Ask(Str::WarnHighPressureLimitAboveRecommended, zv::kIconStop, PageUi::kButtonsOkOnly, kHighLimitHelpTopic);
        m_Settings.m_dHighPressureLimit = value;
        m_Settings.m_strHighPressureLimit = edit->text();
    }
    m_bChecking = false;
}

void CTestSettingsWindow::OnFanStartLeft()
{
    if (m_bChecking)
        return;
    auto *edit = static_cast<QLineEdit *>(Control(FanStart));
    const double value = CNumberText::ParseDouble(edit->text());
    if (value == m_Settings.m_dFanStartPercent)
        return;
    // A value out of range, such as 60, is refused and the saved text restored. A value in range
    // stays only in the edit until navigation takes the fields.
    if (value < 0 || value > 50) {
        m_bChecking = true;
        PageUi::Ask(Str::FanStartPercentRange, zv::kIconCaution, PageUi::kButtonsOkOnly, zv::kNoHelpTopic);
        edit->setText(m_Settings.m_strFanStartPercent);
        FocusControl(FanStart);
        m_bChecking = false;
    }
}

void CTestSettingsWindow::OnSamplesLeft()
{
    if (m_bChecking)
        return;
    auto *edit = static_cast<QLineEdit *>(Control(Samples));
    const double value = CNumberText::ParseDouble(edit->text());
    // The edit takes digits only; what is left to refuse is no count at all.
    if (value >= 1.0 && value == std::floor(value))
        return;
    m_bChecking = true;
    PageUi::Ask(0, zv::kIconCaution, PageUi::kButtonsOkOnly, zv::kNoHelpTopic,
                QStringLiteral("Data samples must be a whole number of 1 or more."));
    // The saved text comes back unless it is empty or below 1; in that case the factory count is
    // used.
    edit->setText(m_Settings.m_strDataSamples.isEmpty() || CNumberText::ParseDouble(m_Settings.m_strDataSamples) < 1.0
                      ? CTestSettings::kFactorySamples
                      : m_Settings.m_strDataSamples);
    FocusControl(Samples);
    m_bChecking = false;
}

void CTestSettingsWindow::OnNextOrPrevious(int kind)
{
    // The order matters: fields go into the record first, then the indices become letters and the
    // numbers are parsed, so the fan range refresh on Next sees the new settings.
    TransferData(true);
    m_Settings.StoreIndicesAsLetters();
    m_Settings.ParseNumericSettings();
    if (kind == NavKind::Next && m_Settings.m_pTestGraph)
        m_Settings.m_pTestGraph->RefreshFanRange(m_Settings.CurrentDirection());
    Navigate(kind);
}
