// The page framework: placement and scaling, the walking order, the Goto commands and
// the commands' enabling.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QKeyEvent>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMenuBuilder.h"
#include "app/ui/CPageHost.h"
#include "common/ui/CPagePlacement.h"
#include "common/ui/CommandIds.h"

namespace {

// The area is 1000 by 600 and the page 400 by 300, so the two ratios are 2.5 and 2.0 and the
// smaller, 2.0, wins; the scaled page is 800 by 600. The expected rectangle starts 3 right of and
// 5 below the given origin and is 8 pixels narrower than 800.
TEST(PagePlacement, FitsPageByTheSmallerRatio)
{
    const PageFit fit = CPagePlacement::FitPage(QSize(400, 300), QPoint(10, 20), QSize(1000, 600));
    EXPECT_DOUBLE_EQ(fit.scale, 2.0);
    EXPECT_EQ(fit.rect.left(), 13);
    EXPECT_EQ(fit.rect.top(), 25);
    EXPECT_EQ(fit.rect.left() + fit.rect.width(), 13 + 800 - 8);
    EXPECT_EQ(fit.rect.top() + fit.rect.height(), 25 + 600);
}

// The x edges scale plainly: 10 becomes 15 and 60 becomes 90. The y edges, 100 and 120, would
// scale to 150 and 180, but both are expected 28 lower. That shift matches 19 × 1.5 = 28.5 with
// the fraction dropped.
TEST(PagePlacement, ScalesControlWithOffsets)
{
    const QRect r = CPagePlacement::ScaleRect(QRect(QPoint(10, 100), QSize(50, 20)), {0, 0, 19, 19}, 1.5);
    EXPECT_EQ(r.top(), 178);
    EXPECT_EQ(r.top() + r.height(), 208);
    EXPECT_EQ(r.left(), 15);
    EXPECT_EQ(r.left() + r.width(), 90);
}

// Halving both sides halves the height from 22 to 11. Halving only the height also gives 11, so
// the tighter side governs. An empty area gives 0. At 144 dpi the height drops from 22 to 20,
// which fits 22 × 0.933 rounded down.
TEST(PagePlacement, PageFontHeight)
{
    struct Case {
        QSize area;
        double dpi;
        int height;
    } cases[] = {{{1180, 760}, 96, 22}, {{590, 380}, 96, 11}, {{1180, 380}, 96, 11}, {{1180, 760}, 144, 20}, {{0, 0}, 96, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(CPagePlacement::PageFontPixelHeight(c.area, c.dpi, 1.0), c.height) << c.area.width() << "x" << c.area.height() << " at " << c.dpi;
    EXPECT_NEAR(CPagePlacement::ScreenCorrection(144), 0.933, 0.001);
}

// A page with one edit and one button that counts its data transfers.
class CFakePage : public CPageWindow {
public:
    // The page's design size, 590 by 380, is half the fixture's area. Controls are placed by id in
    // design coordinates, and the host scales them from there.
    CFakePage(int code, QWidget *parent, int &stores) : CPageWindow(code, QSize(590, 380), parent), m_Stores(stores)
    {
        Add(10, new QLineEdit, QRect(10, 10, 100, 20));
        Add(11, new QLineEdit, QRect(10, 40, 100, 20));
        Add(12, new QPushButton(QStringLiteral("Next")), QRect(10, 70, 100, 20));
        // The button, id 12, is left out of the input ids. The Enter test below relies on this
        // when it expects focus to wrap from field 11 back to field 10.
        SetInputIds({10, 11});
    }
    // Only saves are counted. Loads pass false and are ignored, so the counts show how often a
    // page's data was stored.
    void TransferData(bool save) override
    {
        if (save)
            ++m_Stores;
    }
    // Navigate only posts the request. The host acts on it later, from the event loop.
    void Next() { Navigate(NavKind::Next); }
    // This refers to an entry in Pages::stores, which lives longer than any page built from it.
    int &m_Stores;
};

// Members are built in declaration order, so area and relabel exist before the host receives them.
// The host is destroyed before the area it draws into.
struct Pages {
    QWidget area;
    bool relabel = false;
    // The host is given relabel by reference, so the tests can read what the host leaves in it.
    CPageHost host{&area, relabel};
    // operator[] creates a zero count the first time a code is used. References into a std::map
    // stay valid as more codes are added, so each page may keep its own.
    std::map<int, int> stores;
    bool testGraphRefuses = true;

    Pages()
    {
        // 1180 by 760 is exactly twice the pages' 590 by 380, which is why later tests expect a
        // scale of 2.0.
        area.resize(1180, 760);
        // Shown and active, so that focus changes happen as for a user.
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        // Each factory captures this, so a Pages object must stay where it was built while its
        // host can still create pages.
        for (int code : {PageCode::ClientInfo, PageCode::BuildingInfo, PageCode::TestingConditions, PageCode::Observations,
                         PageCode::TestSettings, PageCode::TestResults, PageCode::Deviations})
            host.AddWindowPage(code, [this, code](QWidget *parent) { return std::make_unique<CFakePage>(code, parent, stores[code]); });
        // The test screen belongs to the test run; here it can be made to refuse.
        host.AddWindowPage(PageCode::TestGraph, [this](QWidget *parent) -> std::unique_ptr<CPageWindow> {
            // Returning no window is how a page that fails to open is modelled; the flag can be
            // changed between calls.
            if (testGraphRefuses)
                return nullptr;
            return std::make_unique<CFakePage>(PageCode::TestGraph, parent, stores[PageCode::TestGraph]);
        });
    }
};

TEST(PageNavigation, WalkingTable)
{
    using namespace PageCode;
    struct Case {
        int code, kind, next;
    } cases[] = {
        {ClientInfo, NavKind::Next, BuildingInfo},       {ClientInfo, NavKind::Previous, 0},
        {ClientInfo, NavKind::Ok, 0},                    {ClientInfo, NavKind::Cancel, 0},
        {BuildingInfo, NavKind::Next, TestingConditions}, {BuildingInfo, NavKind::Previous, ClientInfo},
        {BuildingInfo, NavKind::Ok, 0},                  {TestingConditions, NavKind::Next, Observations},
        {TestingConditions, NavKind::Previous, BuildingInfo}, {Observations, NavKind::Next, TestSettings},
        {Observations, NavKind::Previous, TestingConditions}, {TestSettings, NavKind::Next, TestGraph},
        {TestSettings, NavKind::Previous, Observations}, {TestSettings, NavKind::Cancel, 0},
        {TestGraph, NavKind::Next, TestResults},         {TestGraph, NavKind::Previous, TestSettings},
        {TestGraph, NavKind::ToTestingConditions, TestingConditions}, {TestGraph, NavKind::Ok, TestResults},
        {TestResults, NavKind::Next, Deviations},        {TestResults, NavKind::Previous, TestGraph},
        {TestResults, NavKind::Cancel, TestGraph},       {Deviations, NavKind::Previous, TestResults},
        {Deviations, NavKind::Next, TestResults},        {Deviations, NavKind::Ok, TestResults},
        {999, NavKind::Next, 0},
    };
    // A result of 0 means there is no next page. The table shows that an unknown code such as 999
    // gives 0, as do Previous on the first page and Ok on the info pages.
    for (const Case &c : cases)
        EXPECT_EQ(CPageHost::NextPageCode(c.code, c.kind), c.next) << c.code << " kind " << c.kind;
}

TEST(PageNavigation, NextWalksThePagesAndStoresEachOnce)
{
    Pages p;
    p.host.ShowPage(PageCode::ClientInfo);
    const int order[] = {PageCode::BuildingInfo, PageCode::TestingConditions, PageCode::Observations, PageCode::TestSettings};
    for (int expected : order) {
        // The loop reads the open page again on each pass, so every step starts from where the
        // previous one arrived.
        const int from = p.host.OpenPageCode();
        static_cast<CFakePage *>(p.host.Window(from))->Next();
        // The request is handled when the event loop dispatches it, not inside the page.
        EXPECT_EQ(p.host.OpenPageCode(), from);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.host.OpenPageCode(), expected);
        EXPECT_FALSE(p.relabel) << "the new page has consumed the relabel request";
    }
    // Client Info is stored twice: once when Next leaves it, and once more when its window is
    // destroyed.
    EXPECT_EQ(p.stores[PageCode::ClientInfo], 1 + 1) << "stored by Next and again as its window went";
    // Next on Test Settings while the test screen refuses to open leaves no page.
    static_cast<CFakePage *>(p.host.Window(PageCode::TestSettings))->Next();
    QCoreApplication::processEvents();
    // Next from Test Settings reaches the refusing test screen and leaves nothing open. A Goto to
    // the same screen instead falls back to Test Settings, as a later test shows.
    EXPECT_EQ(p.host.OpenPageCode(), 0);
}

TEST(PageNavigation, EscClosesThePageAndEnterMovesToTheNextField)
{
    Pages p;
    p.host.ShowPage(PageCode::BuildingInfo);
    CPageWindow *page = p.host.Window(PageCode::BuildingInfo);
    ASSERT_TRUE(page);
    // Focus starts on field 10 so that Enter has a known field to move on from.
    page->FocusControl(10);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->Control(10), &enter);
    EXPECT_EQ(page->FocusControlId(), 11);
    QApplication::sendEvent(page->Control(11), &enter);
    EXPECT_EQ(page->FocusControlId(), 10) << "wraps past the button to the first field";
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::BuildingInfo);

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page->Control(10), &esc);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.host.OpenPageCode(), 0) << "Esc closes the page and shows the background";
}

