#include "testrun/ui/CTestScreenWindow.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include "calc/CZelMathFunctions.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestViewServices.h"
#include "testrun/ui/CDataPointSelected.h"
#include "testrun/ui/CTestScreenKeys.h"
#include "common/CNumberText.h"

namespace {

constexpr int kRefreshMs = 100;
// The zone panel above the graph, in the template's pixels: three cells from the left edge to
// the column of the live values.
constexpr int kZoneCellLeft = 8;
constexpr int kZoneCellWidth = 125;
constexpr zv::HelpTopic kHelpAutomatic = zv::kHelpAutomaticTest;
constexpr zv::HelpTopic kHelpManual = zv::kHelpManualTest;

QString Fmt(const char *format, double value)
{
    return CNumberText::Format(format, value).trimmed();
}

// Holds the screen's stepping for the life of a command, so that the view's timer does not
// step the screen from inside it, and sets it again on every way out while the screen is
// still open (a command may have led to another page).
class CScreenActivePause {
public:
    CScreenActivePause(const std::function<int(int)> &set, const bool &closed) : m_Set(set), m_Closed(closed)
    {
        if (m_Set)
            m_Set(0);
    }
    ~CScreenActivePause()
    {
        if (m_Set)
            m_Set(m_Closed ? 0 : 1);
    }

private:
    const std::function<int(int)> &m_Set;
    const bool &m_Closed;
};

} // namespace

CTestScreenWindow::CTestScreenWindow(ITestRunScreen &run, Links links, QWidget *parent)
    : CPageWindow(PageCode::TestGraph, kTemplateSize, parent), m_Run(run), m_Links(std::move(links)),
      m_Shown(run.Snapshot())
{
    m_bEscLeaves = false;
    // A click on the graph, a label or a disabled button leaves the keyboard with the screen,
    // not with the view behind it.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    Build();
    m_RefreshTimer.setInterval(kRefreshMs);
    connect(&m_RefreshTimer, &QTimer::timeout, this, &CTestScreenWindow::RefreshFromEngine);
    m_RefreshTimer.start();
}

CTestScreenWindow::~CTestScreenWindow() = default;

QChar CTestScreenWindow::Method() const
{
    const ITestPages *pages = m_Run.Pages();
    return pages ? pages->TestMethodLetter(m_Shown.direction) : QLatin1Char('A');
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
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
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
        OnDirectionSelected(index);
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
    connect(m_pSlider, &QSlider::sliderPressed, this, [this] { Send(OperatorEvent::kSliderDown); });
    connect(m_pSlider, &QSlider::sliderReleased, this, [this] { Send(OperatorEvent::kSliderUp); });
    connect(m_pSlider, &QSlider::sliderMoved, this, [this](int v) { Send(OperatorEvent::kSliderMoved, v); });
}

// Previous and Next with the pages they lead to.
void CTestScreenWindow::BuildNavigation()
{
    AddButton(Previous, QRect(392, 304, 70, 22), nullptr);
    AddLabel(PreviousText, QRect(466, 304, 164, 22));
    AddButton(Next, QRect(392, 330, 70, 22), nullptr);
    AddLabel(NextText, QRect(466, 330, 164, 22));
    connect(static_cast<QPushButton *>(Control(Previous)), &QPushButton::clicked, this,
            [this] { OnNextPrevious(NavKind::Previous); });
    connect(static_cast<QPushButton *>(Control(Next)), &QPushButton::clicked, this,
            [this] { OnNextPrevious(NavKind::Next); });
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
    for (int z = 0; z < kZoneCount; ++z) {
        // Two rows of three cells across the panel, each value at its cell's right with the
        // zone's name and channel to its left.
        auto *zone = AddValue(ZoneValueFirst + z, QRect(kZoneCellLeft + kZoneCellWidth * (z % 3 + 1) - 44,
                                                        z < 3 ? 34 : 62, 40, 18));
        zone->hide();
    }
}

