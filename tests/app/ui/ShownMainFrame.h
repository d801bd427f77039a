#pragma once
// The program's main frame made and shown as a user sees it, without the start-up panel,
// for tests that drive the view through its commands.
#include <memory>

#include <QSize>

#include "app/ui/CMainFrame.h"
#include "app/ui/COstrun1View.h"
#include "testrun/ui/CTestScreenWindow.h"

// Makes frame, shows it at the size and returns its view; null when it cannot be made.
inline COstrun1View *ShowMainFrame(std::unique_ptr<CMainFrame> &frame, QSize size = QSize(1000, 700))
{
    CMainFrame::s_bShowStartupPanel = false;
    frame = std::make_unique<CMainFrame>();
    if (!frame->Create())
        return nullptr;
    frame->resize(size);
    frame->show();
    return frame->View();
}

// The test screen the view shows; null when none. A left page's window lingers hidden until
// the event loop deletes it.
inline CTestScreenWindow *ShownTestScreen(const COstrun1View *view)
{
    for (CTestScreenWindow *window : view->findChildren<CTestScreenWindow *>())
        if (window->isVisible())
            return window;
    return nullptr;
}
