#pragma once
// What the view's timer 2 keeps connected: a device object. The contract lives below the
// subsystems so that the devices implement it without knowing the shell that runs the timers.

// What the keep-alive needs of a device object.
class IKeepAliveDevice {
public:
    virtual ~IKeepAliveDevice() = default;
    virtual bool NeedsKeepAlive() const = 0; // port open, connected, over WiFi, no query in progress
    virtual void SendKeepAlive() = 0;        // "KA\r\n", without waiting for a reply
};
