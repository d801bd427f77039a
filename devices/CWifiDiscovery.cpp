#include "devices/CWifiDiscovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/CThreadWaits.h"
#include "devices/CWifiLink.h"
#include "devices/WinsockError.h"

namespace {

const QByteArray kJsonMarker = QByteArrayLiteral("{\"zel\":{");
const QByteArray kFixedMarker = QByteArrayLiteral("wifilinkKM");
// Characters 0 to 27 of a fixed-position announcement carry its fields.
constexpr int kFixedLength = 28;
// How long one wait for a datagram may last; short, so the end of the listening time is
// seen at once.
constexpr int kPollMs = 50;

std::int64_t SteadySeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// The listening socket of one search, closed on every way out.
class CUdpSocket {
public:
    explicit CUdpSocket(int fd) : m_fd(fd) {}
    ~CUdpSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CUdpSocket(const CUdpSocket &) = delete;
    CUdpSocket &operator=(const CUdpSocket &) = delete;
    int Fd() const { return m_fd; }
    // Closes now; false when close itself failed.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

enum class Wait { Datagram, Nothing, WaitFailed, ReceiveFailed };

// One datagram, or nothing within kPollMs.
Wait ReceiveOne(CWifiDiscovery::WaitFunction wait, int fd, QByteArray *datagram, QString *host, int *error)
{
    const int ready = wait(fd, kPollMs);
    if (ready < 0) {
        *error = errno;
        return errno == EINTR ? Wait::Nothing : Wait::WaitFailed;
    }
    if (ready == 0)
        return Wait::Nothing;
    char buffer[CWifiDiscovery::kDatagramBytes];
    sockaddr_in source {};
    socklen_t length = sizeof(source);
    const ssize_t n = ::recvfrom(fd, buffer, sizeof(buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&source), &length);
    if (n < 0) {
        *error = errno;
        return (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) ? Wait::Nothing : Wait::ReceiveFailed;
    }
    if (n == 0)
        return Wait::Nothing;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &source.sin_addr, text, sizeof(text));
    *host = QString::fromLatin1(text);
    *datagram = QByteArray(buffer, n);
    return Wait::Datagram;
}

// One announcement within kPollMs: Nothing also for a datagram that is none; a failure
// with the text for the searcher's m_strError, which names the wait select() as the
// program's messages always have.
Wait HearOne(CWifiDiscovery::WaitFunction waitFor, int fd, const char *where, WifiAnnouncement *announcement,
             QString *host, QString *error)
{
    QByteArray datagram;
    int code = 0;
    const Wait wait = ReceiveOne(waitFor, fd, &datagram, host, &code);
    if (wait == Wait::WaitFailed || wait == Wait::ReceiveFailed)
        *error = QStringLiteral("WSA %1() failed in %2 with error %3.")
                     .arg(QLatin1String(wait == Wait::WaitFailed ? "select" : "recvfrom"), QLatin1String(where),
                          CWifiDiscovery::FormatWsaError(code));
    if (wait != Wait::Datagram)
        return wait;
    *announcement = CWifiDiscovery::ParseAnnouncement(datagram);
    return announcement->m_nForm == WifiAnnouncement::kNone ? Wait::Nothing : Wait::Datagram;
}

} // namespace

int CWifiDiscovery::WaitForDatagram(int fd, int timeoutMs)
{
    CThreadWaits::NoteDeviceWait();
    pollfd p {fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs);
}

int CWifiDiscovery::ConfiguredPort()
{
    const QSettings settings;
    bool ok = false;
    const int port = settings.value(QStringLiteral("Preferences/WifiDiscoveryPort")).toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : kDefaultPort;
}

