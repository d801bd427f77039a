/*
 * ShowPage makes the window through the factory in the host's area and has the host present it.
 * HidePage moves the window to the host's DismissWindow along with the address of the remembered
 * focus id, and ShowPage reads that id on the next show.
 */
#include "app/ui/CWindowPageSlot.h"

#include "app/ui/CPageHost.h"

CWindowPageSlot::~CWindowPageSlot() = default;

bool CWindowPageSlot::ShowPage()
{
    // A second call while open succeeds without making another window.
    if (m_pWindow)
        return true;
    if (!m_Factory)
        return false;
    m_pWindow = m_Factory(m_Host.Area());
    if (!m_pWindow)
        return false;
    CPageWindow *window = m_pWindow.get();
    m_Host.PresentWindow(window, true);
    // An id of zero, or a control that takes no focus, falls back to focusing the window itself.
    if (!m_nFocusControlId || !window->FocusControl(m_nFocusControlId))
        window->setFocus(Qt::OtherFocusReason);
    return true;
}

void CWindowPageSlot::HidePage()
{
    if (!m_pWindow)
        return;
    m_Host.DismissWindow(std::move(m_pWindow), &m_nFocusControlId);
}

void CWindowPageSlot::CommitPage()
{
    if (m_pWindow)
        m_pWindow->Commit();
}

void CWindowPageSlot::RestoreFocus()
{
    if (!m_pWindow)
        return;
    m_pWindow->Relabel();
    if (!m_pWindow->FocusControl(m_pWindow->FocusControlId()))
        m_pWindow->setFocus(Qt::OtherFocusReason);
}
