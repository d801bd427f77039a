#pragma once
// Secrets in the user's keyring (Secret Service, through QtKeychain). Never written to a
// file or a log. Each call waits at most a few seconds for the keyring.
#include <optional>

#include <QString>

#include "platform/ISecretStore.h"

namespace QKeychain { class Job; }

namespace zv {

class CKeyring : public ISecretStore {
public:
    explicit CKeyring(QString service, int timeoutMs = 5000);
    KeyringStatus Write(const QString &key, const QString &secret) override;
    KeyringStatus Read(const QString &key, QString &secret) override;
    KeyringStatus Remove(const QString &key) override;
    QString LastError() const override { return m_lastError; }

private:
    KeyringStatus Run(QKeychain::Job &job);

    QString m_service;
    int m_timeoutMs;
    QString m_lastError;
};

} // namespace zv
