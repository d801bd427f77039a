// The shell on a machine that is not as it should be: no keyring, a window placement from
// another machine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "app/CPreferences.h"
#include "common/ui/CMessageDialog.h"
#include "common/ui/CDrawPushButton.h"
#include "common/ui/CDrawButton.h"
#include "common/ui/CommandIds.h"
#include "platform/AtomicFile.h"
#include "platform/ISecretStore.h"
#include "platform/CMessageService.h"
#include "platform/StoreFailure.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "testinfo/CTestFile.h"
#include "tests/app/ui/ScriptedModals.h"
#include "tests/app/shell/UserFolder.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/Screenshot.h"

namespace {

// A keyring that refuses everything, as one without a Secret Service or a locked one does.
class CRefusingKeyring : public zv::ISecretStore {
public:
    zv::KeyringStatus Write(const QString &, const QString &) override { return zv::KeyringStatus::Unavailable; }
    zv::KeyringStatus Read(const QString &, QString &) override { return zv::KeyringStatus::Unavailable; }
    zv::KeyringStatus Remove(const QString &) override { return zv::KeyringStatus::Unavailable; }
    QString LastError() const override { return QStringLiteral("Cannot unlock the collection."); }
};

struct SurroundingsFixture : ::testing::Test {
    CScriptedMessages messages;
    ScriptedModals modals;
    void SetUp() override { CMainFrame::s_bShowStartupPanel = false; }
    void TearDown() override { QSettings().remove(QStringLiteral("Window size")); }
    // The view's services with a keyring that refuses every request; its dialogs are accepted.
    ViewServices Services()
    {
        ViewServices services;
        services.makeSecretStore = [] { return std::unique_ptr<zv::ISecretStore>(new CRefusingKeyring); };
        return modals.Services(std::move(services));
    }
};

// New Test from the File menu, the equipment dialog after it accepted: the new test's text.
QString NewTestText(CMainFrame &frame)
{
    COstrun1View *view = frame.View();
    for (QAction *action : frame.findChildren<QAction *>())
        if (action->text() == QStringLiteral("&New Test"))
            action->trigger();
    EXPECT_TRUE(WaitUntil([&] { return view->TestFile().m_bTestOpen; }, 10000));
    return view->TestFile().BuildTestFileText(false);
}

} // namespace

// Without a keyring the first paint asks nothing; the user hears it once, when a
// password is needed or entered, and a refused write is told at once with its reason.
TEST_F(SurroundingsFixture, NoKeyringIsToldWhenAPasswordIsNeededNotAtStart)
{
    CMainFrame frame(Services());
    ASSERT_TRUE(frame.Create());
    COstrun1View *view = frame.View();
    frame.resize(800, 600);
    frame.show();
    view->grab(); // the first paint
    QApplication::processEvents();
    EXPECT_TRUE(messages.Asked().empty()) << "nothing over the first paint";

    // As the accreditation dialog and the upload see it.
    ILodgementPassword &lodgement = *view;
    messages.AnswerAllWith(zv::kIdOk);
    lodgement.LodgementPassword();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_TRUE(messages.Asked()[0].text.startsWith("The keyring (Secret Service) is not available"));
    EXPECT_TRUE(messages.Asked()[0].text.contains("Cannot unlock the collection."));
    EXPECT_TRUE(messages.Asked()[0].text.contains("a password entered now is used for this session,\r\nand kept only "
                                                  "if the keyring can store it."));
    lodgement.LodgementPassword();
    EXPECT_EQ(messages.Asked().size(), 1u) << "once per run";

    const KeyringWrite write = lodgement.StoreLodgementPassword(QStringLiteral("entered"));
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.error, "Cannot unlock the collection.");
    ASSERT_EQ(messages.Asked().size(), 2u) << "a refused write is told when it happens";
    EXPECT_TRUE(messages.Asked()[1].text.contains("could not be stored in the keyring"));
    EXPECT_TRUE(messages.Asked()[1].text.contains("Cannot unlock the collection."));
    EXPECT_EQ(lodgement.LodgementPassword(), "entered") << "kept for the session";
    EXPECT_EQ(messages.Asked().size(), 2u);
    frame.hide();
}

