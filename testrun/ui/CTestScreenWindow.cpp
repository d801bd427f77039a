#include "testrun/ui/CTestScreenWindow.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include "calc/CZelMathFunctions.h"
#include "common/CCommandGate.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestViewServices.h"
#include "testrun/ui/CTestPromptDialogs.h"
#include "common/CNumberText.h"

namespace {

constexpr int kRefreshMs = 100;
// The zone panel above the graph, in the template's pixels: three cells from the left edge to
// the column of the live values.
constexpr int kZoneCellLeft = 8;
constexpr int kZoneCellWidth = 125;
constexpr int kHelpAutomatic = 6;
constexpr int kHelpManual = 12;

QString Fmt(const char *format, double value)
{
    return CNumberText::Format(format, value).trimmed();
}

// Clears g_TestScreenActive for the life of a command, so that the view's timer does not
// step the screen from inside it, and sets it again on every way out while the screen is
// still open (a command may have led to another page).
class CScreenActivePause {
public:
    CScreenActivePause(const std::function<int(int)> &set, const CTestGraph1 &screen) : m_Set(set), m_Screen(screen)
    {
        if (m_Set)
            m_Set(0);
    }
    ~CScreenActivePause()
    {
        if (m_Set)
            m_Set(m_Screen.WindowExists() ? 1 : 0);
    }

private:
    const std::function<int(int)> &m_Set;
    const CTestGraph1 &m_Screen;
};

} // namespace

CTestScreenWindow::CTestScreenWindow(CTestGraph1 &screen, Links links, QWidget *parent)
    : CPageWindow(PageCode::TestGraph, kTemplateSize, parent), m_Screen(screen), m_Links(std::move(links))
{
    m_bEscLeaves = false;
    setAutoFillBackground(true);
    Build();
    m_Screen.SetWindowExists(true);
    m_RefreshTimer.setInterval(kRefreshMs);
    connect(&m_RefreshTimer, &QTimer::timeout, this, &CTestScreenWindow::RefreshFromEngine);
    m_RefreshTimer.start();
}

CTestScreenWindow::~CTestScreenWindow() = default;

QChar CTestScreenWindow::Method() const
{
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    return m_Screen.m_pPages ? m_Screen.m_pPages->TestMethodLetter(t) : QLatin1Char('A');
}

void CTestScreenWindow::Build()
{
    BuildLiveValues();
    BuildRingAndFanControls();
    BuildNavigation();
    BuildRunButtons();
    BuildStatusLine();
    BuildZoneValues();
    WatchControls();
}

QPushButton *CTestScreenWindow::AddButton(int id, const QRect &rect, void (CTestScreenWindow::*handler)())
{
    auto *b = Add(id, new QPushButton(this), rect);
    b->setAutoDefault(false); // Enter presses no button of this screen
    b->setDefault(false);
    if (!handler)
        return b;
    // The run's own buttons only hand a request to its step: during a run they act at once,
    // also while the step waits for a gauge.
    const bool runButton = id == StartStop || id == Cruise || id == Sample || id == Pause;
    connect(b, &QPushButton::clicked, this, [this, handler, runButton] {
        if (runButton && (m_Screen.m_bRunning || m_Screen.m_bStarting))
            (this->*handler)();
        else
            WhenDevicesFree([this, handler] { (this->*handler)(); });
    });
    return b;
}

void CTestScreenWindow::WhenDevicesFree(std::function<void()> command)
{
    // While the screen waits for its devices the window answers, but a command runs only once
    // the wait has ended. One given between runs that finds a run under way by then has lost
    // its meaning (a second click on Start Test is no stop).
    const bool idle = !m_Screen.m_bRunning && !m_Screen.m_bStarting;
    auto guarded = [this, idle, command = std::move(command)] {
        if (idle && (m_Screen.m_bRunning || m_Screen.m_bStarting))
            return;
        command();
    };
    if (m_Links.commandGate)
        m_Links.commandGate->Run(std::move(guarded), this);
    else
        guarded();
}

QLabel *CTestScreenWindow::AddLabel(int id, const QRect &rect, Qt::Alignment align)
{
    auto *l = Add(id, new QLabel(this), rect);
    l->setAlignment(align);
    return l;
}

QLabel *CTestScreenWindow::AddValue(int id, const QRect &rect)
{
    auto *l = Add(id, new QLabel(this), rect);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    return l;
}

// The live values in the right-hand column.
void CTestScreenWindow::BuildLiveValues()
{
    AddLabel(Direction, QRect(392, 6, 238, 20));
    m_pDirectionList = Add(DirectionList, new QComboBox(this), QRect(392, 4, 238, 22));
    m_pDirectionList->addItem(TestScreenState::DirectionText(QLatin1Char('P')));
    m_pDirectionList->addItem(TestScreenState::DirectionText(QLatin1Char('D')));
    m_pDirectionList->hide();
    connect(m_pDirectionList, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The choice stays shown while it waits for the devices, and is taken after them.
        m_nPendingDirection = index;
        WhenDevicesFree([this, index] {
            m_nPendingDirection = -1;
            OnDirectionSelected(index);
        });
    });
    AddLabel(FanType, QRect(392, 28, 238, 18));
    // The seconds the engine counts, shown only while it gives them.
    AddLabel(SecondsLabel, QRect(392, 52, 172, 20));
    AddValue(Seconds, QRect(568, 52, 62, 20));
    const int rows[] = {80, 102, 124, 146, 168, 190};
    const int labels[] = {FlowLabel, FanPressureLabel, BuildingPressureLabel, BaselineLabel, CompletedLabel,
                          SamplesLabel};
    const int values[] = {Flow, FanPressure, BuildingPressure, Baseline, Completed, Samples};
    for (int k = 0; k < 6; ++k) {
        AddLabel(labels[k], QRect(392, rows[k], 172, 20));
        AddValue(values[k], QRect(568, rows[k], 62, 20));
    }
}

// The ring list with Help beside it, then the fan speed and its slider.
void CTestScreenWindow::BuildRingAndFanControls()
{
    m_pRingCombo = Add(RingCombo, new QComboBox(this), QRect(392, 218, 120, 22));
    connect(m_pRingCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnRingSelected(index); });
    AddButton(Help, QRect(556, 218, 74, 22), nullptr);
    SetHelpButton(static_cast<QPushButton *>(Control(Help)),
                  [this] { return Method() == QLatin1Char('M') ? kHelpManual : kHelpAutomatic; });
    AddLabel(FanSpeedLabel, QRect(392, 248, 160, 18));
    AddValue(FanValue, QRect(556, 248, 74, 18));
    m_pSlider = Add(Slider, new QSlider(Qt::Horizontal, this), QRect(392, 270, 238, 24));
    // The slider's own keys and page clicks do nothing: the fan keys of this screen step it.
    m_pSlider->setSingleStep(0);
    m_pSlider->setPageStep(0);
    connect(m_pSlider, &QSlider::sliderPressed, this, [this] { Push(OperatorEvent::kSliderDown); });
    connect(m_pSlider, &QSlider::sliderReleased, this, [this] { Push(OperatorEvent::kSliderUp); });
    connect(m_pSlider, &QSlider::sliderMoved, this, [this](int v) {
        if (!m_Screen.m_bSampling && m_Screen.m_nGauges > 0)
            Push(OperatorEvent::kSliderMoved, v);
    });
}

