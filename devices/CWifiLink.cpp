/*
 * Speaks a line-based text protocol to a gauge's WiFi module over one non-blocking TCP socket.
 * Open resolves and connects under a deadline. After that, each exchange is a send (SendCommand,
 * SendQuery or SendAll) followed by Receive: the send first drains stale input, and also any late
 * reply from an exchange that was cut short. Receive then gathers chunks until CheckFrame sees a
 * whole reply, and ExtractValue pulls the value out. Query wraps that pair under the busy flag,
 * and the gauge commands turn its values into channels, bytes, volts or calibration. Every wait
 * goes through WaitFor, which honours the shared cancel object and records a cut so that the next
 * send discards the stray reply.
 */
#include "devices/CWifiLink.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devices/ThreeByteFloat.h"
#include "devices/WinsockError.h"
#include "platform/SteadyClock.h"
#include "platform/CDeadline.h"
#include "common/CNumberText.h"
#include "common/CThreadWaits.h"

// The position of each key here fixes which slot of m_Coefficients ParseCalibrationJson fills with
// its value.
const std::array<const char *, 12> CWifiLink::kCoefficientKeys = {
    "a_pos_l", "a_pos_q", "a_pos_c", "a_neg_l", "a_neg_q", "a_neg_c",
    "b_pos_l", "b_pos_q", "b_pos_c", "b_neg_l", "b_neg_q", "b_neg_c",
};

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// A calibration reply must begin with exactly these bytes, or ParseCalibrationJson returns an
// invalid calibration.
const QByteArray kJsonStart = QByteArrayLiteral("{\"zel\":{");

bool IsHexDigit(char c)
{
    // Used by DecodeReadingValue to vet digits before HexPairToByte, which maps any character
    // without checking it.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Keeps the busy flag set for the life of one exchange.
class CBusyScope {
public:
    // Set on construction and cleared on destruction, so every return path of Query and the
    // command methods leaves the flag false again. SendKeepAlive reads the flag so that no KA line
    // is sent in the middle of an exchange.
    explicit CBusyScope(std::atomic<bool> &flag) : m_flag(flag) { m_flag.store(true); }
    ~CBusyScope() { m_flag.store(false); }
    CBusyScope(const CBusyScope &) = delete;
    CBusyScope &operator=(const CBusyScope &) = delete;

private:
    std::atomic<bool> &m_flag;
};

} // namespace

// Polls fd until an event, the deadline or the cancel arrives. A poll interrupted by a signal
// (EINTR) is retried with the time then left, so a signal never ends a wait early.
int CWifiLink::WaitFor(int fd, short events, const zv::CDeadline &deadline, short *revents)
{
    CThreadWaits::NoteDeviceWait();
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = zv::CWaitCancel::Poll(m_pCancel.get(), p, deadline.RemainingMs());
        // Only a cancel on the link's own socket marks a cut; a cancel during a connect happens on
        // a socket that is not yet m_nSocket. Example: with 3000 ms left at the cancel, a late
        // reply may still arrive up to 3000 ms later. The max keeps the later end if two cuts
        // overlap.
        if (rc == zv::CWaitCancel::kCancelled && fd == m_nSocket) {
            m_bCut = true;
            m_nCutUntilMs = std::max(m_nCutUntilMs, zv::SteadyMs() + deadline.RemainingMs());
        }
        if (rc < 0 && rc != zv::CWaitCancel::kCancelled && errno == EINTR)
            continue;
        if (rc > 0)
            *revents = p.revents;
        return rc;
    }
}

void CWifiLink::SetCancelledError(const char *where)
{
    SetError(QStringLiteral("The exchange was cancelled in %1.").arg(QLatin1String(where)));
}

