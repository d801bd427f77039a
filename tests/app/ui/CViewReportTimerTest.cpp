// The engine's timer rests while a report job draws its pages: the view's timers are held
// while it runs, and the view tells the engine so on each of its own ticks, so no test step
// or device check starts inside it.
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
#include "tests/app/ui/ScriptedModals.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

namespace {

// Print, preview and PDF of a test with a station: a timer ticks as fast as the event loop
// lets it, and on each of its ticks while the job runs the view's timers are held; once the
// job is over they are not.
TEST(ViewReportTimer, EveryReportJobHoldsTimerOneWhileItsPagesAreDrawn)
{
    CScriptedMessages script;
    script.AnswerAllWith(zv::kIdOk);
    ScriptedModals modals;
    COstrun1View view(modals.Services());
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("reporttimer"));
    view.TestFile().NewTest(folder);
    view.TestFile().m_bTestOpen = true;
    ReportFixture::FillInformation(view.TestInfo());
    ReportFixture::AddStation(*view.TestGraph(), 0, 10);
    const auto oldChooser = CFileDialogService::SetChooser([&](const FileDialogRequest &) {
        return folder + QStringLiteral("/AT-1.pdf");
    });
    // The print goes to a file; the preview's window runs its loop and is closed.
    modals.answer = [&](QDialog &dialog) {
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
    QObject::connect(&timer1, &QTimer::timeout, [&] { ticksThatWorked += !TimersHeld(view.m_Timer); });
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