// Previous and Next with the pages they lead to.
void CTestScreenWindow::BuildNavigation()
{
    AddButton(Previous, QRect(392, 304, 70, 22), nullptr);
    AddLabel(PreviousText, QRect(466, 304, 164, 22));
    AddButton(Next, QRect(392, 330, 70, 22), nullptr);
    AddLabel(NextText, QRect(466, 330, 164, 22));
    connect(static_cast<QPushButton *>(Control(Previous)), &QPushButton::clicked, this,
            [this] { WhenDevicesFree([this] { OnNextPrevious(NavKind::Previous); }); });
    connect(static_cast<QPushButton *>(Control(Next)), &QPushButton::clicked, this,
            [this] { WhenDevicesFree([this] { OnNextPrevious(NavKind::Next); }); });
}

// The buttons of a run under the graph.
void CTestScreenWindow::BuildRunButtons()
{
    AddButton(StartStop, QRect(8, 372, 86, 22), &CTestScreenWindow::OnStartStop);
    AddButton(Cruise, QRect(98, 372, 76, 22), &CTestScreenWindow::OnCruise);
    AddButton(Clear, QRect(178, 372, 60, 22), &CTestScreenWindow::OnClear);
    AddButton(Sample, QRect(242, 372, 66, 22), &CTestScreenWindow::OnSample);
    AddButton(Pause, QRect(312, 372, 60, 22), &CTestScreenWindow::OnPause);
    AddButton(EditEnvData, QRect(376, 372, 100, 22), &CTestScreenWindow::OnEditEnvData);
    AddButton(DataBoxInfo, QRect(480, 372, 100, 22), &CTestScreenWindow::OnDataBoxInfo);
    AddButton(DataTable, QRect(8, 372, 110, 22), &CTestScreenWindow::OnDataTable);
}

