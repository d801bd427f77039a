#pragma once
// The test's own keyring, held still so that its answers are late for certain. ctest runs each
// test of a program marked OWN_KEYRING (zv_test) through script/with-keyring, which starts a
// keyring for that test alone and gives its process id in ZV_KEYRING_PID. While held
// (SIGSTOP) the keyring answers nothing; let go (SIGCONT), it answers what it was sent. The
// keyring the other tests share is never held: script/run-tests tells them no process id.
// script/with-keyring starts the keyring in a session of its own, so that nothing but the
// test lets it go (see there); LetGo() still checks that it was held until then.
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "tests/support/WaitFor.h"

class CHeldKeyring {
public:
    // The process id of the test's own keyring, or 0 with the reason there is none.
    static pid_t OwnKeyring(QString &whyNot)
    {
        const char *text = std::getenv("ZV_KEYRING_PID");
        bool ok = false;
        const qint64 pid = text ? QByteArray(text).toLongLong(&ok) : 0;
        if (!ok || pid <= 1 || pid != static_cast<pid_t>(pid)) {
            whyNot = QStringLiteral("no keyring of its own to stop (ZV_KEYRING_PID): ctest runs this test through "
                                    "script/with-keyring (script/run-tests)");
            return 0;
        }
        return static_cast<pid_t>(pid);
    }

    // Stops the keyring, and waits until every thread of it has stopped.
    explicit CHeldKeyring(pid_t pid) : m_pid(pid)
    {
        if (::kill(m_pid, SIGSTOP) != 0) {
            m_error = QStringLiteral("the keyring (process %1) could not be stopped: %2")
                          .arg(m_pid)
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_held = WaitFor([this] { return AllStopped(); }, 60000);
        if (!m_held)
            m_error = QStringLiteral("the keyring (process %1) did not stop").arg(m_pid);
    }
    CHeldKeyring(const CHeldKeyring &) = delete;
    CHeldKeyring &operator=(const CHeldKeyring &) = delete;
    ~CHeldKeyring() { LetGo(); }

    bool Held() const { return m_held; }
    QString Error() const { return m_error; }
    // Whether it is held still: stopped by the test, and neither let go nor ended since.
    bool StillHeld() const { return m_held && AllStopped(); }
    // Lets it answer what it was sent. False, with the reason in Error(), when it was not held
    // until now: it never stopped, or something else let it go or ended it meanwhile, so what
    // the test saw while it counted on the hold was not made by it.
    bool LetGo()
    {
        if (m_pid > 0) {
            if (m_held && !StillHeld())
                m_error = QStringLiteral("the keyring (process %1) did not stay held: something else let it go or "
                                         "ended it")
                              .arg(m_pid);
            ::kill(m_pid, SIGCONT);
        }
        m_pid = 0;
        m_held = false;
        return m_error.isEmpty();
    }

private:
    // The state letter of each thread ("T": stopped by a signal).
    bool AllStopped() const
    {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(m_pid);
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (threads.isEmpty())
            return false;
        for (const QString &thread : threads) {
            QFile stat(tasks + u'/' + thread + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            // "pid (name) S ...": the name may hold blanks and parentheses; the state follows the last ')'.
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close < 0 || close + 2 >= line.size() || line[close + 2] != 'T')
                return false;
        }
        return true;
    }

    pid_t m_pid;
    bool m_held = false;
    QString m_error;
};
