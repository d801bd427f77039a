#include "platform/CKeyring.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace zv {

namespace {

enum class Outcome {
    Answered,
    GivenUp, // sent, and given up at the time-out: the keyring may still carry it out
    NotSent, // an earlier request given up was still out at the time-out: nothing was sent
    WrongThread,
};

// The request last given up at its time-out, until the keyring answers it. The keyring runs
// one job at a time, so a new job would only queue behind it: a new request waits for it
// first, within its own time-out, and starts nothing when that runs out. So however long the
// keyring stays silent, no more than one given-up job is ever out. Used on the application's
// thread only.
QKeychain::Job *g_pGivenUp = nullptr;

// Keeps a job the caller gave up until its answer arrives, then drops the job and its answer.
// Nothing else can reach it: the caller's loop, and what it captured, are gone. A job still
// out when the program ends is left to the process's end: nothing waits for it there.
void GiveUp(std::unique_ptr<QKeychain::Job> job)
{
    QKeychain::Job *const out = job.release();
    g_pGivenUp = out;
    QObject::connect(out, &QKeychain::Job::finished, out, [out] {
        if (g_pGivenUp == out)
            g_pGivenUp = nullptr;
        out->deleteLater();
    });
}

// Runs a job to its answer or to the time-out, without a modal dialog.
Outcome RunJob(std::unique_ptr<QKeychain::Job> &job, int timeoutMs)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return Outcome::WrongThread;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (g_pGivenUp) {
        const QMetaObject::Connection answered =
            QObject::connect(g_pGivenUp, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(answered);
        if (g_pGivenUp || deadline.hasExpired())
            return Outcome::NotSent;
    }
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job->setAutoDelete(false);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (finished)
        return Outcome::Answered;
    GiveUp(std::move(job));
    return Outcome::GivenUp;
}

// A time-out as the user reads it: "5 seconds", "1.5 seconds", "300 milliseconds".
QString DurationText(int ms)
{
    if (ms < 1000)
        return ms == 1 ? QStringLiteral("1 millisecond") : QStringLiteral("%1 milliseconds").arg(ms);
    if (ms == 1000)
        return QStringLiteral("1 second");
    return QString::number(ms / 1000.0, 'g', 7) + QStringLiteral(" seconds");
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

CKeyring::CKeyring(QString service, int timeoutMs) : m_service(std::move(service)), m_timeoutMs(std::max(timeoutMs, 0))
{
}

KeyringStatus CKeyring::Run(std::unique_ptr<QKeychain::Job> &job)
{
    m_lastError.clear();
    job->setInsecureFallback(false);
    switch (RunJob(job, m_timeoutMs)) {
    case Outcome::Answered:
        break;
    case Outcome::GivenUp:
        m_lastError = QStringLiteral("The keyring did not answer within %1.").arg(DurationText(m_timeoutMs));
        return KeyringStatus::Late;
    case Outcome::NotSent:
        m_lastError = QStringLiteral("The keyring did not answer within %1: it has still not answered an earlier "
                                     "request, so this one was not sent to it.")
                          .arg(DurationText(m_timeoutMs));
        return KeyringStatus::Unavailable;
    case Outcome::WrongThread:
        m_lastError = QStringLiteral("The keyring can only be asked from the program's main thread.");
        return KeyringStatus::Unavailable;
    }
    const KeyringStatus status = StatusOf(*job);
    if (status == KeyringStatus::Unavailable)
        m_lastError =
            job->errorString().isEmpty() ? QStringLiteral("The keyring refused the request.") : job->errorString();
    return status;
}

KeyringStatus CKeyring::Write(const QString &key, const QString &secret)
{
    auto write = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    write->setKey(key);
    write->setTextData(secret);
    std::unique_ptr<QKeychain::Job> job = std::move(write);
    return Run(job);
}

KeyringStatus CKeyring::Read(const QString &key, QString &secret)
{
    std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    const KeyringStatus status = Run(job);
    // Only an answer in time is read: a job given up is no longer ours.
    if (status == KeyringStatus::Ok)
        secret = static_cast<const QKeychain::ReadPasswordJob &>(*job).textData();
    return status;
}

KeyringStatus CKeyring::Remove(const QString &key)
{
    // When the keyring fails the deletion of an item it found (the item went meanwhile, or the
    // keyring left the bus with the request out), libsecret (0.20) returns its task twice: GLib
    // logs the critical "g_task_return_boolean: assertion '!task->ever_returned' failed", and
    // the job is still answered once, with the failure.
    std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    return Run(job);
}

} // namespace zv
