#pragma once
// What the main view takes from its surroundings: how it runs a modal dialog, what it tells an
// upload before it starts and which keyring keeps the lodgement password. Each left empty is the
// program's own; a test hands in its own when it builds the view.
#include <functional>
#include <memory>

class QDialog;
class CLodgementUpload;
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
};
