// The shell as a whole: the frame and the view built as at start-up, their timers, the
// user data folder, placement at close, and a look at the main frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/ui/CTestRunHost.h"
#include "common/Globals.h"
#include "common/ui/CFileDialogService.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestPromptDialog.h"
#include "testrun/ui/CTestPauseDialog.h"
#include "testrun/ui/CChangeRingDialog.h"
#include "testrun/ui/CRingTypeDialog.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/shell/UserFolder.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

namespace {

struct ShellFixture : ::testing::Test {
    CScriptedMessages messages;
    void SetUp() override
    {
        CMainFrame::s_bShowStartupPanel = false;
        messages.AnswerAllWith(zv::kIdOk); // the keyring notice, where no keyring answers
    }
};

} // namespace

TEST_F(ShellFixture, StartUpPreparesTheUserFolderAndBuildsTheView)
{
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->Create());
    COstrun1View *view = frame->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_UkEdition, 1);
    EXPECT_TRUE(QFile::exists(UserFolder() + "DefaultUnits.dat"));
    EXPECT_TRUE(QFile::exists(UserFolder() + "DefaultSettings.dat"));
    EXPECT_TRUE(frame->windowTitle().startsWith("Test File Not Open"));
    // With no folder chosen before, the open dialog starts in the documents folder.
    FileDialogRequest asked;
    const auto oldChooser = CFileDialogService::SetChooser([&asked](const FileDialogRequest &request) {
        asked = request;
        return QString(); // cancelled
    });
    EXPECT_TRUE(view->Commands().Execute(Cmd::RetrieveExistingTest));
    CFileDialogService::SetChooser(oldChooser);
    EXPECT_EQ(asked.folder, g_DocumentsFolder);
    // The version the start-up panel gives is the one a saved file carries.
    EXPECT_EQ(g_VersionText, QStringLiteral("4.0.60.2"));
    frame.reset();
}

// "EquipmentInfo.dat" gives the equipment page its micromanometer model at start-up (an
// empty file gives "KM-410"), and the page's model is written back when the program ends.
TEST_F(ShellFixture, MicromanometerModelIsKeptBetweenRuns)
{
    const auto writeModel = [](const QString &model) {
        QDir().mkpath(UserFolder());
        QFile f(UserFolder() + "EquipmentInfo.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(model.utf16()), 2 * model.size());
    };
    writeModel(QStringLiteral("KM-6200"));
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        CEquipmentInfo &equipment = frame.View()->TestInfo().m_EquipmentInfo;
        EXPECT_EQ(equipment.m_strMicromanometerModel, QStringLiteral("KM-6200"));
        equipment.m_strMicromanometerModel = QStringLiteral("KM-410");
    }
    QFile kept(UserFolder() + "EquipmentInfo.dat");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("K\0M\0-\0004\0001\0000\0", 12));
    kept.close();

    writeModel(QString());
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    COstrun1View *view = frame.View();
    EXPECT_EQ(view->TestInfo().m_EquipmentInfo.m_strMicromanometerModel, QStringLiteral("KM-410"));
    // A new test shows and saves that model.
    view->TestFile().NewTest(CTestEnvironment::NewFolder(QStringLiteral("newtest")));
    EXPECT_TRUE(view->TestFile().BuildTestFileText(false).contains(QStringLiteral("Micromanometer_Model: KM-410\n")));
}

// The view's side of a run: the prompts as message boxes until the test screen has its
// own, and the preparation fields checked before a start.
TEST_F(ShellFixture, RunHostPromptsAndPreparationCheck)
{
    ScriptedModals modals;
    CMainFrame frame(modals.Services());
    ASSERT_TRUE(frame.Create());
    COstrun1View *view = frame.View();
    CTestRunHost host(*view);
    // The prompts are the test screen's own dialogs; the operator presses one of their buttons.
    int pressed = 0;
    modals.answer = [&pressed](QDialog &dialog) {
        auto *prompt = qobject_cast<CTestPromptDialog *>(&dialog);
        if (!prompt || !prompt->Button(pressed))
            return -1;
        prompt->Button(pressed)->click();
        return dialog.result();
    };
    pressed = CTestPauseDialog::Proceed;
    EXPECT_EQ(host.PauseDialog(7000, QStringLiteral("The test is paused!"), zv::kHelpTestPaused, true), 11);
    pressed = CTestPauseDialog::Stop;
    EXPECT_EQ(host.PauseDialog(7000, QStringLiteral("The test is paused!"), zv::kHelpTestPaused, true), 12);
    pressed = CChangeRingDialog::Continue;
    EXPECT_EQ(host.ChangeRingDialog(3, QStringLiteral("Install Ring C"), QStringLiteral("End"), zv::kHelpInstallRing), 1);
    pressed = CChangeRingDialog::End;
    EXPECT_EQ(host.ChangeRingDialog(3, QStringLiteral("Install Ring C"), QStringLiteral("End"), zv::kHelpInstallRing), 0);
    int ring = 2;
    pressed = CRingTypeDialog::Terminate;
    EXPECT_EQ(host.RingTypeDialog(QLatin1Char('3'), false, &ring), 6);
    pressed = CRingTypeDialog::Proceed;
    EXPECT_EQ(host.RingTypeDialog(QLatin1Char('3'), false, &ring), 1);
    EXPECT_EQ(ring, 2);

    auto &conditions = view->TestInfo().m_TestingConditions;
    conditions.m_strComments = QStringLiteral("Vents sealed");
    conditions.m_strDeviations.clear();
    messages.Clear();
    messages.AnswerAllWith(zv::kIdOk);
    EXPECT_FALSE(host.CheckPreparationFields());
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.startsWith(QStringLiteral("Test Deviation Field Must Be Completed.")));
    EXPECT_EQ(conditions.m_nFocusControlId, 1054);
    conditions.m_strDeviations = QStringLiteral("None");
    EXPECT_TRUE(host.CheckPreparationFields());
}

