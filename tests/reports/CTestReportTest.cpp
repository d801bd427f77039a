// The printed reports rendered to PDF and read back with poppler: page counts, the texts on
// the right pages, the one page loop for PDF, print and preview, and the failures a user
// can meet (an unwritable folder, a damaged logo).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "reports/CReportCanvas.h"
#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;

ReportContext Context(int type, const QString &folder)
{
    ReportContext context;
    context.reportType = type;
    context.fileTitle = QStringLiteral("AT-2024-0512");
    context.userFolder = folder;
    context.versionText = QStringLiteral("4.0.60.2");
    return context;
}

// Writes the report and, when ZV_KEEP_RENDERS names a folder, its pages as PNG there.
QString WriteReport(CTestReport &report, const QString &folder, const QString &name)
{
    report.PreparePages();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QString error;
    EXPECT_TRUE(CReportPrinter::WritePdf(path, report, &error)) << error.toStdString();
    const QString keep = qEnvironmentVariable("ZV_KEEP_RENDERS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), path,
                                             keep + QLatin1Char('/') + name});
    }
    return path;
}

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
    EXPECT_TRUE(page1.contains(QStringLiteral("Building Airtightness Test Report")));
    EXPECT_TRUE(page1.contains(QStringLiteral("AT-2024-0512")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Northern Homes plc")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Airtight Testing Ltd")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Page 1 of 4")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Air Leakage Graph")));
    const QString page3 = PdfPageText(path, 3);
    EXPECT_TRUE(page3.contains(QStringLiteral("Measurement Data")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Ring B")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Page 3 of 4")));
    EXPECT_TRUE(PdfPageText(path, 4).contains(QStringLiteral("END OF DATA")));
}

} // namespace
