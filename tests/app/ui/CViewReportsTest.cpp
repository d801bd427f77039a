// The view's report commands: enabled with test data, the PDF command's file dialog and
// file, and the message when the PDF cannot be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include "app/ui/CCommandTable.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

TEST(ViewReports, PdfCommandAsksForTheFileWritesItAndReportsAFolderItCannotWrite)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    ScriptedModals modals;
    COstrun1View view(modals.Services());
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("viewpdf"));
    const QString pdfFolder = CTestEnvironment::NewFolder(QStringLiteral("viewpdf-reports"));
    EXPECT_FALSE(view.Commands().IsEnabled(Cmd::PdfTestReport));
    view.TestFile().NewTest(folder);
    view.TestFile().m_bTestOpen = true;
    ReportFixture::FillInformation(view.TestInfo());
    EXPECT_FALSE(view.Commands().IsEnabled(Cmd::PrintTestReport)); // no completed test yet
    ReportFixture::AddStation(*view.TestGraph(), 0, 10);
    for (int id : {Cmd::PrintTestReport, Cmd::PreviewTestReport, Cmd::PdfTestReport, Cmd::PrintGraphReport,
                   Cmd::PreviewGraphReport, Cmd::PdfGraphReport, Cmd::FilePrint})
        EXPECT_TRUE(view.Commands().IsEnabled(id)) << id;
    EXPECT_FALSE(view.Commands().IsEnabled(Cmd::PdfZoneReport)); // zonal pressures are off

    FileDialogRequest asked;
    QString answer = folder + QStringLiteral("/AT-1.bld");
    const auto old = CFileDialogService::SetChooser([&](const FileDialogRequest &request) {
        asked = request;
        return answer;
    });
    // The test saved as "AT-1" names its reports.
    ASSERT_TRUE(view.Commands().Execute(Cmd::SaveCurrentTestFile));
    answer = pdfFolder + QStringLiteral("/AT-1.pdf");
    ASSERT_TRUE(view.Commands().Execute(Cmd::PdfTestReport));
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, QStringLiteral("Save Building Test Report PDF File"));
    EXPECT_EQ(asked.filter, QStringLiteral("Building Test Report PDF File (*.pdf)"));
    EXPECT_EQ(asked.fileName, QStringLiteral("AT-1"));
    EXPECT_EQ(ReportFixture::PdfPageCount(answer), 4);
    EXPECT_TRUE(script.Asked().empty());

    // Ctrl+P prints the report of the last report command, here to a PDF file.
    const QString printed = folder + QStringLiteral("/printed.pdf");
    modals.answer = [&printed](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(printed);
        }
        return int(QDialog::Accepted);
    };
    const auto printedPages = [&] {
        QFile::remove(printed);
        EXPECT_TRUE(view.Commands().Execute(Cmd::FilePrint));
        return ReportFixture::PdfPageCount(printed);
    };
    EXPECT_EQ(printedPages(), 4);

    // The graph to a folder that does not exist: the message, and Ctrl+P keeps the type.
    answer = pdfFolder + QStringLiteral("/gone/graph.pdf");
    ASSERT_TRUE(view.Commands().Execute(Cmd::PdfGraphReport));
    EXPECT_EQ(asked.folder, pdfFolder) << "the folder of the last PDF";
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_TRUE(script.Asked().back().text.startsWith(QStringLiteral("There is an error in saving the PDF file.")));
    EXPECT_FALSE(QFileInfo::exists(answer));
    const int graphPages = printedPages();
    EXPECT_NE(graphPages, 4);

    // Cancelled: nothing happens.
    answer.clear();
    ASSERT_TRUE(view.Commands().Execute(Cmd::PdfTestReport));
    EXPECT_EQ(printedPages(), graphPages);
    // What Ctrl+P printed was the graph report.
    answer = pdfFolder + QStringLiteral("/graph.pdf");
    ASSERT_TRUE(view.Commands().Execute(Cmd::PdfGraphReport));
    EXPECT_EQ(ReportFixture::PdfPageCount(answer), graphPages);
    EXPECT_EQ(script.Asked().size(), 1u);
    CFileDialogService::SetChooser(old);
}

// A print the printer refuses (here a file that cannot be written) is told; a cancelled
// print dialog is not.
TEST(ViewReports, APrintThatFailsIsToldAndACancelIsNot)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    ScriptedModals modals;
    COstrun1View view(modals.Services());
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("viewprint"));
    view.TestFile().NewTest(folder);
    view.TestFile().m_bTestOpen = true;
    ReportFixture::FillInformation(view.TestInfo());
    ReportFixture::AddStation(*view.TestGraph(), 0, 10);
    const QString unwritable = folder + QStringLiteral("/gone/report.pdf");
    int accept = QDialog::Accepted;
    modals.answer = [&](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog))
            print->printer()->setOutputFileName(unwritable);
        return accept;
    };
    ASSERT_TRUE(view.Commands().Execute(Cmd::PrintTestReport));
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_TRUE(script.Asked()[0].text.contains(QStringLiteral("The report could not be printed.")));
    EXPECT_TRUE(script.Asked()[0].text.contains(unwritable)) << script.Asked()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unwritable));

    accept = QDialog::Rejected;
    ASSERT_TRUE(view.Commands().Execute(Cmd::PrintTestReport));
    EXPECT_EQ(script.Asked().size(), 1u);
}

// A two-direction export of the logging product, opened by the Retrieve Existing Test command
// and printed to PDF: its port settings are held back, and its test tables print neither
// fan pressures nor fan configurations.
TEST(ViewReports, ALoggingProductExportPrintsWithoutFanColumns)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    COstrun1View view;
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("logging"));
    QFile fixture(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/two-directions-zonal.bld"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QString text = CTestFile::DecodeFileBytes(fixture.readAll());
    text.replace(QStringLiteral("\nBUSINESS INFO\n"), QStringLiteral("\nZELDURN_Export: True\n\nBUSINESS INFO\n"));
    const QString exported = folder + QStringLiteral("/export.bld");
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CTestFile::EncodeFileText(text));
    file.close();

    QString answer = exported;
    const auto old = CFileDialogService::SetChooser([&](const FileDialogRequest &) { return answer; });
    ASSERT_TRUE(view.Commands().Execute(Cmd::RetrieveExistingTest));
    EXPECT_TRUE(view.m_bPendingPortSettings);
    answer = folder + QStringLiteral("/export.pdf");
    ASSERT_TRUE(view.Commands().Execute(Cmd::PdfTestReport));
    CFileDialogService::SetChooser(old);
    ASSERT_EQ(ReportFixture::PdfPageCount(answer), 5);
    ReportFixture::ExpectTestPagesWithoutFanColumns(answer, {QStringLiteral("162.0")}); // a fan pressure of the file
}

} // namespace