TEST(PageNavigation, GotoHidesTheOpenPageAndFallsBackOnTestSettings)
{
    Pages p;
    p.host.GotoPage(PageCode::Observations);
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::Observations);
    p.host.GotoPage(PageCode::ClientInfo);
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::ClientInfo);
    // Slot gives the page's holder, which stays available after its page has been hidden.
    EXPECT_FALSE(p.host.Slot(PageCode::Observations)->IsPageOpen());

    int prepared = 0;
    // The hook runs once for each Goto to the test screen, including a Goto that ends in the
    // fallback.
    p.host.m_PrepareTestGraph = [&] { ++prepared; };
    p.host.GotoPage(PageCode::TestGraph);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::TestSettings);
    p.testGraphRefuses = false;
    p.host.GotoPage(PageCode::TestGraph);
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::TestGraph);

    // ClosePages and HideAllPages both leave no page open, and calling HideAllPages when nothing
    // is open changes nothing.
    p.host.ClosePages();
    EXPECT_EQ(p.host.OpenPageCode(), 0);
    p.host.HideAllPages(); // nothing open: nothing happens
    EXPECT_EQ(p.host.OpenPageCode(), 0);
}

TEST(PageNavigation, PageIsScaledIntoTheAreaAndRecreatedOnResize)
{
    Pages p;
    p.host.ShowPage(PageCode::ClientInfo);
    CPageWindow *page = p.host.Window(PageCode::ClientInfo);
    // The 1180 by 760 area against the 590 by 380 page gives a scale of 2.0. The page rect follows
    // the same placement as in FitsPageByTheSmallerRatio: offset 3 and 5, and 8 narrower.
    EXPECT_DOUBLE_EQ(p.host.m_dPageScale, 2.0);
    EXPECT_EQ(page->geometry(), QRect(3, 5, 1180 - 8, 760));
    // Field 11's design rect of 10, 40, 100, 20 is doubled. The font's 22 pixels match the first
    // PageFontHeight case.
    EXPECT_EQ(page->Control(11)->geometry(), QRect(20, 80, 200, 40));
    EXPECT_EQ(page->Control(11)->font().pixelSize(), 22);

    // Focus is set before the resize so that the page built afterwards can be checked for
    // restoring it.
    static_cast<QLineEdit *>(page->Control(11))->setFocus();
    p.area.resize(590, 380);
    p.host.OnAreaResized(QSize(590, 380), false);
    // After a resize the window is fetched again, because the page is rebuilt at the new scale and
    // the old pointer may be stale.
    CPageWindow *again = p.host.Window(PageCode::ClientInfo);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Control(11)->geometry(), QRect(10, 40, 100, 20));
    EXPECT_EQ(again->FocusControlId(), 11) << "the re-created page gives the focus back";

    // Minimised: the page is only marked, and shown again when the frame is restored.
    p.host.OnAreaResized(QSize(590, 380), true);
    EXPECT_EQ(p.host.OpenPageCode(), 0);
    p.host.OnAreaResized(QSize(590, 380), false);
    EXPECT_EQ(p.host.OpenPageCode(), PageCode::ClientInfo);
}