void CTestScreenWindow::BuildStatusLine()
{
    AddLabel(StatusLabel, QRect(8, 396, 48, 20));
    auto *status = AddValue(Status, QRect(60, 396, 570, 20));
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Zone values above the graph; their names are painted to their left.
void CTestScreenWindow::BuildZoneValues()
{
    for (int z = 0; z < 6; ++z) {
        // Two rows of three cells across the panel, each value at its cell's right with the
        // zone's name and channel to its left.
        auto *zone = AddValue(ZoneValueFirst + z, QRect(kZoneCellLeft + kZoneCellWidth * (z % 3 + 1) - 44,
                                                        z < 3 ? 34 : 62, 40, 18));
        zone->hide();
    }
}

// The ring list's popup and every control are watched: the screen's keys reach it from
// whichever control has the focus.
void CTestScreenWindow::WatchControls()
{
    // While the ring list is dropped down the view's timer leaves the screen alone.
    m_pRingPopup = m_pRingCombo->view()->window();
    m_pRingPopup->installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        if (child->parentWidget() == this)
            child->installEventFilter(this);
}

void CTestScreenWindow::FillRingCombo()
{
    const QChar fan = m_Screen.m_Settings.fanCode;
    m_chRingListFan = fan;
    QSignalBlocker block(m_pRingCombo);
    m_pRingCombo->clear();
    for (int ring = 0; ring <= CTestGraph1::LargestRing(fan); ++ring)
        m_pRingCombo->addItem(ring == 0 ? CTestDataModel::GetRingLabel(0, fan)
                                        : TestViewServices::FormatRingLabel(ring, fan));
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    m_nRingSelection = std::clamp(m_Screen.m_nRing[t], 0, m_pRingCombo->count() - 1);
    m_nShownRing = m_Screen.m_nRing[t];
    m_pRingCombo->setCurrentIndex(m_nRingSelection);
}

void CTestScreenWindow::EnableFanControls(bool enable)
{
    if (enable == m_bFanControlsEnabled || !m_pRingCombo || !m_pSlider)
        return;
    m_bFanControlsEnabled = enable;
    const bool semi = Method() == QLatin1Char('S');
    if (!semi)
        m_pSlider->setEnabled(enable);
    if (enable) {
        // The list shows the ring the run has, whatever was pressed on it meanwhile.
        const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
        QSignalBlocker block(m_pRingCombo);
        m_pRingCombo->setCurrentIndex(std::clamp(m_Screen.m_nRing[t], 0, m_pRingCombo->count() - 1));
        m_nRingSelection = m_pRingCombo->currentIndex();
    }
    m_pRingCombo->setEnabled(enable);
    QWidget *focus = enable && !semi ? static_cast<QWidget *>(m_pSlider) : Control(StartStop);
    if (focus && focus->isEnabled() && isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

void CTestScreenWindow::TransferData(bool save)
{
    if (save) {
        if (Method() != QLatin1Char('S') && m_pSlider)
            m_Screen.m_dSliderCommand = m_pSlider->value();
        return;
    }
    RefreshFromEngine();
}

void CTestScreenWindow::Relabel()
{
    const QChar method = Method();
    const bool automatic = method == QLatin1Char('A') || method == QLatin1Char('S');
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    setWindowTitle(TestScreenState::WindowTitle(method));
    SetCaption(Clear, QStringLiteral("Clear"));
    SetCaption(Sample, QStringLiteral("Sample"));
    SetCaption(Pause, QStringLiteral("Pause"));
    SetCaption(EditEnvData, QStringLiteral("Edit Env. Data"));
    SetCaption(DataTable, QStringLiteral("Data Table"));
    SetCaption(DataBoxInfo, QStringLiteral("Data Box Info"));
    SetCaption(Next, QStringLiteral("Next"));
    SetCaption(NextText, CStringTable::Get(Str::ToTestResults));
    SetCaption(Previous, QStringLiteral("Previous"));
    SetCaption(PreviousText, CStringTable::Get(Str::ToTestSettings));
    SetCaption(Help, CStringTable::Get(Str::Help));
    SetCaption(FanSpeedLabel, QStringLiteral("Fan Speed"));
    SetCaption(FlowLabel, CStringTable::Get(Str::Flow) + QStringLiteral(" (") + m_Links.flowUnitLabel +
                              QLatin1Char(')'));
    SetCaption(FanPressureLabel, QStringLiteral("Fan Pressure (Pa) "));
    SetCaption(BuildingPressureLabel, QStringLiteral("Bldg Pressure (Pa) "));
    SetCaption(BaselineLabel, QStringLiteral("Bldg Zero Flow Pressure (Pa) "));
    SetCaption(CompletedLabel, QStringLiteral("Completed Tests "));
    SetCaption(SamplesLabel, QStringLiteral("# Samples "));
    SetCaption(SecondsLabel, QStringLiteral("Seconds"));
    SetCaption(StatusLabel, QStringLiteral("Status"));
    SetCaption(Direction, TestScreenState::DirectionText(m_Screen.m_pPages ? m_Screen.m_pPages->TestModeLetter(t)
                                                                           : QLatin1Char('P')));
    SetCaption(FanType, TestScreenState::FanTypeText(m_Screen.m_Settings.fanCode));
    QFont bold = Control(Direction)->font();
    bold.setBold(true);
    Control(Direction)->setFont(bold);
    m_pDirectionList->setFont(bold);

    // The controls of the method: the manual method has its data table and the navigation.
    const int automaticOnly[] = {StartStop, Cruise, Clear, Sample, Pause, EditEnvData, DataBoxInfo, RingCombo,
                                 Slider, FanSpeedLabel, FlowLabel, Flow, FanPressureLabel, FanPressure,
                                 BuildingPressureLabel, BuildingPressure, BaselineLabel, Baseline, CompletedLabel,
                                 Completed, SamplesLabel, Samples, StatusLabel, Status};
    for (int id : automaticOnly)
        if (QWidget *w = Control(id))
            w->setVisible(automatic);
    Control(DataTable)->setVisible(method == QLatin1Char('M'));
    Control(FanValue)->setVisible(automatic && m_bShowFanValue);
    // The zones in use run from A to the first one not active.
    bool zones = ZonePanelShown();
    for (int z = 0; z < 6; ++z) {
        zones = zones && m_Screen.m_pPages->ZoneActive(t, z + 3);
        Control(ZoneValueFirst + z)->setVisible(zones);
    }
    // The semi-automatic method leaves the fan to the operator's hand.
    const bool semi = method == QLatin1Char('S');
    Control(Slider)->setEnabled(!semi);
    Control(FanSpeedLabel)->setEnabled(!semi);
    Control(FanValue)->setEnabled(!semi);
    FillRingCombo();
    GraphLayout();
    RefreshFromEngine();
}

void CTestScreenWindow::Initialise()
{
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    m_Screen.BuildTargetPressures();
    if (m_Screen.m_nCompletedTests[0] == 0 && m_Screen.m_nPointCount[1] == 0)
        m_Screen.m_bShowFitCurves = 0;
    FollowSliderRange();
    m_pSlider->setValue(static_cast<int>(m_Screen.m_dSliderCommand));
    m_Screen.m_bCrossHairHidden = 1;
    m_Screen.m_nStatusId = 0; // the next status is always shown
    m_Screen.m_strSeconds.clear();
    (void)t;
    m_bGraphDirty = true;
    RefreshFromEngine();
    if (Method() != QLatin1Char('M') && Method() != QLatin1Char('S'))
        m_pSlider->setFocus(Qt::OtherFocusReason);
    // From now on the view's timer monitors the gauges and steps a run, beginning with a
    // device check at its next tick.
    if (m_Links.setScreenActive)
        m_Links.setScreenActive(1);
    if (m_Links.checkDevicesNow)
        m_Links.checkDevicesNow();
}

void CTestScreenWindow::Closing()
{
    m_RefreshTimer.stop();
    m_Screen.SetRingListOpen(false);
    TransferData(true);
    m_Screen.SetWindowExists(false);
    // Nothing steps a screen that is not shown.
    if (m_Links.setScreenActive)
        m_Links.setScreenActive(0);
}

// --- what the window shows ----------------------------------------------------------------------

void CTestScreenWindow::SetText(int id, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(Control(id))) {
        if (label->text() != text)
            label->setText(text);
    } else if (auto *b = qobject_cast<QPushButton *>(Control(id))) {
        if (b->text() != text)
            b->setText(text);
    }
}

void CTestScreenWindow::Enable(int id, bool enable)
{
    if (QWidget *w = Control(id); w && w->isEnabled() != enable)
        w->setEnabled(enable);
}

void CTestScreenWindow::ShowLiveReading()
{
    SetText(Flow, m_Screen.m_strFlow);
    SetText(FanPressure, m_Screen.m_strFanPressure);
    SetText(BuildingPressure, m_Screen.m_strBuildingPressure);
    SetText(Baseline, m_Screen.m_strBaseline);
    SetText(Samples, m_Screen.m_strSamples);
    SetText(Seconds, m_Screen.m_strSeconds);
    const bool seconds = !m_Screen.m_strSeconds.isEmpty() && Method() != QLatin1Char('M');
    if (Control(Seconds)->isVisibleTo(this) != seconds) {
        Control(Seconds)->setVisible(seconds);
        Control(SecondsLabel)->setVisible(seconds);
    }
    SetText(FanValue, QString::number(static_cast<int>(m_Screen.m_dFanCommand)));
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    if (ZonePanelShown())
        for (int z = 0; z < 6; ++z)
            if (m_Screen.m_pPages->ZoneActive(t, z + 3))
                SetText(ZoneValueFirst + z, m_Screen.m_strZoneValue[z + 3]);
    if (m_Screen.m_bLargeMeters && !m_rcMeter[2].isEmpty()) {
        // Only the three value boxes are painted again.
        for (const QRect &box : m_rcMeter)
            update(CLargeDigitalMeter::ValueRect(box).united(box));
    } else if (!m_rcGraph.isEmpty()) {
        PlotLiveSamples();
        // The cross-hair follows the reading over the kept picture: only its old and new
        // places are painted again.
        // Only the readings of a point being collected stay on the picture (above); the
        // cross-hair of the fan's adjustment leaves nothing behind.
        const QRect now = CrossHairRect();
        if (now != m_rcCrossHair) {
            if (!m_rcCrossHair.isEmpty())
                update(m_rcCrossHair.adjusted(-2, -2, 2, 2));
            if (!now.isEmpty())
                update(now.adjusted(-2, -2, 2, 2));
        }
    }
}

QString CTestScreenWindow::GraphSignature() const
{
    const CTestGraph1 &g = m_Screen;
    QString s;
    for (int t = 0; t < kDirectionCount; ++t)
        s += QStringLiteral("%1,%2,%3,%4,%5,%6,%7;")
                 .arg(g.m_nPointCount[t])
                 .arg(g.m_nCompletedTests[t])
                 .arg(g.m_nRing[t])
                 .arg(g.m_dTestN[t])
                 .arg(g.m_dTargetPressure[t][0])
                 .arg(g.m_dAxisFlowMin[t])
                 .arg(g.m_dAxisFlowMax[t]);
    s += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
             .arg(g.m_nCurrentDirection)
             .arg(g.m_bRunning)
             .arg(g.m_nStep > 0)
             .arg(g.m_bShowFitCurves)
             .arg(g.m_nCruiseMode)
             .arg(g.m_dCruiseTarget)
             .arg(g.m_bLargeMeters)
             .arg(g.m_bBatteryBadgeShown)
             .arg(g.m_nBatteryBadgeSlot);
    return s;
}

// The slider runs from 0 to the full scale of the device in slot 0, as the engine last set
// it, or as now known before the engine's first look at the devices: once a gauge is
// known, its right end is the gauge's full scale, on the first screen after start too.
void CTestScreenWindow::FollowSliderRange()
{
    const CTestGraph1 &g = m_Screen;
    const int maximum = static_cast<int>(g.m_dSliderMax > 0.0 ? g.m_dSliderMax : g.FullScale());
    if (!m_pSlider || m_pSlider->maximum() == maximum || m_pSlider->isSliderDown())
        return;
    const QSignalBlocker block(m_pSlider);
    m_pSlider->setRange(0, maximum);
}

void CTestScreenWindow::RefreshFromEngine()
{
    CTestGraph1 &g = m_Screen;
    if (!m_bInCommand)
        DrainIdleInput();
    // One snapshot of the run for all that is shown of it below.
    m_Shown = g.Snapshot();
    const TestRunSnapshot &run = m_Shown;
    const QChar method = Method();
    const bool automatic = method == QLatin1Char('A') || method == QLatin1Char('S');
    SetText(StartStop, run.startCaption);
    SetText(Cruise, run.cruiseCaption);
    SetText(Status, run.status);
    SetText(Completed, QString::number(run.completedTests[0] + run.completedTests[1]));
    const TestScreenButtons &b = run.buttons;
    if (!m_bInCommand) {
        Enable(StartStop, automatic && b.start);
        Enable(Cruise, automatic && b.cruise);
        Enable(Clear, b.clear);
        Enable(Sample, b.sample);
        Enable(Pause, b.pause);
        Enable(EditEnvData, b.editEnvironment);
        Enable(Next, b.next);
        Enable(NextText, b.next);
        Enable(Previous, b.previous);
    }
    g.m_bSampleEnabled = b.sample ? 1 : 0;
    g.m_bPauseEnabled = b.pause ? 1 : 0;
    const int t = run.direction;
    // A ring picked inside a point would mix two rings' flows in it: picks land between points.
    EnableFanControls(run.phase != RunPhase::Sampling);
    if (m_pRingCombo && !m_pRingCombo->view()->isVisible() && m_chRingListFan != g.m_Settings.fanCode)
        FillRingCombo(); // another fan chosen on the equipment page
    // The list follows the engine's ring when that changes (a ring change of the run, a
    // start); a pick the run has not taken yet stays shown.
    if (m_pRingCombo && !m_pRingCombo->view()->isVisible() && run.ring[t] != m_nShownRing && run.ring[t] >= 0 &&
        run.ring[t] < m_pRingCombo->count()) {
        QSignalBlocker block(m_pRingCombo);
        m_pRingCombo->setCurrentIndex(run.ring[t]);
        m_nRingSelection = run.ring[t];
        m_nShownRing = run.ring[t];
    }
    FollowSliderRange();
    // The slider shows the command the fan has (the run's own adjustment included).
    const int command = static_cast<int>(g.m_bRunning ? run.fanCommand : g.m_dSliderCommand);
    if (m_pSlider && !m_pSlider->isSliderDown() && m_pSlider->value() != command) {
        QSignalBlocker block(m_pSlider);
        m_pSlider->setValue(command);
    }
    ShowDirection();
    RefreshDeviceAreas();
    ShowLiveReading();
    const QString signature = GraphSignature();
    if (signature != m_strGraphSignature) {
        m_strGraphSignature = signature;
        RedrawGraph();
    }
}

void CTestScreenWindow::ShowDirection()
{
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    const QChar letter = m_Screen.m_pPages ? m_Screen.m_pPages->TestModeLetter(t) : QLatin1Char('P');
    const bool list = m_Links.setTestMode && !m_Screen.m_bRunning && !m_Screen.m_bStarting && !m_bInCommand;
    if (m_nPendingDirection >= 0 && !(m_Links.commandGate && m_Links.commandGate->Pending()))
        m_nPendingDirection = -1; // dropped: a run began before its turn
    const int index = m_nPendingDirection >= 0 ? m_nPendingDirection : (letter == QLatin1Char('P') ? 0 : 1);
    if (!m_pDirectionList->view()->isVisible() && m_pDirectionList->currentIndex() != index) {
        QSignalBlocker block(m_pDirectionList);
        m_pDirectionList->setCurrentIndex(index);
    }
    if (m_pDirectionList->isVisibleTo(this) != list) {
        m_pDirectionList->setVisible(list);
        Control(Direction)->setVisible(!list);
    }
}

void CTestScreenWindow::OnDirectionSelected(int index)
{
    CTestGraph1 &g = m_Screen;
    if (!m_Links.setTestMode || g.m_bRunning || g.m_bStarting)
        return;
    bool switched = false;
    {
        CScreenActivePause pause(m_Links.setScreenActive, m_Screen);
        switched = m_Links.setTestMode(index == 0 ? QLatin1Char('P') : QLatin1Char('D'));
    }
    // The other direction's ring, zones, completed tests and graph.
    if (switched)
        Relabel();
    else
        ShowDirection();
}

void CTestScreenWindow::RedrawGraph()
{
    m_bGraphDirty = true;
    update();
}

bool CTestScreenWindow::ZonePanelShown() const
{
    const QChar method = Method();
    return m_Screen.m_pPages && m_Screen.m_pPages->ZonalPressuresInUse() &&
           (method == QLatin1Char('A') || method == QLatin1Char('S'));
}

void CTestScreenWindow::GraphLayout()
{
    const int w = width();
    const int h = height();
    const bool manual = Method() == QLatin1Char('M');
    const int left = static_cast<int>(0.14 * w);
    // The controls on the right (mode, fan, Previous and Next) begin at the same place for
    // every method: the graph ends left of them.
    const int right = static_cast<int>(0.42 * w);
    int top = static_cast<int>(0.05 * h);
    const int bottom = static_cast<int>((manual ? 0.21 : 0.26) * h);
    if (ZonePanelShown())
        top *= 4; // room for the zone panel
    QRect graph(left, top, w - left - right, h - top - bottom);
    if (graph.width() < 50 || graph.height() < 50)
        graph = QRect();
    if (graph != m_rcGraph) {
        m_rcGraph = graph;
        m_bGraphDirty = true;
    }
}

void CTestScreenWindow::resizeEvent(QResizeEvent *event)
{
    CPageWindow::resizeEvent(event);
    GraphLayout();
    update();
}

// --- painting ----------------------------------------------------------------------------------

void CTestScreenWindow::PaintGraph(QPainter &painter)
{
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    ScreenGraphState state;
    state.currentDirection = t;
    const QChar method = Method();
    state.automaticMethod = method == QLatin1Char('A') || method == QLatin1Char('S');
    state.runningDirection = m_Screen.m_bRunning ? t : -1;
    state.stepUnderWay = m_Screen.m_bRunning && m_Screen.m_nStep > 0 && m_Screen.m_nCruiseMode == 0;
    state.runStartPoint = m_Screen.m_nRunStartPoints;
    state.showFitCurves = m_Screen.m_bShowFitCurves != 0;
    state.cruising = m_Screen.m_bRunning && m_Screen.m_nCruiseMode != 0;
    state.cruiseTarget = m_Screen.m_dCruiseTarget;
    for (int d = 0; d < kDirectionCount; ++d) {
        state.keptFlowMin[d] = m_Screen.m_dAxisFlowMin[d];
        state.keptFlowMax[d] = m_Screen.m_dAxisFlowMax[d];
    }
    for (int d = 0; d < kDirectionCount; ++d)
        if (m_Screen.m_nCompletedTests[d] > 0) {
            m_Screen.m_nDirectionFlag[d] = m_Screen.IsDepressurization(d) ? 1 : 0;
            m_Screen.ComputeStationFlowFactors(d);
        }
    bool showFit = state.showFitCurves;
    m_Graph = LeakageGraphBuilder::BuildScreenGraph(m_Screen, state, m_Links.flowUnitLabel, &showFit);
    if (showFit && !m_Screen.m_bShowFitCurves)
        m_Screen.m_bShowFitCurves = 1;
    static const CZelMathFunctions fallbackMath;
    m_Painter.Draw(painter, m_rcGraph, m_Graph, m_Links.math ? *m_Links.math : fallbackMath);
}

void CTestScreenWindow::PaintLargeMeters(QPainter &painter)
{
    // The captions stand left of the boxes, in the room of the flow axis as well.
    LayoutLargeMeters(QRect(8, m_rcGraph.top(), m_rcGraph.right() - 8, m_rcGraph.height()), m_rcMeter);
    m_LargeMeter.DrawFrame(painter, m_rcMeter[1]);
    m_LargeMeter.DrawCaption(painter, m_rcMeter[1],
                             CStringTable::Get(Str::Flow) + QStringLiteral(" (") + m_Links.flowUnitLabel +
                                 QLatin1Char(')'),
                             1, 0.4);
    m_LargeMeter.DrawFrame(painter, m_rcMeter[2]);
    m_LargeMeter.DrawCaption(painter, m_rcMeter[2], CStringTable::Get(Str::BuildingPressurePa), 1, 0.4);
}

void CTestScreenWindow::PaintZonePanel(QPainter &painter)
{
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    QWidget *first = Control(ZoneValueFirst);
    const int h1 = first ? first->height() : 16;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, first ? 7 * h1 / 8 : 12));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect heading = first ? first->geometry().translated(0, -(6 * h1) / 5) : QRect();
    painter.drawText(QRect(heading.left(), heading.top(), 400, h1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     CStringTable::Get(Str::ZonalPressuresPa));
    for (QRect &r : m_rcZoneName)
        r = QRect();
    for (QRect &r : m_rcZoneChannelText)
        r = QRect(); // the channel texts are erased unless drawn below
    const int margin = first ? std::max(2, h1 / 4) : 2;
    for (int z = 3; z <= 8; ++z) {
        if (!m_Screen.m_pPages->ZoneActive(t, z))
            break;
        QWidget *value = Control(ZoneValueFirst + z - 3);
        if (!value)
            continue;
        const QRect r = value->geometry();
        // The name and the channel end half a box height left of the value; they may use the
        // room back to the box on their left (or the panel's edge), and no more.
        const int k = (z - 3) % 3;
        const QWidget *left = k > 0 ? Control(ZoneValueFirst + z - 4) : nullptr;
        const int from = left ? left->geometry().right() + 1 + margin : margin;
        const int to = r.left() - r.height() / 2;
        const int room = std::max(1, to - from);
        const QRect name(from, r.top() - r.height() / 8, room, r.height());
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString nameText = painter.fontMetrics().elidedText(m_Screen.m_strZoneCaption[z], Qt::ElideRight, room);
        m_rcZoneName[z - 3] = painter.boundingRect(name, Qt::AlignRight | Qt::AlignTop, nameText);
        painter.drawText(name, Qt::AlignRight | Qt::AlignTop, nameText);
        if (!m_bDeviceAreasLive)
            continue;
        // The gauge and channel that measure the zone, in green under its name and above the
        // next row; a long device name takes a smaller type before it is shortened.
        const int top = name.top() + QFontMetrics(font).height();
        const QWidget *below = z + 3 <= 8 ? Control(ZoneValueFirst + z) : nullptr;
        const int bottom = below && below->isVisible() ? below->geometry().top() - below->height() / 8
                                                       : std::max(top + 1, m_rcGraph.top());
        const QString &channel = m_Screen.m_strZoneChannelText[z];
        const int full = std::max(1, static_cast<int>(0.6 * h1));
        QFont small = font;
        for (int size = full; size >= 1; --size) {
            small.setPixelSize(size);
            const QFontMetrics metrics(small);
            if (size <= full / 2 || (metrics.height() <= bottom - top && metrics.horizontalAdvance(channel) <= room))
                break;
        }
        painter.setFont(small);
        painter.setPen(QColor(0, 128, 0));
        const QString channelText = painter.fontMetrics().elidedText(channel, Qt::ElideMiddle, room);
        const QRect under(from, top, room, painter.fontMetrics().height());
        m_rcZoneChannelText[z - 3] = painter.boundingRect(under, Qt::AlignRight | Qt::AlignTop, channelText);
        painter.drawText(under, Qt::AlignRight | Qt::AlignTop, channelText);
    }
    painter.restore();
}

void CTestScreenWindow::PlotLiveSamples()
{
    const std::vector<CTestGraph1::LiveSample> &samples = m_Screen.m_LiveSamples;
    if (!m_Screen.m_bSampling || samples.size() < m_nSamplesPlotted)
        m_nSamplesPlotted = 0; // a new point's collection
    if (!m_Screen.m_bSampling || m_bGraphDirty || m_GraphCache.isNull())
        return;
    // Each reading of the point being collected stays on the kept picture as a navy dot.
    QPainter plot(&m_GraphCache);
    plot.setPen(QColor(0, 0, 128));
    for (; m_nSamplesPlotted < samples.size(); ++m_nSamplesPlotted) {
        const CTestGraph1::LiveSample &sample = samples[m_nSamplesPlotted];
        if (!std::isfinite(sample.pressure) || !std::isfinite(sample.flow) ||
            !m_Painter.Inside(sample.pressure, sample.flow))
            continue;
        const QPointF c = m_Painter.Map(sample.pressure, sample.flow);
        plot.drawRect(QRectF(c.x() - 1, c.y() - 1, 2, 2));
        update(QRect(static_cast<int>(c.x()) - 2, static_cast<int>(c.y()) - 2, 5, 5));
    }
}

QRect CTestScreenWindow::CrossHairRect() const
{
    if (m_Screen.m_bCrossHairHidden || m_Screen.m_bLargeMeters || m_bGraphDirty)
        return {};
    const double p = m_Screen.m_dCrossHairPressure;
    const double q = m_Screen.m_dCrossHairFlow;
    if (!std::isfinite(p) || !std::isfinite(q) || !m_Painter.Inside(p, q))
        return {};
    const QPointF c = m_Painter.Map(p, q);
    return QRect(static_cast<int>(c.x()) - 3, static_cast<int>(c.y()) - 3, 7, 7);
}

void CTestScreenWindow::PaintCrossHair(QPainter &painter)
{
    m_rcCrossHair = CrossHairRect();
    if (m_rcCrossHair.isEmpty())
        return;
    const QPointF c = m_rcCrossHair.topLeft() + QPointF(3, 3);
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
    painter.restore();
}

void CTestScreenWindow::paintEvent(QPaintEvent *event)
{
    CPageWindow::paintEvent(event);
    if (m_rcGraph.isEmpty())
        return;
    QPainter painter(this);
    const bool automatic = Method() == QLatin1Char('A') || Method() == QLatin1Char('S');
    if (m_Screen.m_bLargeMeters && automatic) {
        PaintLargeMeters(painter);
        m_LargeMeter.DrawValue(painter, m_rcMeter[0], m_Screen.m_strAirChangeRate);
        m_LargeMeter.DrawValue(painter, m_rcMeter[1], m_Screen.m_strFlow);
        m_LargeMeter.DrawValue(painter, m_rcMeter[2], m_Screen.m_strBuildingPressure);
    } else {
        // The graph is drawn whole into a kept picture after each change; a live reading only
        // moves the cross-hair over it.
        const qreal ratio = devicePixelRatioF();
        if (m_bGraphDirty || m_GraphCache.size() != size() * ratio) {
            m_GraphCache = QPixmap(size() * ratio);
            m_GraphCache.setDevicePixelRatio(ratio);
            m_GraphCache.fill(Qt::transparent);
            QPainter cache(&m_GraphCache);
            PaintGraph(cache);
            m_bGraphDirty = false;
        }
        const QRect dirty = event->rect();
        const qreal r = m_GraphCache.devicePixelRatio();
        painter.drawPixmap(dirty, m_GraphCache,
                           QRectF(dirty.x() * r, dirty.y() * r, dirty.width() * r, dirty.height() * r));
        PaintCrossHair(painter);
    }
    if (ZonePanelShown())
        PaintZonePanel(painter);
    PaintBatteryBadge(painter);
}

void CTestScreenWindow::RefreshDeviceAreas()
{
    const bool live = TestScreenState::DeviceAreasLive(m_Screen) && Method() != QLatin1Char('M');
    auto *status = qobject_cast<QLabel *>(Control(Status));
    const QColor colour = live ? QColor(Qt::white) : palette().color(QPalette::Button);
    if (live == m_bDeviceAreasLive && status && status->palette().color(QPalette::Window) == colour)
        return;
    m_bDeviceAreasLive = live;
    if (status) {
        QPalette p = status->palette();
        p.setColor(QPalette::Window, colour);
        status->setPalette(p);
    }
    update(); // the badge area and the zones' channel texts
}

QRect CTestScreenWindow::BatteryBadgeRect() const
{
    const QWidget *status = Control(Status);
    if (!status)
        return {};
    const QRect r = status->geometry();
    return QRect(r.x() + r.width() / 6, r.y() + r.height(), r.width() - r.width() / 6, r.height());
}

void CTestScreenWindow::PaintBatteryBadge(QPainter &painter)
{
    const int slot = m_Screen.m_nBatteryBadgeSlot;
    if (!m_Screen.m_bBatteryBadgeShown || slot < 0 || slot >= kEngineSlots || Method() == QLatin1Char('M') ||
        !m_bDeviceAreasLive)
        return; // the badge area keeps the window's colour
    const QRect badge = BatteryBadgeRect();
    painter.save();
    painter.fillRect(badge, QColor(255, 228, 0));
    painter.setPen(Qt::black);
    painter.setFont(Control(Status)->font());
    painter.drawText(badge, Qt::AlignCenter,
                     QStringLiteral("%1 DAB battery voltage is low").arg(CTestGraph1::GetDeviceLabel(slot)));
    painter.restore();
}

QImage CTestScreenWindow::RenderGraph(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect kept = m_rcGraph;
    m_rcGraph = QRect(static_cast<int>(0.14 * size.width()), static_cast<int>(0.05 * size.height()),
                      static_cast<int>(0.44 * size.width()), static_cast<int>(0.69 * size.height()));
    PaintGraph(painter);
    m_rcGraph = kept;
    return image;
}

// --- operator input ------------------------------------------------------------------------------

void CTestScreenWindow::Push(int kind, int value)
{
    m_Screen.OperatorInput().Push(static_cast<OperatorEvent::Kind>(kind), value);
    if (!m_bInCommand)
        DrainIdleInput();
}

void CTestScreenWindow::DrainIdleInput()
{
    CTestGraph1 &g = m_Screen;
    if (g.m_bRunning || g.m_bStarting)
        return; // the run takes its commands itself
    // The devices are waited on beside the window: the fan keys wait for the end of it
    // rather than reach a device in the middle of its exchange.
    if (g.WaitingForDevices())
        return;
    OperatorEvent e;
    while (g.OperatorInput().TakeFront(&e)) {
        switch (e.kind) {
        case OperatorEvent::kFanKeyDown:
            g.m_bFanKeyHeld = 1;
            g.StepFanByKey(e.value);
            break;
        case OperatorEvent::kFanKeyUp:
            g.m_bFanKeyHeld = 0;
            g.m_nFanKeyStep = 1;
            break;
        case OperatorEvent::kSliderDown:
            g.m_bSliderHeld = 1;
            break;
        case OperatorEvent::kSliderUp:
            g.m_bSliderHeld = 0;
            break;
        case OperatorEvent::kSliderMoved:
            g.m_dSliderCommand = e.value;
            g.StepFanByKey(kKeySlider);
            break;
        default:
            break; // Esc, Enter, S and the run's buttons mean nothing while idle
        }
    }
}

bool CTestScreenWindow::HandleKey(QKeyEvent *key, bool press)
{
    CTestGraph1 &g = m_Screen;
    if (Method() == QLatin1Char('M'))
        return false;
    const int k = key->key();
    int fanKey = 0;
    switch (k) {
    case Qt::Key_Right: fanKey = kKeyRight; break;
    case Qt::Key_Left: fanKey = kKeyLeft; break;
    case Qt::Key_Up: fanKey = kKeyUp; break;
    case Qt::Key_Down: fanKey = kKeyDown; break;
    case Qt::Key_PageUp: fanKey = kKeyPageUp; break;
    case Qt::Key_PageDown: fanKey = kKeyPageDown; break;
    default: break;
    }
    const bool onCombo = QApplication::focusWidget() == m_pRingCombo;
    // The arrows on the direction list choose the direction, as on any list; never the fan.
    const bool onDirectionList = QApplication::focusWidget() == m_pDirectionList;
    if (fanKey && onDirectionList)
        return false;
    if (!press) {
        if (fanKey && !key->isAutoRepeat())
            Push(OperatorEvent::kFanKeyUp);
        return fanKey != 0 && !onCombo;
    }
    if (k == Qt::Key_Escape) {
        // Esc on the ring list only leaves the list; it never pauses or ends the run.
        if ((g.m_bRunning || g.m_bStarting) && !onCombo)
            Push(OperatorEvent::kEscape);
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (onCombo) {
            OnRingSelected(m_pRingCombo->currentIndex());
        } else if (g.m_bRunning || g.m_bStarting) {
            Push(OperatorEvent::kEnter);
        }
        return true;
    }
    if (k == Qt::Key_F) {
        m_bShowFanValue = !m_bShowFanValue;
        Control(FanValue)->setVisible(m_bShowFanValue != 0);
        if (g.m_nCompletedTests[g.m_nCurrentDirection == 1 ? 1 : 0] > 0)
            g.m_bShowFitCurves = 1;
        RedrawGraph();
        return true;
    }
    if (k == Qt::Key_S && (g.m_bRunning || g.m_bStarting)) {
        Push(OperatorEvent::kSampleKey);
        return true;
    }
    if (g.m_bSampling)
        return fanKey != 0 || !key->text().isEmpty();
    if (!key->text().isEmpty()) {
        const int ring = TestScreenState::RingForKey(key->text().at(0), g.m_Settings.fanCode);
        if (ring >= 0) {
            QSignalBlocker block(m_pRingCombo);
            m_pRingCombo->setCurrentIndex(ring);
            OnRingSelected(ring);
            return true;
        }
    }
    if (fanKey && !onCombo) {
        if (g.m_nGauges > 0)
            Push(OperatorEvent::kFanKeyDown, fanKey);
        return true;
    }
    return false;
}

bool CTestScreenWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pRingPopup && watched == m_pRingPopup) {
        if (event->type() == QEvent::Show)
            m_Screen.SetRingListOpen(true);
        else if (event->type() == QEvent::Hide)
            m_Screen.SetRingListOpen(false);
        return CPageWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt hands the keyboard to the view, so that the menus work and no key meant for them
        // reaches the fan; the view gives the focus back to the control that had it.
        QWidget *focus = QApplication::focusWidget();
        if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier)) &&
            focus && isAncestorOf(focus) && focus->isVisible() && parentWidget()) {
            parentWidget()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return CPageWindow::eventFilter(watched, event); // the menus' keys
        if (HandleKey(key, event->type() == QEvent::KeyPress))
            return true;
    }
    return CPageWindow::eventFilter(watched, event);
}

void CTestScreenWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_rcGraph.contains(event->position().toPoint())) {
        const QPoint position = event->position().toPoint();
        WhenDevicesFree([this, position] { OnGraphClick(position); });
    }
    CPageWindow::mousePressEvent(event);
}

// --- commands ------------------------------------------------------------------------------------

int CTestScreenWindow::Ask(const QString &text, int buttonSet, int helpTopic, int icon)
{
    return zv::CMessageService::Show(text, icon, buttonSet, helpTopic);
}

void CTestScreenWindow::OnStartStop()
{
    CTestGraph1 &g = m_Screen;
    // During a test or a cruise (and its start) the button asks the run to stop; it never
    // starts a second one. The phase under way takes the press.
    if (g.m_bRunning || g.m_bStarting) {
        Push(OperatorEvent::kStartStop);
        return;
    }
    CScreenActivePause pause(m_Links.setScreenActive, m_Screen);
    const int t = g.m_nCurrentDirection == 1 ? 1 : 0;
    const bool cruise = g.m_nCruiseMode != 0;
    if (!cruise) {
        g.BuildTargetPressures();
        double largest = 0.0;
        for (int i = 0; i < kMaxTargetPressures && g.m_dTargetPressure[t][i] > 0.001; ++i)
            largest = std::max(largest, std::fabs(g.m_dTargetPressure[t][i]));
        if (largest > g.m_Settings.highPressureLimit) {
            Ask(QStringLiteral("The test can not be started because\nthe maximum Target Test Pressure (%1 Pa)\nis "
                               "greater than the Building High Pressure Limit (%2 Pa).\n\nPlease adjust either of "
                               "these settings\nin the Test Settings screen to correct this condition.")
                    .arg(Fmt("%0.1f", largest), Fmt("%0.1f", g.m_Settings.highPressureLimit)),
                0, zv::kNoHelpTopic, zv::kIconCaution);
            return;
        }
        if (!g.CheckDevicesBeforeStart())
            return;
    }
    TransferData(true);
    // Zonal testing needs a channel for every active zone.
    const bool zonesShort = !cruise && g.m_pPages && g.m_pPages->ZonalPressuresInUse() &&
                            !TestScreenState::ZoneChannelsSufficient(g);
    bool combine = !cruise && g.m_nCompletedTests[t] > 0;
    if (zonesShort && g.m_nCompletedTests[t] == 0) {
        if (Ask(QStringLiteral("Cannot start the test because there are not enough\npressure channels for the "
                               "specified Zonal testing.\n\nDo you wish to deactivate Zonal testing\nand proceed "
                               "with the test?"),
                4, 30, zv::kIconCaution) != zv::kIdYes)
            return;
        SwitchZonalTestingOff();
    } else if (zonesShort) {
        g.SetStatusText(Str::WaitingForOperatorResponse, {});
        if (Ask(QStringLiteral("Cannot start the test because\r\nthere are not enough pressure channels\r\n for the "
                               "existing test data.\r\n\r\nDo you wish to clear the data, deactivate\r\nZonal "
                               "testing, and proceed with the test?"),
                4, 18, zv::kIconCaution) != zv::kIdYes)
            return;
        g.ResetRunState();
        SwitchZonalTestingOff();
        g.m_bShowFitCurves = 0;
        Relabel();
        RedrawGraph();
        combine = false;
    }
    if (combine) {
        g.SetStatusText(Str::WaitingForOperatorResponse, {});
        zv::MessageRequest request;
        request.text = QStringLiteral("Data from more than one test\r\nwill be combined on the graph.");
        request.buttonSet = zv::kButtonSetProceedCancelTest;
        request.helpTopic = 129;
        if (zv::CMessageService::Ask(request).result != zv::kIdYes) {
            g.ShowIdleStatus();
            return;
        }
    }
    if (cruise) {
        g.m_strCruiseCaption = CStringTable::Get(Str::StopCruise);
    } else {
        g.m_strStartCaption = CStringTable::Get(Str::StopTest);
    }
    g.SetStatusText(Str::WaitingForOperatorResponse, {});
    m_bInCommand = 1;
    Enable(cruise ? StartStop : Cruise, false);
    for (int id : {EditEnvData, Clear, Next, NextText, Previous})
        Enable(id, false);
    SetText(StartStop, g.m_strStartCaption);
    SetText(Cruise, g.m_strCruiseCaption);
    // Anything pressed before the start belongs to no run.
    g.OperatorInput().Clear();
    const int started = g.StartTestSequence();
    m_bInCommand = 0;
    if (!started)
        g.UpdateStartCruiseCaptions();
    g.m_nZoneAverageCount = 0;
    if (Method() != QLatin1Char('S'))
        m_pSlider->setFocus(Qt::OtherFocusReason);
    RefreshFromEngine();
    RedrawGraph();
}

