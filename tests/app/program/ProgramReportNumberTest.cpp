// A test saved under a name as long as surveyors give them, printed to PDF from the File
// menu: the report number is the file's name, every word of it prints, and it takes nothing
// else off the report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>

#include "common/Globals.h"
#include "testrun/CTestSession.h"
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
    // (A job that takes more than a second shows its progress until it ends.)
    answers.On(QStringLiteral("QProgressDialog"), nullptr);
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

// A two-direction test of one station each way of 58 readings whose testing conditions hold
// 13 lines of deviations, saved under a name of 200 characters and printed to PDF from the
// File menu: the number's further lines at the head of every test page move readings onto a
// further page, and each test still has its deviations part, with every line of them.
TEST_F(ProgramRun, ALongFileNameLeavesEveryTestItsDeviationsOnTheTwoDirectionReport)
{
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-name-two"));
    const QString written = folder + QStringLiteral("/two-directions.bld");
    QStringList deviations;
    for (int k = 1; k <= 13; ++k)
        deviations << QStringLiteral("Taped%1 extract grille over bathroom").arg(k);
    {
        if (g_VersionText.isEmpty())
            g_VersionText = QStringLiteral("4.0.60.2");
        CTestSession s;
        s.fans.ResetAllFanCalibrations();
        s.file.NewTest(folder);
        ReportFixture::FillSession(s, 1, 1, 58);
        s.pages.m_TestingConditions.m_strDeviations = deviations.join(QStringLiteral("\r\n"));
        ASSERT_TRUE(s.file.SaveFile(written, 1));
    }
    StartProgram();
    answers.On(QStringLiteral("QProgressDialog"), nullptr); // a job of more than a second
    OpenFile(written);
    const QString name = ReportFixture::SurveyorsName(200);
    SaveAsPath(folder + QLatin1Char('/') + name + QStringLiteral(".bld"));
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle().contains(name); })) << frame->windowTitle().toStdString();

    const QString pdf = folder + QStringLiteral("/two-directions.pdf");
    AnswerFileDialogWith(pdf);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/Test Report")));
    ASSERT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(pdf) > 0; }, 60000));
    QString text;
    for (const auto &page : ReportPdf::PdfPages(pdf))
        text += ReportPdf::WordsOf(page).join(u' ') + u'\n';
    EXPECT_EQ(text.count(QStringLiteral("Deviations from Standard - Comments")), 2);
    for (int k = 1; k <= 13; ++k)
        EXPECT_EQ(text.count(QStringLiteral("Taped%1 ").arg(k)), 2) << k;
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
}
