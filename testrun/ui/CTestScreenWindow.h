#pragma once
// The window of the test screen: the leakage graph (or the large meters), the live
// readings, the buttons of a run, the ring list and the fan slider. It only shows the
// screen object's state and hands the operator's input on: during a run every press and
// key goes into the engine's operator-input queue, which the run's step reads at its fixed
// points; while idle the fan keys and the slider are applied at once. The window exists
// only while the page is shown; everything it shows lives in CTestGraph1.
#include <functional>
#include <vector>

#include <QPixmap>
#include <QTimer>

#include "common/ui/CPageWindow.h"
#include "testrun/CLeakageGraph.h"
#include "testrun/CTestScreenState.h"
#include "testrun/ui/CLargeDigitalMeter.h"
#include "testrun/ui/CLeakageGraphPainter.h"

class CCommandGate;
class CTestGraph1;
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
        // Sets g_TestScreenActive and returns the value it had.
        std::function<int(int)> setScreenActive;
        // Has the view's timer check the devices at its next tick.
        std::function<void()> checkDevicesNow;
        // The manual grid of the current direction (modal); its checks before and after.
        std::function<void()> openDataTable;
        std::function<void()> showDeviceInfo;
        // The flow axis and the coefficients of the fan and its current ring (after Clear).
        std::function<void(int t)> resetFanRange;
        // The deviations of every completed test evaluated again (after a deletion).
        std::function<void()> recheckDeviations;
        // Switches zonal testing on the test settings (off when a start finds too few channels).
        std::function<void(bool on)> setZonalTesting;
        // Makes 'P' or 'D' the current test, keeping the other direction's data; false when
        // it already was. Without it the direction is only shown.
        std::function<bool(QChar letter)> setTestMode;
        QString flowUnitLabel;
        // Holds the commands back while the screen waits for its devices; without it they
        // run at once.
        CCommandGate *commandGate = nullptr;
        // The cruise choice and pressure text the view remembers from the last cruise.
        int *cruiseZeroFlow = nullptr;
        QString *cruisePressureText = nullptr;
    };

    CTestScreenWindow(CTestGraph1 &screen, Links links, QWidget *parent = nullptr);
    ~CTestScreenWindow() override;

    static constexpr QSize kTemplateSize{640, 440};

    void TransferData(bool save) override;
    void Relabel() override;
    void Initialise() override;
    void Closing() override;

    // Everything shown from the screen object again: texts, captions, buttons, slider, and
    // the graph when what it draws changed. The window's timer calls it.
    void RefreshFromEngine();
    void FollowSliderRange();
    // The work of one live reading: the value texts, the large meters and the cross-hair.
    void ShowLiveReading();
    // Draws the graph anew (after a new point, a ring change, a rescale).
    void RedrawGraph();
    // Paints the screen into an image (the benchmark and the pictures).
    QImage RenderGraph(QSize size);

    // --- commands -----------------------------------------------------------------------------
    void OnStartStop();
    // The operator let zonal testing go so that the test can start.
    void SwitchZonalTestingOff();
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

    // The run as last shown (the snapshot of the last refresh).
    const TestRunSnapshot &Shown() const { return m_Shown; }
    QRect GraphRect() const { return m_rcGraph; }
    QChar Method() const;
    const CLeakageGraphPainter &Painter() const { return m_Painter; }
    const LeakageGraph &Graph() const { return m_Graph; }
    bool ShowsFanValue() const { return m_bShowFanValue != 0; }
    const QRect *MeterBoxes() const { return m_rcMeter; }
    // Under the status line: the low-battery badge of a gauge.
    QRect BatteryBadgeRect() const;
    // The status line in the status colour, the battery badge and the zones' channel texts are
    // shown only while every device the test needs is connected and not off line.
    bool DeviceAreasLive() const { return m_bDeviceAreasLive; }
    void RefreshDeviceAreas();
    // Where the name and the channel text of zone z (3..8) were last drawn; empty when not.
    QRect ZoneNameRect(int z) const { return z >= 3 && z <= 8 ? m_rcZoneName[z - 3] : QRect(); }
    QRect ZoneChannelTextRect(int z) const { return z >= 3 && z <= 8 ? m_rcZoneChannelText[z - 3] : QRect(); }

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
    // Runs a command at once, or through the shell's gate once the screen no longer waits
    // for its devices.
    void WhenDevicesFree(std::function<void()> command);
    void BuildLiveValues();
    void BuildRingAndFanControls();
    void BuildNavigation();
    void BuildRunButtons();
    void BuildStatusLine();
    void BuildZoneValues();
    void WatchControls();
    void FillRingCombo();
    // The ring list and the fan slider rest while a point is collected.
    void EnableFanControls(bool enable);
    // The list while idle, the text during a run, both showing the current direction.
    void ShowDirection();
    void GraphLayout();
    bool ZonePanelShown() const;
    bool HandleKey(QKeyEvent *key, bool press);
    // Handles the queued input that only matters while idle (fan keys, slider) and drops the
    // rest, so that nothing stale reaches the next run.
    void DrainIdleInput();
    void Push(int kind, int value = 0);
    void SetText(int id, const QString &text);
    void Enable(int id, bool enable);
    void PaintGraph(QPainter &painter);
    void PaintLargeMeters(QPainter &painter);
    void PaintZonePanel(QPainter &painter);
    void PaintCrossHair(QPainter &painter);
    void PaintBatteryBadge(QPainter &painter);
    // Where the cross-hair of the latest reading goes; empty when none is shown.
    QRect CrossHairRect() const;
    void PlotLiveSamples();
    QString GraphSignature() const;
    int Ask(const QString &text, int buttonSet, int helpTopic, int icon);

    CTestGraph1 &m_Screen;
    Links m_Links;
    TestRunSnapshot m_Shown;
    CLeakageGraphPainter m_Painter;
    LeakageGraph m_Graph;
    CLargeDigitalMeter m_LargeMeter;
    QRect m_rcGraph;
    QRect m_rcMeter[3];
    QRect m_rcCrossHair; // where the cross-hair was painted last
    QPixmap m_GraphCache;
    QString m_strGraphSignature;
    bool m_bGraphDirty = true;
    QTimer m_RefreshTimer;
    int m_bShowFanValue = 0;
    int m_nRingSelection = 0;
    QChar m_chRingListFan; // the fan whose rings the ring list holds
    int m_nShownRing = -1;  // the engine's ring the list last followed
    bool m_bFanControlsEnabled = true;
    size_t m_nSamplesPlotted = 0; // readings of the point being collected already drawn
    int m_bInCommand = 0;
    QComboBox *m_pRingCombo = nullptr;
    QComboBox *m_pDirectionList = nullptr;
    int m_nPendingDirection = -1; // the list's choice waiting for the devices, -1 none
    QSlider *m_pSlider = nullptr;
    QObject *m_pRingPopup = nullptr;
    bool m_bDeviceAreasLive = false;
    QRect m_rcZoneName[6];
    QRect m_rcZoneChannelText[6];
};
