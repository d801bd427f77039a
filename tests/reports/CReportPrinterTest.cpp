// Reports sent to a printer: a range of pages numbered as in the whole report, and a
// report printed through a real CUPS queue.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QThread>

#include "reports/ui/CReportPrinter.h"
#include "reports/ui/CTestReport.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

using namespace ReportFixture;
using namespace ReportPdf;

// The print command's path: the print dialog answered, the chosen pages to the printer
// (a PDF printer here), numbered against the whole report.
TEST(TestReport, PrintingARangeNumbersItsPagesOfTheWholeReport)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("print"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + QStringLiteral("/printed.pdf"));
    int dialogs = 0;
    const bool printed = CReportPrinter::Print(printer, report, [&](QDialog &) {
        ++dialogs;
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(printed);
    EXPECT_EQ(dialogs, 1);
    const QString path = folder + QStringLiteral("/printed.pdf");
    EXPECT_EQ(PdfPageCount(path), 2);
    EXPECT_TRUE(PdfPageText(path, 1).contains(QStringLiteral("Page 2 of 4")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Page 3 of 4")));

    // Cancelled: nothing printed.
    EXPECT_FALSE(CReportPrinter::Print(printer, report, [](QDialog &) { return int(QDialog::Rejected); }));
}

// A real print job: the private CUPS scheduler of script/with-cups with its cups-pdf queue,
// and the PDF that comes out of the queue.
TEST(TestReport, PrintsThroughARealCupsQueue)
{
    const QString queue = qEnvironmentVariable("ZV_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("ZV_CUPS_OUT");
    if (queue.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "no private print queue: run the tests through script/with-cups (script/test does)";
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("cups"));
    auto s = MakeSession(1, 0);
    CTestReport report(*s, Context(ReportType::TestReport, folder));
    report.PreparePages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat) << "the queue is not known to the print system";
    const QString title = QStringLiteral("zvreport%1x%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    printer.setDocName(title);
    ASSERT_TRUE(CReportPrinter::Print(printer, report, [](QDialog &) { return int(QDialog::Accepted); }));

    // cups-pdf names the file after the job's title; it appears when the job is done.
    QString pdf;
    for (int wait = 0; wait < 600 && pdf.isEmpty(); ++wait) {
        const QStringList found = QDir(out).entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty() && PdfPageCount(QDir(out).filePath(found.first())) > 0)
            pdf = QDir(out).filePath(found.first());
        else
            QThread::msleep(100);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue in " << out.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 4);
    // The queue's PDF comes through PostScript, whose fonts keep no text: look at the page.
    const QString picture = folder + QStringLiteral("/cups-page");
    Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, picture});
    const QImage page(picture + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.height(), page.width()); // portrait
    auto darkIn = [&page](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    // The title and the header box stand at the top, upright: the top tenth is drawn on.
    EXPECT_GT(darkIn(0, page.height() / 10), 20);
    if (!HasFailure())
        QFile::remove(pdf);
}

} // namespace
