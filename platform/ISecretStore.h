#pragma once
// Where the program keeps a secret (the lodgement password): the user's keyring in the
// program (CKeyring), a store in memory in tests.
#include <QString>

namespace zv {

// NotFound: the keyring holds nothing under the key (so a removal that finds nothing is done).
// Late: the keyring did not answer in time. The request was given up here, but the keyring
// still has it and may carry it out when it answers (a write may still store the secret).
// A removal answers Ok or NotFound only when the keyring holds nothing under the key after it:
// one the keyring did not carry out (locked, refused) is Unavailable, with the reason.
enum class KeyringStatus { Ok, NotFound, Unavailable, Late };

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual KeyringStatus Write(const QString &key, const QString &secret) = 0;
    virtual KeyringStatus Read(const QString &key, QString &secret) = 0;
    virtual KeyringStatus Remove(const QString &key) = 0;
    // Why the last call did not succeed, in words for the user; empty after a success.
    virtual QString LastError() const = 0;
};

} // namespace zv
