// The view's test commands as a user drives them through the menus: enabling, New Test,
// saving and opening with chosen file names, the question about a changed test, and
// closing the program while a save is cancelled.
#include <gtest/gtest.h>

#include <deque>

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLineEdit>
#include <QSettings>

#include "common/CFileTextIndex.h"
#include "app/CRecentFileList.h"
#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CMenuBuilder.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CPageHost.h"
#include "common/Globals.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ui/CBuildingInfoWindow.h"
#include "testinfo/ui/CBusinessInfoWindow.h"
#include "testinfo/ui/CClientInfoWindow.h"
#include "testinfo/ui/CCustomPressuresWindow.h"
#include "testinfo/ui/CTestSettingsWindow.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/ui/ShownMainFrame.h"
#include "tests/devices/GaugeOnCom1.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

namespace {

// Answers the file dialogs from a script; every request is kept.
class CScriptedFileNames {
public:
    CScriptedFileNames()
    {
        m_previous = CFileDialogService::SetChooser([this](const FileDialogRequest &r) {
            m_requests.push_back(r);
            if (m_answers.empty()) {
                ADD_FAILURE() << "unexpected file dialog: " << r.title.toStdString();
                return QString();
            }
            const QString answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~CScriptedFileNames() { CFileDialogService::SetChooser(m_previous); }
    void Answer(const QString &path) { m_answers.push_back(path); }
    std::vector<FileDialogRequest> m_requests;

private:
    std::deque<QString> m_answers;
    CFileDialogService::Chooser m_previous;
};

struct ViewFixture : ::testing::Test {
    CScriptedMessages messages;
    CScriptedFileNames files;
    ScriptedModals dialogs;
    std::unique_ptr<CMainFrame> frame;
    COstrun1View *view = nullptr;
    QString folder = CTestEnvironment::NewFolder(QStringLiteral("tests"));
    int modals = 0;
    std::vector<std::string> modalKinds;

    void SetUp() override
    {
        view = ShowMainFrame(frame, QSize(1000, 700), dialogs.Services());
        ASSERT_TRUE(view);
        // The equipment dialog after New Test is confirmed as it stands.
        dialogs.answer = [this](QDialog &dialog) {
            ++modals;
            modalKinds.push_back(dialog.metaObject()->className());
            return int(QDialog::Accepted);
        };
        messages.AnswerAllWith(zv::kIdOk);
    }
    void TearDown() override
    {
        // Nothing is left to ask when the frame goes.
        view->TestFile().m_bTestOpen = false;
        frame.reset();
    }
    bool Enabled(int id) { return view->Commands().IsEnabled(id); }
    void Run(int id) { ASSERT_TRUE(view->Commands().Execute(id)) << "command " << id << " is greyed"; }
    QLineEdit *ClientEdit(int id)
    {
        CPageWindow *page = view->Pages().Window(PageCode::ClientInfo);
        return page ? static_cast<QLineEdit *>(page->Control(id)) : nullptr;
    }
    QString Path(const char *name) { return folder + QLatin1Char('/') + QString::fromLatin1(name); }
    // The program started again with the file named on its command line, as main() hands it
    // over: it is opened once after the first paint. The messages are those of the new start.
    void StartWithCommandLineFile(const QString &path)
    {
        view->TestFile().m_bTestOpen = 0; // nothing to ask as the old frame goes
        frame.reset();
        messages.Clear();
        g_CommandLineFile = path;
        view = ShowMainFrame(frame, QSize(1000, 700), dialogs.Services());
        ASSERT_TRUE(view);
        view->grab();
        ASSERT_TRUE(WaitFor([] { return g_CommandLineFile.isEmpty(); }));
        QCoreApplication::processEvents();
    }
    int Asked(int id)
    {
        int n = 0;
        for (const auto &r : messages.Asked())
            n += r.stringId == id ? 1 : 0;
        return n;
    }
};

TEST_F(ViewFixture, CommandsFollowTheEnablingRules)
{
    struct Case {
        int id;
        bool noTest, testOpen;
    } cases[] = {
        {Cmd::NewTest, true, true},          {Cmd::NewTestCustomConfig, true, true}, {Cmd::RetrieveExistingTest, true, true},
        {Cmd::SaveCurrentTestFile, false, true}, {Cmd::SaveConfigurationFile, false, true},
        {Cmd::EquipmentInfo, false, true},   {Cmd::GotoClientInfo, false, true},  {Cmd::GotoTestSettings, false, true},
        {Cmd::GotoTestResults, false, false}, {Cmd::GotoDeviations, false, false},
        {Cmd::Exit, true, true},             {Cmd::About, true, true},
        // Parts of the program not wired here stay listed and greyed.
        {Cmd::PrintTestReport, false, false}, {Cmd::ExportXml, false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Enabled(c.id), c.noTest) << "no test open, command " << c.id;
    Run(Cmd::NewTest);
    for (const Case &c : cases)
        EXPECT_EQ(Enabled(c.id), c.testOpen) << "test open, command " << c.id;
    // Opening a menu greys its items by the same rules.
    CMenuBuilder::UpdateStates(frame->Actions(), view->Commands());
    EXPECT_TRUE(frame->Actions().at(Cmd::SaveCurrentTestFile)->isEnabled());
    EXPECT_FALSE(frame->Actions().at(Cmd::PrintTestReport)->isEnabled());
}

TEST_F(ViewFixture, NewTestShowsTheEquipmentAndTheClientPageAndCountsAsUnchanged)
{
    Run(Cmd::NewTest);
    EXPECT_EQ(modals, 1) << "the equipment dialog comes first";
    EXPECT_EQ(view->Pages().OpenPageCode(), PageCode::ClientInfo);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Untitled")));
    EXPECT_EQ(view->TestFile().m_bTestOpen, 1);
    messages.Clear();
    EXPECT_TRUE(view->PromptSaveChanges());
    EXPECT_EQ(Asked(4212), 0);
    // Next walks on from the client page.
    Run(Cmd::GotoTestingConditions);
    EXPECT_EQ(view->Pages().OpenPageCode(), PageCode::TestingConditions);
}

TEST_F(ViewFixture, SaveWritesTheFileAndMarksTheTestSaved)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Harbour View Flats"));
    files.Answer(Path("Plot 12.bld"));
    Run(Cmd::SaveCurrentTestFile);
    ASSERT_EQ(files.m_requests.size(), 1u);
    EXPECT_TRUE(files.m_requests[0].save);
    EXPECT_EQ(files.m_requests[0].fileName, QStringLiteral("Untitled"));
    QFile file(Path("Plot 12.bld"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(CTestFile::DecodeFileBytes(bytes).contains(QStringLiteral("\nName: Harbour View Flats\n")));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Plot 12")));
    messages.Clear();
    EXPECT_TRUE(view->PromptSaveChanges());
    EXPECT_EQ(Asked(4212), 0);
    EXPECT_EQ(view->Pages().OpenPageCode(), PageCode::ClientInfo) << "the page stays open";
    // The next file dialog starts in the folder the test was saved in.
    files.Answer(QString()); // cancelled
    Run(Cmd::RetrieveExistingTest);
    EXPECT_EQ(files.m_requests.back().folder, folder);
}

TEST_F(ViewFixture, CancelledOrFailedSaveLeavesTheTestUnsaved)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::Technician)->setText(QStringLiteral("R. Engineer"));
    files.Answer(QString()); // the user cancels the dialog
    Run(Cmd::SaveCurrentTestFile);
    files.Answer(Path("no-such-folder/test.bld")); // the write fails
    Run(Cmd::SaveCurrentTestFile);
    EXPECT_FALSE(QFile::exists(Path("no-such-folder/test.bld")));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Untitled")));
    messages.Clear();
    messages.Answer(zv::kIdNo);
    EXPECT_TRUE(view->PromptSaveChanges());
    EXPECT_EQ(Asked(4212), 1) << "the changes are still unsaved";
}

TEST_F(ViewFixture, ClosingWithACancelledSaveKeepsTheProgramOpen)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Unsaved Client"));
    messages.Clear();
    messages.Answer(zv::kIdYes); // save it
    files.Answer(QString());     // ...and then cancel the save dialog
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Asked(4212), 1);
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strClientName, QStringLiteral("Unsaved Client"));

