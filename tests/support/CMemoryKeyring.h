#pragma once
// A working keyring in memory, for tests that need one whatever the machine has (a session
// bus with an unlocked Secret Service, or none): the secrets live in a map the test owns,
// shared by every store the program makes from it.
#include <map>
#include <memory>

#include <QString>

#include "platform/CKeyring.h"
#include "platform/ISecretStore.h"

class CMemoryKeyring : public zv::ISecretStore {
public:
    using Secrets = std::map<QString, QString>;
    explicit CMemoryKeyring(Secrets &secrets) : m_secrets(secrets) {}
    zv::KeyringStatus Write(const QString &key, const QString &secret) override
    {
        m_secrets[key] = secret;
        return zv::KeyringStatus::Ok;
    }
    zv::KeyringStatus Read(const QString &key, QString &secret) override
    {
        const auto it = m_secrets.find(key);
        if (it == m_secrets.end())
            return zv::KeyringStatus::NotFound;
        secret = it->second;
        return zv::KeyringStatus::Ok;
    }
    zv::KeyringStatus Remove(const QString &key) override
    {
        return m_secrets.erase(key) ? zv::KeyringStatus::Ok : zv::KeyringStatus::NotFound;
    }
    QString LastError() const override { return {}; }

private:
    Secrets &m_secrets;
};
