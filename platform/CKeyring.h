#pragma once
// Secrets in the user's keyring (Secret Service, through QtKeychain). Never written to a
// file or a log. Each call waits at most a few seconds for the keyring, running a local event
// loop on the application's thread (the window's), the only thread that asks the keyring.
// A request given up at its time-out stays owned until the keyring answers it, and that late
// answer is dropped; the caller is told Late, as the keyring may still carry the request out.
// A removal or a read that QtKeychain answers as done or "not found" is checked against what the
// Secret Service still holds: a secret left in a locked collection is told as such.
#include <memory>

#include <QDeadlineTimer>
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
    // One request's time-out, from now; a removal and its check share it.
    QDeadlineTimer Deadline() const;
    QString LateText() const;
    // Runs the job to its answer; on a time-out the job is handed over (left null here).
    KeyringStatus Run(std::unique_ptr<QKeychain::Job> &job, const QDeadlineTimer &deadline);
    // The status `answered` unless the keyring still holds the secret under `key`: locked
    // (Unavailable), or, after a removal, at all.
    KeyringStatus CheckKept(const QString &key, KeyringStatus answered, bool removal, const QDeadlineTimer &deadline);

    QString m_service;
    int m_timeoutMs;
    QString m_lastError;
};

} // namespace zv
