// The results page: one-test and two-test layouts drawn from the page's texts, empty
// values for results that are not valid, captions and navigation.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "calc/CTestDataModel.h"
#include "calc/CTestResults.h"
#include "calc/ui/CTestResultsWindow.h"
#include "common/IHelpService.h"
#include "common/ui/CMarkupTextDrawer.h"
#include "tests/calc/CalcFixtures.h"
#include "tests/support/Screenshot.h"

namespace {

// Each test gets fresh page values, a data model and results, linked by pointers in SetUp. The
// window reads these members, so the fixture must outlive every window a test opens.
class ResultsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both slots get a volume and an envelope area so the air change and air permeability
        // texts can be computed.
        m_pages.m_dVolume[0] = m_pages.m_dVolume[1] = 250.0;
        m_pages.m_dEnvelopeArea[0] = m_pages.m_dEnvelopeArea[1] = 220.0;
        // The results reach the page values only through the data model, so both pointers must be
        // set before Open.
        m_data.m_pPages = &m_pages;
        m_results.m_pTestGraph = &m_data;
    }
    // Three points near Q = k·ΔP^0.62; badSign puts the building pressures on the
    // wrong side, so the fit fails and no result is valid.
    void Test(int t, bool badSign = false, double k = 80)
    {
        // Test 0 gets positive pressures and test 1 negative ones; badSign swaps this. For
        // example, t = 1 with badSign false gives (false != false) = false, so the sign is -1.
        const double sign = (t == 0) != badSign ? 1 : -1;
        // The flows are the curve value times 1.01, 0.99 and 1.0, so the three points lie near the
        // curve but not exactly on it.
        CTestDataBuilder(m_data).Station(
            t, 0.2 * sign,
            {{sign * 25.2, k * std::pow(25.0, 0.62) * 1.01, 25}, {sign * 40.2, k * std::pow(40.0, 0.62) * 0.99, 40},
             {sign * 60.2, k * std::pow(60.0, 0.62), 60}},
            0.2 * sign);
    }
    // The page as the view shows it in an 800 × 515 area.
    std::unique_ptr<CTestResultsWindow> Open()
    {
        // Relabel runs before the resize and the scaling. The scale factor is the width ratio 800
        // / 590, about 1.36.
        auto window = std::make_unique<CTestResultsWindow>(m_results, 0);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(14);
        window->Relabel();
        window->resize(800, 515);
        window->ApplyScale(800.0 / 590.0, font);
        return window;
    }
    std::vector<CTestResultsWindow::DrawnText> Draw(CTestResultsWindow &window)
    {
        // The summary is drawn into an off-screen image the size of the window. Each returned
        // entry holds the markup and the rect it was drawn in.
        QImage image(window.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        return window.DrawUkResultsSummary(painter, window.size());
    }
    static QStringList Texts(const std::vector<CTestResultsWindow::DrawnText> &drawn)
    {
        // Only the markups are kept; tests that need positions use the DrawnText entries
        // themselves.
        QStringList texts;
        for (const auto &d : drawn)
            texts << d.markup;
        return texts;
    }
    static void ExpectNoBadNumber(const QStringList &texts)
    {
        // The check ignores case, so "NaN" and "INF" are caught as well.
        for (const QString &t : texts) {
            EXPECT_FALSE(t.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << t.toStdString();
        }
    }

    CTestPageValues m_pages;
    CTestDataModel m_data;
    CTestResults m_results;
};

void ShowAndSave(QWidget &window, const QString &name)
{
    // Showing the window and processing events lets it lay out and paint before the capture. An
    // empty path from SaveScreenshot counts as a failure.
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(&window, name).isEmpty());
}

// Every text ends inside the page and above the buttons.
void ExpectNothingClipped(CTestResultsWindow &window, const std::vector<CTestResultsWindow::DrawnText> &drawn)
{
    QImage image(window.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // The top of the Next button marks where the buttons start, and every text must end strictly
    // above it.
    const int buttonsTop = window.Control(ResultsCtl::Next)->geometry().top();
    for (const auto &d : drawn) {
        CMarkupTextDrawer drawer;
        // Each text is drawn again with the same drawer and font to measure the area it really
        // uses. Entries that use no width, such as empty values, are skipped.
        const QRect used = drawer.DrawTextBlock(&painter, d.rect, window.font(), d.markup, 0);
        if (used.width() == 0)
            continue;
        EXPECT_LE(used.x() + used.width(), window.width()) << d.markup.toStdString();
        EXPECT_LT(used.y() + used.height(), buttonsTop) << d.markup.toStdString();
        EXPECT_GE(used.x(), 0);
    }
}

} // namespace