    // Answered No, the program closes.
    messages.Answer(zv::kIdNo);
    EXPECT_TRUE(frame->close());
}

TEST_F(ViewFixture, NewTestAfterACancelledSaveKeepsTheTest)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Keep Me"));
    messages.Answer(zv::kIdYes);
    files.Answer(QString());
    Run(Cmd::NewTest);
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strClientName, QStringLiteral("Keep Me"));
}

TEST_F(ViewFixture, OpenBringsATestBackAndARefusedFileLeavesTheOpenTestWhole)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Saved Client"));
    files.Answer(Path("saved.bld"));
    Run(Cmd::SaveCurrentTestFile);

    Run(Cmd::NewTest);
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strClientName, QString());
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Second Client"));

    // A damaged file is refused and nothing of the open test changes.
    QFile damaged(Path("damaged.bld"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a test file at all");
    damaged.close();
    messages.Clear();
    messages.Answer(zv::kIdNo); // do not save the changed test
    files.Answer(Path("damaged.bld"));
    Run(Cmd::RetrieveExistingTest);
    EXPECT_EQ(files.m_requests.back().defaultSuffix, QStringLiteral("bld"));
    EXPECT_FALSE(files.m_requests.back().save);
    EXPECT_EQ(Asked(Str::FileFormatInvalid), 1);
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strClientName, QStringLiteral("Second Client"));
    EXPECT_EQ(ClientEdit(CClientInfoWindow::ClientName)->text(), QStringLiteral("Second Client"));

    messages.Answer(zv::kIdNo);
    files.Answer(Path("saved.bld"));
    Run(Cmd::RetrieveExistingTest);
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strClientName, QStringLiteral("Saved Client"));
    EXPECT_EQ(ClientEdit(CClientInfoWindow::ClientName)->text(), QStringLiteral("Saved Client"));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("saved")));
    messages.Clear();
    EXPECT_TRUE(view->PromptSaveChanges());
    EXPECT_EQ(Asked(4212), 0) << "a test just opened counts as unchanged";
}

