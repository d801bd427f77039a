// The leakage graph on the test screen: the readings plotted while a point is collected,
// the cross-hair and the axes while the fan is adjusted and the ring changes, Clear, and
// a point picked on the graph (its dialog, its deletion, its sign).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSet>

#include "resources/StringIds.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/testrun/ui/TestScreenRigs.h"

// While a point is collected the cross-hair is gone, each reading is plotted, and the live
// texts change once a second rather than with every reading.
TEST_F(ScreenRig, CollectionPlotsItsReadingsAndShowsTheValuesOnceASecond)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    const auto sampling = [](const TestRunSnapshot &run) {
        return run.phase == RunPhase::Sampling && run.liveSamples.size() >= 2;
    };
    // The window looked at before every reading of the point.
    HoldRunWhen(sampling);
    ASSERT_TRUE(WaitForHold());
    const int readingsBefore = readings;
    const std::int64_t start = sim.NowMs();
    int changes = 0;
    QString shown = Text(Win::BuildingPressure);
    for (int i = 0; i < 40; ++i) {
        HoldRunWhen(sampling);
        LetGo();
        ASSERT_TRUE(WaitForHold());
        if (Text(Win::BuildingPressure) != shown) {
            shown = Text(Win::BuildingPressure);
            ++changes;
        }
    }
    const int seconds = static_cast<int>((sim.NowMs() - start) / 1000);
    EXPECT_GT(readings - readingsBefore, 2 * (seconds + 1));
    EXPECT_LE(changes, seconds + 1);
    EXPECT_GE(changes, 1);
    const TestRunSnapshot run = Now();
    EXPECT_FALSE(run.crossHairShown);
    // The readings are on the graph, in navy.
    ASSERT_GE(run.liveSamples.size(), 10u);
    const QImage picture = window->grab().toImage();
    const LiveSample &last = run.liveSamples.back();
    const QPoint at = window->Painter().Map(last.pressure, last.flow).toPoint();
    EXPECT_EQ(picture.pixelColor(at * picture.devicePixelRatio()), QColor(0, 0, 128));
    LetGo();
}

// While the fan is adjusted toward a target the cross-hair follows the reading and leaves
// nothing behind: before the first point the graph holds no navy pixel at all.
TEST_F(ScreenRig, TheCrossHairLeavesNoTrailWhileTheFanIsAdjusted)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    int shown = 0;
    QSet<QPoint> places;
    // The window looked at before every reading until the first point is collected.
    for (int i = 0; i < 3000; ++i) {
        HoldRunWhen([](const TestRunSnapshot &) { return true; });
        LetGo();
        ASSERT_TRUE(WaitForHold());
        const TestRunSnapshot run = Now();
        if (!run.Busy() || run.step != 0 || run.phase == RunPhase::Sampling)
            break;
        if (i % 10 == 0)
            window->grab(); // the axes as painted
        if (run.crossHairShown && window->Painter().Inside(run.crossHairPressure, run.crossHairFlow)) {
            ++shown;
            places.insert(window->Painter().Map(run.crossHairPressure, run.crossHairFlow).toPoint());
        }
    }
    ASSERT_GE(shown, 10);
    ASSERT_GE(places.size(), 3) << "the reading moved over the graph";
    // The picture without the cross-hair itself.
    Publish([](TestRunSnapshot &run) { run.crossHairShown = false; });
    const QImage picture = window->grab().toImage();
    // The step that accepted the target may have begun the point: its readings are drawn.
    QVector<QPoint> collected;
    for (const LiveSample &sample : window->Shown().liveSamples)
        collected << window->Painter().Map(sample.pressure, sample.flow).toPoint();
    int navy = 0;
    const QRect area = window->GraphRect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool reading = std::any_of(collected.begin(), collected.end(), [&](QPoint c) {
                return std::abs(c.x() - x) <= 2 && std::abs(c.y() - y) <= 2;
            });
            if (!reading && picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio()) == QColor(0, 0, 128))
                ++navy;
        }
    EXPECT_EQ(navy, 0);
    LetGo();
}

// The ring changed during a test to one of smaller flows: the points already measured on
// the larger ring stay inside the axes, which take them in rather than the new ring's range.
TEST_F(ScreenRig, PointsOfALargerRingStayInsideTheAxesAfterARingChange)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(Run().Busy());
    HoldRunWhen([](const TestRunSnapshot &run) { return run.pointCount[0] >= 4 && run.phase == RunPhase::Adjusting; });
    ASSERT_TRUE(WaitForHold());
    Key(Control(Win::Slider), Qt::Key_D, QStringLiteral("d"));
    LetGo();
    ASSERT_TRUE(WaitUntil([this] { return Now().ring[0] == 4; }));
    ASSERT_TRUE(Now().Busy());
    window->grab();
    const LeakageGraph &drawn = window->Graph();
    ASSERT_GE(drawn.points.size(), 3u);
    double largest = 0.0;
    for (const LeakageGraphPoint &p : drawn.points) {
        largest = std::max(largest, p.flow);
        EXPECT_GE(p.flow, drawn.flowMin);
        EXPECT_LE(p.flow, drawn.flowMax);
        EXPECT_GE(p.pressure, drawn.pressureMin);
        EXPECT_LE(p.pressure, drawn.pressureMax);
        EXPECT_TRUE(window->Painter().Inside(p.pressure, p.flow)) << p.pressure << " Pa, " << p.flow;
    }
    EXPECT_GT(largest, window->Shown().graph.keptFlowMax[0]) << "the new ring's range alone would leave points out";
}