TEST_F(ShellFixture, FirstPaintStartsTheEngineAfterThePaint)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    COstrun1View *view = frame.View();
    // While no engine's thread runs, the devices are the window's: the view's work with them
    // runs at once.
    bool worked = false;
    view->RunWithDevices([&worked] { worked = true; });
    EXPECT_TRUE(worked);
    frame.resize(800, 600);
    frame.show();
    view->grab(); // paints the view once
    // Not inside the paint: opening may ask questions, and a repaint from there would paint
    // into the paint under way.
    worked = false;
    view->RunWithDevices([&worked] { worked = true; });
    EXPECT_TRUE(worked);
    // Right after it the engine's thread runs and owns the devices: the view's work waits for
    // its next pass.
    QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
    worked = false;
    view->RunWithDevices([&worked] { worked = true; });
    EXPECT_FALSE(worked);
    EXPECT_TRUE(WaitFor([&worked] { return worked; }));
    frame.hide();
}

TEST_F(ShellFixture, PressureWarningTurnOffBoxClearsTheFlagForTheRun)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    COstrun1View *view = frame.View();
    messages.Clear();
    messages.Answer(zv::kIdOk, true);
    EXPECT_EQ(view->ShowMessage(4041, "warning", zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic), zv::kIdOk);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].showTurnOff);
    messages.Answer(zv::kIdOk, false);
    view->ShowMessage(4041, "warning", zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
    EXPECT_FALSE(messages.Asked()[1].showTurnOff);
    messages.Answer(zv::kIdOk, false);
    view->ShowMessage(4041, "warning", zv::kIconCaution, zv::kButtonSetOk, zv::kNoHelpTopic);
    EXPECT_FALSE(messages.Asked()[2].showTurnOff) << "off for the rest of the run";
}

TEST_F(ShellFixture, ClosingStoresTheWindowPlacement)
{
    QRect placed;
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        frame.ActivateFrame();
        frame.showNormal();
        frame.setGeometry(100, 50, 800, 650);
        QApplication::processEvents();
        placed = frame.geometry();
        frame.close();
    }
    QSettings settings;
    EXPECT_EQ(settings.value("Window size/max").toInt(), 0);
    EXPECT_EQ(settings.value("Window size/icon").toInt(), 0);
    // "left top right bottom", four digits each, right and bottom exclusive.
    EXPECT_EQ(settings.value("Window size/Rect").toString().toStdString(),
              QString::asprintf("%04d %04d %04d %04d", placed.left(), placed.top(), placed.left() + placed.width(),
                                placed.top() + placed.height())
                  .toStdString());
}

TEST_F(ShellFixture, MainFrameScreenshot)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.resize(1024, 700);
    frame.show();
    QApplication::processEvents();
    const QImage image = frame.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(SaveScreenshot(&frame, "main-frame").isEmpty());
    // The background picture is drawn in the middle: not all one colour there.
    const QColor corner = image.pixelColor(5, image.height() - 5);
    EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), corner);
    frame.hide();
}

TEST_F(ShellFixture, TimerFollowsTheMethodOfTheCurrentDirection)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    COstrun1View *view = frame.View();
    auto &settings = view->TestInfo().m_TestSettings;
    settings.m_chTestMethod[0] = QLatin1Char('M');
    settings.m_chTestMethod[1] = QLatin1Char('S');
    settings.SetCurrentDirection(0);
    EXPECT_EQ(settings.CurrentMethodLetter(), QLatin1Char('M'));
    settings.SetCurrentDirection(1);
    EXPECT_EQ(settings.CurrentMethodLetter(), QLatin1Char('S'));
}
