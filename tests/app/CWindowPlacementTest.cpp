/*
 * Checks how the main window's placement is read from and written to the "Window size" settings
 * group, parsed from its rectangle text, derived from the window's state at close, and kept on the
 * known screens. Load falls back to a maximised 1,1,640,480 rectangle when nothing is stored.
 * KeepOnScreen puts that same maximised default in place of each unusable stored placement listed
 * below.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "app/CWindowPlacement.h"
#include "tests/support/CTestEnvironment.h"

TEST(WindowPlacement, EmptyProfileOpensMaximisedWithTheDefaultRectangle)
{
    QSettings settings(CTestEnvironment::NewFolder("placement") + "/p.conf", QSettings::IniFormat);
    // A fresh settings file holds no keys, so every field comes from Load's defaults.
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
    // Each coordinate is written as four zero-padded digits with a blank between them, so the
    // fields start at positions 0, 5, 10 and 15.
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
    // A field whose position lies past the end of the text reads as 0, so "12" gives 12 and three
    // zeros.
    EXPECT_EQ(CWindowPlacement::ParseRectText("12"), (WinRect{12, 0, 0, 0}));
    // Twenty nines: the fields at 0, 5 and 10 run to the end of the text and are capped at
    // 1000000000. The field at 15 holds only five nines and reads as 99999.
    EXPECT_EQ(CWindowPlacement::ParseRectText("99999999999999999999"), (WinRect{1000000000, 1000000000, 1000000000, 99999}));
}

TEST(WindowPlacement, CloseStatesGiveIconAndMax)
{
    const WinRect r{1, 2, 3, 4};
    // For a minimised window the state does not say whether it was maximised, so the boolean
    // argument supplies max. For the other states max follows the state alone.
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
    // icon takes precedence over max: a placement flagged both ways opens minimised.
    EXPECT_EQ(CWindowPlacement::InitialShowState({r, 1, 1}), ShowState::Minimised);
}

// A profile from another machine or a damaged one never gives a window that is huge, off
// every screen or too small to use: the default placement, maximised, takes its place.
TEST(WindowPlacement, KeptOnAScreen)
{
    // A single 1920x1040 screen, and a second 1280x1000 screen placed directly to the right of the
    // first.
    const std::vector<QRect> one{QRect(0, 0, 1920, 1040)};
    const std::vector<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1000)};
    // The same rectangle and maximised flag that Load gives an empty profile.
    const WindowPlacement fallback{{1, 1, 640, 480}, 0, 1};
    struct Case {
        const char *name;
        WindowPlacement stored;
        std::vector<QRect> screens;
        WindowPlacement kept;
    } cases[] = {
        {"fits", {{100, 50, 900, 700}, 0, 0}, one, {{100, 50, 900, 700}, 0, 0}},
        {"fits, minimised from maximised", {{100, 50, 900, 700}, 1, 1}, one, {{100, 50, 900, 700}, 1, 1}},
        {"the whole screen", {{0, 0, 1920, 1040}, 0, 0}, one, {{0, 0, 1920, 1040}, 0, 0}},
        {"partly off the right edge", {{1500, 50, 2300, 700}, 0, 0}, one, {{1500, 50, 2300, 700}, 0, 0}},
        {"across two screens", {{1500, 50, 2600, 700}, 0, 0}, two, {{1500, 50, 2600, 700}, 0, 0}},
        {"on the second screen", {{2000, 100, 3000, 900}, 0, 0}, two, {{2000, 100, 3000, 900}, 0, 0}},
        {"30000 square", {{0, 0, 30000, 30000}, 0, 0}, one, fallback},
        {"wider than all screens", {{0, 0, 3300, 500}, 0, 0}, two, fallback},
        {"off to the right", {{5000, 100, 5800, 700}, 0, 1}, one, fallback},
        {"above the screen", {{100, -700, 900, -10}, 0, 0}, one, fallback},
        {"title bar above the screen", {{100, -10, 900, 600}, 0, 0}, one, fallback},
        {"only a sliver on screen", {{1900, 100, 2700, 700}, 0, 0}, one, fallback},
        {"one pixel", {{10, 10, 11, 11}, 0, 0}, one, fallback},
        {"inverted", {{900, 700, 100, 50}, 0, 0}, one, fallback},
        {"unreadable (all zero)", {{0, 0, 0, 0}, 0, 0}, one, fallback},
        {"extreme numbers", {{-1000000000, -1000000000, 1000000000, 1000000000}, 0, 0}, one, fallback},
        {"no screen known", {{100, 50, 900, 700}, 0, 0}, {}, fallback},
    };
    // Each case is judged against its own screen list. With an empty list no screen can hold the
    // window, so the fallback is kept.
    for (const Case &c : cases) {
        const WindowPlacement kept = CWindowPlacement::KeepOnScreen(c.stored, c.screens);
        EXPECT_EQ(kept.normal, c.kept.normal) << c.name;
        EXPECT_EQ(kept.icon, c.kept.icon) << c.name;
        EXPECT_EQ(kept.max, c.kept.max) << c.name;
    }
}

// The stored profile keeps the numbers 0 and 1 under "icon" and "max", never words.
TEST(WindowPlacement, MinimisedAndMaximisedAreStoredAsNumbers)
{
    QSettings settings(CTestEnvironment::NewFolder("placement") + "/p.conf", QSettings::IniFormat);
    // The flags are passed as booleans, yet the text stored under icon and max is 1 or 0.
    CWindowPlacement::Store(settings, {{100, 50, 900, 700}, true, true});
    EXPECT_EQ(settings.value("Window size/icon").toString(), "1");
    EXPECT_EQ(settings.value("Window size/max").toString(), "1");
    const WindowPlacement p = CWindowPlacement::Load(settings);
    EXPECT_EQ(CWindowPlacement::InitialShowState(p), ShowState::Minimised);
    EXPECT_TRUE(p.max);
    // Storing again overwrites both keys, so false flags come back as 0 rather than leaving the
    // earlier 1.
    CWindowPlacement::Store(settings, {{100, 50, 900, 700}, false, false});
    EXPECT_EQ(settings.value("Window size/icon").toString(), "0");
    EXPECT_EQ(settings.value("Window size/max").toString(), "0");
}
