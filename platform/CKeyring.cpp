#include "platform/CKeyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace zv {

namespace {

// Runs a job to its end or to the time-out, without a modal dialog.
bool RunJob(QKeychain::Job &job, int timeoutMs)
{
    if (!QCoreApplication::instance())
        return false;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

KeyringStatus StatusOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError: return KeyringStatus::Ok;
    case QKeychain::EntryNotFound: return KeyringStatus::NotFound;
    default: return KeyringStatus::Unavailable;
    }
}

} // namespace

CKeyring::CKeyring(QString service, int timeoutMs) : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

KeyringStatus CKeyring::Run(QKeychain::Job &job)
{
    m_lastError.clear();
    if (!RunJob(job, m_timeoutMs)) {
        m_lastError = QStringLiteral("The keyring did not answer within %1 seconds.").arg(m_timeoutMs / 1000);
        return KeyringStatus::Unavailable;
    }
    const KeyringStatus status = StatusOf(job);
    if (status == KeyringStatus::Unavailable)
        m_lastError = job.errorString().isEmpty() ? QStringLiteral("The keyring refused the request.") : job.errorString();
    return status;
}

KeyringStatus CKeyring::Write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(secret);
    return Run(job);
}

KeyringStatus CKeyring::Read(const QString &key, QString &secret)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    const KeyringStatus status = Run(job);
    if (status == KeyringStatus::Ok)
        secret = job.textData();
    return status;
}

KeyringStatus CKeyring::Remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    return Run(job);
}

} // namespace zv