TEST_F(ViewFixture, ConfigurationSaveKeepsTheTestNameAndOpensAsUntitled)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::Plot)->setText(QStringLiteral("Plot 7"));
    files.Answer(Path("template.cfa"));
    Run(Cmd::SaveConfigurationFile);
    EXPECT_EQ(files.m_requests.back().defaultSuffix, QStringLiteral("cfa"));
    EXPECT_TRUE(QFile::exists(Path("template.cfa")));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Untitled")));

    messages.Answer(zv::kIdNo);
    files.Answer(Path("template.cfa"));
    Run(Cmd::NewTestCustomConfig);
    EXPECT_EQ(files.m_requests.back().defaultSuffix, QStringLiteral("cfa"));
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strBuildingPlot, QStringLiteral("Plot 7"));
}

TEST_F(ViewFixture, CommandLineFileOpensWithoutQuestions)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("From The Command Line"));
    files.Answer(Path("cmdline.bld"));
    Run(Cmd::SaveCurrentTestFile);
    const size_t dialogs = files.m_requests.size();
    StartWithCommandLineFile(Path("cmdline.bld"));
    EXPECT_EQ(files.m_requests.size(), dialogs);
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(view->TestInfo().m_ClientInfo.m_strClientName, QStringLiteral("From The Command Line"));
    EXPECT_TRUE(g_CommandLineFile.isEmpty());
}

TEST_F(ViewFixture, OptionsAndSettingsOpenTheirDialogs)
{
    EXPECT_FALSE(Enabled(Cmd::BusinessInfo)) << "no test open";
    Run(Cmd::NewTest);
    modalKinds.clear();
    Run(Cmd::BusinessInfo);
    Run(Cmd::EquipmentInfo);
    Run(Cmd::GotoTestSettings);
    CPageWindow *settings = view->Pages().Window(PageCode::TestSettings);
    ASSERT_TRUE(settings);
    // The custom pressures can be edited once the custom set is chosen.
    static_cast<QAbstractButton *>(settings->Control(CTestSettingsWindow::CustomSet))->click();
    static_cast<QAbstractButton *>(settings->Control(CTestSettingsWindow::EditCustom))->click();
    const std::vector<std::string> expected = {"CBusinessInfoWindow", "CEquipmentInfoWindow", "CCustomPressuresWindow"};
    EXPECT_EQ(modalKinds, expected);
    EXPECT_EQ(view->Pages().OpenPageCode(), PageCode::TestSettings) << "the page stays open behind the dialogs";
}

TEST_F(ViewFixture, VKeyInTheViewAsksForVerboseWifiErrors)
{
    g_bVerboseWifiErrors = false;
    messages.Clear();
    messages.Answer(zv::kIdNo);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(g_bVerboseWifiErrors, 0);
    messages.Answer(zv::kIdYes);
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(g_bVerboseWifiErrors, 1);
    EXPECT_EQ(messages.Asked().size(), 2u) << "asked again each time";
    g_bVerboseWifiErrors = false;
}

