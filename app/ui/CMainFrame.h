#pragma once
// The main window: finds the standard folders, shows the start-up panel before the view
// exists, restores and stores its placement, and runs the first half of shut-down.
#include <map>

#include <QMainWindow>

#include "app/CWindowPlacement.h"
#include "app/ui/ViewServices.h"

class COstrun1View;
class QAction;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // viewServices: what the view is built with (the program's own when empty).
    explicit CMainFrame(ViewServices viewServices = {});
    ~CMainFrame() override;

    // Builds the window: start-up panel, then the view. False when it failed.
    bool Create();
    // Shows the window with its stored placement (first activation) or as it is.
    void ActivateFrame();
    void OnAppAbout();
    // F1: the help topic of the open page.
    void OnHelp();
    COstrun1View *View() const { return m_pView; }
    // The menu items by command id.
    const std::map<int, QAction *> &Actions() const { return m_Actions; }

    // Whether the start-up panel is shown at creation (tests turn it off).
    static bool s_bShowStartupPanel;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ShowStartupPanel();
    void BuildMenus();
    void StorePlacement();

    ViewServices m_ViewServices;
    COstrun1View *m_pView = nullptr;
    std::map<int, QAction *> m_Actions;
    bool m_bFirstActivation = true;
    bool m_bPlacementStored = false;
    bool m_bWasMaximisedBeforeMinimise = false;
};
