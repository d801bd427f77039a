#include "devices/CSerialPort.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/CSteadyClock.h"

namespace {

int OpenDescriptor(const QString &path, int &error)
{
    const QByteArray native = path.toLocal8Bit();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

// Waits until fd is ready for events or the deadline passes; true when ready.
bool WaitReady(int fd, short events, const zv::CDeadline &deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, deadline.RemainingMs());
        if (r > 0)
            return (p.revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return false;
        if (deadline.Expired())
            return false;
    }
}

} // namespace

int CSerialPort::StatusOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return kAbsent;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
        return kAccessDenied;
    default:
        return kOtherFailure;
    }
}

int CSerialPort::Open(const QString &path)
{
    Close();
    if (path.isEmpty())
        return kAbsent;
    int error = 0;
    const int fd = OpenDescriptor(path, error);
    if (fd < 0)
        return StatusOfErrno(error);
    // Another program holding the port must not share it with us.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return kAccessDenied;
    }
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return kNotSerial;
    }
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    raw.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    raw.c_cflag |= CS8 | CLOCAL | CREAD;
    raw.c_iflag &= ~(IXON | IXOFF | IXANY);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
        ::close(fd);
        return kNotSerial;
    }
    // DTR powers some adapters; a pseudo-terminal has none, which is fine.
    int dtr = TIOCM_DTR;
    (void)::ioctl(fd, TIOCMBIS, &dtr);
    m_fd = fd;
    m_Saved = saved;
    m_bSavedValid = true;
    return kOpened;
}

int CSerialPort::Probe(const QString &path)
{
    if (path.isEmpty())
        return kAbsent;
    int error = 0;
    const int fd = OpenDescriptor(path, error);
    if (fd < 0)
        return StatusOfErrno(error);
    int status = kOpened;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        status = kAccessDenied;
    } else {
        termios t{};
        if (::tcgetattr(fd, &t) != 0)
            status = kNotSerial;
    }
    ::close(fd);
    return status;
}

void CSerialPort::Close()
{
    if (m_fd < 0)
        return;
    ::tcflush(m_fd, TCIOFLUSH);
    if (m_bSavedValid)
        ::tcsetattr(m_fd, TCSANOW, &m_Saved);
    ::close(m_fd); // also releases the lock
    m_fd = -1;
    m_bSavedValid = false;
}

int CSerialPort::ReadByte(int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    const zv::CDeadline deadline(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        std::uint8_t byte = 0;
        const ssize_t n = ::read(m_fd, &byte, 1);
        if (n == 1)
            return byte;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        if (deadline.Expired())
            return -1;
        if (!WaitReady(m_fd, POLLIN, deadline)) {
            // One last look: the byte may have come with the deadline.
            const ssize_t last = ::read(m_fd, &byte, 1);
            return last == 1 ? byte : -1;
        }
        // A hang-up reports readiness with nothing to read: do not spin on it.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            zv::SleepMs(deadline.RemainingMs() < 5 ? deadline.RemainingMs() : 5);
        }
    }
}

bool CSerialPort::Write(const std::uint8_t *data, std::size_t size, int timeoutMs)
{
    if (m_fd < 0)
        return false;
    const zv::CDeadline deadline(timeoutMs < 0 ? 0 : timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.Expired() || !WaitReady(m_fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

void CSerialPort::Purge()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

void CSerialPort::PurgeInput()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}