TEST_F(ViewFixture, PageFillsTheFrameWithNothingCutOff)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Northfield Homes Ltd"));
    QCoreApplication::processEvents();
    CPageWindow *page = view->Pages().Window(PageCode::ClientInfo);
    ASSERT_TRUE(page);
    // Every control the user can see lies inside the view.
    for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(page))
            continue;
        const QRect inView(child->mapTo(view, QPoint(0, 0)), child->size());
        EXPECT_TRUE(view->rect().contains(inView)) << child->objectName().toStdString();
    }
    EXPECT_FALSE(SaveScreenshot(frame.get(), QStringLiteral("frame-client-information")).isEmpty());
}

TEST_F(ViewFixture, ResizingTheFrameRefitsTheOpenPageAndKeepsItsEntries)
{
    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setText(QStringLiteral("Typed Before Resize"));
    frame->resize(1400, 900);
    QCoreApplication::processEvents();
    CPageWindow *page = view->Pages().Window(PageCode::ClientInfo);
    ASSERT_TRUE(page);
    const double scale = std::min(view->width() / 590.0, view->height() / 380.0);
    EXPECT_NEAR(page->width(), 590 * scale - 8, 1.0);
    EXPECT_NEAR(page->height(), 380 * scale, 1.0);
    EXPECT_EQ(ClientEdit(CClientInfoWindow::ClientName)->text(), QStringLiteral("Typed Before Resize"));
}

} // namespace

namespace {

// The view with a gauge on COM1, where the program looks for its primary device.
struct ViewWithGauge : ViewFixture {
    GaugeOnCom1 com1;
    CSimGauge &gauge = com1.gauge;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(com1.Plug());
        ViewFixture::SetUp();
    }
    void TearDown() override
    {
        if (view)
            ViewFixture::TearDown();
    }
};

} // namespace

// The method changed to Manual on the Test Settings page, with test data: Yes clears it,
// forgets the gauges recorded with the test, puts the large meters away and brings the fan
// the user left running to rest; back to Auto, the large meters come back as the user left
// them and a save writes no gauge of the cleared test.
TEST_F(ViewWithGauge, ChangingToTheManualMethodFollowsThroughOnTheTestScreen)
{
    Run(Cmd::NewTest);
    CTestGraph1 &g = *view->TestGraph();
    {
        // A test measured with one gauge.
        const CRunDataLock::Guard held(g.DataLock());
        g.m_nCompletedTests[0] = 1;
        g.ReadFileGauges(CFileTextIndex(QStringLiteral("\nCONNECTED MANOMETER(S) INFO\nMicromanometer_Model: KM410\n"
                                                       "Micromanometer_Serial_Number: 4321\n")),
                         0);
        ASSERT_EQ(g.FileGaugeCount(), 1);
    }
    // The fan run up with the keys of the test screen, the large meters shown.
    Run(Cmd::GotoTestGraph);
    ASSERT_TRUE(WaitFor([&] {
        CTestScreenWindow *screen = ShownTestScreen(view);
        if (screen && g.Snapshot().gauges > 0)
            PressKey(screen->Control(CTestScreenWindow::Slider), Qt::Key_PageUp);
        return g.Snapshot().fanCommand > 100 && gauge.FanSpeed() > 100;
    })) << "the fan keys reach the fan";
    Run(Cmd::DisplayLargeMeters);
    ASSERT_TRUE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    Run(Cmd::GotoTestSettings);
    CPageWindow *page = view->Pages().Window(PageCode::TestSettings);
    ASSERT_NE(page, nullptr);
    messages.Clear();
    messages.Answer(zv::kIdYes);
    static_cast<QAbstractButton *>(page->Control(CTestSettingsWindow::Manual))->click();
    EXPECT_EQ(Asked(Str::WarnChangeClearsTestData), 1);
    EXPECT_EQ(g.m_nCompletedTests[0], 0);
    EXPECT_EQ(g.FileGaugeCount(), 0);
    EXPECT_FALSE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
    EXPECT_TRUE(WaitFor([&] { return g.Snapshot().fanCommand == 0.0 && gauge.FanSpeed() == 40; }))
        << g.Snapshot().fanCommand << " on the screen, " << gauge.FanSpeed() << " at the gauge";
    // Back to Auto: the large meters as the user left them, and a save writes no gauge of
    // the cleared test.
    page = view->Pages().Window(PageCode::TestSettings);
    ASSERT_NE(page, nullptr);
    static_cast<QAbstractButton *>(page->Control(CTestSettingsWindow::Auto))->click();
    files.Answer(Path("again-auto.bld"));
    Run(Cmd::SaveCurrentTestFile);
    QFile saved(Path("again-auto.bld"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = CTestFile::DecodeFileBytes(saved.readAll());
    const qsizetype gauges = text.indexOf(QStringLiteral("CONNECTED MANOMETER(S) INFO"));
    ASSERT_GE(gauges, 0);
    EXPECT_FALSE(text.mid(gauges).contains(QStringLiteral("KM410")));
    EXPECT_TRUE(view->Commands().IsChecked(Cmd::DisplayLargeMeters));
}

// The pages' buttons are drawn as the message box's, and Enter presses the one that has the
// focus: Tab to Help on Client Information and Enter opens the help. Esc inside the
// Building Information page closes it.
TEST_F(ViewFixture, EnterPressesTheFocusedButtonOfAPageAndEscClosesIt)
{
    Run(Cmd::NewTest);
    QApplication::setActiveWindow(frame.get());
    CPageWindow *client = view->Pages().Window(PageCode::ClientInfo);
    ASSERT_NE(client, nullptr);
    QWidget *help = client->Control(CClientInfoWindow::Help);
    EXPECT_NE(qobject_cast<CDrawPushButton *>(help), nullptr);
    ClientEdit(CClientInfoWindow::ClientName)->setFocus(Qt::MouseFocusReason);
    for (int tabs = 0; tabs < 60 && QApplication::focusWidget() != help; ++tabs) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), help);
    modalKinds.clear();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(help, &enter);
    EXPECT_EQ(modalKinds, std::vector<std::string>{"CHelpDialog"});

    Run(Cmd::GotoBuildingInfo);
    CPageWindow *building = view->Pages().Window(PageCode::BuildingInfo);
    ASSERT_NE(building, nullptr);
    QWidget *field = building->Control(CBuildingInfoWindow::EnvelopeArea);
    field->setFocus(Qt::MouseFocusReason);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &esc);
    WaitFor([this] { return view->Pages().Window(PageCode::BuildingInfo) == nullptr; });
    EXPECT_EQ(view->Pages().Window(PageCode::BuildingInfo), nullptr);
}

