#pragma once
// What the main view takes from its surroundings: how it runs a modal dialog, what it tells an
// upload before it starts, which keyring keeps the lodgement password and what the test engine
// measures and times with. Each left empty is the program's own; a test hands in its own when it
// builds the view.
#include <functional>
#include <memory>

class QDialog;
class CLodgementUpload;
class ITestDevices;
class ITestClock;
namespace zv {
class ISecretStore;
}

struct ViewServices {
    // Runs the dialog modally and returns its result (empty: the dialog's own loop).
    std::function<int(QDialog &)> runModal;
    // Called on every upload before it starts (a test trusts its own server here).
    std::function<void(CLodgementUpload &)> prepareUpload;
    // Makes the keyring of the lodgement password (empty: the desktop's Secret Service).
    std::function<std::unique_ptr<zv::ISecretStore>()> makeSecretStore;
    // The devices and the clock of the test engine's thread (null: the device slots of the four
    // ports and the steady clock). They must outlive the view.
    ITestDevices *engineDevices = nullptr;
    ITestClock *engineClock = nullptr;
};
