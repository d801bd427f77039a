#pragma once
// The window of the test screen: the leakage graph (or the large meters), the live
// readings, the buttons of a run, the ring list and the fan slider. It shows the snapshot
// the engine publishes and sends every press and key (its keys: CTestScreenKeys) into the
// engine's queue as a command, which the engine's thread judges once. Until the engine has
// judged it, a start is held as pending (what the start disables is disabled from the press)
// and a ring picked is what the ring list shows; once judged, the screen shows the engine's
// state again. It reads the session's test data for the graph's points (under the run's
// lock, for the moment of the read) and the test settings for what the method shows. The
// window exists only while the page is shown; everything it shows lives in the engine and
// the session.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QTimer>

#include "common/ui/CPageWindow.h"
#include "testrun/CTestScreenState.h"
#include "testrun/ITestRunScreen.h"
#include "testrun/LeakageGraph.h"
#include "testrun/ui/CTestScreenGraph.h"
#include "testrun/ui/CTestScreenZonePanel.h"

class CTestScreenKeys;
class CZelMathFunctions;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSlider;

class CTestScreenWindow : public CPageWindow {
    Q_OBJECT
public:
    enum Id {
        StartStop = 1054, Cruise = 1182, Clear = 1063, Sample = 1473, Pause = 1474, EditEnvData = 2344,
        DataTable = 1253, DataBoxInfo = 1402, Next = 1134, NextText = 1861, Previous = 1135, PreviousText = 1862,
        Help = 1165, RingCombo = 1064, Slider = 1070, FanSpeedLabel = 1276, FanValue = 1071, Direction = 1270,
        FanType = 1059, FlowLabel = 1278, Flow = 1057, FanPressureLabel = 1279, FanPressure = 1056,
        BuildingPressureLabel = 1280, BuildingPressure = 1058, BaselineLabel = 1281, Baseline = 1074,
        CompletedLabel = 1282, Completed = 1061, SamplesLabel = 1283, Samples = 1081, StatusLabel = 1476,
        Status = 1475, SecondsLabel = 1284, Seconds = 1082,
        ZoneValueFirst = 1528, // zones A to F: 1528..1533
        DirectionList = 1269,  // in the direction text's place while no test runs
    };
    // What the window needs of the shell.
    struct Links {
        const CZelMathFunctions *math = nullptr;
        // Runs a dialog modally (tests replace it); returns its result.
        std::function<int(QDialog &)> runModal;
        // Says whether the engine may step the screen; returns what it said before.
        std::function<int(int)> setScreenActive;
        // Has the view's timer check the devices at its next tick.
        std::function<void()> checkDevicesNow;
        // The manual grid of the current direction (modal); its checks before and after.
        std::function<void()> openDataTable;
        std::function<void()> showDeviceInfo;
        // Makes 'P' or 'D' the current test, keeping the other direction's data; false when
        // it already was. Without it the direction is only shown.
        std::function<bool(QChar letter)> setTestMode;
        // The large meters take the graph's place (the view's menu switches them).
        std::function<bool()> largeMeters;
        // The ring list is dropped down (the view's timer waits meanwhile) or closed again.
        std::function<void(bool open)> ringListOpen;
        QString flowUnitLabel;
    };

    CTestScreenWindow(ITestRunScreen &run, Links links, QWidget *parent = nullptr);
    ~CTestScreenWindow() override;

    static constexpr QSize kTemplateSize{640, 440};

    // The window keeps nothing of its own to hand back: its commands went to the engine.
    void TransferData(bool save) override;
    void Relabel() override;
    void Initialise() override;
    void Closing() override;

    // The snapshot the engine published last, shown: texts, captions, buttons, slider, and the
    // graph when what it draws changed. The window's timer calls it.
    void RefreshFromEngine();
    void Show(const TestRunSnapshot &run);
    // Draws the graph anew (after a new point, a ring change, a rescale).
    void RedrawGraph();
    // Paints the screen's graph into an image (the benchmark and the pictures).
    QImage RenderGraph(QSize size);

    // --- commands -----------------------------------------------------------------------------
    void OnStartStop();
    void OnCruise();
    void OnClear();
    void OnDataTable();
    void OnDataBoxInfo();
    void OnSample();
    void OnPause();
    void OnEditEnvData();
    void OnNextPrevious(int kind);
    void OnRingSelected(int ring);
    // The direction list: 0 pressurization, 1 depressurization.
    void OnDirectionSelected(int index);
    // A click on the graph at a point of the window: the markers under it, at most four.
    void OnGraphClick(QPoint position);

