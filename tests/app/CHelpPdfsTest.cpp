/*
 * Checks that looking in a program folder's HelpPdfs subfolder lists at most six PDFs, each with a
 * menu text and an existing path, and lists nothing when that subfolder is empty or absent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/CHelpPdfs.h"
#include "tests/support/CTestEnvironment.h"

TEST(HelpPdfs, AtMostSixAreListedWithoutTheirExtension)
{
    const QString program = CTestEnvironment::NewFolder("program");
    QDir().mkpath(program + "/HelpPdfs");
    // Seven PDFs, one more than the six expected, so the cap is reached.
    for (int i = 1; i <= 7; ++i) {
        QFile f(program + QString("/HelpPdfs/Manual %1.v2.pdf").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A non-PDF file that must not count.
    QFile other(program + "/HelpPdfs/readme.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    const auto entries = CHelpPdfs::Find(program);
    ASSERT_EQ(entries.size(), 6);
    for (const auto &e : entries) {
        EXPECT_TRUE(e.menuText.startsWith("Manual ")) << e.menuText.toStdString();
        // "Manual 1.v2.pdf" keeps ".v2": only the last extension goes.
        EXPECT_TRUE(e.menuText.endsWith(".v2"));
        EXPECT_TRUE(QFile::exists(e.path));
    }
}

TEST(HelpPdfs, EmptyOrMissingFolderListsNothing)
{
    const QString program = CTestEnvironment::NewFolder("program");
    EXPECT_TRUE(CHelpPdfs::Find(program).isEmpty());
    // Now present but empty.
    QDir().mkpath(program + "/HelpPdfs");
    EXPECT_TRUE(CHelpPdfs::Find(program).isEmpty());
}
