/*
 * Checks that the recent-file list keeps four paths with the newest first and no repeats, and that
 * it survives a store and load through settings.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "app/CRecentFileList.h"
#include "tests/support/CTestEnvironment.h"

TEST(RecentFileList, KeepsFourMostRecentFirstWithoutDoubles)
{
    CRecentFileList list;
    for (const char *p : {"/t/a.bld", "/t/b.bld", "/t/c.bld", "/t/d.bld", "/t/e.bld", "/t/c.bld"})
        list.Add(p);
    // Six adds of five paths: c, added again last, moves to the front, and a, the oldest, falls
    // off.
    EXPECT_EQ(list.Files(), (QStringList{"/t/c.bld", "/t/e.bld", "/t/d.bld", "/t/b.bld"}));

    QSettings settings(CTestEnvironment::NewFolder("mru") + "/s.conf", QSettings::IniFormat);
    list.Store(settings);
    EXPECT_EQ(settings.value("Recent File List/File1").toString(), "/t/c.bld");
    CRecentFileList back;
    back.Load(settings);
    EXPECT_EQ(back.Files(), list.Files());

    // After the removal three paths remain, so storing writes no File4 key.
    back.Remove("/t/e.bld");
    back.Store(settings);
    EXPECT_FALSE(settings.contains("Recent File List/File4"));
}