void CWifiLink::DiscardLateReply()
{
    // Cleared first so that a WaitFor below that is cancelled again can set the cut anew.
    m_bCut = false;
    const auto msUntilCutEnd = [this] {
        return static_cast<int>(std::max<std::int64_t>(m_nCutUntilMs - zv::SteadyMs(), 0));
    };
    // Overall budget is one reply time-out plus whatever remained of the cut wait, e.g. 5000 +
    // 1200 = 6200 ms.
    const zv::CDeadline limit(m_nReplyTimeoutMs + msUntilCutEnd());
    bool heard = false;
    char buffer[512];
    while (!limit.Expired()) {
        short revents = 0;
        // Until the first byte comes, each window runs to the end of the cut wait, but never less
        // than 100 ms. Once something has been heard, 100 ms of silence ends the drain. Example:
        // cut with 2000 ms left gives a first window of up to 2000 ms, then 100 ms windows.
        const zv::CDeadline quiet(heard ? kLateReplySilenceMs : std::max(kLateReplySilenceMs, msUntilCutEnd()));
        // Stops on silence, poll error, cancel, a closed peer or nothing to read; the bytes read
        // are simply dropped.
        if (WaitFor(m_nSocket, POLLIN, quiet, &revents) <= 0 ||
            ::recv(m_nSocket, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
            break;
        heard = true;
    }
}

CWifiLink::~CWifiLink()
{
    CloseSocket();
}

void CWifiLink::CloseSocket()
{
    // Also clears m_bCut, since a late reply from an old socket can never arrive on a new one.
    if (m_nSocket >= 0)
        ::close(m_nSocket);
    m_nSocket = -1;
    m_bCut = false;
}

bool CWifiLink::Open(const QString &host, int port, int connectTimeoutMs, int settleMs)
{
    // Any previous connection is dropped before validation, so a failed Open always leaves the
    // link closed.
    CloseSocket();
    const QByteArray hostBytes = ToWire(host);
    // The host reaches getaddrinfo as Latin-1 bytes. An empty or over-long name, or a port outside
    // 1..65535, is rejected before any lookup.
    if (hostBytes.isEmpty() || hostBytes.size() > kMaxHostChars || port <= 0 || port > 65535) {
        SetError(QStringLiteral("Host %1 or port %2 not valid in OpenWifiConnection().").arg(host).arg(port));
        return false;
    }

    addrinfo hints {};
    // AF_UNSPEC lets the lookup return both IPv4 and IPv6 addresses, and each is tried in the
    // order given.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo *list = nullptr;
    const int rc = ::getaddrinfo(hostBytes.constData(), QByteArray::number(port).constData(), &hints, &list);
    if (rc != 0) {
        SetError(QStringLiteral("getaddrinfo() failed in OpenWifiConnection() for %1: %2.")
                     .arg(host, QString::fromLocal8Bit(::gai_strerror(rc))));
        return false;
    }

    // One deadline covers every address tried, so several unreachable addresses together still end
    // within connectTimeoutMs.
    const zv::CDeadline deadline(connectTimeoutMs);
    int connected = -1;
    // Each failed attempt overwrites m_strLastError, so the text left after a total failure is
    // that of the last address tried.
    for (addrinfo *ai = list; ai && connected < 0; ai = ai->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS and the wait for it can be bounded and
        // cancelled. CLOEXEC keeps the socket out of child processes.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            SetError(QStringLiteral("WSA socket() failed in OpenWifiConnection() with error %1.").arg(FormatWsaError(errno)));
            break;
        }
        int error = 0;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) < 0) {
            error = errno;
            if (error == EINPROGRESS) {
                short revents = 0;
                // Writability means the connect has finished, successfully or not; SO_ERROR below
                // tells which.
                const int ready = WaitFor(fd, POLLOUT, deadline, &revents);
                // A cancel aborts the whole Open rather than moving on to the next address.
                if (ready == zv::CWaitCancel::kCancelled) {
                    ::close(fd);
                    ::freeaddrinfo(list);
                    SetCancelledError("OpenWifiConnection()");
                    return false;
                }
                if (ready == 0) {
                    // A time-out is recorded like any connect error, so the loop closes this
                    // socket and goes on.
                    error = ETIMEDOUT;
                } else if (ready < 0) {
                    error = errno;
                } else {
                    socklen_t len = sizeof(error);
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0)
                        error = errno;
                }
            }
        }
        if (error == 0) {
            connected = fd;
        } else {
            SetError(QStringLiteral("WSA Connect() failed in OpenWifiConnection() with error %1.").arg(FormatWsaError(error)));
            ::close(fd);
        }
    }
    ::freeaddrinfo(list);
    if (connected < 0)
        return false;

    // Commands are single short lines; send each at once.
    const int one = 1;
    ::setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    m_nSocket = connected;
    // Flags from an earlier session are reset only once a socket is actually connected.
    m_bFault = false;
    m_bOverRange = false;
    // The settle wait can be cancelled. If it is, the fresh socket is closed, so Open never
    // returns false with the link open.
    if (!zv::CWaitCancel::Sleep(m_pCancel.get(), settleMs)) {
        CloseSocket();
        SetCancelledError("OpenWifiConnection()");
        return false;
    }
    return true;
}

