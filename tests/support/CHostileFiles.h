#pragma once
// Things a user's machine can hold where a file was expected: named pipes and devices.
// A reader that wrongly waits on a pipe is set free after half a minute by a writer that
// opens and closes it, so a test of such a reader fails instead of hanging. A reader that
// does not wait returns in milliseconds: within kPromptSeconds on any machine, however busy.
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace HostileFiles {

// Tells a reader that refused at once from one set free by the unblocker.
constexpr double kPromptSeconds = 10.0;

inline bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A symbolic link at path to a device (for example "/dev/zero").
inline bool LinkTo(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

class CFifoUnblocker {
public:
    explicit CFifoUnblocker(const QString &path, std::chrono::milliseconds after = std::chrono::seconds(30))
        : m_path(QFile::encodeName(path)), m_thread([this, after] { Run(after); })
    {
    }
    ~CFifoUnblocker()
    {
        m_stop = true;
        m_thread.join();
    }
    CFifoUnblocker(const CFifoUnblocker &) = delete;
    CFifoUnblocker &operator=(const CFifoUnblocker &) = delete;

private:
    void Run(std::chrono::milliseconds after)
    {
        const auto until = std::chrono::steady_clock::now() + after;
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Only a reader blocked in open() lets a non-blocking writer open the pipe.
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Seconds that a call took.
template <typename F> double SecondsOf(F &&call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace HostileFiles
