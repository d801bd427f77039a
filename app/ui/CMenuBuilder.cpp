/*
 * Builds the main window's four menus and its window-wide keyboard shortcuts, tagging each item
 * with its command id and wiring it to run that command through the command table. Every
 * connection holds the table by reference, so the table must outlive the menu bar and the window.
 * Items take their enabled and checked state from the table when their menu opens, or all at once
 * through UpdateStates. Help PDF items are appended later to the fourth menu of the bar.
 */
#include "app/ui/CMenuBuilder.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

#include "app/ui/CCommandTable.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"

namespace {

// One row of a menu table; when the id is 0 the row becomes a separator and its text is never
// read.
struct Item {
    int id;          // 0: separator
    const char *text;
    const char *accelerator = nullptr; // shown beside the item
};

void UpdateState(QAction *action, int id, const CCommandTable &commands)
{
    action->setEnabled(commands.IsEnabled(id));
    // The checked state is asked of the table only for items made checkable when they were built.
    if (action->isCheckable())
        action->setChecked(commands.IsChecked(id));
}

// Enabling follows the state at the moment a menu opens. A menu refreshes only its own
// items: the map of all items that Build returns does not outlive the call.
void WatchMenu(QMenu *menu, const CCommandTable &commands)
{
    // The id is read back from the action's data, set in AddItems. Separators are skipped, and so
    // are entries that hold a submenu, because each submenu connects its own aboutToShow.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &commands] {
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && !action->menu())
                UpdateState(action, action->data().toInt(), commands);
    });
}

// One report submenu: its title and the command ids of its three items, in test, zone, graph
// order.
struct ReportSubmenu {
    const char *text;
    int test, zone, graph;
};

void AddItems(QMenu *menu, std::initializer_list<Item> items, std::map<int, QAction *> &actions,
              const CCommandTable &commands)
{
    for (const Item &item : items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item.text);
        // The tab only makes Qt show the key text beside the item; the working shortcut is the
        // QShortcut that Build installs.
        if (item.accelerator)
            text += QLatin1Char('\t') + QString::fromLatin1(item.accelerator);
        QAction *action = menu->addAction(text);
        const int id = item.id;
        action->setData(id);
        // Whether an item can be checked is fixed here, once, from the table.
        action->setCheckable(commands.IsCheckable(id));
        // The id is copied into the lambda so each item runs its own command, while the table is
        // captured by reference.
        QObject::connect(action, &QAction::triggered, menu, [&commands, id] { commands.Execute(id); });
        // A repeated id replaces the earlier action in the map, though both items stay in the
        // menu.
        actions[id] = action;
    }
}

void AddReportSubmenu(QMenu *menu, const ReportSubmenu &sub, std::map<int, QAction *> &actions,
                      const CCommandTable &commands)
{
    QMenu *child = menu->addMenu(QString::fromUtf8(sub.text));
    AddItems(child, {{sub.test, "&Test Report..."}, {sub.zone, "&Zone Data Report..."}, {sub.graph, "&Graph..."}},
             actions, commands);
    // The submenu needs its own watch because the parent menu's refresh skips entries that hold a
    // menu.
    WatchMenu(child, commands);
}

} // namespace