bool CWifiLink::Close()
{
    // An already closed link counts as closed successfully.
    if (m_nSocket < 0)
        return true;
    // SHUT_WR sends the peer an orderly end of stream before the descriptor is released. The
    // result of shutdown alone decides the return value.
    const bool shutDown = ::shutdown(m_nSocket, SHUT_WR) == 0;
    CloseSocket();
    return shutDown;
}

bool CWifiLink::SendAll(const QByteArray &bytes, const char *where)
{
    const auto fail = [&](int error) {
        SetError(QStringLiteral("WSA send() failed in %1 with error %2.").arg(QLatin1String(where), FormatWsaError(error)));
        return false;
    };
    if (m_nSocket < 0)
        return fail(ENOTCONN);
    // A cancel already pending marks the exchange cut, so the next command first drains whatever
    // the gauge may still send.
    if (zv::CWaitCancel::Cancelled(m_pCancel.get())) {
        m_bCut = true;
        SetCancelledError(where);
        return false;
    }
    // The first command after a cut drains the late reply first, so the answer to the cut exchange
    // is not read as the answer to this one.
    if (m_bCut)
        DiscardLateReply();
    // One reply time-out bounds the whole send across all partial writes.
    const zv::CDeadline deadline(m_nReplyTimeoutMs);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a reset connection into an EPIPE error instead of a
        // SIGPIPE signal.
        const ssize_t n = ::send(m_nSocket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Send buffer full: wait until the socket is writable, then resume from the offset already
        // sent.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            const int ready = WaitFor(m_nSocket, POLLOUT, deadline, &revents);
            if (ready == zv::CWaitCancel::kCancelled) {
                SetCancelledError(where);
                return false;
            }
            if (ready == 0)
                return fail(ETIMEDOUT);
            if (ready < 0)
                return fail(errno);
            continue;
        }
        // A send that returns 0 bytes is reported as a broken pipe.
        return fail(n < 0 ? errno : EPIPE);
    }
    return true;
}

void CWifiLink::DiscardInput()
{
    if (m_nSocket < 0)
        return;
    // Bounded: a peer that floods us cannot keep this loop going.
    char buffer[512];
    // At most 64 × 512 = 32768 bytes are dropped per call, and MSG_DONTWAIT means the loop never
    // waits for more.
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::recv(m_nSocket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n <= 0)
            break;
    }
}

bool CWifiLink::SendCommand(const QByteArray &line)
{
    DiscardInput();
    return SendAll(line, "SendWifiCommand()");
}

bool CWifiLink::SendByte(quint8 byte)
{
    // Unlike SendCommand, no stale input is drained before the byte goes out.
    if (m_nSocket < 0)
        return false;
    return SendAll(QByteArray(1, static_cast<char>(byte)), "sendbyte()");
}

int CWifiLink::SendQuery(const QByteArray &name, int number)
{
    QByteArray line = name;
    // Example: name "GE" with number 248 gives "GE 248\r\n"; any negative number leaves the
    // argument out.
    if (number >= 0)
        line += ' ' + QByteArray::number(number);
    line += kCrLf;
    return SendCommand(line) ? 0 : kFailed;
}