int CWifiDiscovery::OpenSocket(const char *where)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_strError = QStringLiteral("WSA socket() failed in %1 with error %2.").arg(QLatin1String(where), FormatWsaError(errno));
        return -1;
    }
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(m_nUdpPort));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0) {
        m_strError = QStringLiteral("WSA bind() failed in %1 with error %2.").arg(QLatin1String(where), FormatWsaError(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

int CWifiDiscovery::DiscoverWifiDevices(int seconds)
{
    const char *where = "DiscoverWifiDevices()";
    m_strError.clear();
    CUdpSocket socket(OpenSocket(where));
    if (socket.Fd() < 0)
        return 0;
    m_StartTime = SteadySeconds();
    int count = 0;
    while (Listening(seconds)) {
        WifiAnnouncement a;
        QString host;
        const Wait wait = HearOne(m_pWaitForDatagram, socket.Fd(), where, &a, &host, &m_strError);
        if (wait == Wait::WaitFailed || wait == Wait::ReceiveFailed)
            return 0;
        if (wait == Wait::Nothing)
            continue;
        bool known = false;
        for (int i = 0; i < count && !known; ++i) {
            // A JSON device is known by its serial number, a fixed-position one by its
            // address and port.
            known = a.m_nForm == WifiAnnouncement::kJson ? m_SlotSerial[i] == a.m_nSerial
                                                         : (m_SlotHost[i] == host && m_SlotPort[i] == a.m_nPort);
        }
        // A device beyond the last slot is ignored; the search goes on to its end.
        if (known || count >= kSlotCount)
            continue;
        m_SlotHost[count] = host;
        m_SlotSerial[count] = a.m_nSerial;
        m_SlotPort[count] = a.m_nPort;
        m_SlotBusy[count] = a.m_bBusy;
        m_SlotStatus[count] = a.m_nStatus;
        m_SlotModel[count] = a.m_nModel;
        ++count;
    }
    if (!socket.Close()) {
        m_strError = QStringLiteral("WSA closesocket() failed in %1 with error %2.\n").arg(QLatin1String(where), FormatWsaError(errno));
        return 0;
    }
    return count;
}

WifiDeviceInfo CWifiDiscovery::DiscoverWifiDevice(int seconds, int serial)
{
    const char *where = "DiscoverWifiDevice()";
    CUdpSocket socket(OpenSocket(where));
    if (socket.Fd() < 0)
        return {};
    m_StartTime = SteadySeconds();
    while (Listening(seconds)) {
        WifiAnnouncement a;
        QString host;
        const Wait wait = HearOne(m_pWaitForDatagram, socket.Fd(), where, &a, &host, &m_strError);
        if (wait == Wait::WaitFailed || wait == Wait::ReceiveFailed)
            return {};
        if (wait == Wait::Nothing || a.m_nSerial != serial)
            continue;
        WifiDeviceInfo info;
        info.m_strHost = host;
        info.m_nPort = a.m_nPort;
        info.m_nSerial = a.m_nSerial;
        info.m_bInUse = a.m_bBusy;
        info.m_nStatus = a.m_nStatus;
        info.m_nModel = a.m_nModel;
        return info;
    }
    return {};
}

WifiDeviceInfo CWifiDiscovery::SlotInfo(int slot) const
{
    WifiDeviceInfo info;
    if (slot < 0 || slot >= kSlotCount)
        return info;
    info.m_strHost = m_SlotHost[slot];
    info.m_nPort = m_SlotPort[slot];
    info.m_nSerial = m_SlotSerial[slot];
    info.m_bInUse = m_SlotBusy[slot];
    info.m_nStatus = m_SlotStatus[slot];
    info.m_nModel = m_SlotModel[slot];
    return info;
}

bool CWifiDiscovery::ElapsedSeconds(int seconds) const
{
    return SteadySeconds() - m_StartTime > seconds;
}

WifiAnnouncement CWifiDiscovery::ParseAnnouncement(const QByteArray &datagram)
{
    WifiAnnouncement a;
    if (datagram.startsWith(kJsonMarker)) {
        a.m_nForm = WifiAnnouncement::kJson;
        a.m_nModel = CWifiLink::GetJsonValue("type", datagram).startsWith("6200") ? 0 : kWifiModelKM6200;
        a.m_nSerial = CWifiLink::LeadingInt(CWifiLink::GetJsonValue("sn", datagram));
        a.m_nPort = CWifiLink::LeadingInt(CWifiLink::GetJsonValue("port", datagram));
        a.m_bBusy = CWifiLink::GetJsonValue("status", datagram) != "free";
        a.m_nStatus = 0;
        return a;
    }
    // Shorter than its fields: ignored, never read past the datagram.
    if (datagram.startsWith(kFixedMarker) && datagram.size() >= kFixedLength) {
        const int serial = HexToInt(datagram.mid(10, 8));
        if (serial <= 0)
            return a;
        a.m_nForm = WifiAnnouncement::kFixed;
        a.m_nSerial = serial;
        a.m_nPort = HexToInt(datagram.mid(18, 4));
        a.m_bBusy = HexToInt(datagram.mid(22, 2)) != 0;
        a.m_nStatus = HexToInt(datagram.mid(24, 2));
        // Characters 26 and 27 spell the character code of the model's digit ("37" is
        // model 7): the digit itself is character 27. Only the digit is read, in the scan
        // and in a reconnection alike, so that a code that is no digit's ("3A") never
        // turns a gauge into another model (10, a KM-6200, driven by its own protocol)
        // and a gauge keeps the model it was found with.
        a.m_nModel = static_cast<unsigned char>(datagram[27]) - '0';
    }
    return a;
}

int CWifiDiscovery::HexToInt(const QByteArray &text)
{
    const qsizetype pairs = text.size() / 2;
    quint32 value = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const qsizetype shift = 8 * (pairs - 1 - i);
        if (shift < 32)
            value += static_cast<quint32>(HexDigitValue(text.mid(2 * i, 2))) << shift;
    }
    return static_cast<int>(value);
}

int CWifiDiscovery::HexDigitValue(const QByteArray &pair)
{
    // The link reads its replies' pairs the same way; a short pair counts 0 here.
    return std::max(0, CWifiLink::HexPairToByte(pair));
}

QString CWifiDiscovery::FormatWsaError(int error)
{
    const WinsockError e = WinsockErrorOf(error);
    switch (e.m_nCode) {
    case 10048: // WSAEADDRINUSE: another program listens for the announcements
    case 10053: // WSAECONNABORTED
    case 10054: // WSAECONNRESET
    case 10060: // WSAETIMEDOUT
        return QStringLiteral("%1 %2").arg(e.m_nCode).arg(QLatin1String(e.m_pszName));
    default:
        return QString::number(e.m_nCode);
    }
}
