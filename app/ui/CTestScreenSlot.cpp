/*
 * Places the test screen's window among the view's pages. The slot registers itself with the graph
 * as its window maker; ShowPage and HidePage ask the graph under the run's lock, and the graph
 * calls back MakeTestWindow or DropTestWindow. The focused control noted on drop is focused again
 * when the window is next made.
 */
#include "app/ui/CTestScreenSlot.h"

#include "testrun/CTestGraph1.h"
#include "testrun/ui/CTestScreenWindow.h"

CTestScreenSlot::CTestScreenSlot(CPageHost &host, CTestGraph1 &graph, Factory factory)
    : m_Host(host), m_Graph(graph), m_Factory(std::move(factory))
{
    m_Graph.SetWindowMaker(this);
}

CTestScreenSlot::~CTestScreenSlot()
{
    // Unregisters only while still the graph's maker, so a maker set later is not cut off.
    if (m_Graph.WindowMaker() == this)
        m_Graph.SetWindowMaker(nullptr);
    m_pWindow.reset();
}

bool CTestScreenSlot::ShowPage()
{
    const CRunDataLock::Guard held(m_Graph.DataLock());
    return m_Graph.CreateTestWindow();
}

void CTestScreenSlot::HidePage()
{
    const CRunDataLock::Guard held(m_Graph.DataLock());
    if (m_pWindow)
        m_Graph.DestroyTestWindow();
}

void CTestScreenSlot::CommitPage()
{
    if (m_pWindow)
        m_pWindow->Commit();
}

void CTestScreenSlot::RestoreFocus()
{
    // Falls back to the window itself when the noted control cannot take the focus.
    if (m_pWindow && !m_pWindow->FocusControl(m_pWindow->FocusControlId()))
        m_pWindow->setFocus(Qt::OtherFocusReason);
}

bool CTestScreenSlot::MakeTestWindow()
{
    if (m_pWindow)
        return true;
    if (!m_Factory)
        return false;
    m_pWindow = m_Factory(m_Host.Area());
    if (!m_pWindow)
        return false;
    CTestScreenWindow *window = m_pWindow.get();
    // The screen shows the engine's state, not a page object's copy: nothing to transfer.
    m_Host.PresentWindow(window, false);
    if (m_nFocusControlId)
        window->FocusControl(m_nFocusControlId);
    return true;
}

void CTestScreenSlot::DropTestWindow()
{
    if (!m_pWindow)
        return;
    m_Host.DismissWindow(std::move(m_pWindow), &m_nFocusControlId);
}