TEST(Commands, MenuEnablingFollowsTheRules)
{
    CCommandTable commands;
    bool open = false;
    int newTests = 0;
    commands.Register(Cmd::NewTest, [&] { ++newTests; });
    // The second function decides whether the command is enabled. It reads open by reference, so
    // its answer changes with the variable.
    commands.Register(Cmd::SaveCurrentTestFile, [] {}, [&] { return open; });
    QMainWindow window;
    const auto actions = CMenuBuilder::Build(window.menuBar(), &window, commands);
    // Every item is listed, also those whose part of the program is missing.
    for (int id : {Cmd::PrintTestReport, Cmd::ExportXml, Cmd::ComPortSelection, Cmd::GotoTestResults, Cmd::About})
        EXPECT_TRUE(actions.count(id)) << id;
    // States are only recomputed when UpdateStates is called, which is why it is called again
    // after open changes.
    CMenuBuilder::UpdateStates(actions, commands);
    EXPECT_TRUE(actions.at(Cmd::NewTest)->isEnabled());
    EXPECT_FALSE(actions.at(Cmd::SaveCurrentTestFile)->isEnabled());
    EXPECT_FALSE(actions.at(Cmd::PrintTestReport)->isEnabled()) << "no handler: greyed";
    open = true;
    CMenuBuilder::UpdateStates(actions, commands);
    EXPECT_TRUE(actions.at(Cmd::SaveCurrentTestFile)->isEnabled());
    actions.at(Cmd::NewTest)->trigger();
    EXPECT_EQ(newTests, 1);
    // Execute returns false when no handler is registered for the command.
    EXPECT_FALSE(commands.Execute(Cmd::PrintTestReport));
    // The shortcut is part of the item's text, after a tab.
    EXPECT_TRUE(actions.at(Cmd::NewTestCustomConfig)->text().endsWith(QStringLiteral("\tCtrl+N")));
}