CWifiLink::Frame CWifiLink::CheckFrame(const QByteArray &command, const QByteArray &text, const QByteArray &lastChunk, bool raw)
{
    // The size check comes first, so a flood is refused even if it never contains a CR LF.
    if (text.size() > kMaxReplyBytes)
        return Frame::TooLong;
    // The module answers in place of a gauge that is switched off; a trickled answer is
    // seen once its first four characters are in.
    if ((lastChunk.size() >= 4 && lastChunk.mid(2, 2) == "NC") || (text.size() >= 4 && text.mid(2, 2) == "NC"))
        return Frame::NoConnection;
    // A reply is whole only when it ends in CR LF and its last LF sits at index 5 or more in raw
    // mode, 6 in normal mode. So "FZOK\r\n" (LF at 5) completes a raw reply, but a bare
    // acknowledgement of the same length does not complete a normal one.
    if (!text.endsWith(kCrLf) || text.lastIndexOf('\n') < (raw ? 5 : 6))
        return Frame::Incomplete;
    if (!raw) {
        // Something left over before the acknowledgement (a late keep-alive answer) must
        // not pass for the whole reply: the value line after it is still to come.
        const QByteArray ack = command + "OK" + kCrLf;
        const qsizetype at = text.indexOf(ack);
        // Example: for command "GB", text "GBOK\r\n9C" holds the acknowledgement but no CR LF
        // after it, so reading goes on.
        if (at >= 0 && text.indexOf(kCrLf, at + ack.size()) < 0)
            return Frame::Incomplete;
    }
    return Frame::Complete;
}

int CWifiLink::ExtractValue(const QByteArray &command, const QByteArray &text, QByteArray *value, QString *error)
{
    value->clear();
    QByteArray rest = text;
    const QByteArray ack = command + "OK" + kCrLf;
    const qsizetype at = text.indexOf(ack);
    // Text before the acknowledgement is dropped; without an acknowledgement the whole text is
    // searched.
    if (at >= 0)
        rest = text.mid(at + ack.size());
    // The leader is the command's first two characters, padded with a blank when the command is
    // shorter, e.g. "G" gives "G ".
    const QByteArray leader = (command + ' ').left(2);
    const qsizetype found = rest.indexOf(leader);
    if (found < 0) {
        *error = QStringLiteral("Command Leader missing in RecvWiflyDataString()");
        return kFailed;
    }
    // Example: rest "GB 9C\r\n" has a blank at index 2, so start = 0 + 3 = 3, end = 5, and the
    // value is "9C" with length 2. Without that blank the value starts at the beginning of rest.
    const qsizetype start = (rest.size() > 2 && rest.at(2) == ' ') ? found + 3 : 0;
    // The guard keeps indexOf from being given a start past the end of rest.
    const qsizetype end = start <= rest.size() ? rest.indexOf(kCrLf, start) : -1;
    if (end < 0) {
        *error = QStringLiteral("CR/LF missing in RecvWiflyDataString()");
        return kFailed;
    }
    *value = rest.mid(start, end - start);
    return static_cast<int>(value->size());
}

int CWifiLink::Receive(const QByteArray &command, QByteArray &reply, bool raw, int timeoutMs)
{
    reply.clear();
    if (m_nSocket < 0) {
        SetError(QStringLiteral("m_ConnectSocket is missing in the Read Set in RecvWiflyDataString()"));
        return kFailed;
    }
    // One deadline covers the whole reply however many chunks it comes in, so a peer that trickles
    // bytes still ends the wait on time.
    const zv::CDeadline deadline(timeoutMs < 0 ? m_nReplyTimeoutMs : timeoutMs);
    QByteArray text;
    for (;;) {
        short revents = 0;
        const int ready = WaitFor(m_nSocket, POLLIN, deadline, &revents);
        if (ready == zv::CWaitCancel::kCancelled) {
            SetCancelledError("RecvWiflyDataString()");
            return kFailed;
        }
        if (ready < 0) {
            SetError(QStringLiteral("WSA select() failed in RecvWiflyDataString()\r\nwith error %1.").arg(FormatWsaError(errno)));
            return kFailed;
        }
        if (ready == 0) {
            SetError(QStringLiteral("WSA select() timed out in RecvWiflyDataString() in response to %1 Command.")
                         .arg(QString::fromLatin1(command)));
            // A time-out returns 0 rather than kFailed, so callers can tell a silent gauge from a
            // broken link.
            return 0;
        }
        if (revents & POLLNVAL) {
            SetError(QStringLiteral("m_ConnectSocket is missing in the Read Set in RecvWiflyDataString()"));
            return kFailed;
        }
        char buffer[511];
        const ssize_t n = ::recv(m_nSocket, buffer, sizeof(buffer), 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            SetError(QStringLiteral("WSA recv() failed in RecvWiflyDataString()\r\n with error %1.").arg(FormatWsaError(errno)));
            return kFailed;
        }
        if (n == 0) {
            SetError(QStringLiteral("WSA recv() reported connection gracefully closed in RecvWiflyDataString()"));
            return kFailed;
        }
        const QByteArray chunk(buffer, n);
        // Each chunk is appended and the whole text re-checked, so framing never depends on how
        // TCP splits the stream.
        text += chunk;
        const Frame frame = CheckFrame(command, text, chunk, raw);
        if (frame == Frame::NoConnection) {
            SetError(QStringLiteral("WiflyDataString() returned a No Connection response. KM410 is not On."));
            return kFailed;
        }
        if (frame == Frame::TooLong) {
            SetError(QStringLiteral("Reply of more than %1 bytes in RecvWiflyDataString() in response to %2 Command.")
                         .arg(kMaxReplyBytes)
                         .arg(QString::fromLatin1(command)));
            return kFailed;
        }
        if (frame == Frame::Complete)
            break;
    }
    if (raw) {
        // Raw mode hands back everything received, including the final CR LF.
        reply = text;
        return static_cast<int>(reply.size());
    }
    QString error;
    const int length = ExtractValue(command, text, &reply, &error);
    if (length == kFailed)
        SetError(error);
    return length;
}