// The ring list's popup, the window itself and every widget inside it are watched: the
// screen's keys reach it wherever the focus sits.
void CTestScreenWindow::WatchControls()
{
    m_pRingPopup = m_pRingCombo->view()->window();
    m_pRingPopup->installEventFilter(this);
    CTestScreenKeys::Actions actions;
    actions.takesKeys = [this] { return Method() != QLatin1Char('M'); };
    actions.fanCode = [this] { return m_Shown.fanCode; };
    actions.send = [this](OperatorEvent::Kind kind, int value) { Send(kind, value); };
    actions.pickRing = [this](int ring) { OnRingSelected(ring); };
    actions.fanValueKey = [this] { OnFanValueKey(); };
    m_pKeys = std::make_unique<CTestScreenKeys>(*this, *m_pRingCombo, *m_pDirectionList, std::move(actions));
}

void CTestScreenWindow::FillRingCombo()
{
    const QChar fan = m_Shown.fanCode;
    QSignalBlocker block(m_pRingCombo);
    m_pRingCombo->clear();
    for (int ring = 0; ring <= TestScreenState::LargestRing(fan); ++ring)
        m_pRingCombo->addItem(ring == 0 ? CTestDataModel::GetRingLabel(0, fan)
                                        : TestViewServices::FormatRingLabel(ring, fan));
    m_chRingListFan = fan;
    const int t = m_Shown.direction;
    m_nRingSelection = std::clamp(m_Shown.ring[t], 0, m_pRingCombo->count() - 1);
    m_pRingCombo->setCurrentIndex(m_nRingSelection);
}

