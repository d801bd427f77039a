#include "platform/CKeyring.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QMap>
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

// The request last given up at its time-out (a QtKeychain job, or a question put to the Secret
// Service itself), until the keyring answers it. The keyring runs one request at a time, so a
// new one would only queue behind it: a new request waits for it first, within its own
// time-out, and starts nothing when that runs out. So however long the keyring stays silent,
// no more than one given-up request is ever out. Used on the application's thread only.
QObject *g_pGivenUp = nullptr;

// Connects what a request's answer does: a job's, or a question's to the Secret Service.
template <typename Functor>
void OnAnswer(QObject *request, QObject *context, Functor answered)
{
    if (auto *job = qobject_cast<QKeychain::Job *>(request))
        QObject::connect(job, &QKeychain::Job::finished, context, answered);
    else
        QObject::connect(static_cast<QDBusPendingCallWatcher *>(request), &QDBusPendingCallWatcher::finished, context,
                         answered);
}

// Keeps a request the caller gave up until its answer arrives, then drops the request and its
// answer. Nothing else can reach it: the caller's loop, and what it captured, are gone. A
// request still out when the program ends is left to the process's end: nothing waits for it.
void GiveUp(QObject *out)
{
    g_pGivenUp = out;
    OnAnswer(out, out, [out] {
        if (g_pGivenUp == out)
            g_pGivenUp = nullptr;
        out->deleteLater();
    });
}

bool OnApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs an event loop, without the user's input, until the deadline or what `connect` connects
// to its quit.
template <typename Connect>
void WaitUntil(const QDeadlineTimer &deadline, Connect &&connect)
{
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(deadline.remainingTime(), 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    connect(loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// False when an earlier request given up is still out at the deadline: nothing may be sent.
bool EarlierRequestAnswered(const QDeadlineTimer &deadline)
{
    if (!g_pGivenUp)
        return true;
    WaitUntil(deadline, [](QEventLoop &loop) { OnAnswer(g_pGivenUp, &loop, [&loop] { loop.quit(); }); });
    return !g_pGivenUp && !deadline.hasExpired();
}

// Sends a request (`send`, after its answer is connected) and waits for the answer until the
// deadline; a request not answered by then is given up.
template <typename Request, typename Send>
Outcome Await(std::unique_ptr<Request> &request, const QDeadlineTimer &deadline, Send &&send)
{
    bool answered = false;
    WaitUntil(deadline, [&](QEventLoop &loop) {
        OnAnswer(request.get(), &loop, [&] {
            answered = true;
            loop.quit();
        });
        send();
    });
    if (answered)
        return Outcome::Answered;
    GiveUp(request.release());
    return Outcome::GivenUp;
}

// Runs a job to its answer or to the deadline, without a modal dialog.
Outcome RunJob(std::unique_ptr<QKeychain::Job> &job, const QDeadlineTimer &deadline)
{
    if (!OnApplicationThread())
        return Outcome::WrongThread;
    if (!EarlierRequestAnswered(deadline))
        return Outcome::NotSent;
    job->setAutoDelete(false);
    return Await(job, deadline, [&job] { job->start(); });
}

// What the Secret Service holds under the attributes QtKeychain keeps a secret with there (the
// key as "user", the service as "server"), asked of it directly: QtKeychain answers a removal
// that left the secret in a locked collection as done, and a read of such a secret as "not
// found". Unknown where no Secret Service answers the question (QtKeychain may use another
// store): QtKeychain's answer then stands.
enum class Kept { Nothing, Unlocked, Locked, Unknown };

struct KeptAnswer {
    Outcome outcome = Outcome::Answered;
    Kept kept = Kept::Unknown;
};

KeptAnswer AskWhatIsKept(const QString &service, const QString &key, const QDeadlineTimer &deadline)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // Asked only of a Secret Service that runs: none is started for the question.
    search.setAutoStartService(false);
    QDBusArgument attributes;
    attributes << QMap<QString, QString>{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}};
    search << QVariant::fromValue(attributes);
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(search));
    KeptAnswer answer;
    answer.outcome = Await(watcher, deadline, [] {});
    if (answer.outcome != Outcome::Answered)
        return answer;
    // Two lists of items: those unlocked, and those locked.
    const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> found = *watcher;
    if (found.isError())
        return answer;
    answer.kept = !found.argumentAt<1>().isEmpty()   ? Kept::Locked
                  : !found.argumentAt<0>().isEmpty() ? Kept::Unlocked
                                                     : Kept::Nothing;
    return answer;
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

QDeadlineTimer CKeyring::Deadline() const
{
    return QDeadlineTimer(m_timeoutMs, Qt::PreciseTimer);
}

QString CKeyring::LateText() const
{
    return QStringLiteral("The keyring did not answer within %1.").arg(DurationText(m_timeoutMs));
}

KeyringStatus CKeyring::Run(std::unique_ptr<QKeychain::Job> &job, const QDeadlineTimer &deadline)
{
    m_lastError.clear();
    job->setInsecureFallback(false);
    switch (RunJob(job, deadline)) {
    case Outcome::Answered:
        break;
    case Outcome::GivenUp:
        m_lastError = LateText();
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

KeyringStatus CKeyring::CheckKept(const QString &key, KeyringStatus answered, bool removal,
                                  const QDeadlineTimer &deadline)
{
    const KeptAnswer kept = AskWhatIsKept(m_service, key, deadline);
    if (kept.outcome == Outcome::GivenUp) {
        m_lastError = LateText();
        return KeyringStatus::Late;
    }
    switch (kept.kept) {
    case Kept::Locked:
        m_lastError = QStringLiteral("The keyring is locked.");
        return KeyringStatus::Unavailable;
    case Kept::Unlocked:
        if (!removal)
            break;
        m_lastError = QStringLiteral("The keyring answered that it removed it, but still holds it.");
        return KeyringStatus::Unavailable;
    case Kept::Nothing:
    case Kept::Unknown:
        break;
    }
    return answered;
}

KeyringStatus CKeyring::Write(const QString &key, const QString &secret)
{
    auto write = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    write->setKey(key);
    write->setTextData(secret);
    std::unique_ptr<QKeychain::Job> job = std::move(write);
    return Run(job, Deadline());
}

KeyringStatus CKeyring::Read(const QString &key, QString &secret)
{
    const QDeadlineTimer deadline = Deadline();
    std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    const KeyringStatus status = Run(job, deadline);
    // Only an answer in time is read: a job given up is no longer ours.
    if (status == KeyringStatus::Ok)
        secret = static_cast<const QKeychain::ReadPasswordJob &>(*job).textData();
    // "Not found" is also the answer for a secret the keyring could not unlock.
    if (status == KeyringStatus::NotFound)
        return CheckKept(key, status, false, deadline);
    return status;
}

KeyringStatus CKeyring::Remove(const QString &key)
{
    // When the keyring fails the deletion of an item it found (the item went meanwhile, or the
    // keyring left the bus with the request out), libsecret (0.20) returns its task twice: GLib
    // logs the critical "g_task_return_boolean: assertion '!task->ever_returned' failed", and
    // the job is still answered once, with the failure.
    const QDeadlineTimer deadline = Deadline();
    std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    const KeyringStatus status = Run(job, deadline);
    // A removal is answered as done whether or not anything was removed: an item in a locked
    // collection is left where it is. Only what the keyring still holds tells.
    if (status == KeyringStatus::Ok || status == KeyringStatus::NotFound)
        return CheckKept(key, status, true, deadline);
    return status;
}

} // namespace zv
