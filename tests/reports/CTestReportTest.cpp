// The printed reports rendered to PDF and read back with poppler: the pages of a report
// and their texts, the graph page, the test files of the other tests printed clean, the
// live test data left alone, and a folder that cannot be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "calc/CTestResults.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "testrun/ui/CLeakageGraphPainter.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/testrun/ViewHandOver.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

TEST(TestReport, OneDirectionReportOfOneTestHasFourPagesWithTheirTexts)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("one"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("one-direction"));
    EXPECT_EQ(PdfPageCount(path), 4);
    const QString page1 = PdfPageText(path, 1);
    EXPECT_EQ(TextsNotIn(page1, {"Building Airtightness Test Report", "AT-2024-0512", "Northern Homes plc",
                                 "Airtight Testing Ltd", "Page 1 of 4"}),
              QStringList());
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Air Leakage Graph")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_EQ(TextsNotIn(page3, {"Measurement Data", "Ring B", "Page 3 of 4"}), QStringList());
    // The means of the conditions round as the C library rounds: a wind of 2.1 and 2.4 m/s
    // averages 2.2, not 2.3.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Average\\s+20\\.75\\s+11\\.25\\s+1012\\.75\\s+2\\.2\\s"))
                    .match(page3)
                    .hasMatch())
        << page3.toStdString();
    EXPECT_TRUE(PdfPageText(path, 4).contains(QStringLiteral("END OF DATA")));
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(OverlappingWords(path, page), QStringList()) << "page " << page;
    // Arial is Liberation Sans here, embedded so that the PDF looks the same everywhere.
    const QString fonts = Poppler(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("LiberationSans\\s+CID TrueType\\s+Identity-H\\s+yes"))
                    .match(fonts)
                    .hasMatch())
        << fonts.toStdString();
    EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("(A4)")));
}

// The labels the report's graph must show: every decade and both ends of each axis.
QStringList KeptTickLabels(CTestSession &s, int currentDirection)
{
    const LeakageGraph graph =
        LeakageGraphBuilder::BuildReportGraph(s.graph, currentDirection, CTestResults::FlowUnitLabel(), true);
    QStringList labels;
    for (const auto &[min, max] : {std::pair(graph.pressureMin, graph.pressureMax), std::pair(graph.flowMin, graph.flowMax)}) {
        double low = 0.0;
        double high = 0.0;
        const std::vector<LeakageGraphTick> ticks = LeakageGraphBuilder::AxisTicks(s.math, min, max, &low, &high);
        for (size_t i = 0; i < ticks.size(); ++i) {
            const double e = std::log10(ticks[i].value);
            if (std::fabs(e - std::round(e)) < 1e-9 || i == 0 || i + 1 == ticks.size())
                labels << ticks[i].label;
        }
    }
    return labels;
}

// Crowded labels: the decades and the ends stay, labels in between give way.
// The texts of the testing conditions' boxes, with the deviations box's soft breaks (carriage
// return, carriage return, line feed) and line ends: each break prints as one line break, the
// rows one line below another, in both layouts.
TEST(TestReport, EachBreakOfTheBoxesPrintsAsOneLineBreak)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("box-breaks"));
    const QStringList comments = {QStringLiteral("Zcom1 vents"), QStringLiteral("Zcom2 flues"),
                                  QStringLiteral("Zcom3 hatch")};
    const QStringList deviations = {QStringLiteral("Zdev1 taped"), QStringLiteral("Zdev2 sealed"),
                                    QStringLiteral("Zdev3 open")};
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two directions" : "one direction");
        auto s = MakeSession(1, two ? 1 : 0);
        s->pages.m_TestingConditions.m_strComments = QStringLiteral("Zcom1 vents\r\r\nZcom2 flues\r\nZcom3 hatch");
        s->pages.m_TestingConditions.m_strDeviations = QStringLiteral("Zdev1 taped\r\r\nZdev2 sealed\r\nZdev3 open");
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const PdfPageWords pages =
            PdfPages(WriteReport(report, folder, two ? QStringLiteral("two") : QStringLiteral("one")));
        for (const QStringList &rows : {comments, deviations}) {
            QSet<QString> words;
            for (const QString &row : rows)
                for (const QString &word : row.split(u' '))
                    words.insert(word);
            bool found = false;
            for (const std::vector<PdfWord> &page : pages) {
                const std::vector<PdfLine> lines = PrintedLinesOf(page, words);
                if (lines.empty())
                    continue;
                found = true;
                QStringList printed;
                for (const PdfLine &line : lines)
                    printed << line.text;
                EXPECT_EQ(printed, rows);
                for (size_t i = 1; i < lines.size(); ++i)
                    EXPECT_LT(lines[i].top - lines[i - 1].top, 1.5 * lines[i - 1].height)
                        << printed.join(u'|').toStdString();
            }
            EXPECT_TRUE(found) << rows.front().toStdString();
        }
    }
}

