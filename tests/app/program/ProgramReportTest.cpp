// The program as it ships with a long report (43 pages): its PDF and its preview, chosen
// from the File menu, while the window keeps handling its events, and nothing the user
// does meanwhile reaches the test under the pages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSettings>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1App.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/reports/LongReportTest.h"
#include "tests/support/CGapMeter.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/MenuItems.h"
#include "tests/support/RigByteTimeout.h"
#include "tests/support/Screenshot.h"
#include "tests/support/StoredPortChoice.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WaitsSince.h"

using namespace ProgramDriver;

namespace {

constexpr int kReportPages = 43;
constexpr int kJobLimitMs = 240000;

struct ProgramReports : ::testing::Test {
    CModalAnswerer answers;
    CBuildingRig rig; // the engineer's gauge stays plugged in on COM3
    CMainFrame *frame = nullptr;
    QString folder;

    void SetUp() override
    {
        rig.gauge.SetBatteryByte(212); // 9 V
        rig.gauge.Start();
        ASSERT_TRUE(rig.gauge.Ok());
        {
            QSettings settings;
            settings.remove(QStringLiteral("SerialPorts"));
            settings.setValue(QStringLiteral("SerialPorts/COM3"), QString::fromStdString(rig.gauge.DevicePath()));
            StorePortChoice(settings, {3, 0, 0, 0});
            StoreRigByteTimeout(settings);
        }
        answers.On(QStringLiteral("CWelcomePanel"), nullptr); // closes by itself
        folder = CTestEnvironment::NewFolder(QStringLiteral("long-report"));
        ASSERT_TRUE(ReportFixture::WriteLongReportTest(folder + QStringLiteral("/Long Report.bld"), folder));
        ASSERT_TRUE(CProgramDriver::s_pApp->InitInstance());
        frame = CProgramDriver::s_pApp->Frame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        for (const QString &u : answers.Unexpected())
            ADD_FAILURE() << "unexpected window: " << u.toStdString();
        if (frame)
            CProgramDriver::s_pApp->ExitInstance(0);
    }
    // The next file dialog gets this path typed and Enter.
    void AnswerFileDialog(const QString &path)
    {
        answers.On(QStringLiteral("QFileDialog"), [path](QWidget *w) {
            QLineEdit *edit = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            Type(edit, path);
            Key(edit, Qt::Key_Return);
        }, true);
    }
    bool FileDialogUp() const { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; }
    static bool JobUnderWay()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w))
                return true;
        return false;
    }
};

} // namespace

TEST_F(ProgramReports, ALongReportGoesToPdfAndPreviewWhileTheWindowAnswers)
{
    AnswerFileDialog(folder + QStringLiteral("/Long Report.bld"));
    // (the menu answers once the start-up panel has gone)
    ASSERT_TRUE(WaitFor([&] { return Trigger(frame, QStringLiteral("Retrieve Existing Test")); }));
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle().contains(QStringLiteral("Long Report")); }))
        << frame->windowTitle().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !FileDialogUp(); }));

    // The PDF. While its pages are drawn (its progress window is made at the start, shown
    // after a second), the frame is closed and Ctrl+N pressed: neither reaches the test.
    const QString pdf = folder + QStringLiteral("/Long Report.pdf");
    AnswerFileDialog(pdf);
    CGapMeter meter(frame, 5);
    bool tried = false;
    meter.m_OnTick = [&] {
        if (!tried && JobUnderWay()) {
            tried = true;
            frame->close();
            Key(frame, Qt::Key_N, Qt::ControlModifier);
        }
    };
    const CWaitsSince pdfWaits;
    ASSERT_TRUE(ChooseMenuItem(frame->menuBar(), QStringLiteral("Test Report"), QStringLiteral("Print Report to PDF File")));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, kJobLimitMs));
    meter.m_OnTick = nullptr;
    EXPECT_TRUE(tried) << "the window handled no event while the PDF was written";
    // The pages are drawn beside the window (tests/reports/CReportJobTest.cpp), whose thread
    // waits on nothing meanwhile; how long it goes without its events is
    // bench/reportresponsiveness.cpp's figure.
    EXPECT_EQ(pdfWaits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
    EXPECT_EQ(pdfWaits.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge";
    EXPECT_EQ(ReportFixture::PdfPageCount(pdf), kReportPages);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("Long Report")));

    // The preview, paged through to the last page with its Next Page button, then closed.
    int steps = 0;
    QString lastPage;
    bool closed = false;
    answers.On(QStringLiteral("CReportPreview"), [&](QWidget *w) {
        SaveScreenshot(w, QStringLiteral("program-preview"));
        for (QAbstractButton *next = Button(w, QStringLiteral("Next Page")); next && next->isEnabled() && steps < 100;
             ++steps) {
            Click(next);
            int turns = 0;
            WaitFor([&turns] { return ++turns > 3; }); // a few turns of the loop: the page is drawn
        }
        lastPage = Texts(w);
        Click(Button(w, QStringLiteral("Close")));
        closed = true;
    }, true);
    const CWaitsSince previewWaits;
    ASSERT_TRUE(ChooseMenuItem(frame->menuBar(), QStringLiteral("Test Report"), QStringLiteral("Preview Report")));
    ASSERT_TRUE(WaitFor([&] { return closed && QApplication::activeModalWidget() == nullptr; }, kJobLimitMs));
    EXPECT_EQ(steps, kReportPages - 1);
    EXPECT_TRUE(lastPage.contains(QStringLiteral("Page 43 of 43"))) << lastPage.toStdString();
    // The preview works the pages out beside the window first (tests/reports/CReportJobTest.cpp)
    // and the window's thread waits on nothing meanwhile; how long it goes without its events
    // is bench/reportresponsiveness.cpp's figure.
    EXPECT_EQ(previewWaits.PumpedWaitsHere(), 0u) << "the window's thread waited in a pumped wait";
    EXPECT_EQ(previewWaits.DeviceWaitsHere(), 0u) << "the window's thread waited on the gauge";
}
