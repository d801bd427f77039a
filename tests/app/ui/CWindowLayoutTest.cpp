// Every window of the program as a user walks through it, at the view sizes of a 1366×768
// and a 1920×1080 screen: no two controls drawn over each other, and the test screen's
// graph clear of every control, for each test method; the dialogs of the menus as well.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "common/Globals.h"
#include "common/ui/CPageWindow.h"
#include "common/ui/CommandIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/reports/LodgementFixtures.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

namespace {

// Holds the main frame across both screen sizes. messages answers every message box and modals
// answers every modal dialog the view runs. Both are declared before frame, so they are destroyed
// after it.
struct WindowLayout : ::testing::Test {
    CScriptedMessages messages;
    ScriptedModals modals;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    QString sizeName;

    // Clears m_bTestOpen on the view's test file before the frame is destroyed, as the size loop
    // also does before each rebuild.
    void TearDown() override
    {
        if (view)
            view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    // Expects no two controls of window to overlap. Each entry in painted names an area drawn
    // without a widget that controls must also keep clear of. A screenshot is saved under the
    // check's name and the current size.
    void Check(QWidget *window, const std::string &name, const std::vector<std::pair<std::string, QRect>> &painted = {})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(LayoutChecks::Overlaps(window, painted), std::vector<std::string>());
        SaveScreenshot(window, QStringLiteral("layout-%1-%2").arg(QString::fromStdString(name), sizeName));
    }
    struct Page {
        int command;
        int code;
        const char *name;
    };
    // Opens the page by its command and checks its window.
    void CheckPage(const Page &page)
    {
        // Runs the page's command, then waits for its window to exist and become visible, before
        // taking the window for its code.
        ASSERT_TRUE(view->Commands().Execute(page.command)) << page.name;
        WaitFor([&] { return view->Pages().Window(page.code) && view->Pages().Window(page.code)->isVisible(); });
        CPageWindow *window = view->Pages().Window(page.code);
        ASSERT_NE(window, nullptr) << page.name;
        Check(window, page.name);
    }
    CTestScreenWindow *Screen() const { return ShownTestScreen(view); }
};

} // namespace

TEST_F(WindowLayout, NoTwoControlsOverlapAtTheUsualScreenSizes)
{
    const struct {
        QSize frame;
        const char *name;
    } sizes[] = {{{1366, 740}, "1366x768"}, {{1920, 1050}, "1920x1080"}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        sizeName = QString::fromLatin1(size.name);
        // ShowMainFrame is about to replace frame, so the previous view's open-test flag is
        // cleared first.
        if (view)
            view->TestFile().m_bTestOpen = false;
        view = ShowMainFrame(frame, size.frame, modals.Services());
        ASSERT_TRUE(view);
        messages.AnswerAllWith(zv::kIdOk);
        // The dialogs the pages open, checked as they are shown.
        std::vector<std::string> dialogs;
        // Each dialog the view runs is shown, checked and recorded by class name, then rejected at
        // once, so no modal loop runs and the command returns.
        modals.answer = [this, &dialogs](QDialog &dialog) {
            dialog.show();
            dialogs.push_back(dialog.metaObject()->className());
            Check(&dialog, dialogs.back());
            return int(QDialog::Rejected);
        };
        ASSERT_TRUE(view->Commands().Execute(Cmd::NewTest));
        const Page pages[] = {{Cmd::GotoClientInfo, PageCode::ClientInfo, "client"},
                              {Cmd::GotoBuildingInfo, PageCode::BuildingInfo, "building"},
                              {Cmd::GotoTestingConditions, PageCode::TestingConditions, "testing-conditions"},
                              {Cmd::GotoObservations, PageCode::Observations, "observations"},
                              {Cmd::GotoTestSettings, PageCode::TestSettings, "test-settings"}};
        for (const Page &page : pages)
            CheckPage(page);
        // These four menu commands each open a dialog through modals.answer; the count check that
        // follows expects at least one dialog apiece.
        for (int command : {Cmd::BusinessInfo, Cmd::EquipmentInfo, Cmd::ComPortSelection, Cmd::AccreditationInfo})
            EXPECT_TRUE(view->Commands().Execute(command)) << command;
        EXPECT_GE(dialogs.size(), 4u) << "each command shows its dialog";
        CTestSettings &settings = view->TestInfo().m_TestSettings;
        const struct {
            QChar letter;
            int index;
            const char *name;
        } methods[] = {{QLatin1Char('A'), 1, "test-screen-auto"},
                       {QLatin1Char('S'), 2, "test-screen-semi"},
                       {QLatin1Char('M'), 0, "test-screen-manual"}};
        // For each method, the index and both letters of m_chTestMethod are set together. The test
        // screen is then opened and checked with its graph as a painted area. Returning to test
        // settings ends the pass, and the wait relies on ShownTestScreen skipping screens that are
        // hidden but not yet deleted.
        for (const auto &method : methods) {
            settings.m_nTestMethod = method.index;
            settings.m_chTestMethod[0] = settings.m_chTestMethod[1] = method.letter;
            ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestGraph)) << method.name;
            WaitFor([this] { return Screen() != nullptr; });
            CTestScreenWindow *screen = Screen();
            ASSERT_NE(screen, nullptr) << method.name;
            Check(screen, method.name, {{"the graph", screen->GraphRect()}});
            ASSERT_TRUE(view->Commands().Execute(Cmd::GotoTestSettings));
            WaitFor([this] { return Screen() == nullptr; });
        }
        // The results and the deviations, of one completed pressurisation test.
        settings.m_chTestMode[0] = QLatin1Char('P');
        settings.m_nTestIndex = 0;
        settings.SetCurrentDirection(0);
        AddLodgementStation(*view->TestGraph(), view->TestInfo().m_Environment, 0);
        for (const Page &page : {Page{Cmd::GotoTestResults, PageCode::TestResults, "results"},
                                 Page{Cmd::GotoDeviations, PageCode::Deviations, "deviations"}})
            CheckPage(page);
    }
}
