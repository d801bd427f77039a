// A test saved under a name as long as surveyors give them, printed to PDF from the File
// menu: the report number is the file's name, and every word of it prints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>

#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

// A test saved under a name as long as surveyors give them (160 characters), then printed to
// PDF from the File menu: the test report and the graph report print every word of the
// name on every page, inside the page and over no other word.
TEST_F(ProgramRun, ALongFileNamePrintsWholeOnEveryPageOfTheReports)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-name"));
    OpenFile(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
    const QString name =
        QStringLiteral("Plot 7 - The Orchards at Fallowfield - Phase Two - Block C - Flat 3 Top Floor - "
                       "Depressurisation Only - 15-12-2026 - Retest after remedial sealing of loft hatch");
    SaveAsPath(folder + QLatin1Char('/') + name + QStringLiteral(".bld"));
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle().contains(name); })) << frame->windowTitle().toStdString();

    for (const QString &report : {QStringLiteral("Test Report"), QStringLiteral("Graph")}) {
        SCOPED_TRACE(report.toStdString());
        const QString pdf = folder + QLatin1Char('/') + report + QStringLiteral(".pdf");
        AnswerFileDialogWith(pdf);
        ASSERT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/") + report));
        ASSERT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(pdf) > 0; }, 60000));
        const ReportPdf::PdfPageWords pages = ReportPdf::PdfPages(pdf);
        ASSERT_FALSE(pages.empty());
        for (size_t page = 0; page < pages.size(); ++page) {
            EXPECT_EQ(ReportPdf::MissingWords(ReportPdf::PdfPageWords{pages[page]}, name), QStringList())
                << "page " << page + 1;
            EXPECT_EQ(ReportPdf::WordsOutsideBody(pages[page]), QStringList()) << "page " << page + 1;
            EXPECT_EQ(ReportPdf::OverlappingWords(pages[page]), QStringList()) << "page " << page + 1;
        }
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    }
}
