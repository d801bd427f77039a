#include <gtest/gtest.h>

#include <QSettings>

#include "app/CWindowPlacement.h"
#include "tests/support/CTestEnvironment.h"

TEST(WindowPlacement, EmptyProfileOpensMaximisedWithTheDefaultRectangle)
{
    QSettings settings(CTestEnvironment::NewFolder("placement") + "/p.conf", QSettings::IniFormat);
    const WindowPlacement p = CWindowPlacement::Load(settings);
    EXPECT_EQ(p.normal, (WinRect{1, 1, 640, 480}));
    EXPECT_EQ(p.icon, 0);
    EXPECT_EQ(p.max, 1);
    EXPECT_EQ(CWindowPlacement::InitialShowState(p), ShowState::Maximised);
}

TEST(WindowPlacement, StoredRectangleRoundTrips)
{
    QSettings settings(CTestEnvironment::NewFolder("placement") + "/p.conf", QSettings::IniFormat);
    CWindowPlacement::Store(settings, {{100, 50, 900, 700}, 0, 0});
    EXPECT_EQ(settings.value("Window size/Rect").toString(), "0100 0050 0900 0700");
    const WindowPlacement p = CWindowPlacement::Load(settings);
    EXPECT_EQ(p.normal, (WinRect{100, 50, 900, 700}));
    EXPECT_EQ(CWindowPlacement::InitialShowState(p), ShowState::Normal);
}

TEST(WindowPlacement, RectTextIsReadAtFixedPositions)
{
    EXPECT_EQ(CWindowPlacement::ParseRectText("0100 0050 0900 0700"), (WinRect{100, 50, 900, 700}));
    // Other layouts are still read at 0, 5, 10 and 15.
    EXPECT_EQ(CWindowPlacement::ParseRectText("-010 0050 12345678"), (WinRect{-10, 50, 12345678, 678}));
    EXPECT_EQ(CWindowPlacement::ParseRectText("12"), (WinRect{12, 0, 0, 0}));
    EXPECT_EQ(CWindowPlacement::ParseRectText("99999999999999999999"), (WinRect{1000000000, 1000000000, 1000000000, 99999}));
}

TEST(WindowPlacement, CloseStatesGiveIconAndMax)
{
    const WinRect r{1, 2, 3, 4};
    auto p = CWindowPlacement::PlacementOnClose(r, ShowState::Maximised, false);
    EXPECT_EQ(p.icon, 0);
    EXPECT_EQ(p.max, 1);
    p = CWindowPlacement::PlacementOnClose(r, ShowState::Minimised, true);
    EXPECT_EQ(p.icon, 1);
    EXPECT_EQ(p.max, 1);
    p = CWindowPlacement::PlacementOnClose(r, ShowState::Minimised, false);
    EXPECT_EQ(p.icon, 1);
    EXPECT_EQ(p.max, 0);
    p = CWindowPlacement::PlacementOnClose(r, ShowState::Normal, false);
    EXPECT_EQ(p.icon, 0);
    EXPECT_EQ(p.max, 0);
    EXPECT_EQ(CWindowPlacement::InitialShowState({r, 1, 1}), ShowState::Minimised);
}
