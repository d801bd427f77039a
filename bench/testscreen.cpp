// The test screen: painting the leakage graph of a full two-direction test (32 stations and
// 128 readings in each direction) into an image, graph_paint_ms; and the screen's work for
// one live reading (its texts, the window's values and the cross-hair over the kept graph),
// reading_ui_us.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QApplication>
#include <QWidget>

#include "bench/BenchSessions.h"
#include "bench/BenchStats.h"
#include "calc/CZelMathFunctions.h"
#include "testrun/CTestSession.h"
#include "testrun/ui/CTestScreenWindow.h"

namespace {

using bench::FillDirection;

// The run as the window is given it: the engine's, made whole now, with the fitted curves
// shown and the cross-hair where the bench puts it.
class CBenchRun : public ITestRunScreen {
public:
    explicit CBenchRun(CTestGraph1 &graph) : m_Graph(graph) {}
    TestRunSnapshot Snapshot() const override
    {
        const CRunDataLock::Guard held(m_Graph.DataLock());
        TestRunSnapshot run = m_Graph.Snapshot();
        run.graph.showFitCurves = true;
        run.crossHairShown = crossHairShown;
        run.crossHairPressure = crossHairPressure;
        run.crossHairFlow = crossHairFlow;
        run.live = live;
        return run;
    }
    unsigned Send(const OperatorEvent &command) override { return m_Graph.Send(command); }
    unsigned LastStartSent(OperatorEvent::Kind kind) const override { return m_Graph.LastStartSent(kind); }
    const CTestDataModel &TestData() const override { return m_Graph.TestData(); }
    const ITestPages *Pages() const override { return m_Graph.Pages(); }
    CRunDataLock &DataLock() override { return m_Graph.DataLock(); }

    bool crossHairShown = false;
    double crossHairPressure = 0.0;
    double crossHairFlow = 0.0;
    LiveReadings live; // the reading the engine published last

private:
    CTestGraph1 &m_Graph;
};

struct Screen {
    Screen()
    {
        s.pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        s.pages.m_TestSettings.m_chTestMode[1] = QLatin1Char('D');
        s.pages.m_TestSettings.m_chTestMethod[0] = s.pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('A');
        FillDirection(s, 0);
        FillDirection(s, 1);
        for (int d = 0; d < 2; ++d) {
            s.graph.m_dTestN[d] = 0.64;
            s.graph.m_dTestC[d] = 120.0;
        }
        CTestScreenWindow::Links links;
        links.math = &math;
        links.flowUnitLabel = QStringLiteral("m³/h");
        area.resize(1366, 620);
        window = std::make_unique<CTestScreenWindow>(run, links, &area);
        window->Relabel();
        window->setGeometry(0, 0, 620 * 640 / 440, 620);
        area.show();
        window->show();
        window->Initialise();
        QApplication::processEvents();
    }
    CTestSession s;
    CBenchRun run{s.graph};
    CZelMathFunctions math;
    QWidget area;
    std::unique_ptr<CTestScreenWindow> window;
};

void BM_GraphPaint(benchmark::State &state)
{
    Screen screen;
    std::vector<double> times;
    size_t points = 0;
    for (auto _ : state) {
        times.push_back(bench::MillisecondsOf([&] {
            const QImage image = screen.window->RenderGraph(QSize(1000, 700));
            benchmark::DoNotOptimize(image.constBits());
        }));
        points = screen.window->Graph().points.size();
    }
    state.counters["graph_paint_ms"] = bench::Quantile(times, 0.5);
    state.counters["graph_points"] = static_cast<double>(points);
}
BENCHMARK(BM_GraphPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadingUi(benchmark::State &state)
{
    Screen screen;
    screen.run.crossHairShown = true;
    screen.window->RefreshFromEngine();
    screen.window->repaint(); // the graph is kept as a picture from here on
    std::vector<double> times;
    int k = 0;
    for (auto _ : state) {
        const double p = 30.0 + (k++ % 20);
        times.push_back(bench::MillisecondsOf([&] {
                            screen.run.live.buildingPressure = p;
                            screen.run.live.baseline = 0.4;
                            screen.run.live.fanPressure = 120.0 + p;
                            screen.run.live.flow = 120.0 * std::pow(p, 0.64);
                            screen.run.crossHairPressure = p;
                            screen.run.crossHairFlow = 120.0 * std::pow(p, 0.64);
                            screen.window->RefreshFromEngine();
                            QApplication::processEvents(); // the paint of what changed
                        }) *
                        1000.0);
    }
    state.counters["reading_ui_us"] = bench::Quantile(times, 0.5);
}
BENCHMARK(BM_ReadingUi)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::RunBenchmarks<QApplication>(argc, argv);
}