TEST(Commands, HelpPdfsJoinTheHelpMenu)
{
    CCommandTable commands;
    QMainWindow window;
    auto actions = CMenuBuilder::Build(window.menuBar(), &window, commands);
    const int before = static_cast<int>(actions.size());
    CMenuBuilder::AddHelpPdfItems(window.menuBar(), {}, {}, commands, actions);
    EXPECT_EQ(static_cast<int>(actions.size()), before) << "none found: the menu stays as it is";
    QStringList titles, paths;
    for (int i = 0; i < 8; ++i) {
        titles << QStringLiteral("Manual %1").arg(i + 1);
        paths << QStringLiteral("/nowhere/Manual %1.pdf").arg(i + 1);
    }
    CMenuBuilder::AddHelpPdfItems(window.menuBar(), titles, paths, commands, actions);
    // Of the eight manuals only six are added, with ids counting up from HelpPdfFirst. The sixth
    // has id HelpPdfFirst + 5.
    EXPECT_EQ(static_cast<int>(actions.size()), before + 6) << "at most six";
    EXPECT_EQ(actions.at(Cmd::HelpPdfFirst + 5)->text(), QStringLiteral("Manual 6"));
    EXPECT_TRUE(commands.IsEnabled(Cmd::HelpPdfFirst)) << "always enabled";
    // The Help menu is the fourth top-level menu. Its second entry is expected to be a separator.
    QMenu *help = window.menuBar()->actions().at(3)->menu();
    EXPECT_TRUE(help->actions().at(1)->isSeparator());
}

// A page window that says when it goes.
class CCountedPage : public CPageWindow {
public:
    CCountedPage(QWidget *parent, int &destroyed) : CPageWindow(PageCode::ClientInfo, QSize(590, 380), parent), m_Destroyed(destroyed) {}
    // The destructor counts on the caller's variable, so the test can see exactly when the window
    // is destroyed.
    ~CCountedPage() override { ++m_Destroyed; }
    void TransferData(bool) override {}
    int &m_Destroyed;
};

TEST(PageNavigation, LeftWindowsGoWithTheHostBeforeThePagesTheyShow)
{
    int destroyed = 0;
    QWidget area;
    bool relabel = false;
    auto host = std::make_unique<CPageHost>(&area, relabel);
    host->AddWindowPage(PageCode::ClientInfo, [&](QWidget *parent) { return std::make_unique<CCountedPage>(parent, destroyed); });
    host->ShowPage(PageCode::ClientInfo);
    // Hiding the page hands its window to the event loop for deletion rather than deleting it at
    // once.
    host->HideAllPages();
    EXPECT_EQ(destroyed, 0) << "left to the event loop";
    // The view goes before the event loop runs again: the window goes with the host.
    host.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
