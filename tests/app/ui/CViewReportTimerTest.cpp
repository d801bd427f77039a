// Timer 1 of the view rests while a report job draws its pages: the page loop lets the
// window's events through, and no test step or device check may start inside it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include "app/ui/CCommandTable.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "testinfo/CTestFile.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

// Print, preview and PDF of a test with a station: timer 1 ticks as fast as the event loop
// lets it, and none of its ticks does anything while the job runs (its tick counter stands);
// once the job is over the timer works again.
TEST(ViewReportTimer, EveryReportJobHoldsTimerOneWhileItsPagesAreDrawn)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    COstrun1View view;
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("reporttimer"));
    view.TestFile().NewTest(folder);
    view.TestFile().m_bTestOpen = 1;
    ReportFixture::FillInformation(view.TestInfo());
    ReportFixture::AddStation(*view.TestGraph(), 0, 10);
    view.m_strFileTitle = QStringLiteral("AT-1");
    view.m_strPdfSaveFolder = folder;
    const auto oldChooser = CFileDialogService::SetChooser([&](const FileDialogRequest &) {
        return folder + QStringLiteral("/AT-1.pdf");
    });
    // The print goes to a file; the preview's window runs its loop and is closed.
    view.m_RunModal = [&](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(folder + QStringLiteral("/printed.pdf"));
        } else {
            QCoreApplication::processEvents();
        }
        return int(QDialog::Accepted);
    };
    int ticksThatWorked = 0;
    QTimer timer1;
    timer1.setInterval(0);
    QObject::connect(&timer1, &QTimer::timeout, [&] {
        const int before = view.m_Timer.m_nTimerTick;
        view.OnTimer(kTimer1Id);
        ticksThatWorked += view.m_Timer.m_nTimerTick != before;
    });
    timer1.start();
    for (int command : {Cmd::PrintTestReport, Cmd::PreviewTestReport, Cmd::PdfTestReport, Cmd::PrintGraphReport}) {
        SCOPED_TRACE(command);
        ticksThatWorked = 0;
        ASSERT_TRUE(view.Commands().Execute(command));
        EXPECT_EQ(ticksThatWorked, 0);
        QCoreApplication::processEvents();
        EXPECT_GT(ticksThatWorked, 0) << "the timer works again after the job";
    }
    EXPECT_TRUE(script.Asked().empty());
    CFileDialogService::SetChooser(oldChooser);
}

} // namespace
