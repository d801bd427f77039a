/*
 * Gives the device dialogs their reach into the view, mostly by forwarding to it, and runs the COM
 * Port Selection command. OnComPortSelection marks the port dialog open and puts a waiting status
 * on a shown test screen. It then makes the screen inactive and runs the dialog. Afterwards it
 * takes the dialog's settings or puts back the earlier ones, restores the screen's active state
 * and restarts the screen's idle monitoring. Every call on the test screen is made while holding
 * the screen's data lock.
 */
#include "app/ui/CDeviceDialogService.h"

#include "app/ui/COstrun1View.h"
#include "common/Globals.h"
#include "devices/CZelCommunications.h"
#include "devices/ui/CComPortSelectDialog.h"
#include "resources/CStringTable.h"
#include "resources/StringIds.h"
#include "testrun/CTestGraph1.h"

CZelCommunications *CDeviceDialogService::Device(int slot)
{
    return m_View.Device(slot);
}

bool CDeviceDialogService::HasPendingPortSettings() const
{
    return m_View.m_bPendingPortSettings;
}

void CDeviceDialogService::StopAllDevices()
{
    // The fan is stopped through the primary gauge before its link goes, so that no fan
    // keeps running behind the dialog whatever the test screen last sent.
    CZelCommunications *primary = m_View.Device(0);
    // The fan command is sent only when the gauge is connected and its worker is idle. Otherwise
    // only the view's stop is done.
    if (primary && !primary->IsWorkerActive() && primary->m_bConnected)
        primary->SetFanSpeedControl(0);
    m_View.StopAllDevices();
}

void CDeviceDialogService::ClearTestScreenStatus()
{
    if (CTestGraph1 *screen = m_View.TestGraph()) {
        const CRunDataLock::Guard held(screen->DataLock());
        screen->SetStatusText(0, QString());
    }
}

int CDeviceDialogService::RunModal(QDialog &dialog)
{
    return m_View.RunModal(dialog);
}

void CDeviceDialogService::HoldTimers(bool hold)
{
    if (hold) {
        // Holds nest. The first hold saves the view's suspended flag and suspends the timers, and
        // later holds only count. A release with no hold is ignored. The last release restores the
        // saved flag, so timers that were already suspended before stay suspended.
        if (m_nHeld++ == 0) {
            m_bSavedSuspended = m_View.m_Timer.m_bTimersSuspended;
            m_View.m_Timer.m_bTimersSuspended = true;
        }
    } else if (m_nHeld > 0 && --m_nHeld == 0) {
        m_View.m_Timer.m_bTimersSuspended = m_bSavedSuspended;
    }
}

bool CDeviceDialogService::VerboseWifiErrors() const
{
    return g_bVerboseWifiErrors;
}

int CDeviceDialogService::ByteTimeoutMs() const
{
    return m_View.SerialByteTimeout();
}

void CDeviceDialogService::OnComPortSelection()
{
    ViewTimerState &timer = m_View.m_Timer;
    timer.m_bPortDialogOpen = true;
    CTestGraph1 *screen = m_View.TestGraph();
    bool screenShown = false;
    if (screen) {
        const CRunDataLock::Guard held(screen->DataLock());
        screenShown = screen->WindowExists();
    }
    // The waiting status and the device scan reset apply only when the screen's window exists.
    if (screenShown) {
        {
            const CRunDataLock::Guard held(screen->DataLock());
            screen->SetStatusText(Str::WaitingForOperatorResponse, CStringTable::Get(Str::WaitingForOperatorResponse));
        }
        m_View.ResetDeviceScan();
    }
    const bool wasActive = m_View.SetTestScreenActive(false);

    const bool keptAutoSelect = m_View.m_bAutoSelect;
    const bool keptOffLine = timer.m_bOffLine;
    // Taken before the dialog runs, so that Cancel leaves the view with the settings it had, even
    // if they changed while the dialog ran.
    const std::array<int, 4> keptPorts = m_View.m_nPortNumbers;
    int result;
    bool autoSelect = false, offLine = false;
    std::array<int, 4> ports;
    {
        // The dialog is scoped so that its values are copied out before it is destroyed.
        CComPortSelectDialog dialog(*this, &m_View);
        dialog.SetHelpService(&m_View);
        dialog.m_bAutoSelect = m_View.m_bAutoSelect;
        dialog.m_bOffLine = timer.m_bOffLine;
        dialog.m_nPorts = m_View.m_nPortNumbers;
        result = m_View.RunModal(dialog);
        autoSelect = dialog.m_bAutoSelect;
        offLine = dialog.m_bOffLine;
        ports = dialog.m_nPorts;
    }
    // A restart is asked for only on OK with the screen shown. Cancel never restarts acquisition.
    timer.m_bRestartAcquisition = false;
    if (result == QDialog::Accepted) {
        m_View.m_bAutoSelect = autoSelect;
        timer.m_bOffLine = offLine;
        m_View.m_nPortNumbers = ports;
        if (screenShown)
            timer.m_bRestartAcquisition = true;
    } else {
        m_View.m_bAutoSelect = keptAutoSelect;
        timer.m_bOffLine = keptOffLine;
        m_View.m_nPortNumbers = keptPorts;
    }
    timer.m_bRelabelPages = false;
    // Puts back the active state that the earlier call returned.
    m_View.SetTestScreenActive(wasActive);
    m_View.FocusOpenPage();
    timer.m_bPortDialogOpen = false;
    // The readings of before the dialog (perhaps of another device) are not averaged in,
    // and the sensors are zeroed before the screen reads them again.
    if (screen) {
        const CRunDataLock::Guard held(screen->DataLock());
        screen->RestartIdleMonitoring();
        screen->RequestAutoZero();
    }
}