TEST_F(ScreenRig, ClearEmptiesTheGraphAfterTheQuestion)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Run().completedTests[0], 1) << Story();
    messages.Answer(zv::kIdNo);
    Press(Win::Clear);
    EXPECT_EQ(Run().completedTests[0], 1);
    messages.Answer(zv::kIdYes);
    Press(Win::Clear);
    EXPECT_EQ(Run().completedTests[0], 0);
    EXPECT_EQ(Run().pointCount[0], 0);
    window->grab();
    EXPECT_TRUE(window->Graph().points.empty());
    EXPECT_FALSE(Enabled(Win::Clear));
}

// A click on a marker offers the point; ticking Delete asks "Are you sure?" at the point
// clicked, with the question mark, and Yes removes it.
TEST_F(ScreenRig, APointPickedOnTheGraphIsDeleted)
{
    Open();
    Press(Win::StartStop);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(Run().completedTests[0], 1) << Story();
    const int before = Run().pointCount[0];
    messages.Clear();
    messages.Answer(zv::kIdYes);
    window->grab();
    ASSERT_GE(window->Painter().m_Markers.size(), 3u);
    const QPoint click = window->mapToGlobal(window->Painter().m_Markers[2].center());
    const QString shown = PickThirdMarker([](CDataPointSelected &picked) {
        picked.DeleteBox()->setChecked(true);
        picked.accept();
    });
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return Run().pointCount[0] == before - 1; }));
    ASSERT_EQ(messages.Asked().size(), 1u);
    const zv::MessageRequest &sure = messages.Asked()[0];
    EXPECT_EQ(sure.text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(sure.icon, zv::kIconQuestion);
    EXPECT_EQ(sure.buttonSet, zv::kButtonSetYesNo);
    EXPECT_TRUE(sure.sizable);
    EXPECT_EQ(QPoint(sure.screenX, sure.screenY), click);
}

// The data point dialog opens 20 pixels right of and below the click, every time: where
// the operator moved it before does not count.
TEST_F(ScreenRig, ThePointDialogOpensBesideTheClickEveryTime)
{
    CTestDataBuilder(graph).Station(0, 0.0, {{20.0, 600, 20}, {35.0, 850, 35}, {50.0, 1050, 50}, {65.0, 1250, 65}},
                                    0.0);
    Open();
    window->grab(); // draws the markers
    const int points = Run().pointCount[0];
    const QPoint click = window->mapToGlobal(window->Painter().m_Markers.size() > 2
                                                 ? window->Painter().m_Markers[2].center()
                                                 : QPoint());
    QPoint opened;
    const auto moveTo = [&opened](QPoint to, bool ok) {
        return [&opened, to, ok](CDataPointSelected &picked) {
            opened = picked.pos();
            picked.move(to);
            ok ? picked.accept() : picked.reject();
        };
    };
    PickThirdMarker(moveTo({300, 200}, true));
    EXPECT_EQ(opened, click + QPoint(20, 20));
    PickThirdMarker(moveTo({500, 120}, false));
    EXPECT_EQ(opened, click + QPoint(20, 20));
    PickThirdMarker(moveTo({0, 0}, true));
    EXPECT_EQ(opened, click + QPoint(20, 20));
    ASSERT_TRUE(Taken(thread.Passes()));
    EXPECT_EQ(Run().pointCount[0], points); // nothing deleted on the way
}

// A depressurisation point picked on the graph shows its pressure with its sign, and the
// dialog's Help shows its topic.
TEST_F(ScreenRig, APickedDepressurisationPointShowsItsSignAndHelp)
{
    struct Help : IHelpService {
        void ShowHelpTopic(zv::HelpTopic topic) override { topics.push_back(topic); }
        std::vector<int> topics;
    } help;
    ShowDirection(1);
    CTestDataBuilder(graph).Station(1, -0.2, {{-20.2, 600, 20}, {-35.2, 850, 35}, {-50.2, 1050, 50}, {-65.2, 1250, 65}},
                                    -0.2);
    Open();
    window->SetHelpService(&help);
    const QString shown = PickThirdMarker([](CDataPointSelected &picked) { picked.HelpButton()->click(); });
    EXPECT_TRUE(shown.startsWith(QLatin1Char('-'))) << shown.toStdString();
    EXPECT_EQ(help.topics, std::vector<int>{209});
}