TEST_F(ResultsPage, OneTestShowsLinesOfText)
{
    Test(0);
    auto window = Open();
    ASSERT_FALSE(m_results.m_strFlowText.isEmpty()); // computed when the page opened
    const auto drawn = Draw(*window);
    const QStringList texts = Texts(drawn);
    // A label and its value form one drawn text joined by two spaces. "\sub50\reg" is the markup
    // for the subscript 50.
    EXPECT_TRUE(texts.contains(QStringLiteral("Q\\sub50\\reg:  ") + m_results.m_strFlowText));
    EXPECT_TRUE(m_results.m_strFlowText.endsWith(QStringLiteral(" @ 50 Pa")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ACH50:  ") + m_results.m_strAirChangeText));
    EXPECT_TRUE(texts.contains(QStringLiteral("Air Permeability:  ") + m_results.m_strAirPermeabilityText));
    // Each value is checked through a pointer to its member: it must be non-empty and drawn as a
    // text of its own.
    for (const QString *t : {&m_results.m_strLeakageAreaText, &m_results.m_strLeakageCoefficientText,
                             &m_results.m_strExponentText, &m_results.m_strCorrelationText}) {
        EXPECT_FALSE(t->isEmpty());
        EXPECT_TRUE(texts.contains(*t)) << t->toStdString();
    }
    // The two-test column headings must not appear with a single test.
    EXPECT_FALSE(texts.contains(QStringLiteral("Depressurization")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Average")));
    // Frame captions are padded with one space on each side.
    EXPECT_TRUE(texts.contains(QStringLiteral(" Airflow at 50 Pascals ")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" Leakage Area (TS1) ")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" Building Leakage Curve ")));
    ExpectNoBadNumber(texts);
    ExpectNothingClipped(*window, drawn);
    ShowAndSave(*window, QStringLiteral("results-one-test"));
}

TEST_F(ResultsPage, TwoTestsShowColumnsWithTheirAverage)
{
    Test(0);
    // k = 95 makes the second test's values differ from the first's. xOf returns the first text
    // with a matching markup, so equal strings in both columns would give the same x.
    Test(1, false, 95);
    auto window = Open();
    const auto drawn = Draw(*window);
    const QStringList texts = Texts(drawn);
    for (const char *head : {"Depressurization", "Pressurization", "Average"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(head))) << head;
    for (const QString *t : {&m_results.m_strFlowD, &m_results.m_strFlowP, &m_results.m_strFlowAverage,
                             &m_results.m_strAirPermeabilityD, &m_results.m_strAirPermeabilityAverage,
                             &m_results.m_strLeakageAreaAverage, &m_results.m_strExponentD,
                             &m_results.m_strCorrelationP}) {
        EXPECT_FALSE(t->isEmpty());
        EXPECT_TRUE(texts.contains(*t)) << t->toStdString();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Correlation Coefficient (r\\super2\\reg)")));
    // The one-test lines are not drawn.
    for (const QString &t : texts)
        EXPECT_FALSE(t.startsWith(QStringLiteral("ACH50:"))) << t.toStdString();

    // Three value columns in the first two frames; the curve frame has no average.
    auto xOf = [&](const QString &markup) {
        for (const auto &d : drawn)
            if (d.markup == markup)
                return d.rect.x();
        return -1;
    };
    const int x3 = xOf(m_results.m_strFlowAverage);
    EXPECT_EQ(xOf(m_results.m_strLeakageAreaAverage), x3);
    EXPECT_LT(xOf(m_results.m_strFlowD), xOf(m_results.m_strFlowP));
    EXPECT_LT(xOf(m_results.m_strFlowP), x3);
    EXPECT_EQ(xOf(m_results.m_strExponentD), xOf(m_results.m_strFlowD));
    int inAverageColumn = 0;
    // Exactly three texts sit at the average column's x, one for each frame row that has an
    // average.
    for (const auto &d : drawn)
        inAverageColumn += d.rect.x() == x3;
    EXPECT_EQ(inAverageColumn, 3); // flow, air permeability, leakage area
    ExpectNoBadNumber(texts);
    ExpectNothingClipped(*window, drawn);
    ShowAndSave(*window, QStringLiteral("results-two-tests"));
}

TEST_F(ResultsPage, ResultsThatAreNotValidShowAsEmpty)
{
    {
        // No building volume: the air change line shows only its label.
        Test(0);
        // This zero stays in m_pages for the later blocks of this test.
        m_pages.m_dVolume[0] = 0;
        auto window = Open();
        const QStringList texts = Texts(Draw(*window));
        EXPECT_TRUE(texts.contains(QStringLiteral("ACH50:  ")));
        EXPECT_FALSE(m_results.m_strFlowText.isEmpty());
        ExpectNoBadNumber(texts);
    }
    {
        // A fit that fails: every value is empty, the labels and frames stay.
        CTestDataModel data;
        data.m_pPages = &m_pages;
        m_results.m_pTestGraph = &data;
        // Test 0 normally has positive pressures; these negative ones are the badSign case, so the
        // fit fails.
        CTestDataBuilder(data).Station(0, -0.2, {{-25, 50, 25}, {-40, 70, 40}, {-60, 90, 60}}, -0.2);
        auto window = Open();
        const auto drawn = Draw(*window);
        const QStringList texts = Texts(drawn);
        EXPECT_TRUE(texts.contains(QStringLiteral("Q\\sub50\\reg:  ")));
        EXPECT_TRUE(texts.contains(QStringLiteral("ACH50:  ")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Air Permeability:  ")));
        EXPECT_TRUE(m_results.m_strExponentText.isEmpty());
        EXPECT_TRUE(m_results.m_strCorrelationText.isEmpty());
        ExpectNoBadNumber(texts);
        ShowAndSave(*window, QStringLiteral("results-not-valid"));
        m_results.m_pTestGraph = &m_data;
    }
    {
        // Both tests, one of them failed: its column stays empty, the average too.
        Test(0);
        // Test 1 normally has negative pressures, so these positive ones make station 1 fail. The
        // expectations show it is the D strings that stay empty.
        CTestDataBuilder(m_data).Station(1, 0.2, {{25, 50, 25}, {40, 70, 40}, {60, 90, 60}}, 0.2);
        auto window = Open();
        const QStringList texts = Texts(Draw(*window));
        EXPECT_TRUE(texts.contains(QStringLiteral("Average")));
        EXPECT_TRUE(m_results.m_strFlowD.isEmpty());
        EXPECT_FALSE(m_results.m_strFlowP.isEmpty());
        EXPECT_TRUE(m_results.m_strFlowAverage.isEmpty());
        ExpectNoBadNumber(texts);
    }
}

TEST_F(ResultsPage, CaptionsNavigationAndHelp)
{
    Test(0);
    // The reference pressure is set to 75 before opening, yet the texts below must still say 50
    // Pa.
    m_results.m_strReferencePressure = QStringLiteral("75");
    auto window = Open();
    // The flag is 1 while the window exists and is cleared when it is destroyed.
    EXPECT_EQ(m_results.m_bWindowExists, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test Results"));
    auto button = [&](int id) { return qobject_cast<QPushButton *>(window->Control(id)); };
    EXPECT_EQ(button(ResultsCtl::Next)->text(), QStringLiteral("Next"));
    EXPECT_EQ(button(ResultsCtl::Previous)->text(), QStringLiteral("Previous"));
    EXPECT_EQ(window->Control(ResultsCtl::PreviousLabel)->property("text").toString(), QStringLiteral("to Test Graph"));
    EXPECT_EQ(window->Control(ResultsCtl::NextLabel)->property("text").toString(),
              QStringLiteral("to Deviations from Std"));
    // The texts name 50 Pa whatever the reference pressure.
    EXPECT_TRUE(m_results.m_strFlowText.endsWith(QStringLiteral(" @ 50 Pa")));

    std::vector<std::pair<int, int>> asked;
    // The navigator records each request as a (code, kind) pair. Next, Previous and Escape must
    // give kinds 3, 4 and 2 in that order, all with the same code.
    window->SetNavigator([&asked](int code, int kind) { asked.emplace_back(code, kind); });
    button(ResultsCtl::Next)->click();
    button(ResultsCtl::Previous)->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &esc);
    // Enter with no button focused does nothing.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    // Enter adds no entry, so the list holds exactly the three requests.
    const std::vector<std::pair<int, int>> expected = {{146, 3}, {146, 4}, {146, 2}};
    EXPECT_EQ(asked, expected);

    // Help goes to the help service the page host gives every page window.
    struct : IHelpService {
        // The stub records every topic it is asked to show.
        std::vector<int> topics;
        void ShowHelpTopic(zv::HelpTopic topic) override { topics.push_back(topic); }
    } help;
    window->SetHelpService(&help);
    button(ResultsCtl::Help)->click();
    // The Help button and the F1 path must both ask for the same topic, 7.
    EXPECT_TRUE(window->ShowPageHelp()); // F1
    EXPECT_EQ(help.topics, (std::vector<int>{7, 7}));

    // Destroying the window must clear m_bWindowExists.
    window.reset();
    EXPECT_EQ(m_results.m_bWindowExists, 0);
}
