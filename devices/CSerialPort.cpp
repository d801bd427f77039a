#include "devices/CSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "common/CThreadWaits.h"
#include "devices/CPortClock.h"
#include "devices/CPortDeadline.h"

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

} // namespace

int CSerialPort::PollPort(short events, int ms, short *revents)
{
    CThreadWaits::NoteDeviceWait();
    if (CutShort())
        return zv::CWaitCancel::kCancelled;
    // A negative descriptor is left out of the poll.
    pollfd fds[2] = {{m_fd, events, 0}, {m_pCancel ? m_pCancel->Fd() : -1, POLLIN, 0}};
    const int r = m_Clock.Poll(fds, 2, ms);
    if (CutShort())
        return zv::CWaitCancel::kCancelled;
    if (revents)
        *revents = fds[0].revents;
    return r > 0 ? (fds[0].revents != 0 ? 1 : 0) : r;
}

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

int CSerialPort::OpenLocked(const QString &path, int &status)
{
    if (path.isEmpty()) {
        status = kAbsent;
        return -1;
    }
    int error = 0;
    const int fd = OpenDescriptor(path, error);
    if (fd < 0) {
        status = StatusOfErrno(error);
        return -1;
    }
    // Another program holding the port must not share it with us.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        status = kAccessDenied;
        return -1;
    }
    status = kOpened;
    return fd;
}

int CSerialPort::Open(const QString &path)
{
    Close();
    int status = kOpened;
    const int fd = OpenLocked(path, status);
    if (fd < 0)
        return status;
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
    m_nWakeCount = 0; // as set above
    m_Saved = saved;
    m_bSavedValid = true;
    return kOpened;
}

int CSerialPort::Probe(const QString &path)
{
    int status = kOpened;
    const int fd = OpenLocked(path, status);
    if (fd < 0)
        return status;
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        status = kNotSerial;
    ::close(fd);
    return status;
}

void CSerialPort::Close()
{
    ForgetInput();
    m_bUnsettled = m_bAsked = false;
    m_SettleNotBefore = m_SlowAnswerBy = {};
    if (m_fd < 0)
        return;
    // The last command (the fan set to 0) leaves the port before it closes; only what came
    // in is thrown away.
    DrainOutput();
    ::tcflush(m_fd, TCIFLUSH);
    if (m_bSavedValid)
        ::tcsetattr(m_fd, TCSANOW, &m_Saved);
    ::close(m_fd); // also releases the lock
    m_fd = -1;
    m_bSavedValid = false;
}

void CSerialPort::DrainOutput()
{
    if (!m_bUnsent)
        return;
    m_bUnsent = false;
    // A port that no longer sends (an adapter pulled out) holds the close no longer than this.
    const CPortDeadline deadline(m_Clock, kDrainMs);
    int queued = 0;
    while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && !deadline.Expired() && !Cancelled())
        m_Clock.SleepUntil(m_Clock.Now() + kByteTime * std::clamp(queued, 1, 16));
    // The driver's queue is empty: what the adapter itself still holds is a few byte times.
    if (queued == 0)
        ::tcdrain(m_fd);
}

int CSerialPort::FillInput()
{
    const ssize_t n = ::read(m_fd, m_In, sizeof m_In);
    if (n > 0) {
        m_nInCount = static_cast<int>(n);
        m_nInPos = 1;
        m_nExpected = m_nExpected > n ? m_nExpected - static_cast<int>(n) : 0;
        m_bReplyTimed = false;
        return m_In[0];
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return kReadError;
    return -1;
}

bool CSerialPort::SetWakeCount(int bytes)
{
    // VMIN 0 and 1 both make poll() wait for one byte.
    if (bytes == m_nWakeCount || (bytes <= 1 && m_nWakeCount >= 0 && m_nWakeCount <= 1))
        return true;
    // In raw mode with VTIME 0, poll() reports the terminal readable once VMIN bytes are
    // in; reads stay non-blocking and return what there is.
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0)
        return false;
    t.c_cc[VMIN] = static_cast<cc_t>(bytes);
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0) {
        m_nWakeCount = -1;
        return false;
    }
    m_nWakeCount = bytes;
    return true;
}

int CSerialPort::ReadByte(int timeoutMs)
{
    const int b = ReadOrTimeOut(timeoutMs);
    // Nothing in time: the answer, or the rest of it, may still come.
    if (b < 0)
        Unsettle();
    return b;
}