void CTestScreenWindow::SwitchZonalTestingOff()
{
    if (m_Links.setZonalTesting)
        m_Links.setZonalTesting(false);
    m_Screen.ZonalPressuresSwitched();
}

void CTestScreenWindow::OnCruise()
{
    CTestGraph1 &g = m_Screen;
    if (g.m_bRunning || g.m_bStarting) {
        if (g.m_nCruiseMode != 0)
            Push(OperatorEvent::kStartStop); // the stop of the cruise
        return;
    }
    {
        CScreenActivePause pause(m_Links.setScreenActive, m_Screen);
        if (!g.CheckDevicesBeforeStart())
            return;
        CCruiseDialog dialog(this);
        dialog.m_nZeroFlow = m_Links.cruiseZeroFlow ? *m_Links.cruiseZeroFlow : -1;
        dialog.m_strCruisePressure = m_Links.cruisePressureText ? *m_Links.cruisePressureText : QString();
        for (;;) {
            g.SetStatusText(Str::WaitingForOperatorResponse, {});
            dialog.TransferData(false);
            const int r = m_Links.runModal ? m_Links.runModal(dialog) : dialog.exec();
            if (r != QDialog::Accepted)
                return;
            g.m_dCruiseTarget = dialog.m_dCruisePressure;
            if (std::fabs(g.m_dCruiseTarget) <= g.m_Settings.highPressureLimit)
                break;
            zv::MessageRequest request;
            request.text = QStringLiteral("WARNING! Your Cruise target pressure\r\nexceeds the maximum allowable "
                                          "building pressure.\r\n\r\nDo you wish to reenter a new Cruise pressure\r\n"
                                          "or to proceed with the entered value. ");
            request.icon = zv::kIconQuestion;
            request.buttonSet = zv::kButtonSetReenterProceed;
            request.helpTopic = 130;
            if (zv::CMessageService::Ask(request).result != zv::kIdRetry)
                break;
        }
        if (m_Links.cruiseZeroFlow)
            *m_Links.cruiseZeroFlow = dialog.m_nZeroFlow;
        if (m_Links.cruisePressureText)
            *m_Links.cruisePressureText = dialog.m_strCruisePressure;
        g.m_nCruiseMode = dialog.m_nZeroFlow == 1 ? 2 : 1;
        g.m_bCrossHairHidden = 1;
        RedrawGraph();
    }
    OnStartStop();
}