TEST(TestReport, GraphKeepsDecadeAndEndLabels)
{
    std::vector<LeakageGraphTick> ticks;
    std::vector<QRectF> boxes;
    for (int v : {400, 500, 600, 700, 800, 900, 1000, 2000}) {
        ticks.push_back({double(v), QString::number(v)});
        boxes.emplace_back(std::log10(v) * 1000.0, 0.0, 60.0, 10.0); // labels 60 wide
    }
    const std::vector<bool> shown = CLeakageGraphPainter::LabelsShown(ticks, boxes);
    // Left edges at 602, 699, 778, 845, 903, 954, 1000: 800 touches 700, 900 touches the decade.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false, false, true, true}));

    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("ticks"));
    const struct {
        int pressurisation, depressurisation, type, page;
    } cases[] = {{1, 0, ReportType::TestReport, 2}, {2, 1, ReportType::TestReport, 1}, {1, 1, ReportType::GraphReport, 1}};
    for (const auto &c : cases) {
        auto s = MakeSession(c.pressurisation, c.depressurisation);
        CTestReport report(*s, Context(c.type, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("ticks"));
        const QStringList words = WordsOf(path, c.page);
        for (const QString &label : KeptTickLabels(*s, 0))
            EXPECT_TRUE(words.contains(label)) << label.toStdString() << " on page " << c.page << " of a "
                                               << c.depressurisation << "-depressurisation report";
        EXPECT_EQ(OverlappingWords(path, c.page), QStringList());
    }
}

// A one-direction report of several tests: each test's page lists that test's deviations
// under its own heading, and no other test's.
TEST(TestReport, EachTestPageListsItsOwnDeviations)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("own-deviations"));
    auto s = MakeSession(2, 0);
    const int slot = CDeviationsFromStandard::kSlotCount - 1; // a slot the checks leave alone
    ASSERT_TRUE(s->pages.m_Deviations.AddDeviation(slot, QStringLiteral("Ring changed twice in test one"), 0, 0));
    ASSERT_TRUE(s->pages.m_Deviations.AddDeviation(slot, QStringLiteral("Gusts above the limit in test two"), 0, 1));
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = folder + QStringLiteral("/own.pdf");
    QString error;
    ASSERT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    const QString test1 = PdfPageText(path, 3);
    const QString test2 = PdfPageText(path, 4);
    EXPECT_TRUE(test1.contains(QStringLiteral("Pressurization Test 1:")));
    EXPECT_TRUE(test1.contains(QStringLiteral("Ring changed twice in test one")));
    EXPECT_FALSE(test1.contains(QStringLiteral("test two")));
    EXPECT_TRUE(test2.contains(QStringLiteral("Pressurization Test 2:")));
    EXPECT_TRUE(test2.contains(QStringLiteral("Gusts above the limit in test two")));
    EXPECT_FALSE(test2.contains(QStringLiteral("test one")));
}

// The test files of the other tests, opened as File > Open does and printed: every page
// clean, and the graph page with its decade and end labels.
TEST(TestReport, GoldenTestFilesPrintCleanPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("golden"));
    const QString source = CTestEnvironment::SourceDir();
    for (const char *file : {"tests/testrun/session-corpus/two-directions-with-points.bld",
                             "tests/testrun/session-corpus/filled-test.bld",
                             "tests/testrun/session-corpus/custom-calibration.bld",
                             "tests/testinfo/golden/old-version-input.bld", "tests/testinfo/golden/eight-bit-input.bld"}) {
        CTestSession s;
        ASSERT_EQ(s.file.OpenTestFile(source + QLatin1Char('/') + QString::fromLatin1(file)),
                  CTestFile::OpenResult::Loaded)
            << file;
        for (int type : {ReportType::TestReport, ReportType::GraphReport}) {
            CTestReport report(s, Context(type, folder));
            const QString name = QFileInfo(QString::fromLatin1(file)).baseName() + QString::number(type);
            const QString path = WriteReport(report, folder, name);
            SCOPED_TRACE(name.toStdString());
            ExpectCleanPages(path);
            const bool hasTests = s.graph.m_nCompletedTests[0] > 0 || s.graph.m_nCompletedTests[1] > 0;
            if (!hasTests)
                continue;
            const int graphPage = type == ReportType::GraphReport ? 1 : report.TwoDirectionLayout() ? 1 : 2;
            const QStringList words = WordsOf(path, graphPage);
            for (const QString &label : KeptTickLabels(s, 0))
                EXPECT_TRUE(words.contains(label)) << label.toStdString();
        }
    }
}

