#pragma once
// The view's side of the device dialogs: what they may reach of the view (the device
// objects, the held-back port settings, the timers, the test screen's status line), and
// the COM Port Selection command with the view's state around the dialog.
#include "devices/ui/IDeviceDialogHost.h"

class COstrun1View;

class CDeviceDialogService : public IDeviceDialogHost {
public:
    explicit CDeviceDialogService(COstrun1View &view) : m_View(view) {}

    // The menu command: pauses the timer's steps, runs the dialog, takes its result on OK
    // and puts the view's port settings back on Cancel.
    void OnComPortSelection();

    CZelCommunications *Device(int slot) override;
    bool HasPendingPortSettings() const override;
    void StopAllDevices() override;
    void ClearTestScreenStatus() override;
    int RunModal(QDialog &dialog) override;
    void HoldTimers(bool hold) override;
    bool VerboseWifiErrors() const override;
    int ByteTimeoutMs() const override;

private:
    COstrun1View &m_View;
    int m_nHeld = 0;
    bool m_bSavedSuspended = false;
};
