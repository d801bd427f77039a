// The zone data report: its table pages counted and drawn, and the zone pressures
// measured from the zero-flow pressures.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// The zone data report takes the pages its readings and tables need: a short test one, a
// long one more, each page counted as printed.
TEST(TestReport, ZoneDataReportCountsThePagesItsReadingsTake)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zone"));
    int pagesBefore = 0;
    for (int points : {1, 2, 52, 128}) {
        auto s = MakeSession(0, 0);
        s->graph.m_nPointCount[0] = points;
        s->graph.m_nCompletedTests[0] = 1;
        CTestReport report(*s, Context(ReportType::ZoneDataReport, folder));
        const QString path = WriteReport(report, folder, QStringLiteral("zone-%1").arg(points));
        EXPECT_EQ(PdfPageCount(path), report.PageCount()) << points;
        if (points <= 2)
            EXPECT_EQ(report.PageCount(), 1) << points;
        EXPECT_GE(report.PageCount(), pagesBefore) << points;
        pagesBefore = report.PageCount();
        EXPECT_TRUE(PdfPageText(path, report.PageCount()).contains(QStringLiteral("Zone Pressure Spread"))) << points;
        ExpectCleanPages(path);
    }
    EXPECT_GT(pagesBefore, 1);
}

// A zonal test's zone data report: every counted page has the report's head and its page
// line, the readings of each zone, and the zone table at 50 Pa on the last page.
TEST(TestReport, ZoneDataReportDrawsItsPages)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zones"));
    auto s = MakeSession(2, 0);
    CTestSettings &settings = s->pages.m_TestSettings;
    settings.m_bZonalPressures = true;
    const struct {
        int zone;
        double share;
        const char *name;
    } zones[] = {{3, 0.6, "Garage"}, {4, 0.25, "Loft space above the bedrooms"}};
    for (const auto &z : zones) {
        settings.m_bZoneActive[0][z.zone] = true;
        settings.m_strZoneName[0][z.zone] = QString::fromLatin1(z.name);
        for (int i = 0; i < s->graph.m_nPointCount[0]; ++i)
            s->graph.m_dZonePressure[0][z.zone][i] = z.share * s->graph.m_dBuildingPressure[0][i];
    }
    CTestReport report(*s, Context(ReportType::ZoneDataReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("zones"));
    const int pages = PdfPageCount(path);
    ASSERT_EQ(pages, report.PageCount());
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Zone Data Report"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Airtight Testing Ltd"))) << page;
    }
    const QString last = PdfPageText(path, pages);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pressurization\\s+2\\s+22\\.3")).match(last).hasMatch());
    for (const char *title : {"Zone Name", "Building to Zone at 50 Pa", "Zone to Outside at 50 Pa", "Zone Pressure Spread"})
        EXPECT_TRUE(last.contains(QString::fromLatin1(title))) << title;
    const QStringList words = WordsOf(path, pages);
    for (const QString &value : {QStringLiteral("30.0"), QStringLiteral("20.0"), QStringLiteral("12.5"),
                                 QStringLiteral("37.5"), QStringLiteral("Garage")})
        EXPECT_TRUE(words.contains(value)) << value.toStdString();
    EXPECT_EQ(MissingWords(path, QStringLiteral("Loft space above the bedrooms")), QStringList());
    ExpectCleanPages(path);
}

// The zone tables at 50 Pa of a page: per zone its number and the three values as printed,
// in the order the tables come; a share beyond the building or the outside carries its mark.
std::vector<QStringList> ZoneTableRows(const QString &pageText)
{
    static const QRegularExpression row(
        QStringLiteral("^\\s*([3-8])\\s+\\D.*?\\s+(-?\\d+\\.\\d\\*?|-)\\s+(-?\\d+\\.\\d\\*?|-)\\s+(-?\\d+\\.\\d\\*?|-)\\s*$"));
    std::vector<QStringList> rows;
    const qsizetype tables = pageText.indexOf(QStringLiteral("Zone Pressure Spread"));
    for (const QString &line : pageText.mid(tables).split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            rows.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
    }
    return rows;
}

// A zonal test of both directions as a file holds it: zero-flow offsets on the zone
// channels, a zone read against another zone, a zone whose pressure lies beyond the
// outside's, and a zone the depressurisation test never read. Worked out by hand from the
// file's readings (building and zone pressures less the mean of their two zero-flow
// readings; share = Σ x·b / Σ b² over the readings, x the building-to-zone difference):
// Depressurisation, b = -25, -35, -50 (zero flow -0.2 and -0.2):
//   zone 3, zero flow 2.0: x = -10, -14, -20: share 0.4: 20.0, 30.0, spread 0.0;
//   zone 4: every reading 0: not read, "-";
//   zone 5 against zone 3, zero flow 0.5: x = -10-5, -14-7, -20-10: 0.6: 30.0, 20.0, 0.0.
// Pressurisation, b = 25, 35, 50 (zero flow 0.5 and 0.3):
//   zone 3, zero flow -3.1 and -2.9 (-3.0): 9.5, 14.5, 22.0 give x = 12.5, 17.5, 25.0: 25.0, 25.0, 0.0;
//   zone 4, zero flow 0.3: x = -5, -7, -10: share -0.2: -10.0, 60.0, 0.0;
//   zone 5 against zone 3, zero flow 0.12: 7.665, 9.1, 12.325 give x = 12.5+7.545, 17.5+8.98,
//   25+12.205 = 20.045, 26.48, 37.205: Σ x·b = 3288.175, Σ b² = 4350, share 0.75590:
//   37.8, 12.2; shares 0.8018, 0.7566, 0.7441: spread 2.9.
TEST(TestReport, ZoneDataReportMeasuresFromTheZeroFlowPressures)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zonal-file"));
    CTestSession s;
    ASSERT_EQ(s.file.OpenTestFile(CTestEnvironment::SourceDir() +
                                  QStringLiteral("/tests/testrun/session-corpus/two-directions-zonal.bld")),
              CTestFile::OpenResult::Loaded);
    CTestReport report(s, Context(ReportType::ZoneDataReport, folder));
    const QString path = WriteReport(report, folder, QStringLiteral("zonal-file"));
    const int pages = PdfPageCount(path);
    ASSERT_EQ(pages, report.PageCount());
    ExpectCleanPages(path);
    const std::vector<QStringList> expected = {
        {"3", "20.0", "30.0", "0.0"}, {"4", "-", "-", "-"},       {"5", "30.0", "20.0", "0.0"},
        {"3", "25.0", "25.0", "0.0"}, {"4", "-10.0*", "60.0*", "0.0"}, {"5", "37.8", "12.2", "2.9"}};
    EXPECT_EQ(ZoneTableRows(PdfPageText(path, pages)), expected);

    // The readings as measured, with their signs; the zone the test did not read shows "-".
    QString readings;
    for (int page = 1; page <= pages; ++page)
        readings += PdfPageText(path, page);
    static const QRegularExpression depressurisationRow(
        QStringLiteral("Depressurization\\s+1\\s+-25\\.2\\s+-8\\.0\\s+-\\s+-4\\.5"));
    EXPECT_TRUE(depressurisationRow.match(readings).hasMatch()) << readings.toStdString();
    static const QRegularExpression pressurisationRow(
        QStringLiteral("Pressurization\\s+1\\s+50\\.4\\s+22\\.0\\s+-9\\.7\\s+12\\.3"));
    EXPECT_TRUE(pressurisationRow.match(readings).hasMatch()) << readings.toStdString();
}

} // namespace
