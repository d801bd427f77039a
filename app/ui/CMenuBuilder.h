#pragma once
// The main window's menu bar and accelerators. Every item carries its command id;
// choosing it runs the command through the command table, and each menu refreshes the
// enabled and checked state of its items when it opens.
#include <map>

class QAction;
class QMenuBar;
class QWidget;
class CCommandTable;

class CMenuBuilder {
public:
    // Fills the menu bar; the accelerators are installed on the window.
    static std::map<int, QAction *> Build(QMenuBar *menuBar, QWidget *window, const CCommandTable &commands);
    // Sets every item's enabled and checked state from the table (what opening a menu does).
    static void UpdateStates(const std::map<int, QAction *> &actions, const CCommandTable &commands);
};