bool CWifiLink::ExpectReply(const QByteArray &expected, int timeoutMs)
{
    QByteArray reply;
    // An empty command skips the acknowledgement logic. Only the first four characters are
    // compared, and a time-out or failure yields false.
    const int length = Receive(QByteArray(), reply, true, timeoutMs);
    return length != 0 && length != kFailed && reply.left(4) == expected;
}

int CWifiLink::GetByte(int timeoutMs)
{
    if (m_nSocket < 0) {
        SetError(QStringLiteral("WSA recv() failed in GetWifiByte()\r\n FD_ISSET socket not in recv set."));
        return kFailed;
    }
    const zv::CDeadline deadline(timeoutMs);
    short revents = 0;
    const int ready = WaitFor(m_nSocket, POLLIN, deadline, &revents);
    if (ready == zv::CWaitCancel::kCancelled) {
        SetCancelledError("GetWifiByte()");
        return kFailed;
    }
    if (ready < 0) {
        SetError(QStringLiteral("WSA select() failed in GetWifiByte() with error %1.").arg(FormatWsaError(errno)));
        return kFailed;
    }
    if (ready == 0) {
        SetError(QStringLiteral("WSA select() Timed Out."));
        return 0;
    }
    if (revents & POLLNVAL) {
        SetError(QStringLiteral("WSA recv() failed in GetWifiByte()\r\n FD_ISSET socket not in recv set."));
        return kFailed;
    }
    unsigned char byte = 0;
    // MSG_DONTWAIT keeps the read from blocking even though poll has reported data.
    ssize_t n = ::recv(m_nSocket, &byte, 1, MSG_DONTWAIT);
    if (n < 0)
        n = ::recv(m_nSocket, &byte, 1, MSG_DONTWAIT);
    if (n < 0) {
        SetError(QStringLiteral("WSA recv() failed in GetWifiByte()\r\n with error %1.").arg(FormatWsaError(errno)));
        return kFailed;
    }
    if (n == 0) {
        SetError(QStringLiteral("WSA recv() failed in GetWifiByte()\r\n Connection has been gracefully closed."));
        return kFailed;
    }
    return byte;
}

int CWifiLink::Query(const QByteArray &name, int number, QByteArray &value)
{
    const CBusyScope busy(m_bBusy);
    value.clear();
    if (SendQuery(name, number) != 0) {
        // After a cancel the link stays open (see m_bCut), so a later command such as the fan's
        // can still reach the gauge. Any other failure closes it.
        if (!m_bCut)
            Close();
        return kFailed;
    }
    const int length = Receive(name, value, false);
    // An empty value also returns 0 here, and so closes the link like a time-out does.
    if (length == 0 || length == kFailed) {
        value.clear();
        if (!m_bCut)
            Close();
    }
    return length;
}

