// The test file among the things a user's machine can hold in its place: named pipes,
// devices and folders are "Unable to open file", at once, and the open test stays whole.
#include <gtest/gtest.h>

#include <QFile>

#include "common/Globals.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testinfo/ITestRunLink.h"
#include "tests/support/CHostileFiles.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"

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
    const QString saved = file.BuildTestFileText(0);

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
        EXPECT_LT(seconds, 2.0) << path.toStdString();
        EXPECT_EQ(result, CTestFile::OpenResult::Unreadable) << path.toStdString();
        ASSERT_EQ(messages.Asked().size(), 1u) << path.toStdString();
        EXPECT_EQ(messages.Asked()[0].text, QStringLiteral("Unable to open file\r\n\r\n%1\r\n\r\nPress OK to continue.").arg(path));
        EXPECT_EQ(file.BuildTestFileText(0), saved) << path.toStdString();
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
    EXPECT_LT(HostileFiles::SecondsOf([&] { file.NewTest(folder); }), 2.0);
    EXPECT_EQ(file.m_bTestOpen, 1);
}
