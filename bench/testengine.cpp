// The test engine against the simulated building with its fake clock: a whole automatic
// test in both directions with the default targets and samples (sim_test_ms, wall time),
// and the processor time of one pass of the engine during a run, without device waits
// (step_us).
#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/BenchStats.h"
#include "platform/CMessageService.h"
#include "tests/testrun/HeadlessWindow.h"
#include "tests/testrun/sim/CSimBuilding.h"
#include "testrun/CTestSession.h"

namespace {

// The operator fits every ring asked for and types the same conditions every time.
class CBenchPrompts : public ITestPrompts {
public:
    CBenchPrompts(CTestGraph1 &graph, CSimBuilding &sim) : m_Graph(graph), m_Sim(sim) {}
    // Nothing to show or check in a benchmark.
    zv::MessageAnswer AskMessage(const zv::MessageRequest &request) override { return zv::CMessageService::Ask(request); }
    void ShowStatus(const RunStatus &) override {}
    void RecheckDeviations() override {}
    bool CheckPreparationFields() override { return true; }
    bool CheckEquipmentComplete() override { return true; }
    void CheckAllCalibrations(int, int) override {}
    void CheckAdjustedPressureLimit(double) override {}
    void RecalculateResults(int) override {}
    void SetVersionLabel() override {}
    void SwitchZonalTestingOff() override {}
    void RunWithDevices(const std::function<void()> &work) override { work(); }
    bool CruiseDialog(double, double *, bool *) override { return false; }
    int PauseDialog(int, const QString &, zv::HelpTopic, bool) override { return 11; }
    int ChangeRingDialog(int ring, const QString &, const QString &, zv::HelpTopic) override
    {
        m_Sim.m_nRing = ring;
        return 1;
    }
    int RingTypeDialog(QChar, bool, int *ring) override
    {
        *ring = 2;
        m_Sim.m_nRing = 2;
        return 1;
    }
    void ShowTimedMessage(int, const QString &, int) override {}
    bool ShowEnvironmentDialog() override
    {
        CEnvironmentalConditions &page = *m_Graph.EnvironmentPage();
        static const char *const values[] = {"20", "10", "20", "10", "1013.25", "1013.25", "2", "2"};
        for (int f = 0; f < CEnvironmentalConditions::kFieldCount; ++f) {
            page.m_strField[f] = QString::fromLatin1(values[f]);
            page.Text(f, page.m_nDirection, page.m_nTest) = page.m_strField[f];
        }
        return true;
    }

private:
    CTestGraph1 &m_Graph;
    CSimBuilding &m_Sim;
};

double ThreadCpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

void BM_WholeTestBothDirections(benchmark::State &state)
{
    const auto previous = zv::CMessageService::SetPresenter([](const zv::MessageRequest &) {
        return zv::MessageAnswer{zv::kIdOk, false};
    });
    double totalMs = 0.0;
    double stepCpuUs = 0.0;
    std::int64_t steps = 0;
    std::int64_t runs = 0;
    bool complete = true;
    for (auto _ : state) {
        CTestSession session;
        CSimBuilding sim;
        CTestGraph1 &graph = session.graph;
        CBenchPrompts prompts(graph, sim);
        graph.SetEngineSeams(&sim, &sim, &prompts);
        graph.SetEnvironmentPage(&session.pages.m_Environment);
        auto &settings = session.pages.m_TestSettings;
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_chTestMode[1] = QLatin1Char('D');
        settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = QLatin1Char('A');
        // This thread is the engine's: each pass as its thread makes it, under the run's lock,
        // the run published as the lock is let go.
        const auto pass = [&graph] {
            const CRunDataLock::Guard held(graph.DataLock());
            graph.EnginePass();
        };
        // The view opens the test screen, and the device check finds the building's gauge.
        CHeadlessWindowMaker window;
        {
            const CRunDataLock::Guard held(graph.DataLock());
            graph.SetWindowMaker(&window);
            CTestGraph1::ViewState view;
            view.screenActive = true;
            graph.SetViewState(view);
            graph.CreateTestWindow();
        }
        graph.Send({OperatorEvent::kCheckDevices, 0, 0});
        for (int i = 0; i < 1000 && graph.Snapshot().gauges == 0; ++i)
            pass();
        if (graph.Snapshot().gauges == 0) {
            complete = false;
            break;
        }
        totalMs += bench::MillisecondsOf([&] {
            for (int t = 0; t < 2; ++t) {
                {
                    const CRunDataLock::Guard held(graph.DataLock());
                    CTestGraph1::ViewHandOver handOver = graph.HandedOver();
                    handOver.direction = t;
                    graph.TakeViewHandOver(handOver);
                }
                sim.m_bDepressurise = t;
                graph.Send(PressOn(graph.Snapshot(), OperatorEvent::kStartStop));
                pass(); // the start, its questions and its zero flow
                for (int i = 0; i < 20000 && graph.Snapshot().Busy(); ++i) {
                    // Every pass of the run but the one that ends it (the closing zero flow).
                    const double before = ThreadCpuMicroseconds();
                    pass();
                    const TestRunSnapshot run = graph.Snapshot();
                    if (run.Running() && run.phase != RunPhase::ZeroFlow) {
                        stepCpuUs += ThreadCpuMicroseconds() - before;
                        ++steps;
                    }
                }
                complete = complete && graph.Snapshot().completedTests[t] == 1;
            }
        });
        ++runs;
        benchmark::DoNotOptimize(graph.m_dTestN[1]);
    }
    zv::CMessageService::SetPresenter(previous);
    if (!complete)
        state.SkipWithError("a test did not complete");
    state.counters["sim_test_ms"] = runs > 0 ? totalMs / runs : 0.0;
    state.counters["step_us"] = steps > 0 ? stepCpuUs / steps : 0.0;
}

} // namespace

BENCHMARK(BM_WholeTestBothDirections)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