int CWifiLink::ReadChannels(bool km6200, float *channelA, float *channelB)
{
    // Both flags are cleared first, so they report only this call's outcome.
    m_bFault = false;
    m_bOverRange = false;
    QByteArray value;
    const int length = Query("G0", -1, value);
    if (length == 0 || length == kFailed) {
        m_bFault = true;
        return 0;
    }
    double a = 0.0;
    double b = 0.0;
    if (!DecodeReadingValue(value, &a, &b)) {
        SetError(QStringLiteral("Reading %1 not valid in ReadWifiChannels().").arg(QString::fromLatin1(value.left(32))));
        Close();
        m_bFault = true;
        return 0;
    }
    // The outputs are written before the range checks, so an over-range result still carries its
    // values.
    if (channelA)
        *channelA = static_cast<float>(a);
    if (channelB)
        *channelB = static_cast<float>(b);
    // Example: with km6200 set, a reading of 3000 Pa exceeds 2500 but not 5500, so the call
    // returns 0 with m_bOverRange and the link stays open. Without km6200, 6000 Pa exceeds 5000,
    // which is a fault and closes the link.
    const double faultLimit = km6200 ? kFaultLimitKM6200 : kFaultLimitKM410;
    const double overRange = km6200 ? kOverRangeKM6200 : kOverRangeKM410;
    if (std::fabs(a) > faultLimit || std::fabs(b) > faultLimit) {
        Close();
        m_bFault = true;
        return 0;
    }
    if (std::fabs(a) > overRange || std::fabs(b) > overRange) {
        m_bOverRange = true;
        return 0;
    }
    return 1;
}

double CWifiLink::ReadBatteryVoltage()
{
    QByteArray value;
    const int length = Query("GB", -1, value);
    if (length == 0 || length == kFailed)
        return 0.0;
    // A value starting "GB2" carries volts as a decimal number after its first blank. Anything
    // else is read as one hex byte b giving (b + 13) / 25 volts, e.g. "9C" = 156 gives 169 / 25 =
    // 6.76 V.
    if (value.size() >= 3 && value.startsWith("GB2")) {
        const qsizetype blank = value.indexOf(' ');
        return blank < 0 ? 0.0 : LeadingDouble(value.mid(blank + 1));
    }
    const int b = HexPairToByte(value);
    return b < 0 ? 0.0 : (b + 13) / 25.0;
}

bool CWifiLink::ReadFirmwareVersion(int *version)
{
    QByteArray value;
    const int length = Query("GF", -1, value);
    if (length == 0 || length == kFailed)
        return false;
    // Only the first two characters of the value are read as a hex byte.
    const int b = HexPairToByte(value);
    if (b < 0)
        return false;
    if (version)
        *version = b;
    return true;
}

int CWifiLink::ReadEeprom(int address)
{
    m_bFault = false;
    m_bOverRange = false;
    QByteArray value;
    const int length = Query("GE", address, value);
    // Unlike ReadChannels and ReadSettings, a failed read here clears m_bFault but does not set
    // it.
    if (length == 0 || length == kFailed)
        return kFailed;
    const int b = HexPairToByte(value);
    return b < 0 ? kFailed : b;
}

QByteArray CWifiLink::ReadSettings()
{
    m_bFault = false;
    m_bOverRange = false;
    QByteArray value;
    const int length = Query("GW", -1, value);
    if (length == 0 || length == kFailed) {
        m_bFault = true;
        return {};
    }
    return value;
}

QByteArray CWifiLink::ReadCalibrationJson()
{
    QByteArray value;
    const int length = Query("CG", -1, value);
    if (length == 0 || length == kFailed) {
        m_bFault = true;
        return {};
    }
    return value;
}

