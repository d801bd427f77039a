// File > Exit while a test starts and its gauge has stopped answering in the middle of a reading
// (the reading would hang 30 s): the program ends within the wait it gives a device job, and a
// close the user cancels once the engine was stopped leaves one engine thread, which reads the
// gauge again. Also under ThreadSanitizer: nothing the engine's thread uses goes while it runs.
#include <gtest/gtest.h>

#include <atomic>

#include <QAction>
#include <QElapsedTimer>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CEnvironmentalConditions.h"
#include "testinfo/CTestFile.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/testrun/EngineThreads.h"
#include "tests/testrun/sim/CSimBuilding.h"

namespace {

// The longest a device job waits for its workers: a close never waits longer for the engine.
constexpr int kDeviceJobWaitMs = 10000;

struct ExitWithAHungGauge : ::testing::Test {
    CScriptedMessages messages;
    CSimBuilding building;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    CFileDialogService::Chooser previousChooser;
    // Read on the engine's thread at each reading: once the run has begun, the gauge goes silent.
    std::atomic<CTestGraph1 *> startedRun{nullptr};

    ExitWithAHungGauge()
    {
        building.m_OnReading = [this](int) {
            if (CTestGraph1 *graph = startedRun.load(); graph && graph->Snapshot().Busy())
                building.m_bStopAnswering = true;
        };
    }

    void SetUp() override
    {
        previousChooser = CFileDialogService::SetChooser([](const FileDialogRequest &) { return QString(); });
        ViewServices services;
        services.engineDevices = &building;
        services.engineClock = &building;
        view = ShowMainFrame(frame, QSize(1366, 740), modals.Services(services));
        ASSERT_TRUE(view);
        messages.AnswerAllWith(zv::kIdOk);
        modals.answer = [this](QDialog &dialog) { return EnterConditions(dialog); };
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        CTestInfoPages &pages = view->TestInfo();
        CompletePreparation(pages);
        pages.m_TestSettings.m_nTestMethod = 1;
        pages.m_TestSettings.m_chTestMethod[0] = pages.m_TestSettings.m_chTestMethod[1] = QLatin1Char('A');
        pages.m_TestSettings.m_chTestMode[0] = QLatin1Char('P');
        ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph));
        ASSERT_TRUE(WaitFor([this] { return StartEnabled(); })) << "the gauge is found";
        // Start Test: the gauge hangs in the first reading of the run.
        startedRun = view->TestGraph();
        ClickMiddle(ShownTestScreen(view)->Control(CTestScreenWindow::StartStop));
        ASSERT_TRUE(WaitFor([this] { return building.m_bHanging.load(); })) << "the run reads its gauge";
        ASSERT_EQ(EngineThreads(), 1);
    }
    void TearDown() override
    {
        CFileDialogService::SetChooser(previousChooser);
        view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    // The start's dialogs accepted; the environmental conditions the start asks for entered.
    int EnterConditions(QDialog &dialog)
    {
        if (QString(dialog.metaObject()->className()) == QStringLiteral("CEnvironmentalConditionsWindow")) {
            CEnvironmentalConditions &page = view->TestInfo().m_Environment;
            for (int f = 0; f < CEnvironmentalConditions::kFieldCount; ++f)
                page.Text(f, page.m_nDirection, page.m_nTest) = page.m_strField[f] = QStringLiteral("15");
        }
        return int(QDialog::Accepted);
    }
    bool StartEnabled() const
    {
        CTestScreenWindow *screen = ShownTestScreen(view);
        return screen && screen->Control(CTestScreenWindow::StartStop)->isEnabled();
    }
    // File > Exit with the save question answered: how long the close took.
    qint64 Exit(int answer)
    {
        const auto previous = zv::CMessageService::SetPresenter([&](const zv::MessageRequest &request) {
            // The engine has stopped by now; when it starts again the gauge answers.
            building.m_bStopAnswering = false;
            zv::MessageAnswer reply;
            reply.result = request.stringId == Str::WarnTestChangedSave ? answer : zv::kIdOk;
            return reply;
        });
        QElapsedTimer closing;
        closing.start();
        frame->Actions().at(Cmd::Exit)->trigger();
        const qint64 elapsed = closing.elapsed();
        zv::CMessageService::SetPresenter(previous);
        return elapsed;
    }
};

} // namespace

TEST_F(ExitWithAHungGauge, TheProgramEndsWithoutWaitingForTheGauge)
{
    EXPECT_LT(Exit(zv::kIdNo), kDeviceJobWaitMs);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(building.m_nHangsCut.load(), 1) << "the reading was cut short";
    EXPECT_EQ(EngineThreads(), 0);
}

// Yes to the save question and Esc in the save dialog: the program stays open with one engine.
TEST_F(ExitWithAHungGauge, ACloseCancelledAfterTheEngineStoppedLeavesOneEngine)
{
    EXPECT_LT(Exit(zv::kIdYes), kDeviceJobWaitMs);
    ASSERT_TRUE(frame->isVisible());
    ASSERT_TRUE(WaitFor([] { return EngineThreads() > 0; }));
    EXPECT_EQ(EngineThreads(), 1);
    EXPECT_TRUE(WaitFor([this] { return StartEnabled() && view->TestGraph()->Snapshot().devicesLive; }))
        << "the engine reads its gauge again";
    EXPECT_EQ(EngineThreads(), 1);
    EXPECT_EQ(view->TestGraph()->Snapshot().phase, RunPhase::Idle) << "the run the close stopped went on";
}
