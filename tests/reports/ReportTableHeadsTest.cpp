// The reports' tables read back from the PDF: no line of a cell, a head's two lines or a
// reading of a long test's rows, crosses a rule of its table.
#include <gtest/gtest.h>

#include "common/Globals.h"
#include "reports/ui/CTestReport.h"
#include "testrun/CTestSession.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportFrames.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;
using namespace ReportFrames;

// The tables of both layouts: no word of a page, the lines of the head cells ("Building
// Pressure" over "(Pa)") above all, crosses a rule; nor does a reading of a test of 17 points
// or more, whose rows the measurement table makes lower to keep them on its page.
TEST(ReportTableHeads, EveryLineOfAHeadCellStandsInsideItsRow)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("table-heads"));
    for (const auto &[depressurisation, points] : {std::pair{0, 10}, {1, 10}, {0, 20}, {1, 28}}) {
        auto s = MakeSession(1, depressurisation, points);
        const QString name = QStringLiteral("heads-%1-%2").arg(depressurisation).arg(points);
        SCOPED_TRACE(name.toStdString());
        CTestReport report(*s, Context(ReportType::TestReport, folder));
        const QString pdf = WriteReport(report, folder, name);
        const PdfPageWords pages = PdfPages(pdf);
        const std::vector<PdfEdges> edges = PdfPageEdges(pdf, folder);
        ASSERT_EQ(pages.size(), edges.size());
        for (size_t page = 0; page < pages.size(); ++page)
            EXPECT_EQ(WordsAcrossFrames(pages[page], edges[page]), QStringList()) << "page " << page + 1;
    }
}

} // namespace