int CWifiLink::ReadIdentity(bool km6200, WifiIdentity *out)
{
    WifiIdentity id;
    // Every failure path resets out, so a caller never sees a partly filled identity.
    const auto fail = [out] {
        if (out)
            *out = WifiIdentity();
        return 0;
    };
    if (km6200) {
        // In this branch, date and coefficients come from the JSON, and the model and type are
        // fixed. The serial number stays 0.
        const WifiCalibration cal = ParseCalibrationJson(ReadCalibrationJson());
        if (!cal.m_bValid)
            return fail();
        id.m_nCalDay = cal.m_nDay;
        id.m_nCalMonth = cal.m_nMonth;
        id.m_nCalYear = cal.m_nYear;
        id.m_Coefficients = cal.m_Coefficients;
        id.m_Battery = ReadBatteryVoltage();
        if (id.m_Battery == 0.0)
            return fail();
        if (!ReadFirmwareVersion(&id.m_nFirmware))
            return fail();
        id.m_strModel = QStringLiteral("KM6200");
        id.m_nGaugeType = 2;
    } else {
        // Address 248 gives the gauge type. Addresses 249 and 250 are read only to check that they
        // answer.
        id.m_nGaugeType = ReadEeprom(248);
        if (id.m_nGaugeType == kFailed || ReadEeprom(249) == kFailed || ReadEeprom(250) == kFailed)
            return fail();
        const int low = ReadEeprom(251);
        const int high = ReadEeprom(252);
        if (low == kFailed || high == kFailed)
            return fail();
        // Example: low 0x34 = 52 and high 0x12 = 18 give 18 × 256 + 52 = 4660.
        id.m_nSerialNumber = high * 256 + low;
        // Each of the five bytes at 243..247 becomes one character of the model text.
        for (int address = 243; address <= 247; ++address) {
            const int c = ReadEeprom(address);
            if (c == kFailed)
                return fail();
            id.m_strModel += QChar(c);
        }
        // The date bytes run month, day, year at addresses 253, 254 and 255.
        id.m_nCalMonth = ReadEeprom(253);
        id.m_nCalDay = ReadEeprom(254);
        id.m_nCalYear = ReadEeprom(255);
        if (id.m_nCalMonth == kFailed || id.m_nCalDay == kFailed || id.m_nCalYear == kFailed)
            return fail();
        id.m_Battery = ReadBatteryVoltage();
        if (id.m_Battery == 0.0)
            return fail();
        if (!ReadFirmwareVersion(&id.m_nFirmware))
            return fail();
        // Coefficient i is built from the three bytes at 3i, 3i+1 and 3i+2, so the twelve
        // coefficients use addresses 0..35.
        for (int i = 0; i < 12; ++i) {
            int bytes[3];
            for (int k = 0; k < 3; ++k) {
                bytes[k] = ReadEeprom(3 * i + k);
                if (bytes[k] == kFailed)
                    return fail();
            }
            id.m_Coefficients[i] = static_cast<float>(DecodeThreeByteFloat(bytes[0], bytes[1], bytes[2]));
        }
    }
    // A type byte of 0 also counts as failure, since 0 is the return value's failure mark.
    if (id.m_nGaugeType == 0)
        return fail();
    if (out)
        *out = id;
    return id.m_nGaugeType;
}

bool CWifiLink::StartAutoZero()
{
    const CBusyScope busy(m_bBusy);
    // The acknowledgement is read raw, and only its first four characters are compared.
    if (!SendCommand(QByteArrayLiteral("FZ\r\n")))
        return false;
    return ExpectReply(QByteArrayLiteral("FZOK"));
}

bool CWifiLink::SetDashDisplay(bool on)
{
    // Checks the socket and drains input itself rather than through SendCommand, so a send error
    // names the on or off method.
    if (m_nSocket < 0)
        return false;
    const CBusyScope busy(m_bBusy);
    DiscardInput();
    if (!SendAll(on ? QByteArrayLiteral("DD\r\n") : QByteArrayLiteral("UD\r\n"),
                 on ? "EnableDashKM410Display()" : "DisableDashKM410Display()"))
        return false;
    return ExpectReply(on ? QByteArrayLiteral("DDOK") : QByteArrayLiteral("UDOK"));
}

bool CWifiLink::SetFanSpeed(int value)
{
    const CBusyScope busy(m_bBusy);
    // Example: value -5 sends "SF -5\r\n".
    if (!SendCommand("SF " + QByteArray::number(value) + kCrLf))
        return false;
    return ExpectReply(QByteArrayLiteral("SFOK"));
}

bool CWifiLink::SendKeepAlive()
{
    // The KA reply is not read here. The drain before the next command, and CheckFrame's wait past
    // the acknowledgement, keep it from being taken for another answer.
    if (m_bBusy.load() || m_nSocket < 0)
        return false;
    return SendCommand(QByteArrayLiteral("KA\r\n"));
}

