#pragma once
// What the accreditation dialog and the lodgement upload need of the lodgement password.
// The view provides it: the password lives in the user's keyring, and the user hears of a
// keyring that refuses it when a password is entered or needed.
#include <QString>

// The result of putting the password into the keyring: ok, or the keyring's reason.
struct KeyringWrite {
    bool ok = false;
    // Not ok because the keyring did not answer in time: it may still carry the request out
    // (store the password, or remove it when the password was cleared).
    bool late = false;
    QString error;
};

class ILodgementPassword {
public:
    virtual ~ILodgementPassword() = default;
    // The password the user entered: into the keyring at once; an empty one (the user
    // cleared it) is removed from it. A refusal is told to the user at once (with its
    // reason, also returned) and the password is then kept (or cleared) for this session
    // only; a keyring that did not answer in time is told as such, as it may still store
    // (or remove) the password.
    virtual KeyringWrite StoreLodgementPassword(const QString &password) = 0;
    // The password when a lodgement needs it; a keyring that could not be used at start is
    // told here, once per run.
    virtual QString LodgementPassword() = 0;
};
