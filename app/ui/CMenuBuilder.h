#pragma once
// The main window's menu bar and accelerators. Every item carries its command id;
// choosing it runs the command through the command table, and each menu refreshes the
// enabled and checked state of its items when it opens.
#include <map>

#include <QStringList>

class QAction;
class QMenuBar;
class QWidget;
class CCommandTable;

class CMenuBuilder {
public:
    // Fills the menu bar; the accelerators are installed on the window.
    static std::map<int, QAction *> Build(QMenuBar *menuBar, QWidget *window, const CCommandTable &commands);
    // Appends a separator and one item per help PDF (commands 1031 on, at most six) to the
    // Help menu, each opening its file. Nothing changes when there are none.
    static void AddHelpPdfItems(QMenuBar *menuBar, const QStringList &titles, const QStringList &paths,
                                CCommandTable &commands, std::map<int, QAction *> &actions);
    // Sets every item's enabled and checked state from the table (what opening a menu does).
    static void UpdateStates(const std::map<int, QAction *> &actions, const CCommandTable &commands);
};