std::map<int, QAction *> CMenuBuilder::Build(QMenuBar *menuBar, QWidget *window, const CCommandTable &commands)
{
    std::map<int, QAction *> actions;

    // The order File, Options, Goto, Help matters: AddHelpPdfItems finds Help by its position, the
    // fourth entry.
    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    AddItems(file,
             {{Cmd::NewTest, "&New Test"},
              {Cmd::NewTestCustomConfig, "New Test with &Custom Configuration...", "Ctrl+N"},
              {Cmd::RetrieveExistingTest, "Retrieve &Existing Test...", "Ctrl+O"},
              {0, nullptr},
              {Cmd::SaveConfigurationFile, "Save Configuration &File...", "Ctrl+S"},
              {Cmd::SaveCurrentTestFile, "&Save Current Test File..."},
              {0, nullptr}},
             actions, commands);
    // The three report submenus sit between the file items and the export items, so the File list
    // is split across two AddItems calls.
    AddReportSubmenu(file, {"&Print Report", Cmd::PrintTestReport, Cmd::PrintZoneReport, Cmd::PrintGraphReport}, actions, commands);
    AddReportSubmenu(file, {"Preview &Report", Cmd::PreviewTestReport, Cmd::PreviewZoneReport, Cmd::PreviewGraphReport}, actions, commands);
    AddReportSubmenu(file, {"Print Report to PDF &File", Cmd::PdfTestReport, Cmd::PdfZoneReport, Cmd::PdfGraphReport}, actions, commands);
    AddItems(file,
             {{0, nullptr},
              {Cmd::ExportXml, "&Export XML File for Current Test..."},
              {Cmd::UploadTest, "&Upload Current Test to ATTMA Web Service..."},
              {Cmd::ExportCsv, "Export &CSV File for Existing Test(s)..."},
              {0, nullptr},
              {Cmd::Exit, "E&xit"}},
             actions, commands);
    WatchMenu(file, commands);

    QMenu *options = menuBar->addMenu(QStringLiteral("&Options"));
    AddItems(options,
             {{0, nullptr},
              {Cmd::BusinessInfo, "&Business Info..."},
              {Cmd::EquipmentInfo, "&Equipment Info..."},
              {Cmd::ComPortSelection, "COM &Port Selection...."},
              {Cmd::DisplayLargeMeters, "&Display Large Meters"},
              {Cmd::AccreditationInfo, "&Accreditation and Scheme Information..."}},
             actions, commands);
    // Made checkable here whatever the table says, so the menu can show whether large meters are
    // on.
    actions[Cmd::DisplayLargeMeters]->setCheckable(true);
    WatchMenu(options, commands);

    QMenu *go = menuBar->addMenu(QStringLiteral("&Goto"));
    AddItems(go,
             {{Cmd::GotoClientInfo, "&Client Information..."},
              {Cmd::GotoBuildingInfo, "Building &Information..."},
              {Cmd::GotoTestingConditions, "&Testing Conditions..."},
              {Cmd::GotoObservations, "Test &Observations and Comments..."},
              {Cmd::GotoTestSettings, "Test &Settings..."},
              {Cmd::GotoTestGraph, "Test &Graph..."},
              {Cmd::GotoTestResults, "Test &Results..."},
              {Cmd::GotoDeviations, "Deviations from Standard - &Equipment and Measurment Data..."}},
             actions, commands);
    WatchMenu(go, commands);

    QMenu *help = menuBar->addMenu(QStringLiteral("&Help"));
    AddItems(help, {{Cmd::About, "&About ZELVORN Vovedor..."}}, actions, commands);
    WatchMenu(help, commands);

    // Accelerators run their command only while it is enabled, as a menu item would.
    const struct {
        // Key text in QKeySequence's portable form, for example "Shift+F6".
        const char *keys;
        int id;
    } accelerators[] = {{"Ctrl+N", Cmd::NewTestCustomConfig},
                        {"Ctrl+O", Cmd::RetrieveExistingTest},
                        {"Ctrl+S", Cmd::SaveConfigurationFile},
                        {"Ctrl+P", Cmd::FilePrint},
                        {"F1", Cmd::Help},
                        {"Shift+F1", Cmd::ContextHelp},
                        {"F6", Cmd::NextPane},
                        {"Shift+F6", Cmd::PreviousPane}};
    for (const auto &acc : accelerators) {
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(acc.keys)), window);
        // With a window context the keys work from any child widget while this window is active.
        shortcut->setContext(Qt::WindowShortcut);
        const int id = acc.id;
        // Ctrl+P, F1, Shift+F1, F6 and Shift+F6 have no menu item, so they are reached only
        // through these shortcuts.
        QObject::connect(shortcut, &QShortcut::activated, window, [&commands, id] { commands.Execute(id); });
    }
    return actions;
}

void CMenuBuilder::AddHelpPdfItems(QMenuBar *menuBar, const QStringList &titles, const QStringList &paths,
                                   CCommandTable &commands, std::map<int, QAction *> &actions)
{
    const QList<QAction *> menus = menuBar->actions();
    // Nothing is added when there are no titles, or when the bar has no fourth entry holding a
    // menu, which is where Build puts Help.
    if (titles.isEmpty() || menus.size() < 4 || !menus[3]->menu())
        return;
    QMenu *help = menus[3]->menu();
    help->addSeparator();
    // The loop stops at the shorter of the two lists and at the last reserved id; for example, if
    // the range holds six ids, eight titles give six items.
    for (int n = 0; n < titles.size() && n < paths.size() && Cmd::HelpPdfFirst + n <= Cmd::HelpPdfLast; ++n) {
        const int id = Cmd::HelpPdfFirst + n;
        // The path is copied so that the registered command keeps it after the lists are gone.
        const QString path = paths[n];
        commands.Register(id, [path] {
            // openUrl returns false when no program opened the file; the user is then told through
            // the system message box.
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
                zv::MessageRequest request;
                request.stringId = Str::AcrobatReaderRequired;
                request.text = CStringTable::Get(Str::AcrobatReaderRequired);
                request.standardBox = true;
                zv::CMessageService::Ask(request);
            }
        });
        QAction *action = help->addAction(titles[n]);
        action->setData(id);
        // Unlike the items from AddItems these are never made checkable.
        QObject::connect(action, &QAction::triggered, help, [&commands, id] { commands.Execute(id); });
        actions[id] = action;
    }
}

// Visits every action in the map, including submenu items and any help PDF items added to it.
void CMenuBuilder::UpdateStates(const std::map<int, QAction *> &actions, const CCommandTable &commands)
{
    for (const auto &[id, action] : actions)
        UpdateState(action, id, commands);
}