// Every test of a direction has its measurement page, and a long test continues on
// counted pages instead of running off the page.
TEST(TestReport, EveryTestIsPrintedAndLongTestsContinueOnCountedPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("many"));
    auto s = MakeSession(0, 0);
    AddStation(s->graph, 0, 10);
    AddStation(s->graph, 0, 60); // 60 data rows: its own page and one more
    AddStation(s->graph, 0, 12);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("three-tests"));
    EXPECT_EQ(report.PageCount(), 7);
    EXPECT_EQ(PdfPageCount(path), 7);
    EXPECT_TRUE(PdfPageText(path, 3).contains(QStringLiteral("Measurement Data - Test 1")));
    const QString test2 = PdfPageText(path, 4);
    EXPECT_TRUE(test2.contains(QStringLiteral("Measurement Data - Test 2")));
    EXPECT_TRUE(test2.contains(QStringLiteral("Page 4 of 7")));
    const QString more = PdfPageText(path, 5);
    EXPECT_TRUE(more.contains(QStringLiteral("Measurement Data - Test 2 (continued)")));
    EXPECT_TRUE(PdfPageText(path, 6).contains(QStringLiteral("Measurement Data - Test 3")));
    EXPECT_TRUE(PdfPageText(path, 7).contains(QStringLiteral("END OF DATA")));
    // The rows of test 2 are all there: 26 on its page, 34 on the next.
    EXPECT_EQ(test2.count(QStringLiteral("Ring ")), CTestReport::kRowsOnTestPage);
    EXPECT_EQ(more.count(QStringLiteral("Ring ")), 60 - CTestReport::kRowsOnTestPage);
}

TEST(TestReport, GraphReportIsOnePageWithItsHeadAndDateLine)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("graph"));
    auto s = MakeSession(1, 1);
    CTestReport report(*s, Context(ReportType::GraphReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("graph"));
    EXPECT_EQ(PdfPageCount(path), 1);
    const QString text = PdfPageText(path, 1);
    EXPECT_EQ(TextsNotIn(text, {"Building Leakage Curve", "AT-2024-0512", "Building Pressure (Pa)", "Depressurize",
                                "Phone: 0113 496 0000"}),
              QStringList());
}

// Drawing the report reads the test: the flow factors, fits and graph limits of the
// test screen are as they were.
TEST(TestReport, PrintingLeavesTheLiveTestDataAlone)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("live"));
    auto s = MakeSession(2, 0);
    s->runLink.RecalculateResults(0);
    CTestGraph1 &g = s->graph;
    const std::vector<double> factors(std::begin(g.m_dFlowFactor[0]), std::end(g.m_dFlowFactor[0]));
    const double n = g.m_dTestN[0];
    const double c = g.m_dTestC[0];
    {
        const CRunDataLock::Guard held(g.DataLock());
        g.SetFlowAxis(0, 70.0, 4321.0);
    }
    for (int type : {ReportType::GraphReport, ReportType::TestReport}) {
        CTestReport report(*s, Context(type, folder));
        WriteReport(report, folder, QStringLiteral("live"));
    }
    EXPECT_EQ(std::vector<double>(std::begin(g.m_dFlowFactor[0]), std::end(g.m_dFlowFactor[0])), factors);
    EXPECT_EQ(g.m_dTestN[0], n);
    EXPECT_EQ(g.m_dTestC[0], c);
    EXPECT_EQ(KeptFlowMin(g, 0), 70.0);
    EXPECT_EQ(KeptFlowMax(g, 0), 4321.0);
}

// A test whose flows give no fit prints "-" for its coefficients, never inf or nan, and
// typed backslashes in user texts stay text.
TEST(TestReport, NoFitPrintsDashesAndUserTextStaysLiteral)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("nofit"));
    auto s = MakeSession(1, 0);
    for (int i = 0; i < s->graph.m_nPointCount[0]; ++i)
        if (s->graph.m_nRingCode[0][i] != kZeroFlowRing)
            s->graph.m_dFlow[0][i] = 0.0;
    s->pages.m_ClientInfo.m_strClientName = QStringLiteral("Smith \\bold\\sp40 & Co");
    s->pages.m_TestingConditions.m_strComments = QStringLiteral("Hatch \\colred sealed");
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("nofit"));
    const QString page1 = PdfPageText(path, 1);
    const QRegularExpression notANumber(QStringLiteral("\\b(inf|nan)\\b"), QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(page1.contains(notANumber));
    EXPECT_TRUE(page1.contains(QStringLiteral("Exponent(n):")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Smith \\bold\\sp40 & Co")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Hatch \\colred sealed")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_FALSE(page3.contains(notANumber));
}

TEST(TestReport, AnUnwritableFolderFailsAndAnExistingFileIsKept)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("unwritable"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    QString error;
    EXPECT_FALSE(CReportPrinter::WritePdf(folder + QStringLiteral("/missing/folder/r.pdf"), report, &error));
    EXPECT_FALSE(error.isEmpty());

    // A file in a folder that cannot be written keeps its old content.
    const QString locked = CTestEnvironment::NewFolder(QStringLiteral("locked"));
    QFile old(locked + QStringLiteral("/r.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool written = CReportPrinter::WritePdf(locked + QStringLiteral("/r.pdf"), report, &error);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) {
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    } // (root writes anyway: then the report replaced it whole)
}

} // namespace