// V typed with no page open reaches the view, which asks about verbose WiFi messages: at
// the start and once the pages are closed; typed into a page's field it is only a letter.
TEST_F(ViewFixture, VTypedWithNoPageOpenAsksForVerboseWifiErrors)
{
    g_bVerboseWifiErrors = false;
    QApplication::setActiveWindow(frame.get());
    const auto typeV = [] {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
        QApplication::sendEvent(focus, &press);
    };
    messages.Clear();
    messages.Answer(zv::kIdNo);
    typeV();
    EXPECT_EQ(messages.Asked().size(), 1u);

    Run(Cmd::NewTest);
    ClientEdit(CClientInfoWindow::ClientName)->setFocus(Qt::MouseFocusReason);
    messages.Clear();
    typeV();
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(ClientEdit(CClientInfoWindow::ClientName)->text(), QStringLiteral("v"));

    Run(Cmd::ClosePages);
    messages.Answer(zv::kIdYes);
    typeV();
    EXPECT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(g_bVerboseWifiErrors, 1);
    g_bVerboseWifiErrors = false;
}

// The file named on the command line joins the recent files once it has opened; one that
// cannot be opened (missing, or not a test file) is told and left out of the list.
TEST_F(ViewFixture, OnlyACommandLineFileThatOpensJoinsTheRecentFiles)
{
    Run(Cmd::NewTest);
    files.Answer(Path("recent.bld"));
    Run(Cmd::SaveCurrentTestFile);
    view->TestFile().m_bTestOpen = false;
    QFile garbage(Path("garbage.bld"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a test file\n");
    garbage.close();
    QSettings().remove(QStringLiteral("Recent File List"));
    const struct {
        const char *name;
        bool opens;
    } cases[] = {{"missing.bld", false}, {"garbage.bld", false}, {"recent.bld", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartWithCommandLineFile(Path(c.name));
        EXPECT_EQ(messages.Asked().empty(), c.opens) << "a file that does not open is told";
        QSettings settings;
        CRecentFileList recent;
        recent.Load(settings);
        EXPECT_EQ(recent.Files().contains(Path(c.name)), c.opens);
    }
    QSettings().remove(QStringLiteral("Recent File List"));
}