int CSerialPort::ReadOrTimeOut(int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    const auto until = m_Clock.Now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // Cut before it waits: an answer is still to come only to what was written since the last
    // byte read.
    if (CutShort(m_bAsked ? until : CPortClock::TimePoint{}))
        return -1;
    if (m_nInPos < m_nInCount)
        return Answered(m_In[m_nInPos++]);
    const CPortDeadline deadline(m_Clock, timeoutMs < 0 ? 0 : timeoutMs);
    if (m_bReplyTimed && m_nExpected > 1) {
        // Nothing to wake for before the line can have carried nearly all of the reply; the
        // sleep never outlasts this read's own time-out. Then take what has come, and wait
        // on the port only for the rest.
        m_bReplyTimed = false;
        const auto latest = m_Clock.Now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        CThreadWaits::NoteDeviceWait();
        m_Clock.SleepUntil(std::min(m_ReplyNotBefore, latest));
        const int b = FillInput();
        if (b >= 0)
            return Answered(b);
        if (b == kReadError)
            return -1;
    }
    for (;;) {
        // Wait first: the next byte of a reply is seldom there yet. For the rest of a reply,
        // wait for all of it, in short windows so that one that stops short is not waited
        // for longer than byte by byte.
        const bool whole = m_nExpected > 1 && SetWakeCount(std::min<int>(m_nExpected, sizeof m_In));
        if (!whole)
            SetWakeCount(1);
        const int remaining = deadline.RemainingMs();
        const int window = whole ? std::min(remaining, kReplyWindowMs) : remaining;
        const int r = PollPort(POLLIN, window);
        if (r == zv::CWaitCancel::kCancelled) {
            CutShort(until);
            return -1;
        }
        if (r < 0 && errno != EINTR)
            return -1;
        // Also after a time-out: the byte may have come with the deadline.
        const int b = FillInput();
        if (b >= 0) {
            // A reply that came in part: the rest byte by byte, each with its own wait.
            if (r == 0)
                m_nExpected = 0;
            return Answered(b);
        }
        if (b == kReadError || deadline.Expired() || (r == 0 && window == remaining))
            return -1;
        // A hang-up reports readiness (with POLLIN too) and gives nothing to read: do not spin
        // on it.
        if (r > 0)
            m_Clock.SleepUntil(m_Clock.Now() + std::chrono::milliseconds(std::min(5, deadline.RemainingMs())));
    }
}

void CSerialPort::Settle()
{
    m_bUnsettled = false;
    // What the next command expects of its reply is not what is read here.
    const int expected = m_nExpected;
    m_nInPos = m_nInCount = 0;
    SetWakeCount(1);
    const auto msUntil = [this](CPortClock::TimePoint t) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - m_Clock.Now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };
    // An answer may pause (a gauge's auto-zero answers its echo at once and its data seconds
    // later): whatever comes before the slow answer is due is part of it, and so is what
    // follows with less than the quiet time between.
    const CPortDeadline limit(m_Clock, msUntil(m_SettleNotBefore) + kSettleLimitQuietTimes * m_nQuietMs);
    while (!limit.Expired()) {
        const int quiet = std::max(m_nQuietMs, msUntil(m_SettleNotBefore));
        if (PollPort(POLLIN, std::min(quiet, limit.RemainingMs())) <= 0 || FillInput() < 0)
            break;
    }
    m_nInPos = m_nInCount = 0;
    m_nExpected = expected;
    m_bReplyTimed = false;
}

bool CSerialPort::WaitWritable(const CPortDeadline &deadline)
{
    for (;;) {
        short revents = 0;
        const int r = PollPort(POLLOUT, deadline.RemainingMs(), &revents);
        if (r > 0)
            return (revents & (POLLOUT | POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (r == 0 || r == zv::CWaitCancel::kCancelled || errno != EINTR || deadline.Expired())
            return false;
    }
}

bool CSerialPort::Write(const std::uint8_t *data, std::size_t size, int timeoutMs)
{
    const int slowAnswerMs = std::exchange(m_nSlowAnswerMs, 0);
    if (m_fd < 0 || CutShort())
        return false;
    if (m_bUnsettled) {
        Settle();
        if (CutShort())
            return false;
    }
    const bool written = WriteNow(data, size, timeoutMs);
    // Only this command's answer may be slow from now on.
    m_SlowAnswerBy =
        slowAnswerMs > 0 ? m_Clock.Now() + std::chrono::milliseconds(slowAnswerMs) : CPortClock::TimePoint{};
    return written;
}

bool CSerialPort::WriteMore(const std::uint8_t *data, std::size_t size, int timeoutMs)
{
    if (m_fd < 0 || CutShort())
        return false;
    return WriteNow(data, size, timeoutMs);
}

bool CSerialPort::WriteNow(const std::uint8_t *data, std::size_t size, int timeoutMs)
{
    const CPortDeadline deadline(m_Clock, timeoutMs < 0 ? 0 : timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            m_bUnsent = true;
            m_bAsked = true;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.Expired() || !WaitWritable(deadline))
            return false;
    }
    if (m_nExpected > 1 && m_nInPos >= m_nInCount) {
        // What was written goes out first, then the reply comes back byte by byte: wake
        // half a byte before its last byte can be complete.
        m_ReplyNotBefore = m_Clock.Now() + kByteTime * static_cast<int>(size + m_nExpected) - kByteTime / 2;
        m_bReplyTimed = true;
    }
    return true;
}

void CSerialPort::Purge()
{
    if (m_fd >= 0)
        DrainOutput();
    PurgeInput();
}

void CSerialPort::PurgeInput()
{
    ForgetInput();
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}