    // The run as last shown.
    const TestRunSnapshot &Shown() const { return m_Shown; }
    QRect GraphRect() const { return m_GraphView.Rect(); }
    QChar Method() const;
    const CLeakageGraphPainter &Painter() const { return m_GraphView.Painter(); }
    const LeakageGraph &Graph() const { return m_GraphView.Graph(); }
    bool ShowsFanValue() const { return m_bShowFanValue; }
    const QRect *MeterBoxes() const { return m_GraphView.MeterBoxes(); }
    // Under the status line: the low-battery badge of a gauge.
    QRect BatteryBadgeRect() const;
    // The status line in the status colour, the battery badge and the zones' channel texts are
    // shown only while every device the test needs is connected and not off line.
    bool DeviceAreasLive() const { return m_bDeviceAreasLive; }
    // Where the name and the channel text of zone z (3..8) were last drawn; empty when not.
    QRect ZoneNameRect(int z) const { return m_ZonePanel.NameRect(z); }
    QRect ZoneChannelTextRect(int z) const { return m_ZonePanel.ChannelTextRect(z); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    // The controls, built row by row in the template's pixels.
    QPushButton *AddButton(int id, const QRect &rect, void (CTestScreenWindow::*handler)());
    QLabel *AddLabel(int id, const QRect &rect, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    QLabel *AddValue(int id, const QRect &rect);
    void BuildLiveValues();
    void BuildRingAndFanControls();
    void BuildNavigation();
    void BuildRunButtons();
    void BuildStatusLine();
    void BuildZoneValues();
    // The screen's keys, and the ring list's popup as it opens and closes.
    void WatchControls();
    // The controls of the method, the direction, the zones and the fan's rings; the layout
    // follows when any of them changes.
    void Relayout();
    QString LayoutSignature(const TestRunSnapshot &run) const;
    void FillRingCombo();
    // The ring list and the fan slider rest while a point is collected.
    void EnableFanControls(bool ringList, bool slider);
    void ShowButtons(const TestRunSnapshot &run);
    void ShowRingAndSlider(const TestRunSnapshot &run);
    // The list while idle, the text during a run, both showing the current direction.
    void ShowDirection();
    // The live readings' texts, the large meters and the cross-hair.
    void ShowLiveReading();
    void ShowDeviceAreas();
    void GraphLayout();
    bool ZonePanelShown() const;
    // The zones from A on that are active in the current direction.
    int ZonesInUse() const;
    bool LargeMeters() const { return m_Links.largeMeters && m_Links.largeMeters(); }
    // F: the fan's value shown or hidden, and the fitted curves of a direction tested drawn.
    void OnFanValueKey();
    // Sends what was pressed; a ring picked is held as pending here until the engine has
    // judged it (a start, by the run: StartPending).
    void Send(OperatorEvent::Kind kind, int value = 0, int detail = 0);
    // Forgets the presses the run says it has judged.
    void DropJudged(const TestRunSnapshot &run);
    // A Start Test (or Cruise) pressed on the idle screen that the run shown has not answered.
    bool StartPending(OperatorEvent::Kind kind) const;
    bool StartPending() const;
    void SetText(int id, const QString &text);
    void Enable(int id, bool enable);
    void PaintBatteryBadge(QPainter &painter);
    QString GraphSignature() const;

    ITestRunScreen &m_Run;
    Links m_Links;
    TestRunSnapshot m_Shown;
    CTestScreenGraph m_GraphView;
    CTestScreenZonePanel m_ZonePanel;
    QString m_strGraphSignature;
    QString m_strLayoutSignature;
    QTimer m_RefreshTimer;
    bool m_bShowFanValue = false;
    int m_nRingSelection = 0;
    QChar m_chRingListFan; // the fan whose rings the ring list holds
    // The rings picked that the engine has not judged yet: the list shows the last meanwhile.
    struct PendingRing {
        unsigned seq;
        int ring;
    };
    std::vector<PendingRing> m_PendingRings;
    bool m_bClosed = false; // the page was left
    QComboBox *m_pRingCombo = nullptr;
    QComboBox *m_pDirectionList = nullptr;
    QSlider *m_pSlider = nullptr;
    QObject *m_pRingPopup = nullptr;
    std::unique_ptr<CTestScreenKeys> m_pKeys;
    bool m_bDeviceAreasLive = false;
};