void CTestScreenWindow::OnClear()
{
    CTestGraph1 &g = m_Screen;
    if (g.m_bRunning || g.m_bStarting)
        return;
    CScreenActivePause pause(m_Links.setScreenActive, m_Screen);
    if (Ask(QStringLiteral("This will clear all of the Current Test Data.\r\n\r\nDo you wish to clear the Current "
                           "Test Data?"),
            4, 105, zv::kIconCaution) != zv::kIdYes)
        return;
    g.ResetRunState();
    g.m_strSamples.clear();
    const int t = g.m_nCurrentDirection == 1 ? 1 : 0;
    if (m_Links.resetFanRange)
        m_Links.resetFanRange(t);
    g.m_bShowFitCurves = 0;
    Relabel();
    RedrawGraph();
}

void CTestScreenWindow::OnDataTable()
{
    if (m_Links.openDataTable)
        m_Links.openDataTable();
    const int large = m_Screen.m_bLargeMeters;
    m_Screen.m_bLargeMeters = 0;
    Relabel();
    RedrawGraph();
    m_Screen.m_bLargeMeters = large;
}

void CTestScreenWindow::OnDataBoxInfo()
{
    if (m_Links.showDeviceInfo)
        m_Links.showDeviceInfo();
}

void CTestScreenWindow::OnSample()
{
    Push(OperatorEvent::kSample);
}

