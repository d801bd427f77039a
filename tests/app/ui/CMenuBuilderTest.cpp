#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/ui/CCommandTable.h"
#include "app/ui/CMenuBuilder.h"
#include "common/ui/CommandIds.h"

namespace {

// The frame keeps the menu's actions in a member it assigns once the menus are built, so
// the map Build returned is gone by the time a report submenu first opens.
TEST(MenuBuilder, ReportSubmenuRefreshesItsItemsAfterTheBuiltMapIsGone)
{
    CCommandTable commands;
    bool open = false;
    for (int id : {Cmd::PrintTestReport, Cmd::PrintZoneReport, Cmd::PrintGraphReport})
        commands.Register(id, [] {}, [&open] { return open; });
    QMainWindow window;
    std::map<int, QAction *> kept;
    kept = CMenuBuilder::Build(window.menuBar(), &window, commands);

    auto *submenu = qobject_cast<QMenu *>(kept.at(Cmd::PrintTestReport)->parent());
    ASSERT_NE(submenu, nullptr);
    emit submenu->aboutToShow();
    for (int id : {Cmd::PrintTestReport, Cmd::PrintZoneReport, Cmd::PrintGraphReport})
        EXPECT_FALSE(kept.at(id)->isEnabled()) << id;
    open = true;
    emit submenu->aboutToShow();
    for (int id : {Cmd::PrintTestReport, Cmd::PrintZoneReport, Cmd::PrintGraphReport})
        EXPECT_TRUE(kept.at(id)->isEnabled()) << id;
}

} // namespace
