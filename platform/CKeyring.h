#pragma once
// Secrets in the user's keyring (Secret Service, through QtKeychain). Never written to a
// file or a log. Each call waits at most a few seconds for the keyring.
#include <optional>

#include <QString>

namespace zv {

enum class KeyringStatus { Ok, NotFound, Unavailable };

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual KeyringStatus Write(const QString &key, const QString &secret) = 0;
    virtual KeyringStatus Read(const QString &key, QString &secret) = 0;
    virtual KeyringStatus Remove(const QString &key) = 0;
};

class CKeyring : public ISecretStore {
public:
    explicit CKeyring(QString service, int timeoutMs = 5000);
    KeyringStatus Write(const QString &key, const QString &secret) override;
    KeyringStatus Read(const QString &key, QString &secret) override;
    KeyringStatus Remove(const QString &key) override;

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace zv