void CTestScreenWindow::OnPause()
{
    Push(OperatorEvent::kPause);
}

void CTestScreenWindow::OnEditEnvData()
{
    CScreenActivePause pause(m_Links.setScreenActive, m_Screen);
    const int t = m_Screen.m_nCurrentDirection == 1 ? 1 : 0;
    m_Screen.EnterEnvironmentalData(1, 0, t, 0);
    RedrawGraph();
    RefreshDeviceAreas();
}

void CTestScreenWindow::OnNextPrevious(int kind)
{
    if (m_Links.setScreenActive)
        m_Links.setScreenActive(0);
    TransferData(true);
    if (Method() != QLatin1Char('S'))
        m_Screen.SetFanSpeed(0.0);
    Navigate(kind);
}

void CTestScreenWindow::OnRingSelected(int ring)
{
    CTestGraph1 &g = m_Screen;
    const int t = g.m_nCurrentDirection == 1 ? 1 : 0;
    m_nRingSelection = ring;
    if (ring < 0 || ring > CTestGraph1::LargestRing(g.m_Settings.fanCode))
        return;
    if (g.m_bRunning || g.m_bStarting) {
        // The run changes to the ring at its next step.
        Push(OperatorEvent::kRingPicked, ring);
    } else if (ring != g.m_nRing[t]) {
        g.m_nRing[t] = ring;
        g.UpdateFanCalibration(t);
        g.m_bCrossHairHidden = 1;
    }
    RedrawGraph();
    if (Method() != QLatin1Char('S'))
        m_pSlider->setFocus(Qt::OtherFocusReason);
}