TEST_F(SurroundingsFixture, EnteringAPasswordFirstIsTheOneNotice)
{
    CMainFrame frame(Services());
    ASSERT_TRUE(frame.Create());
    messages.AnswerAllWith(zv::kIdOk);
    EXPECT_FALSE(frame.View()->StoreLodgementPassword(QStringLiteral("p")).ok);
    EXPECT_EQ(frame.View()->LodgementPassword(), "p");
    EXPECT_EQ(messages.Asked().size(), 1u);
}

// A password typed into the accreditation dialog that the keyring refuses is told as it is
// entered, and kept for the session; one the user was already told about is not told again
// at close.
TEST_F(SurroundingsFixture, APasswordTheKeyringRefusedIsToldOnceNotAgainAtClose)
{
    {
        CMainFrame frame(Services());
        ASSERT_TRUE(frame.Create());
        modals.answer = [](QDialog &dialog) {
            if (auto *accreditation = qobject_cast<CAccreditationAndSchemeInfo *>(&dialog)) {
                static_cast<QLineEdit *>(accreditation->Control(CAccreditationAndSchemeInfo::UserPassword))
                    ->setText(QStringLiteral("typed"));
                accreditation->accept();
            }
            return dialog.result();
        };
        messages.AnswerAllWith(zv::kIdOk);
        ASSERT_TRUE(frame.View()->Commands().Execute(Cmd::AccreditationInfo));
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_TRUE(messages.Asked()[0].text.contains("could not be stored in the keyring"));
        EXPECT_EQ(frame.View()->LodgementPassword(), "typed") << "kept for the session";
        frame.close();
    }
    EXPECT_EQ(messages.Asked().size(), 1u);

    messages.Clear();
    messages.AnswerAllWith(zv::kIdOk);
    CMainFrame frame(Services());
    ASSERT_TRUE(frame.Create());
    EXPECT_FALSE(frame.View()->StoreLodgementPassword(QStringLiteral("p")).ok);
    frame.close();
    EXPECT_EQ(messages.Asked().size(), 1u);
}

// A stored rectangle of 30000 x 30000 pixels opens as the default placement, maximised,
// and the placement stored at close is the one the window had.
TEST_F(SurroundingsFixture, AHugeStoredWindowOpensMaximisedOnTheScreen)
{
    {
        QSettings settings;
        settings.setValue("Window size/Rect", "0000 0000 30000 30000");
        settings.setValue("Window size/icon", 0);
        settings.setValue("Window size/max", 0);
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        CMainFrame frame(Services());
        ASSERT_TRUE(frame.Create());
        frame.ActivateFrame();
        QApplication::processEvents();
        EXPECT_TRUE(frame.isMaximized());
        EXPECT_LE(frame.frameGeometry().width(), screen.width());
        EXPECT_LE(frame.frameGeometry().height(), screen.height());
        EXPECT_LE(frame.normalGeometry().width(), screen.width());
        messages.AnswerAllWith(zv::kIdOk);
        frame.close();
    }
    QSettings settings;
    EXPECT_EQ(settings.value("Window size/Rect").toString(), "0001 0001 0640 0480");
    EXPECT_EQ(settings.value("Window size/max").toInt(), 1);
    EXPECT_EQ(settings.value("Window size/icon").toInt(), 0);
}

