#pragma once
// What the device dialogs need of the program around them: the four device objects, the
// port settings held back while a file loaded, stopping everything, the test screen's
// status line, modal runs, the view's timers while a scan serves the window, and the byte
// time-out of the serial links. The main view hands the dialogs an object with these; tests
// hand them one of their own.
#include <QString>

class CZelCommunications;
class QDialog;

class IDeviceDialogHost {
public:
    virtual ~IDeviceDialogHost() = default;
    // Device slot 0 (primary) to 3; null when there is none.
    virtual CZelCommunications *Device(int slot) = 0;
    virtual bool HasPendingPortSettings() const = 0;
    // Stops the fan and disconnects every device.
    virtual void StopAllDevices() = 0;
    virtual void ClearTestScreenStatus() = 0;
    virtual int RunModal(QDialog &dialog) = 0;
    // While held, the view's timers step nothing: a scan handles the window's messages as
    // it waits, and no test step may run inside it.
    virtual void HoldTimers(bool hold) = 0;
    virtual bool VerboseWifiErrors() const = 0;
    // How long the devices a dialog makes (the scan's) wait for a byte, in milliseconds: the
    // program's preference for the serial links.
    virtual int ByteTimeoutMs() const = 0;
};