void CTestScreenWindow::OnGraphClick(QPoint position)
{
    CTestGraph1 &g = m_Screen;
    if (g.m_bRunning || g.m_bStarting || m_Screen.m_bLargeMeters)
        return;
    std::vector<const LeakageGraphPoint *> hits;
    for (size_t k = 0; k < m_Graph.points.size() && k < m_Painter.m_Markers.size() && hits.size() < 4; ++k) {
        const LeakageGraphPoint &p = m_Graph.points[k];
        if (p.index < 0 || p.direction < 0 || p.direction >= kDirectionCount ||
            g.m_nCompletedTests[p.direction] <= 0 || p.colourIndex < 0 || p.colourIndex >= kMaxTests)
            continue;
        if (g.m_nStationLength[p.direction][p.colourIndex] <= 3)
            continue;
        if (m_Painter.m_Markers[k].adjusted(0, 0, 1, 1).contains(position))
            hits.push_back(&p);
    }
    if (hits.empty())
        return;
    // The markers offered are drawn hollow while the operator chooses.
    if (!m_GraphCache.isNull()) {
        QPainter hollow(&m_GraphCache);
        hollow.setPen(QPen(Qt::black, 1));
        hollow.setBrush(Qt::white);
        for (const LeakageGraphPoint *p : hits) {
            const QRect marker = m_Painter.m_Markers[static_cast<size_t>(p - m_Graph.points.data())];
            if (p->shape == 1)
                hollow.drawEllipse(marker);
            else
                hollow.drawRect(marker.adjusted(0, 0, -1, -1));
        }
        update(m_rcGraph);
    }
    CScreenActivePause pause(m_Links.setScreenActive, m_Screen);
    CDataPointSelected dialog(this);
    dialog.m_ShowHelp = [this](int topic) { ShowHelp(topic); };
    const QChar method = Method();
    for (const LeakageGraphPoint *p : hits) {
        QString caption = TestViewServices::FormatTestCaption(p->direction, p->colourIndex);
        if (method == QLatin1Char('A') || method == QLatin1Char('S'))
            caption += CNumberText::Format("    Target Pressure: %0.1f Pa", g.m_dPointTarget[p->direction][p->index]);
        // The pressure with its sign (negative in depressurisation), less the station's zero flow.
        const int d = p->direction;
        const int s = p->colourIndex;
        const double zeroFlow = 0.5 * (g.m_dZeroFlowAvgPre[d][s] + g.m_dZeroFlowAvgPost[d][s]);
        dialog.AddCandidate(caption, Fmt("%0.1f", g.m_dBuildingPressure[d][p->index] - zeroFlow),
                            Fmt("%0.1f", p->flow),
                            TestViewServices::FormatRingLabel(g.m_nRingCode[p->direction][p->index],
                                                              g.m_Settings.fanCode),
                            m_Links.flowUnitLabel);
    }
    // Beside the point clicked, every time.
    const QPoint click = mapToGlobal(position);
    dialog.m_ptPosition = click + QPoint(20, 20);
    dialog.Prepare();
    const int r = m_Links.runModal ? m_Links.runModal(dialog) : dialog.exec();
    if (r == QDialog::Accepted && dialog.m_bDelete) {
        const LeakageGraphPoint *p = hits[std::clamp(dialog.m_nSelected, 0, static_cast<int>(hits.size()) - 1)];
        zv::MessageRequest request;
        request.text = QStringLiteral("Are you sure?");
        request.icon = zv::kIconQuestion;
        request.buttonSet = zv::kButtonSetYesNo;
        request.sizable = true;
        request.screenX = click.x();
        request.screenY = click.y();
        if (zv::CMessageService::Ask(request).result == zv::kIdYes) {
            g.RecordDeletedPoint(p->direction, p->index); // beyond twelve records it goes without one
            g.DeleteDataPoint(p->direction, p->index);
            if (m_Links.recheckDeviations)
                m_Links.recheckDeviations();
        }
    }
    RedrawGraph();
}