// A "DefaultSettings.dat" cut in half is set aside at start and the program folder's copy
// used: the user is told once which file it was, and a new test has the default settings
// instead of empty ones.
TEST_F(SurroundingsFixture, ADamagedDefaultSettingsFileIsToldAndItsDefaultsUsed)
{
    const QString user = UserFolder();
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QDir().mkpath(user);
    for (const char *name : {"DefaultUnits.dat", "DefaultSettings.dat"}) {
        QFile::remove(user + name);
        ASSERT_TRUE(QFile::copy(program + name, user + name));
    }
    QFile settings(user + "DefaultSettings.dat");
    ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
    const QByteArray whole = settings.readAll();
    ASSERT_TRUE(settings.resize(whole.size() / 2));
    settings.close();
    QFile::remove(user + "DefaultSettings.dat.damaged");

    messages.AnswerAllWith(zv::kIdOk);
    std::unique_ptr<CMainFrame> frame = std::make_unique<CMainFrame>(Services());
    ASSERT_TRUE(frame->Create());
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(WaitUntil([&] { return messages.Asked().size() == 1; }, 10000));
    const QString told = messages.Asked()[0].text;
    EXPECT_TRUE(told.contains(user + "DefaultSettings.dat")) << told.toStdString();
    EXPECT_TRUE(told.contains("the defaults are used")) << told.toStdString();
    QFile kept(user + "DefaultSettings.dat.damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), whole.left(whole.size() / 2));

    COstrun1View *view = frame->View();
    const QString text = NewTestText(*frame);
    for (const char *line : {"Data_samples: 100\n", "Target_Tolerance: 2.0\n", "Fan_adjust: 1.0\n",
                             "Building_High_Pressure_Limit: 90\n", "Fan_Start_Percent: 0.0\n"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    EXPECT_EQ(messages.Asked().size(), 1u) << "told once";
    view->TestFile().m_bTestOpen = false;
    frame.reset();
    QFile::remove(user + "DefaultSettings.dat.damaged");
}

// An empty "DefaultSettings.dat", or a user data folder that cannot be made (a file where
// its parent folder belongs): the user is told once, and a new test still has the default
// settings of a clean start (depressurisation, standard TS1), not empty ones.
TEST_F(SurroundingsFixture, AnEmptyDefaultFileOrNoUserFolderIsToldOnceAndTheDefaultsUsed)
{
    const QString user = UserFolder();
    const QString parent = QDir(user).absolutePath().section(QLatin1Char('/'), 0, -2);
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    for (const bool noFolder : {false, true}) {
        SCOPED_TRACE(noFolder ? "no user data folder" : "empty DefaultSettings.dat");
        zv::ResetStoreFailureNoticeForTests();
        messages.Clear();
        messages.AnswerAllWith(zv::kIdOk);
        QDir().mkpath(user);
        QFile::remove(user + "DefaultSettings.dat.damaged");
        if (noFolder) {
            ASSERT_TRUE(QDir().rename(parent, parent + ".kept"));
            QFile blocker(parent);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        } else {
            QFile::remove(user + "DefaultUnits.dat");
            ASSERT_TRUE(QFile::copy(program + "DefaultUnits.dat", user + "DefaultUnits.dat"));
            QFile empty(user + "DefaultSettings.dat");
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        auto frame = std::make_unique<CMainFrame>(Services());
        ASSERT_TRUE(frame->Create());
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(WaitUntil([&] { return messages.Asked().size() == 1; }, 10000));
        const QString told = messages.Asked()[0].text;
        EXPECT_TRUE(told.contains(noFolder ? user : user + "DefaultSettings.dat")) << told.toStdString();
        EXPECT_TRUE(told.contains("default")) << told.toStdString();

        const QString text = NewTestText(*frame);
        EXPECT_TRUE(text.contains("\nBuild_Test_Mode: D\n"));
        EXPECT_TRUE(text.contains("\nTest_Standard_UK: TS1\n"));
        frame->View()->TestFile().m_bTestOpen = false;
        frame->close();
        frame.reset();
        EXPECT_EQ(messages.Asked().size(), 1u) << "told once";
        if (noFolder) {
            QFile::remove(parent);
            ASSERT_TRUE(QDir().rename(parent + ".kept", parent));
        }
        QFile::remove(user + "DefaultSettings.dat.damaged");
    }
    zv::ResetStoreFailureNoticeForTests();
}

// A data location that cannot be made at all (a file where one of its folders belongs):
// the user is told once, with the folder the data belongs in named, why, and what of this
// session is lost; never a blank where the folder should be.
TEST_F(SurroundingsFixture, ADataLocationThatCannotBeMadeIsNamedWhenTold)
{
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const QString blocker = QDir(QString::fromLocal8Bit(previous)).absolutePath() + QStringLiteral("-blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_DATA_HOME", (blocker + QStringLiteral("/data")).toLocal8Bit());
    zv::ResetStoreFailureNoticeForTests();
    messages.AnswerAllWith(zv::kIdOk);
    {
        CMainFrame frame(Services());
        ASSERT_TRUE(frame.Create());
        frame.resize(1000, 700);
        frame.show();
        ASSERT_TRUE(WaitUntil([&] { return messages.Asked().size() == 1; }, 10000));
        frame.close();
    }
    qputenv("XDG_DATA_HOME", previous);
    QFile::remove(blocker);
    ASSERT_EQ(messages.Asked().size(), 1u) << "told once";
    const QString told = messages.Asked()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Unable to store the settings in\r\n\r\n") + blocker +
                                QStringLiteral("/data/Brimwold/ZELVORN Vovedor UK 4.0/\r\n\r\n")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("The folders last chosen for tests and for PDF files")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("placement"))) << told.toStdString();
    zv::ResetStoreFailureNoticeForTests();
}

namespace {
int g_FailCreate = 0;
int FailCreate(zv::WriteStep step)
{
    return step == zv::WriteStep::Create ? g_FailCreate : 0;
}
} // namespace

// Settings that cannot be stored are told once, at the first write that fails, with
// where and why: the settings file's place taken by a folder (the window placement at
// close), and a read-only user data folder (the folders and the ports at the end; root
// cannot be refused a folder, so the writer's fault hook refuses it).
TEST_F(SurroundingsFixture, SettingsThatCannotBeStoredAreToldOnce)
{
    const QString settingsFile = QSettings().fileName();
    const QString user = UserFolder();
    const struct {
        const char *name;
        bool folderAsSettings;
        int error;
        QString path;
        QString reason;
        QString lost; // what the user is told will not be kept
        QString kept; // what is kept, and not said to be lost
    } cases[] = {
        {"settings file is a folder", true, 0, settingsFile,
         "The name belongs to a folder, a device or a pipe, not to a file.",
         "The port settings, the window placement and the list of recent files will not be kept for the next start.",
         "folder last chosen"},
        {"read-only user data folder", false, EROFS, user + "OpenSaveDirectoryPath.dat", "The folder is read-only.",
         "The folder last chosen for tests, the folder last chosen for PDF files, the lodgement user details and the "
         "micromanometer model will not be kept for the next start.",
         "placement"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zv::ResetStoreFailureNoticeForTests();
        messages.Clear();
        messages.AnswerAllWith(zv::kIdOk);
        auto frame = std::make_unique<CMainFrame>(Services());
        ASSERT_TRUE(frame->Create());
        frame->show();
        frame->View()->grab(); // the first paint
        if (c.folderAsSettings) {
            QSettings().sync();
            QFile::remove(settingsFile);
            ASSERT_TRUE(QDir().mkpath(settingsFile));
        }
        QSettings().remove(QStringLiteral("Preferences"));
        g_FailCreate = c.error;
        const zv::WriteFaultHook old = zv::SetWriteFaultHookForTests(&FailCreate);
        frame->close();
        // The end of the view stores the preferences too: not told a second time.
        frame.reset();
        zv::SetWriteFaultHookForTests(old);
        g_FailCreate = 0;
        if (c.folderAsSettings)
            ASSERT_TRUE(QDir(settingsFile).removeRecursively());
        ASSERT_EQ(messages.Asked().size(), 1u);
        const QString &told = messages.Asked()[0].text;
        EXPECT_TRUE(told.contains(c.path)) << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        EXPECT_TRUE(told.contains(c.lost)) << told.toStdString();
        EXPECT_FALSE(told.contains(c.kept)) << told.toStdString();
        if (!c.folderAsSettings) {
            // The settings profile was written: the ports are there.
            EXPECT_TRUE(QSettings().contains(QStringLiteral("Preferences/PortsConfiguration")));
        }
    }
    zv::ResetStoreFailureNoticeForTests();
}

// Two stores that cannot be written are both told, each once: the data folder at start (or
// its files at close) and the settings file at close, where the ports, the window placement
// and the recent files are lost. Each notice is drawn at a readable size.
TEST_F(SurroundingsFixture, EveryStoreThatCannotBeWrittenIsToldOnce)
{
    const QString settingsFile = QSettings().fileName();
    const QString settingsFolder = QFileInfo(settingsFile).absolutePath();
    const QString user = UserFolder();
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    const QString dataBlocker = QDir(QString::fromLocal8Bit(previousData)).absolutePath() + QStringLiteral("-blocker");
    const struct {
        const char *name;
        bool noDataFolder; // else the data files are refused at close (read-only folder)
        bool settingsFolderAFile; // else the settings file's place is taken by a folder
        QString dataPath;
        QString dataLost;
    } cases[] = {
        {"no data folder and no settings folder", true, true,
         dataBlocker + QStringLiteral("/data/Brimwold/ZELVORN Vovedor UK 4.0/"), CPreferences::UserFolderLost()},
        {"read-only data folder and the settings file a folder", false, false, user + "OpenSaveDirectoryPath.dat",
         "The folder last chosen for tests, the folder last chosen for PDF files, the lodgement user details and the "
         "micromanometer model will not be kept for the next start."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zv::ResetStoreFailureNoticeForTests();
        messages.Clear();
        messages.AnswerAllWith(zv::kIdOk);
        QSettings().sync();
        if (c.noDataFolder) {
            QFile blocker(dataBlocker);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            qputenv("XDG_DATA_HOME", (dataBlocker + QStringLiteral("/data")).toLocal8Bit());
        }
        if (c.settingsFolderAFile) {
            ASSERT_TRUE(QDir().mkpath(settingsFolder));
            ASSERT_TRUE(QDir().rename(settingsFolder, settingsFolder + ".kept"));
            QFile blocker(settingsFolder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        } else {
            QFile::remove(settingsFile);
            ASSERT_TRUE(QDir().mkpath(settingsFile));
        }
        auto frame = std::make_unique<CMainFrame>(Services());
        ASSERT_TRUE(frame->Create());
        frame->resize(1000, 700);
        frame->show();
        frame->View()->grab(); // the first paint
        if (c.noDataFolder) { // told after the first paint
            ASSERT_TRUE(WaitUntil([&] { return messages.Asked().size() == 1; }, 30000));
        }
        g_FailCreate = c.noDataFolder ? 0 : EROFS;
        const zv::WriteFaultHook old = zv::SetWriteFaultHookForTests(&FailCreate);
        frame->close();
        frame.reset();
        zv::SetWriteFaultHookForTests(old);
        g_FailCreate = 0;
        if (c.noDataFolder) {
            qputenv("XDG_DATA_HOME", previousData);
            QFile::remove(dataBlocker);
        }
        if (c.settingsFolderAFile) {
            QFile::remove(settingsFolder);
            ASSERT_TRUE(QDir().rename(settingsFolder + ".kept", settingsFolder));
        } else {
            ASSERT_TRUE(QDir(settingsFile).removeRecursively());
        }

        ASSERT_EQ(messages.Asked().size(), 2u);
        const QString data = messages.Asked()[0].text.contains(settingsFile) ? messages.Asked()[1].text : messages.Asked()[0].text;
        const QString settings = messages.Asked()[0].text.contains(settingsFile) ? messages.Asked()[0].text : messages.Asked()[1].text;
        EXPECT_TRUE(data.contains(c.dataPath)) << data.toStdString();
        EXPECT_TRUE(data.contains(c.dataLost)) << data.toStdString();
        EXPECT_FALSE(data.contains("placement")) << data.toStdString();
        EXPECT_TRUE(settings.contains(settingsFile)) << settings.toStdString();
        EXPECT_TRUE(settings.contains(CPreferences::SettingsProfileLost())) << settings.toStdString();

        // As the user reads them.
        for (const zv::MessageRequest &asked : messages.Asked()) {
            CMessageDialog box;
            box.SetText(asked.text);
            box.SetIcon(asked.icon);
            box.SetButtonSet(asked.buttonSet);
            box.open();
            const QString picture = SaveScreenshot(&box, QStringLiteral("store-failure-%1-%2")
                                                             .arg(&c - cases)
                                                             .arg(&asked - messages.Asked().data()));
            EXPECT_FALSE(picture.isEmpty());
            EXPECT_GE(box.PaintedText().font.pixelSize(), int(std::ceil(8.0 * box.logicalDpiY() / 72.0)));
            box.FirstButton()->click();
        }
    }
    zv::ResetStoreFailureNoticeForTests();
}
