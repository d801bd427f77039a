// The test file with the real test screen, results and fan calibration store behind it.
#include <gtest/gtest.h>

#include <QFile>

#include "calc/CFanCoefficients.h"
#include "calc/CTestInfoPagesLink.h"
#include "calc/CTestResults.h"
#include "calc/CZelMathFunctions.h"
#include "common/Globals.h"
#include "testinfo/CTestFile.h"
#include "testinfo/CTestInfoPages.h"
#include "testrun/CTestGraph1.h"
#include "testrun/CTestRunLink.h"
#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

using RealSession = CTestSession;

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TestFileWithTestRun, NewTestRoundTripsByteForByte)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    g_VersionText = QStringLiteral("4.0.60.2");
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("real"));
    RealSession s;
    s.fans.ResetAllFanCalibrations();
    s.file.NewTest(folder);
    s.pages.m_ClientInfo.m_strClientName = QStringLiteral("Client");
    s.pages.m_ClientInfo.m_strAccreditationBody = QStringLiteral("ATTMA");
    ASSERT_TRUE(s.file.SaveFile(folder + QStringLiteral("/a.bld"), 1));

    // Opened and saved once, a file then stays the same through every further open and save
    // (a new test's empty storeys count reads back as "0").
    RealSession back;
    ASSERT_EQ(back.file.OpenTestFile(folder + QStringLiteral("/a.bld")), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(back.pages.m_ClientInfo.m_strClientName, QStringLiteral("Client"));
    ASSERT_TRUE(back.file.SaveFile(folder + QStringLiteral("/b.bld"), 1));
    RealSession again;
    ASSERT_EQ(again.file.OpenTestFile(folder + QStringLiteral("/b.bld")), CTestFile::OpenResult::Loaded);
    EXPECT_FALSE(again.file.IsTestChanged());
    ASSERT_TRUE(again.file.SaveFile(folder + QStringLiteral("/c.bld"), 1));
    EXPECT_TRUE(ReadBytes(folder + QStringLiteral("/b.bld")) == ReadBytes(folder + QStringLiteral("/c.bld")));
}

// A zonal test in both directions, opened while depressurisation is the current direction
// and saved: the pressurisation zone readings are written back as they were read.
TEST(TestFileWithTestRun, TwoDirectionZonalFileKeepsBothDirectionsZoneValues)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("zonal"));
    const QString fixture =
        CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/two-directions-zonal.bld");
    RealSession s;
    ASSERT_EQ(s.file.OpenTestFile(fixture), CTestFile::OpenResult::Loaded);
    EXPECT_EQ(s.pages.m_TestSettings.CurrentDirection(), 1);
    EXPECT_EQ(s.graph.m_dZonePressure[0][5][1], 7.665);
    EXPECT_EQ(s.graph.m_dZonePressure[0][5][3], 12.325);
    ASSERT_TRUE(s.file.SaveFile(folder + QStringLiteral("/saved.bld"), 1));
    const QStringList before = DataPointLines(CTestFile::DecodeFileBytes(ReadBytes(fixture)));
    const QStringList after = DataPointLines(CTestFile::DecodeFileBytes(ReadBytes(folder + QStringLiteral("/saved.bld"))));
    ASSERT_EQ(before.size(), 10);
    EXPECT_EQ(after, before);
}

// More points than a direction holds: refused before anything of the open test is reset.
TEST(TestFileWithTestRun, TooManyPointsAreRefusedBeforeTheReset)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("real"));
    RealSession s;
    s.file.NewTest(folder);
    s.pages.m_ClientInfo.m_strClientName = QStringLiteral("Open test");
    const QString path = folder + QStringLiteral("/big.bld");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CTestFile::EncodeFileText(QStringLiteral("ZELVORN_Vovedor_Version: 4.0.60.2\nAccreditation_Body: A\n"
                                                     "Test_Date_ZEL_Univ: 20240101\nName: Other\n"
                                                     "P_Station_count: 129\nP_Completed_Tests: 1\n")));
    f.close();
    EXPECT_EQ(s.file.OpenTestFile(path), CTestFile::OpenResult::Refused);
    EXPECT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(s.pages.m_ClientInfo.m_strClientName, QStringLiteral("Open test"));
}

} // namespace
