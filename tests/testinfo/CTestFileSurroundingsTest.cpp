// The test file among the things a user's machine can hold in its place: named pipes,
// devices and folders are "Unable to open file", at once, and the open test stays whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>

#include "common/Globals.h"
#include "platform/AtomicFile.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "tests/support/CHostileFiles.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/testinfo/CTestRunLinkStub.h"

TEST(TestFileSurroundings, SpecialFilesAreUnableToOpenAndLeaveTheOpenTest)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("special"));
    CTestInfoPages pages;
    CTestRunLinkStub run;
    CTestFile file(pages, run);
    file.NewTest(folder);
    pages.m_ClientInfo.m_strClientName = QStringLiteral("Open test");
    ASSERT_TRUE(file.SaveFile(folder + QStringLiteral("/open.bld"), 1));
    const QString saved = file.BuildTestFileText(false);

    ASSERT_TRUE(HostileFiles::MakeFifo(folder + QStringLiteral("/pipe.bld")));
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + QStringLiteral("/pipe.cfa")));
    ASSERT_TRUE(HostileFiles::LinkTo(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.bld")));
    const QString cases[] = {folder + QStringLiteral("/pipe.bld"), folder + QStringLiteral("/pipe.cfa"),
                             folder + QStringLiteral("/zero.bld"), QStringLiteral("/dev/zero"),
                             folder + QStringLiteral("/")};
    for (const QString &path : cases) {
        HostileFiles::CFifoUnblocker unblockBld(folder + QStringLiteral("/pipe.bld"));
        HostileFiles::CFifoUnblocker unblockCfa(folder + QStringLiteral("/pipe.cfa"));
        messages.Clear();
        messages.AnswerAllWith(zv::kIdOk);
        CTestFile::OpenResult result = CTestFile::OpenResult::Loaded;
        const double seconds = HostileFiles::SecondsOf([&] { result = file.OpenTestFile(path); });
        EXPECT_LT(seconds, HostileFiles::kPromptSeconds) << path.toStdString();
        EXPECT_EQ(result, CTestFile::OpenResult::Unreadable) << path.toStdString();
        ASSERT_EQ(messages.Asked().size(), 1u) << path.toStdString();
        EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("Unable to open file\r\n\r\n%1\r\n\r\nPress OK to continue.").arg(path));
        EXPECT_EQ(file.BuildTestFileText(false), saved) << path.toStdString();
    }
}

// New Test reads "DefaultSettings.dat" of the user data folder: a pipe there is no
// settings file, and New Test does not wait for it.
TEST(TestFileSurroundings, NewTestDoesNotWaitForAPipeOfDefaultSettings)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("defaults"));
    ASSERT_TRUE(HostileFiles::MakeFifo(folder + QStringLiteral("/DefaultSettings.dat")));
    HostileFiles::CFifoUnblocker unblock(folder + QStringLiteral("/DefaultSettings.dat"));
    CTestInfoPages pages;
    CTestRunLinkStub run;
    CTestFile file(pages, run);
    EXPECT_LT(HostileFiles::SecondsOf([&] { file.NewTest(folder); }), HostileFiles::kPromptSeconds);
    EXPECT_EQ(file.m_bTestOpen, 1);
}

namespace {
int g_InjectedError = 0;
zv::WriteStep g_InjectedStep = zv::WriteStep::Create;
int InjectFault(zv::WriteStep step)
{
    return step == g_InjectedStep ? g_InjectedError : 0;
}
struct CFaultHookGuard {
    zv::WriteFaultHook old = zv::SetWriteFaultHookForTests(&InjectFault);
    ~CFaultHookGuard() { zv::SetWriteFaultHookForTests(old); }
};
} // namespace

// A save that fails says why in plain words: the old file stays byte for byte, no
// temporary file is left beside it, and a new name is not said to be "not changed".
// Root cannot be refused a folder, so the read-only folder, the missing permission and the
// full disk come from the writer's fault hook; a missing folder and a folder in the
// file's place are real.
TEST(TestFileSurroundings, SaveFailuresSayWhy)
{
    g_VersionText = QStringLiteral("4.0.60.2");
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("savefail"));
    CTestInfoPages pages;
    CTestRunLinkStub run;
    CTestFile file(pages, run);
    file.NewTest(folder);
    const QString old = folder + QStringLiteral("/old.bld");
    ASSERT_TRUE(file.SaveFile(old, 1));
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();
    pages.m_ClientInfo.m_strClientName = QStringLiteral("Changed");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/a folder.bld")));

    const struct {
        const char *name;
        int error;
        zv::WriteStep step;
        QString path;
        QString reason;
        bool existed;
    } cases[] = {
        {"full disk", ENOSPC, zv::WriteStep::Write, old, QStringLiteral("There is no space left on the device."), true},
        {"full disk, new name", ENOSPC, zv::WriteStep::Write, folder + QStringLiteral("/new.bld"),
         QStringLiteral("There is no space left on the device."), false},
        {"read-only folder", EROFS, zv::WriteStep::Create, old, QStringLiteral("The folder is read-only."), true},
        {"no permission", EACCES, zv::WriteStep::Create, folder + QStringLiteral("/new.bld"),
         QStringLiteral("Permission denied."), false},
        {"no permission to replace", EPERM, zv::WriteStep::Rename, old, QStringLiteral("Permission denied."), true},
        {"missing folder", 0, zv::WriteStep::Create, folder + QStringLiteral("/gone/new.bld"),
         QStringLiteral("The folder does not exist."), false},
        {"folder in its place", 0, zv::WriteStep::Create, folder + QStringLiteral("/a folder.bld"),
         QStringLiteral("The name belongs to a folder, a device or a pipe, not to a file."), true},
    };
    CFaultHookGuard hook;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_InjectedError = c.error;
        g_InjectedStep = c.step;
        messages.Clear();
        messages.AnswerAllWith(zv::kIdOk);
        EXPECT_FALSE(file.SaveFile(c.path, 1));
        ASSERT_EQ(messages.Asked().size(), 1u);
        const QString &said = messages.Asked()[0].text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("Unable to save file\r\n\r\n") + c.path + QStringLiteral("\r\n\r\n")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("The file was not changed.")), c.existed) << said.toStdString();
        QFile now(old);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll(), oldBytes);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.bld")));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    }
    g_InjectedError = 0;
    EXPECT_TRUE(file.SaveFile(old, 1));
}