int CWifiLink::HexPairToByte(const QByteArray &text)
{
    if (text.size() < 2)
        return -1;
    const auto digit = [](char c) {
        // Lower-case letters are shifted to upper case. Digits then give c - '0' and letters c -
        // 55, since 'A' is 65 in ASCII, so "9c" gives 9 × 16 + 12 = 156. The mask keeps the result
        // in 0..255.
        const int u = (c >= 'a' && c <= 'z') ? c - 32 : static_cast<unsigned char>(c);
        return u < 'A' ? u - '0' : u - 55;
    };
    return (digit(text.at(0)) * 16 + digit(text.at(1))) & 0xFF;
}

QByteArray CWifiLink::GetJsonValue(const QByteArray &key, const QByteArray &text)
{
    const qsizetype at = text.indexOf(key);
    // The marker texts hold no number, so the callers' LeadingInt and LeadingDouble turn them into
    // 0.
    if (at < 0)
        return QByteArrayLiteral("doesn't exist");
    // The value is taken to start three characters past the key, skipping its closing quote, the
    // colon and the opening quote. Example: in "day":"12" the key day sits at index 1, so start =
    // 1 + 3 + 3 = 7, which is the '1' of 12.
    const qsizetype start = at + key.size() + 3;
    const qsizetype end = start <= text.size() ? text.indexOf('"', start) : -1;
    if (end < 0)
        return QByteArrayLiteral("invalid Json");
    return text.mid(start, end - start);
}

WifiCalibration CWifiLink::ParseCalibrationJson(const QByteArray &json)
{
    WifiCalibration cal;
    if (!json.startsWith(kJsonStart))
        return cal;
    // Valid as soon as the prefix matches; a missing key only leaves its field at 0.
    cal.m_bValid = true;
    cal.m_nDay = LeadingInt(GetJsonValue("day", json));
    cal.m_nMonth = LeadingInt(GetJsonValue("month", json));
    cal.m_nYear = LeadingInt(GetJsonValue("year", json));
    if (cal.m_nYear > 2000)
        cal.m_nYear -= 2000;
    for (size_t i = 0; i < kCoefficientKeys.size(); ++i) {
        const double v = LeadingDouble(GetJsonValue(kCoefficientKeys[i], json));
        const float f = static_cast<float>(v);
        // A value that overflows float, or is otherwise not finite, is stored as 0.
        cal.m_Coefficients[i] = std::isfinite(f) ? f : 0.0f;
    }
    return cal;
}

bool CWifiLink::DecodeReadingValue(const QByteArray &value, double *channelA, double *channelB)
{
    if (value.size() < 12)
        return false;
    for (int i = 0; i < 12; ++i)
        if (!IsHexDigit(value.at(i)))
            return false;
    int b[6];
    // Twelve digits give six bytes: channel A from the first three, channel B from the last three.
    for (int i = 0; i < 6; ++i)
        b[i] = HexPairToByte(value.mid(2 * i, 2));
    const double a = DecodeThreeByteFloat(b[0], b[1], b[2]);
    const double c = DecodeThreeByteFloat(b[3], b[4], b[5]);
    // A non-finite decoded value rejects the whole reading, and neither output is written.
    if (!std::isfinite(a) || !std::isfinite(c))
        return false;
    *channelA = a;
    *channelB = c;
    return true;
}

QString CWifiLink::FormatWsaError(int error)
{
    const WinsockError e = WinsockErrorOf(error);
    switch (e.m_nCode) {
    case 10053: // WSAECONNABORTED
    case 10054: // WSAECONNRESET
    case 10060: // WSAETIMEDOUT
        return QStringLiteral("(%1) %2").arg(e.m_nCode).arg(QLatin1String(e.m_pszName));
    default:
        return QString::number(e.m_nCode);
    }
}

int CWifiLink::LeadingInt(const QByteArray &text)
{
    return CNumberText::ParseInt(QString::fromLatin1(text));
}

double CWifiLink::LeadingDouble(const QByteArray &text)
{
    // A value beyond a double's range is no reading.
    const CNumberText::NumberRead read = CNumberText::ReadNumber(QString::fromLatin1(text));
    return read.IsNumber() ? read.value : 0.0;
}

QByteArray CWifiLink::ToWire(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}