void CTestScreenWindow::EnableFanControls(bool ringList, bool slider)
{
    if (!m_pRingCombo || !m_pSlider)
        return;
    if (ringList == m_pRingCombo->isEnabled() && slider == m_pSlider->isEnabled())
        return;
    m_pSlider->setEnabled(slider);
    m_pRingCombo->setEnabled(ringList);
    QWidget *focus = slider ? static_cast<QWidget *>(m_pSlider) : Control(StartStop);
    if (focus && focus->isEnabled() && isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

void CTestScreenWindow::TransferData(bool save)
{
    // The slider's command, the ring and the run live in the engine: nothing to keep here.
    if (!save)
        RefreshFromEngine();
}

void CTestScreenWindow::Relabel()
{
    m_Shown = m_Run.Snapshot();
    Relayout();
    Show(m_Shown);
}

QString CTestScreenWindow::LayoutSignature(const TestRunSnapshot &run) const
{
    const ITestPages *pages = m_Run.Pages();
    const int t = run.direction;
    QString s = QStringLiteral("%1%2%3").arg(t).arg(Method()).arg(pages ? pages->TestModeLetter(t) : QLatin1Char('P'));
    s += ZonePanelShown() ? QLatin1Char('Z') : QLatin1Char('-');
    for (int z = kFirstZone; z <= kLastZone; ++z)
        s += pages && pages->ZoneActive(t, z) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

void CTestScreenWindow::Relayout()
{
    const QChar method = Method();
    const bool automatic = method == QLatin1Char('A') || method == QLatin1Char('S');
    const int t = m_Shown.direction;
    const ITestPages *pages = m_Run.Pages();
    m_strLayoutSignature = LayoutSignature(m_Shown);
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
    SetCaption(Direction, TestScreenState::DirectionText(pages ? pages->TestModeLetter(t) : QLatin1Char('P')));
    SetCaption(FanType, TestScreenState::FanTypeText(m_Shown.fanCode));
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
    const int zones = ZonePanelShown() ? ZonesInUse() : 0;
    for (int z = 0; z < 6; ++z)
        Control(ZoneValueFirst + z)->setVisible(z < zones);
    // The semi-automatic method leaves the fan to the operator's hand (the slider follows what
    // the run offers: ShowRingAndSlider).
    const bool semi = method == QLatin1Char('S');
    Control(FanSpeedLabel)->setEnabled(!semi);
    Control(FanValue)->setEnabled(!semi);
    FillRingCombo();
    GraphLayout();
}

void CTestScreenWindow::Initialise()
{
    m_Shown = m_Run.Snapshot();
    ShowRingAndSlider(m_Shown);
    m_pSlider->setValue(static_cast<int>(m_Shown.sliderCommand));
    m_GraphView.MarkDirty();
    RefreshFromEngine();
    // The fan's slider has the keyboard; where the method has no slider, the screen itself.
    if (Method() != QLatin1Char('M') && Method() != QLatin1Char('S'))
        m_pSlider->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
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
    m_bClosed = true;
    if (m_Links.ringListOpen)
        m_Links.ringListOpen(false);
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

void CTestScreenWindow::RefreshFromEngine()
{
    Show(m_Run.Snapshot());
}

void CTestScreenWindow::Show(const TestRunSnapshot &run)
{
    m_Shown = run;
    DropJudged(run);
    if (LayoutSignature(m_Shown) != m_strLayoutSignature)
        Relayout(); // another method, direction or zones
    SetText(StartStop, TestScreenTexts::Caption(m_Shown.startCaptionId));
    SetText(Cruise, TestScreenTexts::Caption(m_Shown.cruiseCaptionId));
    SetText(Status, TestScreenTexts::Status(m_Shown.status));
    SetText(Completed, QString::number(m_Shown.completedTests[0] + m_Shown.completedTests[1]));
    ShowButtons(m_Shown);
    ShowRingAndSlider(m_Shown);
    ShowDirection();
    ShowDeviceAreas();
    ShowLiveReading();
    const QString signature = GraphSignature();
    if (signature != m_strGraphSignature) {
        m_strGraphSignature = signature;
        RedrawGraph();
    }
}

void CTestScreenWindow::ShowButtons(const TestRunSnapshot &run)
{
    const QChar method = Method();
    const bool automatic = method == QLatin1Char('A') || method == QLatin1Char('S');
    TestScreenButtons b = run.buttons;
    // From the press of a start until the engine answers it the screen is the run's: what the
    // start disables is disabled at once, and no page is left with a run starting behind it.
    if (StartPending()) {
        b.clear = b.editEnvironment = b.next = b.previous = false;
        b.sample = b.pause = false;
        if (StartPending(OperatorEvent::kStartStop))
            b.cruise = false;
        if (StartPending(OperatorEvent::kCruise))
            b.start = false;
    }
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

void CTestScreenWindow::ShowRingAndSlider(const TestRunSnapshot &run)
{
    const int t = run.direction;
    // The list and the slider are enabled where the run takes their presses (a ring picked
    // inside a point would mix two rings' flows in it: picks land between points).
    EnableFanControls(run.ringListOffered, run.sliderOffered);
    const bool listOpen = m_pRingCombo && m_pRingCombo->view()->isVisible();
    if (m_pRingCombo && !listOpen && m_chRingListFan != run.fanCode)
        FillRingCombo(); // another fan chosen on the equipment page
    // The list shows the last pick the engine has not judged yet, else the engine's ring: a
    // pick it refused goes back to the ring the run has.
    int ring = run.ring[t];
    if (!m_PendingRings.empty())
        ring = m_PendingRings.back().ring;
    if (m_pRingCombo && !listOpen && ring >= 0 && ring < m_pRingCombo->count() &&
        m_pRingCombo->currentIndex() != ring) {
        QSignalBlocker block(m_pRingCombo);
        m_pRingCombo->setCurrentIndex(ring);
        m_nRingSelection = ring;
    }
    if (!m_pSlider || m_pSlider->isSliderDown())
        return;
    // The slider runs from 0 to the full scale of the device in slot 0, as the engine last set
    // it, or as now known before the engine's first look at the devices: once a gauge is
    // known, its right end is the gauge's full scale, on the first screen after start too.
    const int maximum = static_cast<int>(run.sliderMax);
    if (m_pSlider->maximum() != maximum) {
        const QSignalBlocker block(m_pSlider);
        m_pSlider->setRange(0, maximum);
    }
    // The slider shows the command the fan has (the run's own adjustment included).
    const bool running = run.graph.runningDirection >= 0;
    const int command = static_cast<int>(running ? run.fanCommand : run.sliderCommand);
    if (m_pSlider->value() != command) {
        QSignalBlocker block(m_pSlider);
        m_pSlider->setValue(command);
    }
}

void CTestScreenWindow::ShowLiveReading()
{
    const TestRunSnapshot &run = m_Shown;
    SetText(Flow, TestScreenTexts::Flow(run));
    SetText(FanPressure, TestScreenTexts::Pressure(run.live.fanPressure));
    SetText(BuildingPressure, TestScreenTexts::Pressure(run.live.buildingPressure));
    SetText(Baseline, TestScreenTexts::Pressure(run.live.baseline));
    SetText(Samples, TestScreenTexts::Count(run.live.samples));
    SetText(Seconds, TestScreenTexts::Count(run.live.seconds));
    const bool seconds = run.live.seconds.has_value() && Method() != QLatin1Char('M');
    if (Control(Seconds)->isVisibleTo(this) != seconds) {
        Control(Seconds)->setVisible(seconds);
        Control(SecondsLabel)->setVisible(seconds);
    }
    SetText(FanValue, QString::number(static_cast<int>(run.fanCommand)));
    if (ZonePanelShown())
        for (int z = 0; z < ZonesInUse(); ++z)
            SetText(ZoneValueFirst + z, TestScreenTexts::ZoneValue(run, kFirstZone + z));
    update(m_GraphView.FollowReading(run, LargeMeters()));
}

QString CTestScreenWindow::GraphSignature() const
{
    const TestRunSnapshot &run = m_Shown;
    const CRunDataLock::Guard held(m_Run.DataLock());
    const CTestDataModel &data = m_Run.TestData();
    QString s;
    for (int t = 0; t < kDirectionCount; ++t)
        s += QStringLiteral("%1,%2,%3,%4,%5,%6,%7;")
                 .arg(run.pointCount[t])
                 .arg(run.completedTests[t])
                 .arg(run.ring[t])
                 .arg(data.m_dTestN[t])
                 .arg(data.m_dTargetPressure[t][0])
                 .arg(run.graph.keptFlowMin[t])
                 .arg(run.graph.keptFlowMax[t]);
    s += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
             .arg(run.direction)
             .arg(run.graph.runningDirection)
             .arg(run.step > 0)
             .arg(run.graph.showFitCurves)
             .arg(run.cruiseMode)
             .arg(run.graph.cruiseTarget)
             .arg(LargeMeters())
             .arg(run.batteryBadgeSlot)
             .arg(run.revision);
    return s;
}

void CTestScreenWindow::ShowDirection()
{
    const ITestPages *pages = m_Run.Pages();
    const QChar letter = pages ? pages->TestModeLetter(m_Shown.direction) : QLatin1Char('P');
    const bool list = m_Links.setTestMode && !m_Shown.Busy() && !StartPending();
    const int index = letter == QLatin1Char('P') ? 0 : 1;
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
    if (!m_Links.setTestMode || m_Run.Snapshot().Busy() || StartPending())
        return;
    bool switched = false;
    {
        CScreenActivePause pause(m_Links.setScreenActive, m_bClosed);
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
    m_GraphView.MarkDirty();
    update();
}

bool CTestScreenWindow::ZonePanelShown() const
{
    const QChar method = Method();
    const ITestPages *pages = m_Run.Pages();
    return pages && pages->ZonalPressuresInUse() && (method == QLatin1Char('A') || method == QLatin1Char('S'));
}

int CTestScreenWindow::ZonesInUse() const
{
    const ITestPages *pages = m_Run.Pages();
    int zones = 0;
    while (pages && zones < kZoneCount && pages->ZoneActive(m_Shown.direction, kFirstZone + zones))
        ++zones;
    return zones;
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
    m_GraphView.SetRect(graph);
}

void CTestScreenWindow::resizeEvent(QResizeEvent *event)
{
    CPageWindow::resizeEvent(event);
    GraphLayout();
    update();
}

// --- painting ----------------------------------------------------------------------------------

void CTestScreenWindow::paintEvent(QPaintEvent *event)
{
    CPageWindow::paintEvent(event);
    if (GraphRect().isEmpty())
        return;
    QPainter painter(this);
    const bool automatic = Method() == QLatin1Char('A') || Method() == QLatin1Char('S');
    if (LargeMeters() && automatic) {
        m_GraphView.PaintLargeMeters(painter, m_Shown, m_Links.flowUnitLabel);
    } else if (const CRunDataLock::Guard held(m_Run.DataLock());
               m_GraphView.Paint(painter, event->rect(), size(), devicePixelRatioF(), m_Shown, LargeMeters(),
                                 m_Run.TestData(), m_Links.flowUnitLabel, m_Links.math)) {
        // One direction tested and its axes in use: its curve is drawn from now on.
        Send(OperatorEvent::kShowFitCurves);
    }
    if (ZonePanelShown()) {
        std::array<const QWidget *, 6> values{};
        for (int z = 0; z < 6; ++z)
            values[z] = Control(ZoneValueFirst + z);
        m_ZonePanel.Paint(painter, values, ZonesInUse(), m_Shown, m_bDeviceAreasLive, GraphRect().top());
    }
    PaintBatteryBadge(painter);
}

void CTestScreenWindow::ShowDeviceAreas()
{
    const bool live = m_Shown.devicesLive && Method() != QLatin1Char('M');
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
    const int slot = m_Shown.batteryBadgeSlot;
    if (slot < 0 || Method() == QLatin1Char('M') || !m_bDeviceAreasLive)
        return; // the badge area keeps the window's colour
    const QRect badge = BatteryBadgeRect();
    painter.save();
    painter.fillRect(badge, QColor(255, 228, 0));
    painter.setPen(Qt::black);
    painter.setFont(Control(Status)->font());
    painter.drawText(badge, Qt::AlignCenter, TestScreenTexts::BatteryBadge(slot));
    painter.restore();
}

QImage CTestScreenWindow::RenderGraph(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect rect(static_cast<int>(0.14 * size.width()), static_cast<int>(0.05 * size.height()),
                     static_cast<int>(0.44 * size.width()), static_cast<int>(0.69 * size.height()));
    const CRunDataLock::Guard held(m_Run.DataLock());
    m_GraphView.Draw(painter, rect, m_Shown, m_Run.TestData(), m_Links.flowUnitLabel, m_Links.math);
    return image;
}

// --- operator input ------------------------------------------------------------------------------

void CTestScreenWindow::Send(OperatorEvent::Kind kind, int value, int detail)
{
    // What was pressed, against the run this window shows; the engine decides what it means.
    const OperatorEvent press = PressOn(m_Shown, kind, value, detail);
    const unsigned seq = m_Run.Send(press);
    const bool start = (kind == OperatorEvent::kStartStop || kind == OperatorEvent::kCruise) && !press.duringRun;
    if (seq == 0)
        return;
    if (kind == OperatorEvent::kRingPicked)
        m_PendingRings.push_back({seq, value});
    // The run holds a start as pending (ITestRunScreen::StartPending), for the view's menus too.
    if (start) {
        ShowButtons(m_Shown);
        ShowDirection();
    }
}

void CTestScreenWindow::DropJudged(const TestRunSnapshot &run)
{
    std::erase_if(m_PendingRings, [&run](const PendingRing &pick) { return pick.seq <= run.judgedSeq; });
}

bool CTestScreenWindow::StartPending(OperatorEvent::Kind kind) const
{
    return m_Run.StartPending(m_Shown, kind);
}

bool CTestScreenWindow::StartPending() const
{
    return m_Run.StartPending(m_Shown);
}

bool CTestScreenWindow::eventFilter(QObject *watched, QEvent *event)
{
    // While the ring list is dropped down the view's timer leaves the screen alone.
    if (m_pRingPopup && watched == m_pRingPopup && m_Links.ringListOpen &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_Links.ringListOpen(event->type() == QEvent::Show);
    return CPageWindow::eventFilter(watched, event);
}

void CTestScreenWindow::OnFanValueKey()
{
    m_bShowFanValue = !m_bShowFanValue;
    Control(FanValue)->setVisible(m_bShowFanValue);
    Send(OperatorEvent::kShowFitCurves, OperatorEvent::kByKey);
    RedrawGraph();
}

void CTestScreenWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && GraphRect().contains(event->position().toPoint())) {
        const QPoint position = event->position().toPoint();
        OnGraphClick(position);
    }
    CPageWindow::mousePressEvent(event);
}

// --- commands ------------------------------------------------------------------------------------

void CTestScreenWindow::OnStartStop()
{
    // A start from the idle screen, the stop of the run under way: the engine tells which from
    // the run the press was given against, so a Stop Test given as the run ends starts nothing.
    Send(OperatorEvent::kStartStop);
    if (!m_Shown.Busy() && Method() != QLatin1Char('S'))
        m_pSlider->setFocus(Qt::OtherFocusReason);
}

void CTestScreenWindow::OnCruise()
{
    Send(OperatorEvent::kCruise);
}

void CTestScreenWindow::OnClear()
{
    Send(OperatorEvent::kClear);
}

void CTestScreenWindow::OnDataTable()
{
    if (m_Links.openDataTable)
        m_Links.openDataTable();
    Relabel();
    RedrawGraph();
}

void CTestScreenWindow::OnDataBoxInfo()
{
    if (m_Links.showDeviceInfo)
        m_Links.showDeviceInfo();
}

void CTestScreenWindow::OnSample()
{
    Send(OperatorEvent::kSample);
}

void CTestScreenWindow::OnPause()
{
    Send(OperatorEvent::kPause);
}

void CTestScreenWindow::OnEditEnvData()
{
    Send(OperatorEvent::kEditEnvironment);
}

void CTestScreenWindow::OnNextPrevious(int kind)
{
    // The screen is never left while a start or a run is under way.
    if (StartPending() || m_Run.Snapshot().Busy())
        return;
    if (m_Links.setScreenActive)
        m_Links.setScreenActive(0);
    // The semi-automatic method leaves the fan to the operator's hand.
    if (Method() != QLatin1Char('S'))
        Send(OperatorEvent::kFanStop);
    Navigate(kind);
}

void CTestScreenWindow::OnRingSelected(int ring)
{
    m_nRingSelection = ring;
    if (ring < 0)
        return; // nothing picked
    // Taken at once between runs; a run changes to the ring at its next step.
    Send(OperatorEvent::kRingPicked, ring);
    RedrawGraph();
    if (Method() != QLatin1Char('S'))
        m_pSlider->setFocus(Qt::OtherFocusReason);
}

void CTestScreenWindow::OnGraphClick(QPoint position)
{
    if (m_Run.Snapshot().Busy() || StartPending() || LargeMeters())
        return;
    CDataPointSelected dialog(this);
    std::vector<const LeakageGraphPoint *> hits;
    {
        // The test data is read under the run's lock, which is let go before the dialog opens.
        const CRunDataLock::Guard held(m_Run.DataLock());
        const CTestDataModel &data = m_Run.TestData();
        hits = m_GraphView.MarkersAt(position, data);
        const QChar method = Method();
        for (const LeakageGraphPoint *p : hits) {
            QString caption = TestViewServices::FormatTestCaption(p->direction, p->colourIndex);
            if (method == QLatin1Char('A') || method == QLatin1Char('S'))
                caption += CNumberText::Format("    Target Pressure: %0.1f Pa",
                                               data.m_dPointTarget[p->direction][p->index]);
            // The pressure with its sign (negative in depressurisation), less the station's zero flow.
            const int d = p->direction;
            const int s = p->colourIndex;
            const double zeroFlow = 0.5 * (data.m_dZeroFlowAvgPre[d][s] + data.m_dZeroFlowAvgPost[d][s]);
            dialog.AddCandidate(caption, Fmt("%0.1f", data.m_dBuildingPressure[d][p->index] - zeroFlow),
                                Fmt("%0.1f", p->flow),
                                TestViewServices::FormatRingLabel(data.m_nRingCode[p->direction][p->index],
                                                                  m_Shown.fanCode),
                                m_Links.flowUnitLabel);
        }
    }
    if (hits.empty())
        return;
    // The markers offered are drawn hollow while the operator chooses.
    m_GraphView.DrawHollow(hits);
    update(GraphRect());
    CScreenActivePause pause(m_Links.setScreenActive, m_bClosed);
    dialog.m_ShowHelp = [this](zv::HelpTopic topic) { ShowHelp(topic); };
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
        if (zv::CMessageService::Ask(request).result == zv::kIdYes)
            Send(OperatorEvent::kDeletePoint, p->index, p->direction);
    }
    RedrawGraph();
}
